#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace make_assets {

// A picture held as palette indices, written with exactly the bit depth asked for.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;     // alpha below 255 is written as PNG transparency
    std::vector<std::uint8_t> pixels;  // width * height indices, row by row

    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Each returns an empty string on success, else what went wrong.
QString writeIndexedPng(const QString& path, const IndexedPicture& picture, int bitDepth);
QString writeRgbPng(const QString& path, const QImage& image);   // 24-bit, alpha dropped
QString writeRgbaPng(const QString& path, const QImage& image);  // 32-bit with alpha

}  // namespace make_assets
