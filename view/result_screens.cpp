#include "view/result_screens.h"

#include <string>

#include "core/score.h"
#include "stage/texts.h"
#include "view/draw_stage.h"

namespace slidora {

namespace {

constexpr int kHeadlineWidth = 440 - 25 - 5;

// The lines both screens share; the failure screen has no bonus line and sits 10 pixels higher.
void drawSettlement(Surface& surface, const GameState& s, const std::string& headline, Rgb headlineColour,
                    bool bonusLine, std::int32_t score) {
    const int shift = bonusLine ? 10 : 0;

    // The headline spans the board at most: a word longer than the two characters it was drawn for
    // gets a smaller size.
    int points = 150;
    surface.setFont(headlineColour, points, fsBold);
    while (points > 30 && surface.textWidth(headline) > kHeadlineWidth) surface.setFontSize(points -= 10);
    surface.textOut(25, 0, headline);
    surface.setFont(clBlack, 20, fsBold);
    surface.textOut(50, 220, gameText("Screen", "得点精算"));
    surface.setFont(clBlack, 10, fsBold);
    if (bonusLine) surface.textOut(50, 250, gameText("Screen", "クリアボーナス 1000"));
    surface.textOut(50, 250 + shift, gameText("Screen", "移動タイル数"));
    surface.textOut(150, 250 + shift, std::to_string(s.TotalTiles));
    surface.textOut(50, 260 + shift, gameText("Screen", "獲得湯たんぽ数 "));
    surface.textOut(150, 260 + shift, std::to_string(s.BottleCount));
    surface.textOut(200, 260 + shift, "×200=");
    surface.textOut(260, 260 + shift, std::to_string(kBottleWorth * s.BottleCount));
    if (s.KeepsBest == 1 && isBetterScore(score, s.BestScore)) {
        // In the strip below the board, which no frame repaints: it stays until the next game start.
        setMenuFont(surface);
        surface.textOut(140, 460, gameText("Screen", "Good!BestScore更新！"));
    }
    surface.setFont(clRed, 20, fsBold);
    surface.textOut(50, 290 + shift, gameText("Screen", "SCORE:"));
    surface.textOut(150, 290 + shift, std::to_string(score));
    if (s.ProvenBest) {
        // The target, under the score: the best any game on the stage can do.
        surface.setFont(clBlack, 10, fsBold);
        surface.textOut(50, 325 + shift, withArguments(gameText("Screen", "最高可能スコア %1"), {std::to_string(*s.ProvenBest)}));
    }
    if (s.HintUsed == 1) {
        // The game was helped: its score stands, and the screen says how it was made.
        surface.setFont(clBlue, 10, fsBold);
        surface.textOut(50, 340 + shift, gameText("Screen", "ヒント使用"));
    }
}

}  // namespace

void drawSuccessScreen(Surface& surface, const GameState& s) {
    drawSettlement(surface, s, gameText("Screen", "成功"), clRed, true, successScore(s));
}

void drawFailureScreen(Surface& surface, const GameState& s) {
    drawSettlement(surface, s, gameText("Screen", "失敗"), clBlue, false, failureScore(s));
}

}  // namespace slidora
