/*
 * Builds the play and title screens in layers, each drawn over the last. Most compose functions
 * check the surface, draw the side panel, let DrawStage add the board and texts, then lay the
 * hero, an arrow or a result screen on top. composeShot picks the function for one frame of a
 * move, while composeRebuiltFrame starts from black and goes on through composeNotedRestFrame to
 * composeRestFrame. What earlier frames left on the surface can show through, so some functions
 * rely on what was drawn before them.
 */
#include "view/frames.h"

#include <string>

#include "stage/texts.h"
#include "view/draw_stage.h"
#include "view/pictures.h"
#include "view/result_screens.h"

namespace slidora {

namespace {

// DrawStage draws the same panel but returns at once while the game is paused; this call still
// paints it then. Pixels in the panel's key colour are skipped, so what the surface held there
// stays.
void drawPanel(Surface& surface) { surface.drawPattern(Picture::migi, 0, 440, 0); }

void drawHero(Surface& surface, const GameState& s) {
    surface.drawPattern(Picture::pipo, pipoHero, s.HeroX, s.HeroY);
}

// The arrow stands one tile ahead of the hero.
void drawArrow(Surface& surface, const GameState& s, std::int32_t direction) {
    // Any other direction, dirWaiting included, draws nothing, so callers pass theirs on
    // unchecked.
    switch (direction) {
    case dirUp: surface.drawPattern(Picture::pipo, pipoArrowUp, s.HeroX, s.HeroY - kCellPixels); break;
    case dirDown: surface.drawPattern(Picture::pipo, pipoArrowDown, s.HeroX, s.HeroY + kCellPixels); break;
    case dirRight: surface.drawPattern(Picture::pipo, pipoArrowRight, s.HeroX + kCellPixels, s.HeroY); break;
    case dirLeft: surface.drawPattern(Picture::pipo, pipoArrowLeft, s.HeroX - kCellPixels, s.HeroY); break;
    default: break;
    }
}

}  // namespace

bool composeShot(Surface& surface, Shot shot, const DrawnState& s) {
    switch (shot) {
    case Shot::SlideStep: return composeSlideStep(surface, s);
    case Shot::Flight: return composeFlightFrame(surface, s);
    case Shot::Rest: return composeRestFrame(surface, s);
    case Shot::FailureScreen: return composeFailureScreen(surface, s);
    case Shot::CrushedHero: return composeCrushedHero(surface, s);
    }
    return false;
}

bool composeSlideStep(Surface& surface, const DrawnState& s) {
    if (!surface.ready()) return false;
    drawPanel(surface);
    DrawStage(surface, s);
    drawHero(surface, s);
    drawArrow(surface, s, s.Direction);
    // The counter shows from the second tile of a slide on: that tile's number within the slide.
    surface.setFont(clRed, 10, fsBold);
    if (s.SlideTiles > 0) surface.textOut(s.HeroX + 20, s.HeroY - 10, std::to_string(s.SlideTiles + 1));
    // The hero walks onto the stove under the success screen's figures, never over them.
    if (successScreenShows(s)) {
        // Returning here also skips drawBestScore for this frame.
        drawSuccessOverHero(surface, s);
        return true;
    }
    return drawBestScore(surface, s.BestScore);
}

bool composeFlightFrame(Surface& surface, const DrawnState& s) {
    if (!surface.ready()) return false;
    drawPanel(surface);
    DrawStage(surface, s);
    drawHero(surface, s);
    return true;
}

bool composeRestFrame(Surface& surface, const DrawnState& s) {
    if (!surface.ready()) return false;
    drawPanel(surface);
    DrawStage(surface, s);
    drawHero(surface, s);
    // DrawStage leaves out the success screen while paused, so its figures over the hero are held
    // back too.
    if (successScreenShows(s) && s.Paused == 0) drawSuccessOverHero(surface, s);
    return true;
}

bool composeNotedRestFrame(Surface& surface, const DrawnState& s, const PlayNotes& notes) {
    if (!composeRestFrame(surface, s)) return false;
    // A paused game gets the plain rest frame without arrow or lines, and that still counts as
    // drawn.
    if (s.Paused != 0) return true;
    drawArrow(surface, s, notes.hintDirection);
    // The two lowest lines of the speech box: the game's own remarks while waiting take the upper two.
    setMenuFont(surface);
    // The lines go to y 315 and 330; a third or later one is left out.
    for (std::size_t i = 0; i < notes.lines.size() && i < 2; ++i)
        surface.textOut(460, 315 + 15 * static_cast<int>(i), notes.lines[i]);
    return true;
}

bool composeRebuiltFrame(Surface& surface, const DrawnState& s, const PlayNotes& notes) {
    // The fill comes first because it wipes everything, the item icons included. They are drawn
    // again below, since DrawStage skips an icon already noted as shown.
    if (!drawStartFill(surface) || !drawBestScore(surface, s.BestScore)) return false;
    if (s.Paused == 0) drawHeldItemIcons(surface, s);
    return composeNotedRestFrame(surface, s, notes);
}

bool composeFailureScreen(Surface& surface, const DrawnState& s) {
    if (!surface.ready()) return false;
    drawPanel(surface);
    DrawStage(surface, s);
    drawFailureScreen(surface, s);
    if (s.Crushed == 1) drawCrushReason(surface, s);
    return true;
}

// Needs the failure screen already on the surface, as neither panel nor stage is drawn here. The
// burst goes on the hero's own square, and since black pixels of that picture are not drawn, the
// hero stays visible there. drawFailureOverHero comes last so that it lies over both.
bool composeCrushedHero(Surface& surface, const DrawnState& s) {
    if (!surface.ready()) return false;
    drawHero(surface, s);
    surface.drawPattern(Picture::pipo, pipoCrushed, s.HeroX, s.HeroY);
    drawFailureOverHero(surface, s);
    return true;
}

bool drawStartFill(Surface& surface) {
    if (!surface.ready()) return false;
    surface.fill(clBlack);
    return true;
}

bool drawBestScore(Surface& surface, std::int32_t best) {
    if (!surface.ready()) return false;
    drawBestScoreLabel(surface, best);
    return true;
}

// The panel comes from DrawStage here; while paused that draws nothing, and only the hero appears.
bool drawStartBoard(Surface& surface, const DrawnState& s) {
    if (!surface.ready()) return false;
    DrawStage(surface, s);
    drawHero(surface, s);
    return true;
}

bool drawGameStartText(Surface& surface) {
    if (!surface.ready()) return false;
    surface.setFont(clRed, 30, fsBold);
    surface.textOut(150, 200, gameText("Screen", "GAME START!"));
    return true;
}

bool drawTitle(Surface& surface, std::string_view version) {
    if (!surface.ready()) return false;
    surface.drawPattern(Picture::title, 0, 0, 0);
    surface.setFontColour(clWhite);
    surface.setFontSize(10);
    surface.textOut(600, 465, "Ver." + std::string(version));
    return true;
}

// Two lines on a dark band at the foot of the picture, clear of the version at the right.
bool drawTitleNotes(Surface& surface, const TitleNotes& notes) {
    if (!surface.ready()) return false;
    // A kept game of stage 3 with 12 slides names both numbers; with keptStage 0 only the slides
    // are told. Without a kept game Enter is described as leading to the stage list.
    std::string enter = notes.keptGame ? (notes.keptStage > 0
                                              ? withArguments(gameText("Title", "Enter: 続きから（ステージ %1、%2 手）"),
                                                              {std::to_string(notes.keptStage), std::to_string(notes.keptSlides)})
                                              : withArguments(gameText("Title", "Enter: 続きから（%1 手）"),
                                                              {std::to_string(notes.keptSlides)}))
                                       : gameText("Title", "Enter: ステージ選択");
    // Stays empty when a game is kept and nextStage is 0; the second line is then not drawn.
    std::string place;
    if (notes.nextStage > 0)
        place = notes.nextTitle.empty()
                    ? withArguments(gameText("Title", "次はステージ %1"), {std::to_string(notes.nextStage)})
                    : withArguments(gameText("Title", "次はステージ %1「%2」"), {std::to_string(notes.nextStage), notes.nextTitle});
    else if (!notes.keptGame)
        place = gameText("Title", "全ステージクリア！");
    // Call drawTitle first: its opaque 640 by 480 picture would cover the band. The band ends at x
    // 589, short of the version text at 600.
    surface.fillRect(0, 430, 590, 50, 0x101830);
    surface.setFont(clWhite, 12, fsBold);
    surface.textOut(12, 436, enter);
    surface.setFont(clWhite, 10, 0);
    if (!place.empty()) surface.textOut(12, 458, place);
    return true;
}

}  // namespace slidora
