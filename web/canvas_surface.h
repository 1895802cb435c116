#pragma once

#include "view/audio.h"
#include "view/surface.h"

namespace slidora {

// The back surface as a canvas of the page (slidora-page.js keeps it and the keyed pictures);
// present() copies it to the canvas on screen.
class CanvasSurface final : public Surface {
public:
    bool ready() override;
    void fill(Rgb colour) override;
    void fillRect(int x, int y, int width, int height, Rgb colour) override;
    void drawPattern(Picture picture, int n, int x, int y) override;
    void setFont(Rgb colour, int points, unsigned style) override;
    void setFontColour(Rgb colour) override;
    void setFontSize(int points) override;
    void textOut(int x, int y, std::string_view utf8) override;
    int textWidth(std::string_view utf8) override;
    void present() override;

private:
    void applyFont();
    Rgb colour_ = clBlack;
    int points_ = 9;
    unsigned style_ = fsRegular;
};

// The game's sounds through WebAudio; each play starts a new voice, so a sound overlaps itself.
class WebSounds final : public SoundPlayer {
public:
    bool initialised() const override;
    void play(std::string_view name) override;
};

}  // namespace slidora
