/*
 * Holds the embedded pictures, sounds and force effects to fixed facts: sizes, colours at given
 * pixels, sample formats, lengths and levels. Files are reached through Qt resource paths; the
 * picture tests decode them to a QImage and sample its pixels, the sound test reads the bytes
 * through a small RIFF parser. The tests share helpers but no state, so they can run in any order.
 * When SLIDORA_MAKE_ASSETS is defined, further tests run the asset generator, compare its output
 * byte for byte with the committed files and examine the desktop icons on disk.
 */
#include "assets/assets.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using slidora::picturePath;
using slidora::soundPath;

// A file that cannot be opened gives an empty array instead of a failure, so callers check the
// size or the parsed result before they index into it.
QByteArray resource(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QImage picture(const char* name) { return QImage(QString::fromStdString(picturePath(name))); }

// Goes through fromRgba because building a QColor straight from a QRgb drops the alpha, which
// same() needs.
QColor at(const QImage& image, int x, int y) { return QColor::fromRgba(image.pixel(x, y)); }

// The tolerance is per channel and inclusive: 33 with tolerance 12 accepts 21 to 45. Alpha is not
// looked at.
bool near(const QColor& c, int r, int g, int b, int tolerance) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

// An exact match that must also be opaque, so a transparent black pixel does not pass for black.
bool same(const QColor& c, int r, int g, int b) { return near(c, r, g, b, 0) && c.alpha() == 255; }

// --- Pictures -------------------------------------------------------------

struct PictureCase {
    std::string path;
    int width, height;
    int bitDepth, colourType;  // as stored in the PNG header
    int maxColours;            // palette size limit, 0 for true colour
};

// The stored depth and colour type are read from the raw header bytes, because decoding changes
// the format: a 4-bit palette picture arrives as Indexed8.
TEST(Pictures, HaveTheirSizesAndColourDepths) {
    const std::vector<PictureCase> cases = {
        {picturePath("maptip"), 200, 20, 8, 3, 256},
        {picturePath("pipo"), 120, 20, 8, 2, 0},
        {picturePath("migi"), 200, 480, 4, 3, 16},
        {picturePath("title"), 640, 480, 8, 3, 256},
        {picturePath("about"), 150, 100, 8, 2, 0},
        {std::string(slidora::kHandPointCursorPath), 32, 32, 2, 3, 3},
        {std::string(slidora::kIconPath), 64, 64, 8, 6, 0},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.path);
        const QByteArray png = resource(c.path);
        // The PNG signature takes 8 bytes and the IHDR chunk 25, so more than 33 bytes means the
        // header is complete and offsets 24 and 25 can be read. A resource that is absent has size
        // 0 and stops the test here.
        ASSERT_GT(png.size(), 33) << "not embedded";
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        // 8 bytes of signature, 8 of chunk length and type, then 4 each for width and height put
        // the bit depth at offset 24 and the colour type at 25. Type 2 is RGB, 3 palette and 6 RGB
        // with alpha.
        EXPECT_EQ(png[24], c.bitDepth);
        EXPECT_EQ(png[25], c.colourType);
        const QImage image = QImage::fromData(png);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        // Only the palette pictures carry a limit. It can be tighter than the bit depth: the
        // cursor has 2 bits, room for four colours, but may use three.
        if (c.maxColours > 0) {
            EXPECT_EQ(image.format(), QImage::Format_Indexed8);
            EXPECT_GT(image.colorCount(), 1);
            EXPECT_LE(image.colorCount(), c.maxColours);
        }
    }
}

TEST(Pictures, MaptipTilesAreOpaqueDistinctAndOnIce) {
    const QImage maptip = picture("maptip").convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(qAlpha(maptip.pixel(x, y)), 255) << x << "," << y;

    // The plain floor: dark ice blue top left, nearly white bottom right.
    const int floor = 3 * 20;
    // Tile 3 begins at x = 60, so these three samples are its top-left, bottom-right and top-right
    // corners, at (60, 0), (79, 19) and (79, 0).
    EXPECT_TRUE(near(at(maptip, floor, 0), 33, 198, 255, 12)) << at(maptip, floor, 0).name().toStdString();
    EXPECT_TRUE(near(at(maptip, floor + 19, 19), 231, 247, 255, 12));
    EXPECT_TRUE(near(at(maptip, floor + 19, 0), 132, 222, 255, 16));

    // Every object but the pillar stands on that floor, so its top-left corner is ice.
    for (int tile = 0; tile < 9; ++tile)
        EXPECT_TRUE(near(at(maptip, tile * 20, 0), 33, 198, 255, 16)) << "tile " << tile;

    // Ten different patterns, in tile-code order.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b)
            EXPECT_NE(maptip.copy(a * 20, 0, 20, 20), maptip.copy(b * 20, 0, 20, 20)) << a << " vs " << b;
    // Counts the pixels of one 20 x 20 tile that satisfy the test, so the result runs from 0 to
    // 400. The tile code picks the column: tile 4 starts at x = 80.
    auto countWhere = [&maptip](int tile, auto test) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) n += test(at(maptip, tile * 20 + x, y)) ? 1 : 0;
        return n;
    };
    // The colour classes are loose on purpose of counting, not of matching exact shades; grey
    // looks only at how close the channels are, so black and white count as grey too.
    auto red = [](const QColor& c) { return c.red() > 170 && c.green() < 80 && c.blue() < 80; };
    auto grey = [](const QColor& c) { return std::abs(c.red() - c.blue()) < 16 && std::abs(c.red() - c.green()) < 16; };
    auto yellow = [](const QColor& c) { return c.red() > 200 && c.green() > 160 && c.blue() < 110; };
    auto white = [](const QColor& c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; };
    EXPECT_GT(countWhere(0, red), 10) << "start mark";
    // Together with the next check this tells the two stoves apart: not one yellow pixel in tile
    // 1, more than ten in tile 2.
    EXPECT_EQ(countWhere(1, yellow), 0) << "unlit stove";
    EXPECT_GT(countWhere(2, yellow), 10) << "lit stove";
    EXPECT_GT(countWhere(4, white), 20) << "snowman";
    EXPECT_GT(countWhere(8, red), 30) << "landing marker";
    // 400 is the whole tile, so a single coloured pixel fails this.
    EXPECT_EQ(countWhere(9, grey), 400) << "pillar fills its square";
}

TEST(Pictures, PipoIsKeyedOnBlack) {
    const QImage pipo = picture("pipo");
    // With no alpha channel, transparency rests on the colour alone: exact black is the key, and a
    // nearly black pixel counts as drawn.
    EXPECT_FALSE(pipo.hasAlphaChannel());
    for (int pattern = 0; pattern < 6; ++pattern) {
        SCOPED_TRACE(pattern);
        const int left = pattern * 20;
        // The corners show the floor through the key colour.
        EXPECT_TRUE(same(at(pipo, left, 0), 0, 0, 0));
        EXPECT_TRUE(same(at(pipo, left + 19, 19), 0, 0, 0));
        // The mask strips the alpha byte, which is 255 in an opaque picture and would otherwise
        // make black count as drawn. Of 400 pixels, 61 to 329 must be drawn, so a pattern is
        // neither almost empty nor almost a full square.
        int drawn = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) drawn += (pipo.pixel(left + x, y) & 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(drawn, 60);
        EXPECT_LT(drawn, 330);
    }
    const QColor hero = at(pipo, 10, 11);
    EXPECT_GT(hero.red(), 200);
    EXPECT_GT(hero.red(), hero.blue() + 100) << "orange";
    // Each arrow: red in the middle, drawn at its tip, keyed opposite the tip.
    struct Arrow { QPoint middle, tip, behind; };
    // Points are relative to the pattern's own corner. The tips show the order of the arrows: up
    // at (10, 4), down at (10, 15), right at (15, 10), left at (4, 10).
    const Arrow arrows[4] = {{{10, 12}, {10, 4}, {10, 18}}, {{10, 8}, {10, 15}, {10, 1}},
                             {{8, 10}, {15, 10}, {1, 10}}, {{12, 10}, {4, 10}, {18, 10}}};
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        // The first two patterns are not arrows, so arrow 0 starts at x = 40 and arrow 3 at x =
        // 100.
        const int left = 40 + 20 * d;
        const QColor c = at(pipo, left + arrows[d].middle.x(), arrows[d].middle.y());
        EXPECT_GT(c.red(), 200);
        EXPECT_GT(c.red(), c.green() + 150);
        // Only the difference from the key colour matters at the tip; its shade is left open.
        EXPECT_FALSE(same(at(pipo, left + arrows[d].tip.x(), arrows[d].tip.y()), 0, 0, 0));
        EXPECT_TRUE(same(at(pipo, left + arrows[d].behind.x(), arrows[d].behind.y()), 0, 0, 0));
    }
}

// Works in two passes: fixed sample points for the colours, then a scan of each pixel below the
// band that rebuilds the frames' bounds from what is drawn.
TEST(Pictures, MigiRegionsSitAtTheirBounds) {
    const QImage migi = picture("migi");
    struct Sample { int x, y; int r, g, b; const char* what; };
    const Sample samples[] = {
        {0, 0, 0, 0, 0, "counter band"},         {199, 79, 0, 0, 0, "counter band"},
        {100, 40, 0, 0, 0, "counter band"},
        {6, 178, 0, 0, 255, "item frame left"},  {193, 178, 0, 0, 255, "item frame right"},
        {150, 88, 0, 0, 255, "item frame top"},  {100, 267, 0, 0, 255, "item frame bottom"},
        {6, 315, 0, 0, 255, "speech frame left"}, {193, 315, 0, 0, 255, "speech frame right"},
        {100, 279, 0, 0, 255, "speech frame top"}, {100, 351, 0, 0, 255, "speech frame bottom"},
        {6, 388, 0, 0, 255, "score frame left"}, {193, 388, 0, 0, 255, "score frame right"},
        {150, 370, 0, 0, 255, "score frame top"}, {100, 406, 0, 0, 255, "score frame bottom"},
        {100, 315, 0, 0, 0, "speech fill"},       {12, 300, 0, 0, 0, "speech fill"},
        {187, 345, 0, 0, 0, "speech fill"},
        {100, 178, 255, 0, 255, "item inside"},   {14, 96, 255, 0, 255, "item inside"},
        {185, 259, 255, 0, 255, "item inside"},   {100, 388, 255, 0, 255, "score inside"},
        {14, 376, 255, 0, 255, "score inside"},   {185, 400, 255, 0, 255, "score inside"},
        {1, 178, 255, 0, 255, "margin"},          {198, 315, 255, 0, 255, "margin"},
        {150, 82, 255, 0, 255, "above item box"}, {100, 273, 255, 0, 255, "between boxes"},
        {100, 361, 255, 0, 255, "between boxes"}, {100, 440, 255, 0, 255, "below"},
        {199, 479, 255, 0, 255, "below"},
    };
    for (const Sample& s : samples)
        EXPECT_TRUE(same(at(migi, s.x, s.y), s.r, s.g, s.b)) << s.what << " at " << s.x << "," << s.y;

    // Outside the band, every drawn pixel belongs to a frame or a caption, inside its bounds.
    struct Region { QRect frame; QRect caption; };
    // A QRect built from two points includes both, so x from 3 to 196 is 194 pixels wide. The
    // middle frame has no caption; its null QRect contains no point.
    const Region regions[] = {
        {QRect(QPoint(3, 85), QPoint(196, 270)), QRect(QPoint(39, 81), QPoint(69, 94))},
        {QRect(QPoint(3, 276), QPoint(196, 354)), QRect()},
        {QRect(QPoint(3, 367), QPoint(196, 409)), QRect(QPoint(41, 364), QPoint(114, 375))},
    };
    // These start null, and uniting a null rectangle with a pixel gives that pixel, so each grows
    // into the tight bounding box of its frame's drawn pixels.
    QRect found[3];
    const QRgb key = qRgb(255, 0, 255);
    // Starts at 80 because the counter band fills the rows above, and its black would be reported
    // as stray.
    for (int y = 80; y < 480; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (migi.pixel(x, y) == key) continue;
            bool placed = false;
            for (int i = 0; i < 3 && !placed; ++i) {
                // The caption is tried first because it overlaps its frame: (50, 90) lies in both,
                // and counts as caption. Caption pixels never enter the measured bounds.
                if (regions[i].caption.contains(x, y)) placed = true;
                else if (regions[i].frame.contains(x, y)) {
                    found[i] |= QRect(x, y, 1, 1);
                    placed = true;
                }
            }
            EXPECT_TRUE(placed) << "stray pixel at " << x << "," << y;
        }
    }
    // Equality works both ways: drawn pixels must reach all four edges of the frame, while the
    // scan above has already refused those outside it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(found[i], regions[i].frame) << "frame " << i;

    // The captions are pale lavender letters.
    for (const QRect caption : {regions[0].caption, regions[2].caption}) {
        int pale = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x) {
                const QColor c = at(migi, x, y);
                pale += (c.red() > 200 && c.blue() > 230 && c.green() > 180 && c.green() < c.blue()) ? 1 : 0;
            }
        // More than a sixth of the caption's area must be pale. The first is 31 x 14 = 434 pixels,
        // so at least 73; the other is 74 x 12 = 888, so at least 149.
        EXPECT_GT(pale, caption.width() * caption.height() / 6);
    }
}

TEST(Pictures, TitleKeepsItsBottomRightCornerBlack) {
    const QImage title = picture("title");
    for (int y = 455; y < 480; ++y)
        for (int x = 590; x < 640; ++x) ASSERT_TRUE(same(at(title, x, y), 0, 0, 0)) << x << "," << y;
    // Counted over the upper half, 640 x 240 = 153600 pixels, so 5000 is a little over three
    // percent for each colour.
    int blue = 0, red = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 640; ++x) {
            const QColor c = at(title, x, y);
            blue += (c.blue() > 180 && c.red() < 80) ? 1 : 0;
            red += (c.red() > 180 && c.green() < 60 && c.blue() < 60) ? 1 : 0;
        }
    EXPECT_GT(blue, 5000) << "blue lettering";
    EXPECT_GT(red, 5000) << "red numeral";
    // The lower half is the same size, and 10000 pixels are about six and a half percent of it.
    int orange = 0;
    for (int y = 240; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const QColor c = at(title, x, y);
            orange += (c.red() > 200 && c.green() > 80 && c.green() < 200 && c.blue() < 80) ? 1 : 0;
        }
    EXPECT_GT(orange, 10000) << "a large hero in the lower half";
}

TEST(Pictures, HandCursorIsBlackAndWhiteWithItsTipAtTheHotSpot) {
    // The path is passed with its length, so the conversion does not depend on a terminating zero.
    const QImage hand = QImage(QString::fromUtf8(slidora::kHandPointCursorPath.data(),
                                                 static_cast<int>(slidora::kHandPointCursorPath.size())))
                            .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = hand.pixel(x, y);
            // A fully transparent pixel may hold any colour. qRgb sets alpha to 255, so a drawn
            // pixel must be fully opaque, and half-transparent edges fail.
            ASSERT_TRUE(qAlpha(c) == 0 || c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255)) << x << "," << y;
        }
    // The hot spot has to agree with the drawing, or clicks would land beside the finger tip. The
    // three checks pin it down: outline on the spot, a clear row above, white two rows below.
    const int hx = slidora::kHandPointHotSpotX, hy = slidora::kHandPointHotSpotY;
    EXPECT_EQ(hand.pixel(hx, hy), qRgb(0, 0, 0)) << "the outline of the finger tip";
    for (int x = 0; x < 32; ++x) EXPECT_EQ(qAlpha(hand.pixel(x, hy - 1)), 0) << "nothing above the tip";
    EXPECT_EQ(hand.pixel(hx, hy + 2), qRgb(255, 255, 255)) << "inside the finger";
}

TEST(Pictures, IconAndAboutPicture) {
    const QImage icon(QString::fromUtf8(slidora::kIconPath.data(), static_cast<int>(slidora::kIconPath.size())));
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(34, 36)), 255);
    const QImage about = picture("about");
    EXPECT_FALSE(about.hasAlphaChannel());
    // With tolerance 100 red may run from 30 to 230, which admits light and dark ice alike; the
    // separate bound on blue keeps other pale colours out. The count must pass 5000 of the 15000
    // pixels.
    int ice = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) ice += near(at(about, x, y), 130, 222, 255, 100) && at(about, x, y).blue() > 240;
    EXPECT_GT(ice, 150 * 100 / 3) << "an ice floor";
}

// --- Sounds ---------------------------------------------------------------

struct Wav {
    // Zeros and an empty sample list are what a failed parse leaves behind, and the sound test
    // takes them as failures.
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<double> samples;  // interleaved, -1 .. 1
};

// Reads an unsigned little-endian number by starting at its last byte: 44 AC 00 00 in hex becomes
// 0x0000AC44, or 44100. The cast to an unsigned byte keeps values above 127 from being
// sign-extended into the higher bits.
std::uint32_t le(const QByteArray& b, int at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// Walks the RIFF chunks after the 12-byte header, takes the format from "fmt " and the samples
// from "data", and skips other chunks by their size.
Wav parseWav(const QByteArray& b) {
    Wav w;
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return w;
    for (int at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const int size = static_cast<int>(le(b, at + 4, 4));
        // A chunk that claims more bytes than are left ends the walk; what was read before it is
        // kept.
        if (at + 8 + size > b.size()) break;
        if (id == "fmt ") {
            // The chunk's body starts at at + 8. In it the format tag is at offset 0, the channel
            // count at 2, the rate at 4 and the bits per sample at 14, hence at + 22.
            w.format = static_cast<int>(le(b, at + 8, 2));
            w.channels = static_cast<int>(le(b, at + 10, 2));
            w.rate = static_cast<int>(le(b, at + 12, 4));
            w.bits = static_cast<int>(le(b, at + 22, 2));
        } else if (id == "data" && w.bits > 0) {
            // Reached only once the format is known, since the sample width comes from it: data
            // ahead of "fmt " yields no samples. The loop bound drops an incomplete sample at the
            // end.
            const int step = w.bits / 8;
            for (int i = 0; i + step <= size; i += step) {
                // 8-bit WAV samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0.
                // 16-bit ones are signed, and the cast to int16_t turns 0x8000 into -32768, again
                // -1.
                if (w.bits == 8) w.samples.push_back((static_cast<std::uint8_t>(b[at + 8 + i]) - 128) / 128.0);
                else w.samples.push_back(static_cast<std::int16_t>(le(b, at + 8 + i, 2)) / 32768.0);
            }
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size: a body of
        // 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

TEST(Sounds, HaveTheirFormatsLengthsAndHeadroom) {
    struct SoundCase { const char* name; int channels, rate, bits, milliseconds; };
    const SoundCase cases[] = {
        {"boko", 1, 11025, 8, 57},     {"bane", 2, 44100, 16, 688},    {"sakebi", 1, 44100, 16, 1700},
        {"idou", 1, 44100, 16, 118},   {"touyu", 2, 44100, 16, 233},   {"yutanpo", 1, 44100, 16, 673},
        {"start", 1, 22050, 16, 249},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Wav w = parseWav(resource(soundPath(c.name)));
        EXPECT_EQ(w.format, 1) << "uncompressed PCM";
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.rate, c.rate);
        EXPECT_EQ(w.bits, c.bits);
        // Both checks stop the test before the channel count is used as a divisor and the first
        // and last samples are indexed.
        ASSERT_GT(w.channels, 0);
        ASSERT_FALSE(w.samples.empty());
        const double frames = static_cast<double>(w.samples.size() / static_cast<std::size_t>(w.channels));
        // A frame holds one sample per channel, so stereo samples are halved before the length is
        // worked out. Rounding to whole milliseconds leaves some play: 628 frames at 11025 Hz are
        // 56.96 ms and pass as 57.
        EXPECT_EQ(std::lround(frames * 1000 / c.rate), c.milliseconds);
        double peak = 0;
        for (double s : w.samples) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, 0.9) << "clipping";
        EXPECT_GE(peak, 0.5) << "too quiet";
        // Starting and stopping at rest: no click.
        for (int ch = 0; ch < w.channels; ++ch) {
            // The first samples of the interleaved list are one per channel. The limit of 0.02 is
            // two steps of an 8-bit sample, or 655 of a 16-bit one.
            EXPECT_LT(std::abs(w.samples[static_cast<std::size_t>(ch)]), 0.02);
            // Counts back from the end to the same channel in the last frame: in stereo, channel 0
            // is at size - 2 and channel 1 at size - 1.
            EXPECT_LT(std::abs(w.samples[w.samples.size() - static_cast<std::size_t>(w.channels - ch)]), 0.02);
        }
    }
}

// --- Names and effects ----------------------------------------------------

TEST(AssetNames, MapToResourcePaths) {
    // Folder and extension are fixed by these two literals; the loops below then tie each name to
    // a file that is really embedded.
    EXPECT_EQ(picturePath("maptip"), ":/pictures/maptip.png");
    EXPECT_EQ(soundPath("boko"), ":/sounds/boko.wav");
    for (const char* name : {"maptip", "pipo", "migi", "title", "about"})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(picturePath(name)))) << name;
    for (const char* name : {"boko", "bane", "sakebi", "idou", "touyu", "yutanpo", "start"})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(soundPath(name)))) << name;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(picturePath("nosuch"))));
}

TEST(ForceEffects, AreTheTwoNamedPulses) {
    struct EffectCase { const char* name; int durationMs; };
    for (const EffectCase& c : {EffectCase{"ゲームオーバー", 300}, EffectCase{"壁に衝突", 100}}) {
        SCOPED_TRACE(c.name);
        const slidora::ForceEffect* e = slidora::findForceEffect(c.name);
        // An unknown name is answered with null, as the end of this test shows, so the pointer is
        // checked before it is read.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->durationMs, c.durationMs);
        EXPECT_EQ(e->gain, 10000);
        EXPECT_GT(e->level, 0.0);
        EXPECT_LE(e->level, 1.0);
        // The strength is held by level and gain, so the direction must have length 1 and add no
        // scale of its own.
        EXPECT_NEAR(std::hypot(e->directionX, e->directionY), 1.0, 1e-9) << "a unit direction";
    }
    EXPECT_EQ(slidora::findForceEffect("Effects"), nullptr);
    EXPECT_EQ(slidora::findForceEffect(""), nullptr);
}

// --- The generator ----------------------------------------------------------

#ifdef SLIDORA_MAKE_ASSETS
TEST(Generator, ReproducesTheCommittedFilesExactly) {
    // The generator writes into a temporary folder, which leaves the committed files untouched and
    // is removed when the test ends.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    run.start(QStringLiteral(SLIDORA_MAKE_ASSETS), {out.path()});
    // Gives the generator up to two minutes. The exit status is checked before the code, because
    // the code means nothing after a crash.
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    const QDir committed(QStringLiteral(SLIDORA_ASSETS_DIR));
    int compared = 0;
    QDirIterator files(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString made = files.next();
        const QString relative = QDir(out.path()).relativeFilePath(made);
        // Both trees have the same layout, so the path relative to the output folder finds the
        // committed counterpart.
        QFile a(made), b(committed.filePath(relative));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << "not committed: " << relative.toStdString();
        EXPECT_TRUE(a.readAll() == b.readAll()) << relative.toStdString() << " differs; run regenerate-assets";
        // The embedded copy is the committed one; the desktop icons are installed, not embedded.
        if (!relative.startsWith(QStringLiteral("icons/"))) {
            QFile embedded(QStringLiteral(":/") + relative);
            ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << "not embedded: " << relative.toStdString();
        }
        ++compared;
    }
    // The loop sees only what was made, so an empty or incomplete run would pass without this
    // total. The second term fits two kinds of desktop icon at seven sizes each, as listed in the
    // next test.
    EXPECT_EQ(compared, 14 + 2 * 7);
}

// Each desktop icon is its grid enlarged by a whole factor: every block of factor x factor pixels
// is one colour, and the sizes that share a grid are the same picture.
TEST(Generator, DesktopIconsArePixelArtAtEverySize) {
    const QDir icons(QStringLiteral(SLIDORA_ASSETS_DIR "/icons/hicolor"));
    // Each size is a whole multiple of its grid: 48 over 24 gives a factor of 2, 256 over 32 a
    // factor of 8. A size that is not would break the block arithmetic below.
    const struct {
        int size, grid;
    } sizes[] = {{16, 16}, {24, 24}, {32, 32}, {48, 24}, {64, 32}, {128, 32}, {256, 32}};
    const QImage window(QString::fromUtf8(slidora::kIconPath.data(), static_cast<int>(slidora::kIconPath.size())));
    for (const char* kind : {"apps/" SLIDORA_APP_ID ".png", "mimetypes/" SLIDORA_STAGE_ICON ".png"}) {
        // Indexed by the grid size itself, hence 33 entries for grids up to 32. It starts afresh
        // for each kind of icon, and a null entry means that no size with that grid has been seen
        // yet.
        QImage atGrid[33];
        for (const auto& [size, grid] : sizes) {
            const std::string name = std::to_string(size) + " " + kind;
            const QImage icon =
                QImage(icons.filePath(QStringLiteral("%1x%1/").arg(size) + QString::fromUtf8(kind))).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(icon.size(), QSize(size, size)) << name;
            EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << name << ": a clear corner";
            EXPECT_EQ(qAlpha(icon.pixel(size / 2, size * 2 / 3)), 255) << name << ": a solid middle";
            const int factor = size / grid;
            QImage small(grid, grid, QImage::Format_ARGB32);
            bool blocky = true;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    // Integer division finds the top-left pixel of the block: with factor 8, x =
                    // 13 gives 13 / 8 * 8 = 8. Each pixel is compared with that one.
                    blocky &= icon.pixel(x, y) == icon.pixel(x / factor * factor, y / factor * factor);
                    // Later pixels of a block overwrite earlier ones, which makes no difference as
                    // long as the block is one colour.
                    small.setPixel(x / factor, y / factor, icon.pixel(x, y));
                }
            EXPECT_TRUE(blocky) << name << ": blurred, not enlarged by " << factor;
            // The first size on a grid sets the reference and matches itself; for grid 32 that is
            // size 32, and 64, 128 and 256 are then held to it.
            if (atGrid[grid].isNull()) atGrid[grid] = small;
            EXPECT_EQ(small, atGrid[grid]) << name << ": not the " << grid << " picture";
            if (size == 64 && QString::fromUtf8(kind).startsWith(QStringLiteral("apps/"))) {
                EXPECT_EQ(window.convertToFormat(QImage::Format_ARGB32), icon) << "the window shows the desktop icon";
            }
        }
        // Fails if the 16-pixel picture is merely the 32-pixel one scaled down.
        EXPECT_NE(atGrid[16], atGrid[32].scaled(16, 16)) << kind << ": the small grid is drawn for its size";
    }
}

// Without an argument the generator must end with code 2 and name its usage on standard error, so
// a build step can tell a wrong call from success.
TEST(Generator, RefusesAMissingOutputFolderArgument) {
    QProcess run;
    run.start(QStringLiteral(SLIDORA_MAKE_ASSETS), {});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_TRUE(run.readAllStandardError().contains("usage"));
}
#endif

}  // namespace
