#include "view/result_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/score.h"
#include "stage/texts.h"
#include "view/draw_stage.h"

namespace slidora {

namespace {

constexpr int kHeadlineWidth = 440 - 25 - 5;

// Lines of 10-point text (13 pixels high) stand this far apart, so none touches the next.
constexpr int kLineStep = 16;

// The card behind the settlement's lines: opaque, so the board, the hero or a landing marker under
// it never hides a figure, and drawing it again changes nothing.
constexpr Rgb kCardColour = 0xF8FBFF, kCardEdgeColour = 0x3050A0;
constexpr int kCardLeft = 42, kCardTop = 216, kCardPadding = 6;
constexpr Rgb kVerdictColour = 0x007030;

// The open inside of the best-score box of the panel, where the label stands.
constexpr int kBestBoxX = 452, kBestBoxY = 377, kBestBoxWidth = 176, kBestBoxHeight = 24;

int pixelHeight(int points) { return (points * 96 + 36) / 72; }

struct Piece {
    int x, y;
    Rgb colour;
    int points;
    std::string text;
};

// The settlement's lines as placed on the board; the failure screen has no bonus line and sits
// 10 pixels higher, its score line where it always was.
// What a crush that kept a better score was: the sacrifice the stage asks for when no game scores
// more, else a crushed game's new best. Either way no plain failure.
std::string crushVerdict(const DrawnState& s, std::int32_t score, bool newBest) {
    if (s.ProvenBest && score == *s.ProvenBest) return gameText("Screen", "捨て身が正解！これ以上の点はない");
    if (newBest) return gameText("Screen", "つぶれても自己ベスト更新");
    return {};
}

// newBest: a crush whose score went into the stage file (failure screens only).
std::vector<Piece> settlementPieces(Surface& surface, const DrawnState& s, bool bonusLine, std::int32_t score,
                                    bool newBest = false) {
    const int shift = bonusLine ? 10 : 0;
    std::vector<Piece> pieces;
    pieces.push_back({50, 220, clBlack, 20, gameText("Screen", "得点精算")});
    int y = 250;
    if (bonusLine) {
        pieces.push_back({50, y, clBlack, 10, gameText("Screen", "クリアボーナス 1000")});
        y += kLineStep;
    }
    // A figure goes after its label, at the column it always had unless a longer label needs room.
    surface.setFont(clBlack, 10, fsBold);
    auto after = [&surface](const Piece& p, int column) {
        return std::max(column, p.x + surface.textWidth(p.text) + 6);
    };
    pieces.push_back({50, y, clBlack, 10, gameText("Screen", "移動タイル数")});
    pieces.push_back({after(pieces.back(), 150), y, clBlack, 10, std::to_string(s.TotalTiles)});
    y += kLineStep;
    pieces.push_back({50, y, clBlack, 10, gameText("Screen", "獲得湯たんぽ数 ")});
    pieces.push_back({after(pieces.back(), 150), y, clBlack, 10, std::to_string(s.BottleCount)});
    pieces.push_back({after(pieces.back(), 200), y, clBlack, 10, "×200="});
    pieces.push_back({after(pieces.back(), 260), y, clBlack, 10, std::to_string(kBottleWorth * s.BottleCount)});
    surface.setFont(clRed, 20, fsBold);
    pieces.push_back({50, 290 + shift, clRed, 20, gameText("Screen", "SCORE:")});
    pieces.push_back({after(pieces.back(), 150), 290 + shift, clRed, 20, std::to_string(score)});
    // The target, under the score: the best any game on the stage can do.
    if (s.ProvenBest)
        pieces.push_back({50, 325 + shift, clBlack, 10,
                          withArguments(gameText("Screen", "最高可能スコア %1"), {std::to_string(*s.ProvenBest)})});
    // The game was helped: its score stands, and the screen says how it was made.
    if (s.HintUsed == 1) pieces.push_back({50, 340 + shift, clBlue, 10, gameText("Screen", "ヒント使用")});
    if (!bonusLine)
        if (std::string verdict = crushVerdict(s, score, newBest); !verdict.empty())
            pieces.push_back({50, 325 + (s.ProvenBest ? 15 : 0) + (s.HintUsed == 1 ? 15 : 0), kVerdictColour, 10,
                              std::move(verdict)});
    return pieces;
}

void drawCard(Surface& surface, const std::vector<Piece>& pieces) {
    int right = 0, bottom = 0;
    for (const Piece& p : pieces) {
        surface.setFont(p.colour, p.points, fsBold);
        right = std::max(right, p.x + surface.textWidth(p.text));
        bottom = std::max(bottom, p.y + pixelHeight(p.points));
    }
    right = std::min(right + kCardPadding, 438);
    bottom = std::min(bottom + kCardPadding, 438);
    surface.fillRect(kCardLeft, kCardTop, right - kCardLeft, bottom - kCardTop, kCardEdgeColour);
    surface.fillRect(kCardLeft + 2, kCardTop + 2, right - kCardLeft - 4, bottom - kCardTop - 4, kCardColour);
    for (const Piece& p : pieces) {
        surface.setFont(p.colour, p.points, fsBold);
        surface.textOut(p.x, p.y, p.text);
    }
}

void drawSettlementCard(Surface& surface, const DrawnState& s, bool success, bool newBest) {
    drawCard(surface, settlementPieces(surface, s, success, success ? successScore(s) : failureScore(s), newBest));
}

void drawSettlement(Surface& surface, const DrawnState& s, const std::string& headline, Rgb headlineColour,
                    bool success) {
    const std::int32_t score = success ? successScore(s) : failureScore(s);
    // The headline spans the board at most: a word longer than the two characters it was drawn for
    // gets a smaller size.
    int points = 150;
    surface.setFont(headlineColour, points, fsBold);
    while (points > 30 && surface.textWidth(headline) > kHeadlineWidth) surface.setFontSize(points -= 10);
    surface.textOut(25, 0, headline);
    const bool newBest = s.KeepsBest == 1 && isBetterScore(score, s.BestScore);
    if (newBest) {
        // In the strip below the board, which no frame repaints: it stays until the next game start.
        setMenuFont(surface);
        surface.textOut(140, 460, gameText("Screen", "Good!BestScore更新！"));
    }
    drawCard(surface, settlementPieces(surface, s, success, score, newBest));
}

// The best-score label anew: the box's inside is wiped first, as the start's black fill does.
void redrawBestScore(Surface& surface, std::int32_t best) {
    surface.fillRect(kBestBoxX, kBestBoxY, kBestBoxWidth, kBestBoxHeight, clBlack);
    drawBestScoreLabel(surface, best);
}

}  // namespace

std::string bestScoreText(std::int32_t best) { return best == -1 ? "—" : std::to_string(best); }

void drawBestScoreLabel(Surface& surface, std::int32_t best) {
    setMenuFont(surface);
    surface.textOut(480, 383, bestScoreText(best));
}

bool successScreenShows(const GameState& s) { return s.GoalReached == 1 && s.EndPhase == 1; }

void drawSuccessScreen(Surface& surface, const DrawnState& s) {
    drawSettlement(surface, s, gameText("Screen", "成功"), clRed, true);
}

void drawFailureScreen(Surface& surface, const DrawnState& s) {
    drawSettlement(surface, s, gameText("Screen", "失敗"), clBlue, false);
}

void drawSuccessOverHero(Surface& surface, const DrawnState& s) {
    drawSettlementCard(surface, s, true, false);
    if (s.KeepsBest == 1 && isBetterScore(successScore(s), s.BestScore))
        redrawBestScore(surface, successScore(s));
    else
        drawBestScoreLabel(surface, s.BestScore);
}

void drawFailureOverHero(Surface& surface, const DrawnState& s) {
    // The settlement has kept the better score by now: the box shows what the stage file holds.
    const bool kept = s.KeepsBest == 1 && s.BestScore == failureScore(s);
    drawSettlementCard(surface, s, false, kept);
    if (kept) redrawBestScore(surface, s.BestScore);
}

void drawCrushReason(Surface& surface, const GameState& s) {
    setMenuFont(surface);
    surface.textOut(460, 315, withArguments(gameText("Screen", "%1タイル滑ってぶつかった…"), {std::to_string(s.CrushSlide)}));
    surface.textOut(460, 330, gameText("Screen", "15タイル以上でつぶれる"));
}

}  // namespace slidora
