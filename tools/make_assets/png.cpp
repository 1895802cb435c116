/*
 * Encodes pictures as PNG bytes in memory and saves them in one go. A file is the signature
 * followed by chunks: the header, the palette with its optional alpha for indexed pictures, the
 * compressed rows and an end mark. Both writers share the chunk, compression and saving helpers
 * and differ in how they pack a row. Each returns an empty string on success and a message
 * otherwise.
 */
#include "tools/make_assets/png.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <array>

namespace make_assets {
namespace {

// The table holds the effect of each possible byte, worked out bit by bit on the first call; after
// that each input byte costs one lookup. Starting from all ones and inverting at the end is part
// of the checksum PNG prescribes.
std::uint32_t crc32(const QByteArray& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG numbers are stored with the highest byte first, whatever the machine's order: 200 becomes 00
// 00 00 C8.
void putU32(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v >> 24));
    out.append(static_cast<char>(v >> 16));
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers the four type letters as well. That
// is why the two are joined before the checksum is taken.
void putChunk(QByteArray& out, const char* type, const QByteArray& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    QByteArray typed(type, 4);
    typed.append(data);
    out.append(typed);
    putU32(out, crc32(typed));
}

QByteArray header(int width, int height, int bitDepth, int colourType) {
    QByteArray ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(width));
    putU32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.append(static_cast<char>(bitDepth));
    ihdr.append(static_cast<char>(colourType));
    ihdr.append('\0');  // deflate
    ihdr.append('\0');  // adaptive filtering
    ihdr.append('\0');  // no interlace
    return ihdr;
}

// Rows are stored unfiltered; the pictures are small and flat enough for that.
QByteArray imageData(const QByteArray& rows) {
    // qCompress prefixes the zlib stream with its 4-byte uncompressed length.
    return qCompress(rows, 9).mid(4);
}

// QSaveFile writes to a temporary file and puts it in place on commit. Any earlier return drops
// the new data and leaves an existing file at the path as it was.
QString save(const QString& path, const QByteArray& png) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(png) != png.size()) return file.errorString();
    if (!file.commit()) return file.errorString();
    return {};
}

QByteArray start() { return QByteArray("\x89PNG\r\n\x1a\n", 8); }

}  // namespace

// The depth must be 1, 2, 4 or 8, so that whole pixels fill a byte. Both checks on the colours
// return before save is called, so a bad picture touches no file.
QString writeIndexedPng(const QString& path, const IndexedPicture& picture, int bitDepth) {
    const std::size_t maxColours = std::size_t{1} << bitDepth;
    if (picture.palette.empty() || picture.palette.size() > maxColours)
        return QStringLiteral("%1 colours do not fit %2 bits").arg(picture.palette.size()).arg(bitDepth);
    QByteArray out = start();
    putChunk(out, "IHDR", header(picture.width, picture.height, bitDepth, 3));
    QByteArray plte;
    QByteArray trns;
    bool anyTransparent = false;
    for (QRgb c : picture.palette) {
        plte.append(static_cast<char>(qRed(c)));
        plte.append(static_cast<char>(qGreen(c)));
        plte.append(static_cast<char>(qBlue(c)));
        trns.append(static_cast<char>(qAlpha(c)));
        anyTransparent = anyTransparent || qAlpha(c) < 255;
    }
    // The palette has to come before the image data, and the alpha list between the two. That list
    // follows the palette's order and is left out when all entries are opaque.
    putChunk(out, "PLTE", plte);
    if (anyTransparent) putChunk(out, "tRNS", trns);
    const int perByte = 8 / bitDepth;
    // Rounds up so that a partly used last byte counts: 5 pixels at 2 bits need (5 + 3) / 4 = 2
    // bytes.
    const int rowBytes = (picture.width + perByte - 1) / perByte;
    QByteArray rows;
    rows.reserve((rowBytes + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // Each row starts with its filter type, and 0 means unfiltered.
        rows.append('\0');
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < picture.width; ++x) {
            const int index = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            if (static_cast<std::size_t>(index) >= picture.palette.size())
                return QStringLiteral("pixel (%1, %2) has no palette entry").arg(x).arg(y);
            // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and x =
            // 1 by 0. The row starts as zeros, so OR can add one pixel without disturbing its
            // neighbours.
            const int shift = 8 - bitDepth * (x % perByte + 1);
            row[x / perByte] = static_cast<char>(static_cast<std::uint8_t>(row[x / perByte]) | (index << shift));
        }
        rows.append(row);
    }
    putChunk(out, "IDAT", imageData(rows));
    putChunk(out, "IEND", {});
    return save(path, out);
}

static QString writeTrueColour(const QString& path, const QImage& source, bool alpha) {
    // This format holds straight, not premultiplied, colours, as PNG expects, and lets each line
    // be read as QRgb values.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray out = start();
    // Colour type 6 has four bytes per pixel and type 2 has three. Without alpha, a transparent
    // pixel is written with whatever colour it holds.
    putChunk(out, "IHDR", header(image.width(), image.height(), 8, alpha ? 6 : 2));
    QByteArray rows;
    for (int y = 0; y < image.height(); ++y) {
        rows.append('\0');
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            rows.append(static_cast<char>(qRed(line[x])));
            rows.append(static_cast<char>(qGreen(line[x])));
            rows.append(static_cast<char>(qBlue(line[x])));
            if (alpha) rows.append(static_cast<char>(qAlpha(line[x])));
        }
    }
    putChunk(out, "IDAT", imageData(rows));
    putChunk(out, "IEND", {});
    return save(path, out);
}

QString writeRgbPng(const QString& path, const QImage& image) { return writeTrueColour(path, image, false); }
QString writeRgbaPng(const QString& path, const QImage& image) { return writeTrueColour(path, image, true); }

}  // namespace make_assets
