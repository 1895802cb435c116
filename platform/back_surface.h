#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include <QImage>

#include "platform/picture_list.h"
#include "view/surface.h"

namespace slidora {

// The retained 640 x 481 back surface the screens are composed on. Patterns are block copies
// of their prepared cells; texts are drawn from a small cache of rendered glyph runs, so a frame
// costs little more than the copies themselves.
class BackSurface : public Surface {
public:
    explicit BackSurface(PictureList pictures);

    // The surface exists once the window has it: until then (and after) nothing is drawn.
    void setReady(bool ready) { ready_ = ready; }
    // Called by present() with the back surface; the window shows it and paces the frames.
    void setPresenter(std::function<void(const QImage&)> presenter) { presenter_ = std::move(presenter); }

    const QImage& image() const { return image_; }

    bool ready() override { return ready_; }
    void fill(Rgb colour) override;
    void fillRect(int x, int y, int width, int height, Rgb colour) override;
    void drawPattern(Picture picture, int n, int x, int y) override;
    void setFont(Rgb colour, int points, unsigned style) override;
    void setFontColour(Rgb colour) override { fontColour_ = colour; }
    void setFontSize(int points) override { fontPoints_ = points; }
    void textOut(int x, int y, std::string_view utf8) override;
    int textWidth(std::string_view utf8) override;
    void present() override;

    // Point size to pixel height at 96 pixels per inch, whatever the screen's own resolution.
    static int pixelHeight(int points);

private:
    struct GlyphRun {
        QImage pixels;  // premultiplied ARGB, cropped to the glyphs
        int dx = 0, dy = 0;  // offset of the crop from the text cell's top-left corner
        double advance = 0;  // where the next text would start
    };
    const GlyphRun& glyphRun(std::string_view utf8);
    void dropGlyphRuns();
    GlyphRun renderGlyphRun(std::string_view utf8) const;
    void blend(const GlyphRun& run, int x, int y);
    // Whether any pixel of the run at (x, y) lies on the surface; and the run blended there.
    bool shows(const GlyphRun& run, int x, int y) const;
    bool paint(const GlyphRun& run, int x, int y);
    bool stillThere(const GlyphRun& run, int x, int y) const;
    void remember(const GlyphRun& run, int x, int y);

    // The last pattern drawn, while nothing else has been drawn since: drawing it again at the
    // same place changes no pixel (every frame draws the panel twice).
    struct LastPattern {
        const Pattern* pattern = nullptr;
        int x = 0, y = 0;
    } last_;

    PictureList pictures_;
    QImage image_;
    bool ready_ = false;
    std::function<void(const QImage&)> presenter_;

    Rgb fontColour_ = clBlack;
    int fontPoints_ = 10;
    unsigned fontStyle_ = fsRegular;
    std::unordered_map<std::string, GlyphRun> glyphRuns_;

    // What each glyph run left where it was last drawn. Anti-aliased edges drawn over themselves
    // would grow heavier with every frame; a run drawn again onto its own unchanged pixels is
    // already there, and drawing it once more changes nothing.
    struct Trace {
        const GlyphRun* run;
        int x, y;
        bool operator==(const Trace&) const = default;
    };
    struct TraceHash {
        std::size_t operator()(const Trace& t) const {
            return std::hash<const void*>()(t.run) ^ (static_cast<std::size_t>(t.x) * 0x9E3779B1u) ^
                   (static_cast<std::size_t>(t.y) << 20);
        }
    };
    std::unordered_map<Trace, QImage, TraceHash> traces_;
    std::uint64_t runsDropped_ = 0;  // how often the glyph runs went: traces point into them

public:
    // The surface as it stands, to be put back as it was (another game was shown on it meanwhile).
    // Texts drawn again onto what was put back still count as being there.
    struct Snapshot {
        QImage image;
        std::unordered_map<Trace, QImage, TraceHash> traces;
        std::uint64_t runsDropped = 0;
    };
    Snapshot snapshot() const { return {image_, traces_, runsDropped_}; }
    void restore(const Snapshot& snapshot);
};

}  // namespace slidora
