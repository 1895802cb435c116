/*
 * Checks the 640 by 481 drawing surface, and the routines that compose the game's frames on it, by
 * reading pixels back. Most tests use a fixture with a fresh surface, generated pictures of known
 * colours and a fresh game state. They fill the surface, draw, and compare single pixels, counts
 * of changed pixels or whole image copies. The surface must be set ready first, or drawing has no
 * effect. The last test uses the game's own pictures instead of the generated ones.
 */
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/back_surface.h"
#include "tests/view/recording_surface.h"
#include "tests/view/stand_in_pictures.h"
#include "view/draw_stage.h"
#include "view/surface.h"
#include "view/frames.h"
#include "view/result_screens.h"

namespace slidora::test {
namespace {

// Forces the alpha byte to 0xFF so that comparisons depend on red, green and blue alone: 0x123456
// becomes 0xFF123456, as an opaque pixel reads.
QRgb opaque(QRgb c) { return c | 0xFF000000u; }

// The folder is static, so the pictures are written once per run and removed when the program
// ends, while each call loads a list of its own.
PictureList standInPictures() {
    static QTemporaryDir folder;
    static bool written = false;
    if (!written) {
        standIn::write(folder.path());
        written = true;
    }
    PictureList pictures;
    QString error;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(pictures.load(folder.path(), &error)) << error.toStdString();
    return pictures;
}

// The pixels of a rectangle that differ from a colour.
int inkIn(const QImage& image, QRect r, QRgb background) {
    // QRect's right() and bottom() are the last column and row inside it, hence the <= in the
    // loops. The rectangle must lie within the image.
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ink += opaque(image.pixel(x, y)) != opaque(background);
    return ink;
}

// The smallest rectangle holding every pixel that differs from the background.
QRect inkBounds(const QImage& image, QRgb background) {
    // Starts as a null rectangle, which a union ignores, so the first differing pixel sets the
    // bounds. An image without any gives an empty result, which callers can test with isEmpty().
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (opaque(image.pixel(x, y)) != opaque(background)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// GoogleTest builds a new fixture for each test, so neither pixels, font nor game state carry over
// from one test to the next.
struct BackSurfaceTest : ::testing::Test {
    BackSurface surface{standInPictures()};
    DrawnState s;

    BackSurfaceTest() {
        // Without this, fill, drawPattern and textOut would leave the image untouched and the
        // tests would compare blank surfaces.
        surface.setReady(true);
        s.Paused = 0;
        s.StageLoaded = 1;
        s.Direction = dirWaiting;
        s.HeroX = s.HeroY = 200;
    }
    QRgb at(int x, int y) const { return opaque(surface.image().pixel(x, y)); }
};

TEST(PictureListLoad, RefusesAMissingOrTooSmallPicture) {
    QTemporaryDir folder;
    PictureList pictures;
    QString error;
    EXPECT_FALSE(pictures.load(folder.path(), &error));
    EXPECT_TRUE(error.contains("maptip")) << error.toStdString();
    EXPECT_EQ(pictures.pattern(Picture::maptip, 0), nullptr);

    standIn::write(folder.path());
    // Overwrites one picture of an otherwise complete folder, so the refusal can come only from
    // its size, and the message has to name it.
    QImage(100, 20, QImage::Format_RGB32).save(folder.path() + "/pipo.png");
    EXPECT_FALSE(pictures.load(folder.path(), &error));
    EXPECT_TRUE(error.contains("pipo")) << error.toStdString();
}

TEST_F(BackSurfaceTest, SurfaceIsTheWindowsClientArea) {
    EXPECT_EQ(surface.image().size(), QSize(640, 481));
}

TEST_F(BackSurfaceTest, PatternOutsideThePictureDrawsNothing) {
    struct Case {
        Picture picture;
        int n;
    };
    // An unusual colour, so that a stray pixel of a picture would show up against it.
    surface.fill(0x123456);
    const QImage before = surface.image().copy();
    for (const Case c : {Case{Picture::maptip, -1}, Case{Picture::maptip, 10}, Case{Picture::pipo, 6},
                         Case{Picture::migi, 1}, Case{Picture::title, 1}, Case{Picture::title, -5}}) {
        surface.drawPattern(c.picture, c.n, 100, 100);
        EXPECT_EQ(surface.image(), before) << "picture " << static_cast<int>(c.picture) << " pattern " << c.n;
    }
}

TEST_F(BackSurfaceTest, BoardTilesAtTheirCellsAndCellsThatAreNoTilesKeepTheSurface) {
    surface.fill(clBlack);
    // Neighbours in a row differ by 1 and those in a column by 7 (modulo 10), so a board drawn one
    // cell off fails. Cell (3, 4) would get 25 % 10 = 5 before it is overwritten.
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) s.Board[row][column] = (row * 7 + column) % 10;
    s.Board[3][4] = -1;
    // Tiles run from 0 to 9, so -1 and 12 lie on either side of the range.
    s.Board[21][21] = 12;
    DrawStage(surface, s);
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const QRgb expected = (row == 3 && column == 4) || (row == 21 && column == 21)
                                      ? opaque(clBlack)
                                      : standIn::tile(s.Board[row][column]).rgb();
            // Each 20-pixel cell is probed at its centre and at its last pixel, which catches
            // tiles of the wrong size or offset. Cell (21, 21) ends at pixel 439, just before the
            // panel at 440.
            ASSERT_EQ(at(20 * column + 10, 20 * row + 10), expected) << "cell " << row << ',' << column;
            ASSERT_EQ(at(20 * column + 19, 20 * row + 19), expected) << "cell " << row << ',' << column;
        }
}

TEST_F(BackSurfaceTest, ColourKeyLetsTheBoardShowAroundTheHero) {
    // The board goes first, because the frame drawn over it leaves the key-coloured pixels as they
    // are and the floor must already be there.
    DrawStage(surface, s);
    composeRestFrame(surface, s);
    const QRgb floor = standIn::tile(tcFloor).rgb();
    EXPECT_EQ(at(201, 201), floor);                        // key colour: not drawn
    EXPECT_EQ(at(210, 210), standIn::sprite(0).rgb());     // the hero
    s.Crushed = 0;
    s.Direction = dirRight;
    s.SlideTiles = 0;
    composeSlideStep(surface, s);
    // With the hero at (200, 200) and the direction right, the arrow is expected one 20-pixel cell
    // further on, at (220, 200). One pixel in from its corner is still key colour.
    EXPECT_EQ(at(221, 201), floor);
    EXPECT_EQ(at(230, 210), standIn::sprite(4).rgb());     // the arrow ahead
}

TEST_F(BackSurfaceTest, PanelFramesAreDrawnAndItsOpenPartsKeepTheSurface) {
    // Red marks what the panel leaves open: a probe that reads red was not painted by the picture.
    surface.fill(clRed);
    surface.drawPattern(Picture::migi, 0, 440, 0);
    struct Case {
        int x, y;
        QRgb expected;
        const char* what;
    };
    const QRgb red = opaque(clRed), blue = standIn::kPanelBlue, black = opaque(clBlack);
    // The coordinates are those of the surface, and the panel starts at x = 440, so 445 is its
    // column 5. Row 480 stays red because the picture ends one row above the bottom of the
    // surface.
    for (const Case c : {Case{540, 40, black, "counter band"}, Case{445, 150, blue, "item box frame"},
                         Case{540, 150, red, "item box inside"}, Case{540, 280, blue, "speech box frame"},
                         Case{540, 300, black, "speech box"}, Case{540, 390, red, "best-score box inside"},
                         Case{540, 405, blue, "best-score box frame"}, Case{441, 82, red, "margin"},
                         Case{540, 480, red, "last row"}})
        EXPECT_EQ(at(c.x, c.y), c.expected) << c.what;
}

TEST_F(BackSurfaceTest, IconsAreDrawnOnceAndStay) {
    surface.fill(clBlack);
    s.HasKerosene = 1;
    s.BottleCount = 1;
    DrawStage(surface, s);
    EXPECT_EQ(at(470, 105), standIn::tile(tcKerosene).rgb());
    EXPECT_EQ(at(470, 135), standIn::tile(tcBottle).rgb());
    // Later passes do not draw them again; the panel's open item box keeps them.
    s.KeroseneIconShown = s.BottleIconShown = 1;
    // With the flags set, this pass must leave the icons alone, and the panel in the next call
    // must not cover them. The pixels seen afterwards are those of the first pass.
    DrawStage(surface, s);
    composeRestFrame(surface, s);
    EXPECT_EQ(at(470, 105), standIn::tile(tcKerosene).rgb());
    EXPECT_EQ(at(470, 135), standIn::tile(tcBottle).rgb());
    // A game start wipes them.
    drawStartFill(surface);
    // Both the flags and the items are cleared, so nothing asks for an icon and a black pixel
    // shows that the fill removed the old one.
    s.KeroseneIconShown = s.BottleIconShown = 0;
    s.HasKerosene = s.BottleCount = 0;
    DrawStage(surface, s);
    EXPECT_EQ(at(470, 105), opaque(clBlack));
}

TEST_F(BackSurfaceTest, FramesKeepTheStripBelowTheBoard) {
    surface.fill(clBlack);
    s.Crushed = 1;
    s.TotalTiles = 40;
    s.BottleCount = 1;
    s.BestScore = -1;
    composeFailureScreen(surface, s);  // the failure screen writes its best-score line into the strip
    // The 41 rows from 440 to 480 left of the panel, which the 440-pixel board does not reach.
    const QRect strip(0, 440, 440, 41);
    const QImage before = surface.image().copy(strip);
    // Makes sure the strip holds some text; an empty strip would pass the final comparison even if
    // the frames wiped it.
    EXPECT_GT(inkIn(before, before.rect(), clBlack), 0);

    s.Crushed = 0;
    for (int i = 0; i < 3; ++i) {
        composeRestFrame(surface, s);
        composeSlideStep(surface, s);
        composeFlightFrame(surface, s);
    }
    EXPECT_EQ(surface.image().copy(strip), before);
}

// The item labels and the best score stand in transparent boxes and are drawn again with every
// frame: their anti-aliased edges must not pile up.
TEST_F(BackSurfaceTest, ATextDrawnAgainAtTheSamePlaceLooksAsDrawnOnce) {
    struct Case {
        const char* text;
        int x, y;
    };
    // Numbers go digit by digit, and the edges of round digits side by side overlap ("5000").
    for (const Case c : {Case{"湯たんぽ", 490, 130}, Case{"灯油", 490, 100}, Case{"-1513", 480, 383},
                         Case{"5000", 480, 383}, Case{"9080", 480, 383}}) {
        // Each call starts again from black and the panel, so the two results differ only in how
        // often the text was drawn. Plain blending would fail here: a half-covered white edge on
        // black gives about 128 once and about 191 the second time.
        auto drawn = [&](int times) {
            surface.fill(clBlack);
            surface.drawPattern(Picture::migi, 0, 440, 0);
            for (int i = 0; i < times; ++i) {
                setMenuFont(surface);
                surface.textOut(c.x, c.y, c.text);
            }
            return surface.image().copy();
        };
        const QImage once = drawn(1);
        EXPECT_GT(inkIn(once, QRect(c.x, c.y, 60, 15), clBlack), 0) << c.text;
        EXPECT_EQ(drawn(10), once) << c.text;
    }
}

// A surface put back as it was (after another game was shown on it) still knows its texts: drawn
// again, they do not pile up.
TEST_F(BackSurfaceTest, ASurfacePutBackKeepsItsTextsAsDrawnOnce) {
    auto bestScore = [this] {
        setMenuFont(surface);
        surface.textOut(480, 383, "5000");
    };
    surface.fill(clBlack);
    bestScore();
    // Taken after the text was drawn, so the snapshot has to hold what is known about that text as
    // well as the pixels.
    const BackSurface::Snapshot kept = surface.snapshot();
    const QImage once = surface.image().copy();
    surface.fill(clBlack);
    surface.setFont(clWhite, 10, fsBold);
    surface.textOut(480, 383, "-1");
    surface.restore(kept);
    EXPECT_EQ(surface.image(), once);
    // The comparison above proves that the pixels came back. Drawing the same text once more
    // proves the rest: with pixels alone restored, its edges would blend a second time.
    bestScore();
    EXPECT_EQ(surface.image(), once);
}

// Only the same text drawn onto its own pixels is spared: another text over it still mixes in, and
// the text drawn after that goes over both.
TEST_F(BackSurfaceTest, DifferentTextsAtOnePlaceStillMix) {
    auto draw = [this](const char* text) {
        setMenuFont(surface);
        surface.textOut(460, 285, text);
    };
    surface.fill(clBlack);
    draw("うぃーあったけー");
    const QImage alone = surface.image().copy();
    draw("灯油がないみたいだ…");
    const QImage both = surface.image().copy();
    EXPECT_NE(both, alone);
    // The first text is drawn again, but its pixels have since been altered by the second, so it
    // must not be skipped as already present.
    draw("うぃーあったけー");
    EXPECT_NE(surface.image(), both);
}

TEST_F(BackSurfaceTest, SpeechAndCounterAreWipedByTheNextPanel) {
    surface.fill(clBlack);
    s.SpringFlight = 1;
    composeFlightFrame(surface, s);
    EXPECT_GT(inkIn(surface.image(), QRect(460, 285, 120, 13), clBlack), 0);
    s.SpringFlight = 0;
    // The second frame has no speech to draw. The old one goes because the panel's black speech
    // box is painted over it.
    composeFlightFrame(surface, s);
    EXPECT_EQ(inkIn(surface.image(), QRect(460, 285, 120, 13), clBlack), 0);
}

TEST_F(BackSurfaceTest, PatternsAreClippedAtTheEdges) {
    surface.fill(clBlack);
    // Rows 5 to 14 of the picture fall on -5 to 4, so the square must end after screen row 4 and
    // row 5 must still be black.
    surface.drawPattern(Picture::pipo, 0, 100, -10);   // rows 5-14 of the square: 0-4 on screen
    surface.drawPattern(Picture::pipo, 0, 635, 475);   // only its key corner on screen
    // Columns 15 to 19 of the tile land on x = 0 to 4, and rows 470 to 480 are the 11 that fit.
    surface.drawPattern(Picture::maptip, 3, -15, 470); // the last 5 columns, 11 rows
    surface.drawPattern(Picture::title, 0, -700, 0);
    EXPECT_EQ(at(110, 0), standIn::sprite(0).rgb());
    EXPECT_EQ(at(110, 4), standIn::sprite(0).rgb());
    EXPECT_EQ(at(110, 5), opaque(clBlack));
    EXPECT_EQ(at(639, 480), opaque(clBlack));
    EXPECT_EQ(at(4, 480), standIn::tile(3).rgb());
    EXPECT_EQ(at(5, 480), opaque(clBlack));
}

TEST(BackSurfaceFont, PointsBecomePixelsAt96PerInch) {
    // Pixels are points * 96 / 72, rounded to the nearest: 10 points give 13.33 and so 13, 20 give
    // 26.67 and so 27.
    const int cases[][2] = {{10, 13}, {20, 27}, {30, 40}, {50, 67}, {150, 200}};
    for (const auto& c : cases) EXPECT_EQ(BackSurface::pixelHeight(c[0]), c[1]) << c[0] << " points";
}

TEST_F(BackSurfaceTest, TextStandsInItsCellWithGlyphsOnly) {
    struct Case {
        int points;
        const char* text;
        int minHeight, maxHeight;  // of the inked glyphs
    };
    for (const Case c : {Case{10, "灯油", 9, 14}, Case{30, "GAME START!", 18, 40}, Case{150, "失敗", 150, 201}}) {
        surface.fill(clBlack);
        surface.setFont(clWhite, c.points, fsBold);
        surface.textOut(20, 30, c.text);
        const QRect ink = inkBounds(surface.image(), clBlack);
        ASSERT_FALSE(ink.isEmpty()) << c.text;
        EXPECT_GE(ink.left(), 20) << c.text;
        EXPECT_GE(ink.top(), 29) << c.text;  // anti-aliasing may touch the row above
        // The glyphs may start up to a third of the font height below the given y: for 10 points
        // that is 13 / 3 = 4, so row 34 at the latest.
        EXPECT_LE(ink.top(), 30 + BackSurface::pixelHeight(c.points) / 3) << c.text;
        EXPECT_GE(ink.height(), c.minHeight) << c.text;
        EXPECT_LE(ink.height(), c.maxHeight) << c.text;
        // A clear brush: the cell keeps its background between the glyphs.
        EXPECT_LT(inkIn(surface.image(), ink, clBlack), ink.width() * ink.height() * 9 / 10) << c.text;
    }
}

TEST_F(BackSurfaceTest, TextTakesTheFontColourAndMixesWithWhatIsUnder) {
    surface.fill(clBlack);
    surface.setFont(clRed, 30, fsBold);
    surface.textOut(10, 10, "GAME START!");
    const QRect ink = inkBounds(surface.image(), clBlack);
    bool pureRed = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const QRgb p = at(x, y);
            pureRed = pureRed || p == opaque(clRed);
            // Blending red over black changes the red channel alone, so any green or blue means
            // that the wrong colour was mixed in.
            ASSERT_EQ(qGreen(p), 0);
            ASSERT_EQ(qBlue(p), 0);
        }
    EXPECT_TRUE(pureRed);
    // Drawn again in blue over it: both show.
    surface.setFont(clBlue, 30, fsBold);
    // Same words, same place, but another colour: this must not count as a repeat of the text
    // already there.
    surface.textOut(10, 10, "GAME START!");
    bool redLeft = false, blue = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) {
            // Red and blue in one pixel means that a blue edge covered it only partly and the red
            // below still shows.
            redLeft = redLeft || (qRed(at(x, y)) > 0 && qBlue(at(x, y)) > 0);
            blue = blue || at(x, y) == opaque(clBlue);
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(redLeft);  // anti-aliased red edges show through the blue ones
}

// Numbers are put together from cached digits; they must look like the number drawn whole.
TEST_F(BackSurfaceTest, NumbersLookLikeTextDrawnWhole) {
    struct Case {
        int points;
        unsigned style;
        const char* number;
    };
    for (const Case c : {Case{50, fsBold | fsItalic, "1513"}, Case{10, fsBold, "-40"}, Case{20, fsBold, "1234567890"}}) {
        // The trailing space added below leaves no ink but makes the string more than a number, so
        // "1513" is put together from digits while "1513 " is drawn as one text.
        auto render = [&](std::string t) {
            surface.fill(clBlack);
            surface.setFont(clWhite, c.points, c.style);
            surface.textOut(10, 10, t);
            return surface.image().copy(0, 0, 640, 120);
        };
        // Whole texts may place glyphs between pixels; the digits stand on whole pixels.
        const QImage digits = render(c.number), whole = render(std::string(c.number) + " ");
        const QRect a = inkBounds(digits, clBlack), b = inkBounds(whole, clBlack);
        EXPECT_LE(std::abs(a.left() - b.left()), 1) << c.number;
        EXPECT_LE(std::abs(a.right() - b.right()), 1) << c.number;
        EXPECT_EQ(a.top(), b.top()) << c.number;
        EXPECT_EQ(a.bottom(), b.bottom()) << c.number;
        const int inkDigits = inkIn(digits, digits.rect(), clBlack), inkWhole = inkIn(whole, whole.rect(), clBlack);
        EXPECT_GT(inkWhole, 10) << c.number;
        // A tenth of the ink is allowed as difference. The check above for more than 10 pixels
        // keeps this integer division from giving 0.
        EXPECT_LE(std::abs(inkDigits - inkWhole), inkWhole / 10) << c.number;
    }
}

// Many distinct texts (a long game's counters and scores) fill the cache; drawing goes on the same.
TEST_F(BackSurfaceTest, TextLooksTheSameAfterTheCacheFilledUp) {
    // Fills and sets the font itself, so whatever the loop below leaves behind can't affect the
    // second picture.
    auto render = [this](const std::string& t) {
        surface.fill(clBlack);
        surface.setFont(clMenu, 10, fsBold);
        surface.textOut(460, 285, t);
        return surface.image().copy();
    };
    const QImage first = render("灯油がないみたいだ…");
    for (int i = 0; i < 1500; ++i) {
        // The number in the text already makes all 1500 entries distinct; 200 greys and three
        // sizes vary the font as well.
        surface.setFont(0x010101 * static_cast<Rgb>(i % 200), 10 + i % 3, fsBold);
        surface.textOut(0, 0, "S" + std::to_string(i));
    }
    EXPECT_EQ(render("灯油がないみたいだ…"), first);
}

TEST_F(BackSurfaceTest, FontKeepsStyleAndSizeBetweenUses) {
    auto render = [this](auto setUp) {
        surface.fill(clBlack);
        setUp();
        surface.textOut(10, 10, "SCORE:1513");
        return surface.image().copy(0, 0, 300, 100);
    };
    const QImage boldWhite = render([this] { surface.setFont(clWhite, 20, fsBold); });
    const QImage regularWhite = render([this] { surface.setFont(clWhite, 20, fsRegular); });
    const QImage italicWhite = render([this] { surface.setFont(clWhite, 20, fsItalic); });
    EXPECT_NE(boldWhite, regularWhite);
    EXPECT_NE(italicWhite, regularWhite);
    EXPECT_GT(inkIn(boldWhite, boldWhite.rect(), clBlack), inkIn(regularWhite, regularWhite.rect(), clBlack));
    // Colour and size set alone keep the bold style of the last full setting.
    const QImage kept = render([this] {
        // Starts from another colour and size than boldWhite, so the images match only if both
        // setters work and the bold style survives them.
        surface.setFont(clRed, 50, fsBold);
        surface.setFontColour(clWhite);
        surface.setFontSize(20);
    });
    EXPECT_EQ(kept, boldWhite);
}

TEST_F(BackSurfaceTest, NothingIsDrawnOrPresentedUntilReady) {
    int presented = 0;
    surface.setPresenter([&](const QImage& image) {
        ++presented;
        EXPECT_EQ(image.size(), QSize(640, 481));
    });
    // Undoes what the fixture's constructor did, so that each kind of drawing can be tried on a
    // surface that is not ready.
    surface.setReady(false);
    const QImage before = surface.image().copy();
    surface.fill(clRed);
    surface.drawPattern(Picture::title, 0, 0, 0);
    surface.setFont(clWhite, 50, fsBold);
    surface.textOut(10, 10, "1");
    surface.present();
    EXPECT_EQ(surface.image(), before);
    EXPECT_EQ(presented, 0);
    surface.setReady(true);
    surface.present();
    // Exactly one: the present() refused earlier is dropped, not made up for once the surface is
    // ready.
    EXPECT_EQ(presented, 1);
}

TEST_F(BackSurfaceTest, TitleWithItsVersionAtTheBottomRight) {
    s.Paused = 1;
    surface.fill(clBlack);
    // A font that differs in colour, size and style from the expected version text, so drawTitle
    // has to choose its own.
    surface.setFont(clRed, 30, fsRegular);
    ASSERT_TRUE(drawTitle(surface, "3"));
    const QRect corner(600, 465, 40, 15);
    int white = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x)
            white += qRed(at(x, y)) > 128 && qRed(at(x, y)) == qGreen(at(x, y)) && qGreen(at(x, y)) == qBlue(at(x, y));
    EXPECT_GT(white, 20);
    // Only the corner region is searched, since the title itself would count as ink elsewhere. The
    // bounds are relative to the cropped copy, so they are moved back by (560, 440).
    const QRect ink = inkBounds(surface.image().copy(560, 440, 80, 41), clBlack).translated(560, 440);
    // One row more at the top leaves room for anti-aliasing.
    EXPECT_TRUE(corner.adjusted(0, -1, 0, 0).contains(ink)) << ink.x() << ',' << ink.y() << ' ' << ink.width() << 'x' << ink.height();
    // Elsewhere the title, and its last row stays as it was.
    EXPECT_EQ(at(300, 300), standIn::kTitleColour);
    EXPECT_EQ(at(595, 470), opaque(clBlack));
    // The title covers rows 0 to 479, so row 480 keeps the black fill.
    EXPECT_EQ(inkIn(surface.image(), QRect(0, 480, 640, 1), clBlack), 0);
}

// The game's own pictures, read once for everything that draws them.
TEST(GamePictures, LoadOnceWithTheirKeysAndRegions) {
    // Preset to a text that no successful load leaves behind: finding it empty proves that the
    // call cleared it.
    QString problem = QStringLiteral("not asked");
    const PictureList& pictures = gamePictures(&problem);
    EXPECT_EQ(problem.toStdString(), "");
    // Compares addresses, not contents, so a second load that gives equal pictures would still
    // fail.
    EXPECT_EQ(&gamePictures(), &pictures) << "one list for the whole program";
    ASSERT_NE(pictures.pattern(Picture::maptip, 9), nullptr);
    BackSurface surface(pictures);
    surface.setReady(true);
    surface.fill(clRed);
    surface.drawPattern(Picture::pipo, 0, 0, 0);
    surface.drawPattern(Picture::migi, 0, 440, 0);
    auto at = [&](int x, int y) { return opaque(surface.image().pixel(x, y)); };
    EXPECT_EQ(at(0, 0), opaque(clRed));          // the hero's black corner is the key
    EXPECT_NE(at(10, 10), opaque(clRed));        // the hero itself
    EXPECT_EQ(at(540, 150), opaque(clRed));      // the open item box
    EXPECT_EQ(at(540, 300), opaque(clBlack));    // the speech box
    EXPECT_EQ(at(440 + 5, 300), opaque(clBlue)); // its frame
    surface.drawPattern(Picture::title, 0, 0, 0);
    // Black where the title screen writes its version number, so the text stands on a plain
    // ground.
    EXPECT_EQ(at(620, 470), opaque(clBlack));
}

}  // namespace
}  // namespace slidora::test
