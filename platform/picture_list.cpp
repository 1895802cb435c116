/*
 * Reads the picture files, cuts each into equal patterns and hands these out by picture and
 * number. Loading checks a picture's size, converts it to one pixel format and prepares each
 * pattern's rows and drawn runs, so later lookups only index a table. gamePictures keeps a single
 * loaded list for the whole process.
 */
#include "platform/picture_list.h"

#include <utility>

#include "view/pictures.h"

namespace slidora {

namespace {

// Patterns lie side by side from the left edge, so pattern n starts at n times the pattern width.
// The picture must already be RGB32, because the scan lines are read as QRgb values.
Pattern cutPattern(const QImage& picture, const PictureInfo& info, int n) {
    Pattern p;
    p.pixels = picture.copy(n * info.patternWidth, 0, info.patternWidth, info.patternHeight);
    p.width = info.patternWidth;
    p.height = info.patternHeight;
    p.rows.reserve(static_cast<std::size_t>(p.width * p.height));
    for (int y = 0; y < p.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(p.pixels.constScanLine(y));
        p.rows.insert(p.rows.end(), line, line + p.width);
    }
    p.keyed = info.transparent;
    if (!p.keyed) return p;
    // The top byte is forced to FF in the key and in each pixel compared with it, so only the
    // colour decides.
    const QRgb key = 0xFF000000u | info.key;
    for (int y = 0; y < p.pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(p.pixels.constScanLine(y));
        int x = 0;
        // Skips key pixels, then measures the drawn ones. A row of key, key, A, B, key, C gives
        // the runs (x 2, length 2) and (x 5, length 1). Key pixels at the end of a row leave x
        // equal to start and add no run.
        while (x < p.pixels.width()) {
            while (x < p.pixels.width() && (line[x] | 0xFF000000u) == key) ++x;
            const int start = x;
            while (x < p.pixels.width() && (line[x] | 0xFF000000u) != key) ++x;
            if (x > start) p.runs.push_back({y, start, x - start});
        }
    }
    return p;
}

}  // namespace

bool PictureList::load(const QString& folder, QString* error) {
    // Filled apart from patterns_ and moved in only after the last picture has passed, so a failed
    // load never leaves half a list.
    std::array<std::vector<Pattern>, 4> cut;
    for (const PictureInfo& info : kPictures) {
        const QString name = QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size()));
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        QImage picture(path);
        if (picture.isNull()) {
            if (error) *error = QStringLiteral("The picture \"%1\" cannot be read from %2.").arg(name, path);
            return false;
        }
        // Four patterns of 32 x 32 need at least 128 x 32 pixels; a larger picture is accepted and
        // the surplus ignored. Without this check, copy() would fill the part beyond the edge with
        // blank pixels.
        if (picture.width() < info.patternWidth * info.patterns || picture.height() < info.patternHeight) {
            if (error)
                *error = QStringLiteral("The picture \"%1\" is %2 x %3 pixels, smaller than its %4 patterns of %5 x %6.")
                             .arg(name)
                             .arg(picture.width())
                             .arg(picture.height())
                             .arg(info.patterns)
                             .arg(info.patternWidth)
                             .arg(info.patternHeight);
            return false;
        }
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        auto& patterns = cut[static_cast<std::size_t>(info.picture)];
        for (int n = 0; n < info.patterns; ++n) patterns.push_back(cutPattern(rgb, info, n));
    }
    patterns_ = std::move(cut);
    return true;
}

const PictureList& gamePictures(QString* problem) {
    // Initialised on the first call only, which C++ keeps to one thread while others wait. A
    // failure is kept as well: later calls do not read again but return the same empty list and
    // reason.
    static const auto loaded = [] {
        std::pair<PictureList, QString> result;
        if (!result.first.load(QStringLiteral(":/pictures"), &result.second))
            qWarning("The Slidora: pictures could not be loaded: %s", qPrintable(result.second));
        return result;
    }();
    if (problem) *problem = loaded.second;
    return loaded.first;
}

// The pointer leads into the list's own storage and is valid until the list is loaded again or
// destroyed.
const Pattern* PictureList::pattern(Picture picture, int n) const {
    const auto& patterns = patterns_[static_cast<std::size_t>(picture)];
    if (n < 0 || static_cast<std::size_t>(n) >= patterns.size()) return nullptr;
    return &patterns[static_cast<std::size_t>(n)];
}

}  // namespace slidora
