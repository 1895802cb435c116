/*
 * Turns a full-colour picture into palette indices by median cut. It counts how often each colour
 * occurs, puts the kept colours first in the palette, and if the remaining colours do not all fit
 * it splits them into boxes and adds the mean of each box. A second pass then maps each pixel to
 * the closest palette entry. The histogram is an ordered map and the sort is stable, so the same
 * input gives the same palette order.
 */
#include "tools/make_assets/quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace make_assets {
namespace {

struct Entry {
    QRgb colour;
    long count;
};

int channel(QRgb c, int which) { return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c); }

struct Box {
    std::vector<Entry> entries;

    int range(int which) const {
        int lo = 255, hi = 0;
        for (const Entry& e : entries) {
            lo = std::min(lo, channel(e.colour, which));
            hi = std::max(hi, channel(e.colour, which));
        }
        return hi - lo;
    }
    long weight() const {
        long w = 0;
        for (const Entry& e : entries) w += e.count;
        return w;
    }
    // Each colour counts as often as it occurs, and the 0.5 rounds to the nearest whole value. The
    // box must hold at least one entry, or n would be zero.
    QRgb mean() const {
        double sum[3] = {0, 0, 0};
        double n = 0;
        for (const Entry& e : entries) {
            for (int k = 0; k < 3; ++k) sum[k] += channel(e.colour, k) * static_cast<double>(e.count);
            n += static_cast<double>(e.count);
        }
        auto avg = [&](int k) { return static_cast<int>(sum[k] / n + 0.5); };
        return qRgb(avg(0), avg(1), avg(2));
    }
};

// Perceived differences weigh green most, blue least.
long distance(QRgb a, QRgb b) {
    // A step of 10 in one channel costs 300 for red, 400 for green and 200 for blue. The result is
    // a squared distance, fit for comparing but not for adding up.
    const long dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

IndexedPicture quantize(const QImage& source, int maxColours, const std::vector<QRgb>& keep) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, long> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Forcing alpha to 255 makes equal colours equal as numbers, here and in the search
        // against the kept colours.
        for (int x = 0; x < image.width(); ++x) ++histogram[line[x] | 0xFF000000u];
    }

    std::vector<QRgb> palette;
    for (QRgb k : keep) palette.push_back(k | 0xFF000000u);
    std::vector<Entry> rest;
    for (const auto& [colour, count] : histogram)
        if (std::find(palette.begin(), palette.end(), colour) == palette.end()) rest.push_back({colour, count});

    const int room = maxColours - static_cast<int>(palette.size());
    if (static_cast<int>(rest.size()) <= room) {
        for (const Entry& e : rest) palette.push_back(e.colour);
    } else {
        std::vector<Box> boxes{Box{rest}};
        while (static_cast<int>(boxes.size()) < room) {
            // Split the box that spreads widest, weighted by how many pixels it holds.
            int best = -1;
            double bestScore = 0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].entries.size() < 2) continue;
                const int r = std::max({boxes[i].range(0), boxes[i].range(1), boxes[i].range(2)});
                const double score = r * std::sqrt(static_cast<double>(boxes[i].weight()));
                if (score > bestScore) {
                    bestScore = score;
                    best = static_cast<int>(i);
                }
            }
            if (best < 0) break;
            Box& box = boxes[static_cast<std::size_t>(best)];
            int axis = 0;
            for (int k = 1; k < 3; ++k)
                if (box.range(k) > box.range(axis)) axis = k;
            std::stable_sort(box.entries.begin(), box.entries.end(), [axis](const Entry& a, const Entry& b) {
                return channel(a.colour, axis) < channel(b.colour, axis);
            });
            // The cut falls where half the pixels have been passed, yet leaves each side at least
            // one colour. Counts 1, 1, 6 give half = 4; the loop ends with running = 2 and cut =
            // 2, so the heavy last colour goes alone into the upper box.
            const long half = box.weight() / 2;
            long running = 0;
            std::size_t cut = 1;
            for (std::size_t i = 0; i + 1 < box.entries.size(); ++i) {
                running += box.entries[i].count;
                cut = i + 1;
                if (running >= half) break;
            }
            Box upper{std::vector<Entry>(box.entries.begin() + static_cast<long>(cut), box.entries.end())};
            box.entries.resize(cut);
            // This comes last because push_back may move the boxes and leave the reference box
            // dangling.
            boxes.push_back(std::move(upper));
        }
        for (const Box& b : boxes) palette.push_back(b.mean());
    }

    IndexedPicture out;
    out.width = image.width();
    out.height = image.height();
    out.palette = palette;
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    // Each distinct colour is searched once and its index remembered. The strict comparison lets
    // the lowest index win a tie, and a kept colour finds itself at distance 0. Indices are stored
    // in 8 bits, so the palette must not exceed 256 entries.
    std::unordered_map<QRgb, std::uint8_t> nearest;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            auto found = nearest.find(c);
            if (found == nearest.end()) {
                std::size_t bestIndex = 0;
                for (std::size_t i = 1; i < palette.size(); ++i)
                    if (distance(c, palette[i]) < distance(c, palette[bestIndex])) bestIndex = i;
                found = nearest.emplace(c, static_cast<std::uint8_t>(bestIndex)).first;
            }
            out.at(x, y) = found->second;
        }
    }
    return out;
}

}  // namespace make_assets
