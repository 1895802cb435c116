#pragma once

#include <cstdint>
#include <string_view>

namespace slidora {

// Colours as 0xRRGGBB.
using Rgb = std::uint32_t;
constexpr Rgb clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0xFF0000, clBlue = 0x0000FF;
// The menu colour, fixed so texts on the black speech box stay readable under any desktop theme.
constexpr Rgb clMenu = 0xF0F0F0;

enum class Picture { maptip, pipo, migi, title };

enum FontStyle : unsigned { fsRegular = 0, fsBold = 1, fsItalic = 2 };

// The retained 640 x 481 back surface and its text canvas, as the screens use it.
// The font (colour, size, style) persists between uses; text is always drawn
// with a clear brush (glyphs only), its cell's top-left corner at (x, y).
class Surface {
public:
    static constexpr int kWidth = 640, kHeight = 481;

    virtual ~Surface() = default;

    // True only when the surface exists and can be drawn.
    virtual bool ready() = 0;
    virtual void fill(Rgb colour) = 0;
    // An opaque rectangle, clipped to the surface.
    virtual void fillRect(int x, int y, int width, int height, Rgb colour) = 0;
    // Pattern n of a picture at (x, y), with the picture's colour key; n out of range draws nothing.
    virtual void drawPattern(Picture picture, int n, int x, int y) = 0;
    // Point sizes become pixel heights at 96 pixels per inch.
    virtual void setFont(Rgb colour, int points, unsigned style) = 0;
    virtual void setFontColour(Rgb colour) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void textOut(int x, int y, std::string_view utf8) = 0;
    // How far the text would reach to the right of x in the current font, in pixels.
    virtual int textWidth(std::string_view utf8) = 0;
    // Shows the back surface, waiting for the next display refresh; does nothing when not ready.
    virtual void present() = 0;
};

}  // namespace slidora
