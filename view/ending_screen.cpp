/*
 * Paints the ending for a whole set of stages. composeEndingScreen gets one of three forms from
 * endingFormOf, then paints from back to front: night fill, ice and its figures, the stove frame
 * for the grand form, the card, the headline, the totals and the key hint. Later layers cover
 * earlier ones, so the order of the calls matters. Nothing is kept between calls.
 */
#include "view/ending_screen.h"

#include <algorithm>
#include <string>

#include "core/tiles.h"
#include "stage/texts.h"
#include "view/pictures.h"

namespace slidora {

namespace {

constexpr Rgb kNight = 0x0A1030;
constexpr Rgb kCardColour = 0xF8FBFF, kCardEdge = 0x3050A0;
constexpr Rgb kGold = 0xD4A017, kDeepGold = 0xA06800, kStarInk = 0xC89000;
// The card, and the ice the hero stands on beneath it.
constexpr int kCardLeft = 60, kCardTop = 50, kCardWidth = 520, kCardHeight = 270;
// With 20-pixel cells the ice fills y 380 to 419, which leaves the strip at 430 clear below it and
// above the frame's bottom row at 460.
constexpr int kIceTop = 380, kIceRows = 2;
// Between the ice and the grand form's frame.
constexpr int kStripY = 430;

// Set the font before calling, since the text is measured in it. On the card, a text 200 pixels
// wide starts at 60 + (520 - 200) / 2 = 220. Text wider than the space starts at left and runs
// over on the right.
void centred(Surface& surface, int y, const std::string& text, int left = 0, int width = Surface::kWidth) {
    surface.textOut(left + std::max(0, (width - surface.textWidth(text)) / 2), y, text);
}

// A headline as large as fits the card, from the size it was drawn for down.
void headline(Surface& surface, int y, const std::string& text, Rgb colour, int points) {
    // The size falls by 2 points at a time until the text is at most 480 pixels wide or the size
    // reaches 14. At 14 the text is drawn even if it is still too wide.
    surface.setFont(colour, points, fsBold);
    while (points > 14 && surface.textWidth(text) > kCardWidth - 40) surface.setFontSize(points -= 2);
    centred(surface, y, text, kCardLeft, kCardWidth);
}

// Two rows of ice with the hero beside a lit stove, snowmen and bottles about: the set is warm.
void drawIce(Surface& surface) {
    for (int row = 0; row < kIceRows; ++row)
        for (int x = 0; x < Surface::kWidth; x += kCellPixels)
            surface.drawPattern(Picture::maptip, tcFloor, x, kIceTop + row * kCellPixels);
    const int y = kIceTop;
    surface.drawPattern(Picture::maptip, tcSnowman, 100, y);
    surface.drawPattern(Picture::maptip, tcBottle, 220, y);
    surface.drawPattern(Picture::maptip, tcLitStove, 320, y);
    surface.drawPattern(Picture::pipo, pipoHero, 300, y);
    surface.drawPattern(Picture::maptip, tcBottle, 400, y);
    surface.drawPattern(Picture::maptip, tcSnowman, 520, y);
}

// Every star earned: a frame of lit stoves and bottles round the whole screen.
void drawStoveFrame(Surface& surface) {
    constexpr int columns = Surface::kWidth / kCellPixels, rows = 480 / kCellPixels;
    // Stoves and bottles alternate by the parity of column + row, so the pattern runs on unbroken
    // round the corners.
    auto tile = [&](int column, int row) {
        surface.drawPattern(Picture::maptip, (column + row) % 2 == 0 ? tcLitStove : tcBottle, column * kCellPixels,
                            row * kCellPixels);
    };
    for (int column = 0; column < columns; ++column) {
        tile(column, 0);
        tile(column, rows - 1);
    }
    // The first and last rows are left out because the loop above has already drawn them, corners
    // included.
    for (int row = 1; row < rows - 1; ++row) {
        tile(0, row);
        tile(columns - 1, row);
    }
}

// The edge is what remains of a full rectangle after a smaller one is painted over it: an edge of
// 3 leaves 514 by 264 pixels in the card colour.
void drawCard(Surface& surface, Rgb edge, int edgeWidth) {
    surface.fillRect(kCardLeft, kCardTop, kCardWidth, kCardHeight, edge);
    surface.fillRect(kCardLeft + edgeWidth, kCardTop + edgeWidth, kCardWidth - 2 * edgeWidth,
                     kCardHeight - 2 * edgeWidth, kCardColour);
}

}  // namespace

// Stars are tested first, because a set with every star may pass the cleared test too. An empty
// set ends as LastStageCleared; without the checks for stages > 0, 0 >= 0 would make it EveryStar.
EndingForm endingFormOf(const SetTotals& totals) {
    if (totals.stages > 0 && totals.stars >= totals.stages) return EndingForm::EveryStar;
    if (totals.stages > 0 && totals.cleared >= totals.stages) return EndingForm::EveryStageCleared;
    return EndingForm::LastStageCleared;
}

bool composeEndingScreen(Surface& surface, const SetTotals& totals) {
    if (!surface.ready()) return false;
    const EndingForm form = endingFormOf(totals);
    const bool grand = form == EndingForm::EveryStar;
    surface.fill(kNight);
    drawIce(surface);
    if (grand) drawStoveFrame(surface);
    drawCard(surface, grand ? kGold : kCardEdge, grand ? 6 : 3);

    switch (form) {
    case EndingForm::EveryStar:
        surface.setFont(kStarInk, 28, fsBold);
        centred(surface, kCardTop + 14, "★ ★ ★", kCardLeft, kCardWidth);
        headline(surface, kCardTop + 56, gameText("Ending", "全ステージ★達成！"), kDeepGold, 34);
        surface.setFont(clBlack, 12, fsBold);
        centred(surface, kCardTop + 112, gameText("Ending", "どのステージも最高可能スコア！"), kCardLeft, kCardWidth);
        break;
    case EndingForm::EveryStageCleared:
        headline(surface, kCardTop + 40, gameText("Ending", "全ステージクリア！"), clRed, 34);
        surface.setFont(clBlack, 12, fsBold);
        centred(surface, kCardTop + 104, gameText("Ending", "次は全ステージで★を目指そう"), kCardLeft, kCardWidth);
        break;
    case EndingForm::LastStageCleared:
        headline(surface, kCardTop + 40, gameText("Ending", "最後のステージをクリア！"), clRed, 30);
        surface.setFont(clBlack, 12, fsBold);
        // With 10 stages and 7 cleared the line says 3. The floor at 0 keeps an empty set from
        // giving a negative number.
        centred(surface, kCardTop + 104,
                withArguments(gameText("Ending", "まだクリアしていないステージが %1 つ"),
                              {std::to_string(std::max(0, totals.stages - totals.cleared))}),
                kCardLeft, kCardWidth);
        break;
    }

    // The totals, one to a line, as the stage list shows them.
    const std::string lines[] = {
        withArguments(gameText("Ending", "クリア %1 / %2"),
                      {std::to_string(totals.cleared), std::to_string(totals.stages)}),
        withArguments(gameText("Ending", "★ %1 / %2"), {std::to_string(totals.stars), std::to_string(totals.stages)}),
        withArguments(gameText("Ending", "合計スコア %1"), {std::to_string(totals.score)}),
    };
    surface.setFont(clBlue, 16, fsBold);
    // The three lines stand at y 200, 230 and 260, within the card, which ends at 320.
    int y = kCardTop + 150;
    for (const std::string& line : lines) {
        centred(surface, y, line, kCardLeft, kCardWidth);
        y += 30;
    }

    surface.setFont(clWhite, 12, fsBold);
    centred(surface, kStripY, gameText("Ending", "Enter: ステージ選択"));
    return true;
}

}  // namespace slidora
