/*
 * Carries drawing, text and sound over to the page's JavaScript object, as plain ints and
 * pointer-length pairs. The font is kept here as colour, points and style, so a change of one part
 * can send the whole font again. Apart from the two readiness checks, the page functions use that
 * object without testing for it, so it must exist before they are called.
 */
#include "web/canvas_surface.h"

#include <emscripten.h>

#include <string>

#include "view/pictures.h"

namespace {

// The page's side of the surface: Module.slidoraPage (slidora-page.js).
EM_JS(int, page_ready, (), { return Module.slidoraPage && Module.slidoraPage.ready() ? 1 : 0; });
EM_JS(void, page_fill_rect, (int x, int y, int w, int h, int rgb), { Module.slidoraPage.fillRect(x, y, w, h, rgb); });
EM_JS(void, page_draw_pattern, (int picture, int n, int x, int y, int w, int h),
      { Module.slidoraPage.drawPattern(picture, n, x, y, w, h); });
EM_JS(void, page_font, (int rgb, int pixels, int bold, int italic),
      { Module.slidoraPage.font(rgb, pixels, bold, italic); });
// The length goes along because a string_view need not end in a zero byte; UTF8ToString reads at
// most that many bytes.
EM_JS(void, page_text, (int x, int y, const char* text, int length),
      { Module.slidoraPage.text(x, y, UTF8ToString(text, length)); });
EM_JS(int, page_text_width, (const char* text, int length),
      { return Module.slidoraPage.textWidth(UTF8ToString(text, length)); });
EM_JS(void, page_present, (), { Module.slidoraPage.present(); });
EM_JS(int, page_sounds_ready, (), { return Module.slidoraPage && Module.slidoraPage.soundsReady() ? 1 : 0; });
EM_JS(void, page_play, (const char* name, int length), { Module.slidoraPage.play(UTF8ToString(name, length)); });

// Adding 36, half of 72, rounds to the nearest pixel: 10 points give 996 / 72 = 13.
int pixelsOf(int points) { return (points * 96 + 36) / 72; }

}  // namespace

namespace slidora {

bool CanvasSurface::ready() { return page_ready() != 0; }

void CanvasSurface::fill(Rgb colour) { fillRect(0, 0, kWidth, kHeight, colour); }

void CanvasSurface::fillRect(int x, int y, int width, int height, Rgb colour) {
    if (width <= 0 || height <= 0) return;
    page_fill_rect(x, y, width, height, static_cast<int>(colour));
}

void CanvasSurface::drawPattern(Picture picture, int n, int x, int y) {
    // The enum's value is both the index into this table and the number the page gets, so the
    // order of Picture must match both.
    const PictureInfo& info = kPictures[static_cast<std::size_t>(picture)];
    if (n < 0 || n >= info.patterns) return;
    page_draw_pattern(static_cast<int>(picture), n, x, y, info.patternWidth, info.patternHeight);
}

void CanvasSurface::setFont(Rgb colour, int points, unsigned style) {
    colour_ = colour;
    points_ = points;
    style_ = style;
    applyFont();
}

void CanvasSurface::setFontColour(Rgb colour) {
    colour_ = colour;
    applyFont();
}

void CanvasSurface::setFontSize(int points) {
    points_ = points;
    applyFont();
}

void CanvasSurface::applyFont() {
    page_font(static_cast<int>(colour_), pixelsOf(points_), (style_ & fsBold) ? 1 : 0, (style_ & fsItalic) ? 1 : 0);
}

void CanvasSurface::textOut(int x, int y, std::string_view utf8) {
    page_text(x, y, utf8.data(), static_cast<int>(utf8.size()));
}

int CanvasSurface::textWidth(std::string_view utf8) {
    return page_text_width(utf8.data(), static_cast<int>(utf8.size()));
}

void CanvasSurface::present() {
    // Asked anew at each present, since page_present itself would throw without the page's object.
    if (ready()) page_present();
}

bool WebSounds::initialised() const { return page_sounds_ready() != 0; }

void WebSounds::play(std::string_view name) { page_play(name.data(), static_cast<int>(name.size())); }

}  // namespace slidora
