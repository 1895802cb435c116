#include "view/frames.h"

#include <string>

#include "view/draw_stage.h"
#include "view/pictures.h"

namespace slidora {

namespace {

void drawPanel(Surface& surface) { surface.drawPattern(Picture::migi, 0, 440, 0); }

void drawHero(Surface& surface, const GameState& s) {
    surface.drawPattern(Picture::pipo, pipoHero, s.HeroX, s.HeroY);
}

// The arrow stands one tile ahead of the hero.
void drawArrow(Surface& surface, const GameState& s) {
    switch (s.Direction) {
    case dirUp: surface.drawPattern(Picture::pipo, pipoArrowUp, s.HeroX, s.HeroY - kCellPixels); break;
    case dirDown: surface.drawPattern(Picture::pipo, pipoArrowDown, s.HeroX, s.HeroY + kCellPixels); break;
    case dirRight: surface.drawPattern(Picture::pipo, pipoArrowRight, s.HeroX + kCellPixels, s.HeroY); break;
    case dirLeft: surface.drawPattern(Picture::pipo, pipoArrowLeft, s.HeroX - kCellPixels, s.HeroY); break;
    default: break;
    }
}

}  // namespace

bool composeSlideStep(Surface& surface, Game& game) {
    const GameState& s = game.s;
    drawPanel(surface);
    DrawStage(surface, game);
    if (!surface.ready()) return false;
    drawHero(surface, s);
    drawArrow(surface, s);
    // The counter shows from the second tile of a slide on: that tile's number within the slide.
    surface.setFont(clRed, 10, fsBold);
    if (s.SlideTiles > 0) surface.textOut(s.HeroX + 20, s.HeroY - 10, std::to_string(s.SlideTiles + 1));
    if (!surface.ready()) return false;
    return drawBestScore(surface, s.BestScore);
}

bool composeFlightFrame(Surface& surface, Game& game) {
    drawPanel(surface);
    DrawStage(surface, game);
    drawHero(surface, game.s);
    return surface.ready();
}

void composeTickFrame(Surface& surface, Game& game) {
    if (!surface.ready()) return;
    drawPanel(surface);
    DrawStage(surface, game);
    drawHero(surface, game.s);
    if (game.s.Crushed == 1) surface.drawPattern(Picture::pipo, pipoCrushed, game.s.HeroX, game.s.HeroY);
}

void composeHandOver(Surface& surface, Game& game) {
    drawPanel(surface);
    DrawStage(surface, game);
}

bool composeActivationRedraw(Surface& surface, Game& game) {
    if (!surface.ready()) return false;
    drawPanel(surface);
    DrawStage(surface, game);
    surface.drawPattern(Picture::pipo, pipoArrowLeft, game.s.HeroX, game.s.HeroY);
    return true;
}

bool drawStartFill(Surface& surface) {
    if (!surface.ready()) return false;
    surface.fill(clBlack);
    return true;
}

bool drawBestScore(Surface& surface, std::int32_t best) {
    if (!surface.ready()) return false;
    setMenuFont(surface);
    surface.textOut(480, 383, std::to_string(best));
    return true;
}

bool drawStartBoard(Surface& surface, Game& game) {
    if (!surface.ready()) return false;
    DrawStage(surface, game);
    drawHero(surface, game.s);
    return true;
}

bool drawGameStartText(Surface& surface) {
    if (!surface.ready()) return false;
    surface.setFont(clRed, 30, fsBold);
    surface.textOut(150, 200, "GAME START!");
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

}  // namespace slidora
