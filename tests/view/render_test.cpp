/*
 * Runs the stage renderer on files in a temporary folder and checks its return code and the image
 * it leaves. The fixture writes a small generated stage to disk, the renderer reads it back, and
 * sample pixels of the result are compared with the tile pictures from gamePictures(), so tile
 * colours are not written into the test.
 */
#include <fstream>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/tiles.h"
#include "platform/picture_list.h"
#include "tools/slidora_stage/render.h"

namespace slidora::test {
namespace {

// A closed stage: pillar ring, start at row 10 column 10, a lit stove and a bottle.
std::string stageText(const std::string& bestScore) {
    std::string cells;
    for (int row = 0; row < 22; ++row)
        for (int column = 0; column < 22; ++column) {
            char c = '3';
            // Cells go row by row, so row 5, column 10 is character 5 * 22 + 10 = 120 of 484.
            if (row == 0 || row == 21 || column == 0 || column == 21) c = '9';
            if (row == 10 && column == 10) c = '0';
            if (row == 10 && column == 15) c = '2';
            if (row == 5 && column == 10) c = '7';
            cells += c;
        }
    return cells + bestScore + "\r\n";
}

struct RenderTest : ::testing::Test {
    QTemporaryDir folder;
    std::string path(const char* name) const { return (folder.path() + "/" + name).toStdString(); }
    std::string writeStage(const std::string& bestScore) const {
        const std::string stage = path("stage.ST2");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. Binary mode keeps the "\r\n" byte for byte.
        std::ofstream(stage, std::ios::binary) << stageText(bestScore);
        return stage;
    }
};

TEST_F(RenderTest, RefusesBadUseAndUnreadableStages) {
    using tool::runRender;
    EXPECT_EQ(runRender({}), 2);
    EXPECT_EQ(runRender({writeStage("-1")}), 2);
    EXPECT_EQ(runRender({writeStage("-1"), path("a.png"), "extra"}), 2);
    EXPECT_EQ(runRender({path("missing.ST2"), path("a.png")}), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("a.png"))));
}

TEST_F(RenderTest, WritesTheStartFrame) {
    const std::string out = path("start.png");
    ASSERT_EQ(tool::runRender({writeStage("1513"), out}), 0);
    const QImage shot(QString::fromStdString(out));
    ASSERT_EQ(shot.size(), QSize(640, 481));

    const PictureList& pictures = gamePictures();
    ASSERT_NE(pictures.pattern(Picture::maptip, tcPillar), nullptr);
    // The alpha bits are forced on here and in at(), so only colour decides a match.
    auto tileCentre = [&](int code) { return pictures.pattern(Picture::maptip, code)->pixels.pixel(10, 10) | 0xFF000000u; };
    auto at = [&](int x, int y) { return shot.pixel(x, y) | 0xFF000000u; };
    // Column 15, row 10 has its centre at pixel (310, 210).
    EXPECT_EQ(at(15 * 20 + 10, 10 * 20 + 10), tileCentre(tcLitStove));
    EXPECT_EQ(at(10 * 20 + 10, 5 * 20 + 10), tileCentre(tcBottle));
    EXPECT_EQ(at(10, 10), tileCentre(tcPillar));
    // The hero stands on the start cell; the strip below the board is black.
    EXPECT_NE(at(10 * 20 + 10, 10 * 20 + 10), tileCentre(tcStart));
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(at(x, 480), 0xFF000000u) << x;
    // The board's 22 rows of 20 pixels end at y = 440, and its columns at x = 440.
    for (int x = 0; x < 440; x += 7) ASSERT_EQ(at(x, 460), 0xFF000000u) << x;
    // The best score stands in its box.
    int ink = 0;
    // A pixel counts only when red and green are both bright, so pure blue or pure red adds
    // nothing.
    for (int y = 383; y < 397; ++y)
        for (int x = 480; x < 520; ++x) ink += qRed(at(x, y)) > 200 && qGreen(at(x, y)) > 200;
    EXPECT_GT(ink, 10);
}

}  // namespace
}  // namespace slidora::test
