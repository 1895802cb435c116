// The editor's board at a whole zoom, at the desktop scale this run forces (QT_SCALE_FACTOR, set
// per run by CTest): read back as painted, every board pixel is an n x n block of device pixels
// holding the tile's own pixel, and a click lands on the cell under it on device pixels.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <cmath>
#include <string>

#include "core/tiles.h"
#include "editor/editor_board.h"
#include "editor/editor_window.h"

using namespace slidora;

namespace {

constexpr int kBoardPixels = kBoardSize * kCellPixels;

qreal forcedRatio() {
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// Where the painted board is not the stage's tiles in n x n blocks (the cursor's cell only has to be
// in blocks): an empty string when it all is.
std::string blocksDiffer(const QImage& painted, const EditorWindow& window, int n) {
    const EditorBoard& board = *window.board();
    for (int y = 0; y < kBoardPixels; ++y)
        for (int x = 0; x < kBoardPixels; ++x) {
            const int row = y / kCellPixels, column = x / kCellPixels;
            const QRgb first = painted.pixel(x * n, y * n);
            const bool cursor = row == board.cursorRow() && column == board.cursorColumn();
            const QImage tile = tilePicture(window.edit().cell(row, column));
            if (!cursor && first != tile.pixel(x % kCellPixels, y % kCellPixels))
                return "board pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not its tile's";
            for (int dy = 0; dy < n; ++dy)
                for (int dx = 0; dx < n; ++dx)
                    if (painted.pixel(x * n + dx, y * n + dy) != first)
                        return "the block of board pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") is not one colour";
        }
    return {};
}

class EditorZoom : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        window = new EditorWindow(nullptr, {2000, 64ull << 20});
        window->fitZoom(GetParam());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override { delete window.data(); }
    QImage painted() const { return window->board()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QPointer<EditorWindow> window;
};

TEST_P(EditorZoom, EveryBoardPixelIsAWholeBlockAndClicksFindTheirCell) {
    const int n = GetParam();
    EditorBoard* board = window->board();
    ASSERT_EQ(board->zoom(), n);
    ASSERT_DOUBLE_EQ(board->devicePixelRatioF(), forcedRatio()) << "the desktop scale this run forces";
    const QImage before = painted();
    ASSERT_GE(before.width(), kBoardPixels * n);
    ASSERT_GE(before.height(), kBoardPixels * n);
    EXPECT_EQ(blocksDiffer(before, *window, n), "");

    // The first logical pixel whose device pixels lie in column 7 paints there; the one before it,
    // column 6. Likewise for rows 4 and 3.
    const qreal ratio = forcedRatio();
    const auto firstLogical = [&](int cell) { return static_cast<int>(std::ceil(cell * kCellPixels * n / ratio - 1e-9)); };
    board->setTile(tcSnowman);
    QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(firstLogical(7), firstLogical(4)));
    EXPECT_EQ(window->edit().cell(4, 7), tcSnowman);
    board->setTile(tcPillar);
    QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(firstLogical(7) - 1, firstLogical(4) - 1));
    EXPECT_EQ(window->edit().cell(3, 6), tcPillar);
    EXPECT_NE(window->edit().cell(4, 6), tcPillar);
    EXPECT_NE(window->edit().cell(3, 7), tcPillar);

    // The keyboard's cursor is drawn on the cell it names, and the painted cells show where they are.
    QTest::keyClick(board, Qt::Key_Right);
    QTest::keyClick(board, Qt::Key_Down);
    ASSERT_EQ(board->cursorRow(), 4);
    ASSERT_EQ(board->cursorColumn(), 7);
    const QImage after = painted();
    EXPECT_EQ(blocksDiffer(after, *window, n), "");
    EXPECT_NE(after.pixel(7 * kCellPixels * n, 4 * kCellPixels * n), tilePicture(tcSnowman).pixel(0, 0))
        << "the cursor's frame";
}

INSTANTIATE_TEST_SUITE_P(Zooms, EditorZoom, ::testing::Values(1, 2, 3));

}  // namespace
