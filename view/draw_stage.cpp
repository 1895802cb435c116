#include "view/draw_stage.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "stage/texts.h"
#include "view/pictures.h"
#include "view/result_screens.h"

namespace slidora {

namespace {

constexpr int kSpeechX = 460;
constexpr int kSpeechY[] = {285, 300, 315, 330};

void drawPictures(Surface& surface, const DrawnState& s) {
    surface.drawPattern(Picture::migi, 0, 440, 0);
    // Cells outside the tile codes are skipped: their square keeps what the surface held.
    for (int column = 0; column < kBoardSize; ++column)
        for (int row = 0; row < kBoardSize; ++row)
            if (isTileCode(s.Board[row][column]))
                surface.drawPattern(Picture::maptip, s.Board[row][column], kCellPixels * column,
                                    kCellPixels * row);
    // The icons go into the transparent item box, which no panel draw wipes: drawn once, they stay.
    // They are noted shown once a frame has carried them (ScreenMemo::shown).
    if (s.HasKerosene == 1 && s.KeroseneIconShown == 0) surface.drawPattern(Picture::maptip, tcKerosene, 460, 95);
    if (s.BottleCount > 0 && s.BottleIconShown == 0) surface.drawPattern(Picture::maptip, tcBottle, 460, 125);
}

// The lines of one remark, from the top of the speech box; at most four fit.
void speak(Surface& surface, std::initializer_list<std::string> lines) {
    std::size_t i = 0;
    for (const std::string& line : lines)
        if (i < std::size(kSpeechY)) surface.textOut(kSpeechX, kSpeechY[i++], line);
}

bool heroOnUnlitStove(const GameState& s) {
    const int row = s.HeroY / kCellPixels, column = s.HeroX / kCellPixels;
    if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize) return false;
    return s.Board[row][column] == tcStove;
}

void drawTexts(Surface& surface, const GameState& s) {
    surface.setFont(clBlue, 50, fsBold | fsItalic);
    surface.textOut(450, 10, std::to_string(s.TotalTiles));
    surface.setFont(clBlue, 10, fsBold);
    surface.textOut(450, 3, gameText("Screen", "総移動タイル数"));

    setMenuFont(surface);
    if (s.SpringFlight == 1)
        speak(surface, {gameText("Screen", "ははっどこぞのひげオジサン"), gameText("Screen", "になった気分だ!")});
    if (s.BottleCount > 0) surface.textOut(490, 130, gameText("Screen", "湯たんぽ"));
    if (s.BottleCount > 0 && s.SpringFlight == 0 && s.BottleJustTaken == 1)
        speak(surface, {gameText("Screen", "ふう、いきかえるぅ～"), gameText("Screen", "湯たんぽ最高！")});
    if (s.HasKerosene == 1) surface.textOut(490, 100, gameText("Screen", "灯油"));
    if (s.HasKerosene == 1 && s.GoalReached == 0 && s.SpringFlight == 0 && s.KeroseneJustTaken == 1)
        speak(surface, {gameText("Screen", "何に使うんだろ？"), gameText("Screen", "灯油って…。")});
    // At the goal the earlier remarks are settled: the goal lines stand alone (the rules clear the
    // remarks once this frame is shown, so the lines above go from the next frame on).
    const bool goal = s.GoalReached == 1;
    if (goal && s.HasKerosene == 0) speak(surface, {gameText("Screen", "うぃーあったけー")});
    if (s.GoalReached == 1 && s.HasKerosene == 1 && heroOnUnlitStove(s))
        speak(surface, {gameText("Screen", "灯油がないみたいだ…"), gameText("Screen", "そうだ、さっき…"),
                        gameText("Screen", "『トクトクトク…』『カチッ』"), gameText("Screen", "うぃーあったけー")});
    if (!goal && s.StoveNoKerosene == 1 && s.HasKerosene == 0 && s.BottleJustTaken == 0)
        speak(surface, {gameText("Screen", "灯油がないみたいだ…")});
}

}  // namespace

void drawHeldItemIcons(Surface& surface, const GameState& s) {
    if (s.HasKerosene == 1) surface.drawPattern(Picture::maptip, tcKerosene, 460, 95);
    if (s.BottleCount > 0) surface.drawPattern(Picture::maptip, tcBottle, 460, 125);
}

void setMenuFont(Surface& surface) { surface.setFont(clMenu, 10, fsBold); }

void DrawStage(Surface& surface, const DrawnState& s) {
    if (s.Paused != 0 || !surface.ready()) return;
    drawPictures(surface, s);
    drawTexts(surface, s);
    if (s.GoalReached == 1 && s.EndPhase == 1) drawSuccessScreen(surface, s);
}

}  // namespace slidora
