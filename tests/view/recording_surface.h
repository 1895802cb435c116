#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "view/audio.h"
#include "view/surface.h"

namespace slidora::test {

// One drawing call as a surface saw it; texts carry the font in effect when they were drawn.
struct Op {
    enum Kind { Fill, Pattern, Text, Present, Rect } kind;
    Picture picture = Picture::maptip;
    int n = 0, x = 0, y = 0;
    std::string text;
    Rgb colour = 0;
    int points = 0;
    unsigned style = 0;
    int width = 0, height = 0;  // Rect: its size, from (x, y)

    bool operator==(const Op&) const = default;
};

inline void PrintTo(const Op& op, std::ostream* os) {
    static const char* const kinds[] = {"fill", "pattern", "text", "present", "rect"};
    *os << kinds[op.kind] << '(';
    if (op.kind == Op::Pattern) *os << static_cast<int>(op.picture) << '#' << op.n << ' ';
    if (op.kind == Op::Text) *os << '"' << op.text << "\" " << std::hex << op.colour << std::dec << ' ' << op.points
                                 << "pt style " << op.style << ' ';
    if (op.kind == Op::Rect) *os << std::hex << op.colour << std::dec << ' ' << op.width << 'x' << op.height << " at ";
    *os << op.x << ',' << op.y << ')';
}

inline Op pattern(Picture p, int n, int x, int y) { return {Op::Pattern, p, n, x, y, {}, 0, 0, 0}; }
inline Op text(std::string t, int x, int y, Rgb colour, int points, unsigned style) {
    return {Op::Text, Picture::maptip, 0, x, y, std::move(t), colour, points, style};
}
inline Op present() { return {Op::Present, Picture::maptip, 0, 0, 0, {}, 0, 0, 0}; }
inline Op rect(int x, int y, int width, int height, Rgb colour) {
    return {Op::Rect, Picture::maptip, 0, x, y, {}, colour, 0, 0, width, height};
}

// A surface that only writes down what is drawn on it.
class RecordingSurface : public Surface {
public:
    std::vector<Op> ops;
    bool readyValue = true;
    std::deque<bool> readyAnswers;  // answered first, one per ready() call, before readyValue

    bool ready() override {
        if (readyAnswers.empty()) return readyValue;
        const bool answer = readyAnswers.front();
        readyAnswers.pop_front();
        return answer;
    }
    void fill(Rgb c) override { ops.push_back({Op::Fill, Picture::maptip, 0, 0, 0, {}, c, 0, 0}); }
    void fillRect(int x, int y, int width, int height, Rgb c) override { ops.push_back(rect(x, y, width, height, c)); }
    void drawPattern(Picture p, int n, int x, int y) override { ops.push_back(pattern(p, n, x, y)); }
    void setFont(Rgb c, int points, unsigned style) override {
        colour_ = c;
        points_ = points;
        style_ = style;
    }
    void setFontColour(Rgb c) override { colour_ = c; }
    void setFontSize(int points) override { points_ = points; }
    void textOut(int x, int y, std::string_view t) override {
        ops.push_back(text(std::string(t), x, y, colour_, points_, style_));
    }
    // Every text fits: the layouts under test are the ones drawn at their own sizes.
    int textWidth(std::string_view) override { return 0; }
    void present() override { ops.push_back(test::present()); }

    std::vector<Op> texts() const { return only(Op::Text); }
    std::vector<Op> only(Op::Kind kind) const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind) out.push_back(op);
        return out;
    }

private:
    Rgb colour_ = 0;
    int points_ = 0;
    unsigned style_ = 0;
};

// Sound and effect players that write down what they were asked to play.
class RecordingPlayers : public SoundPlayer, public EffectPlayer {
public:
    bool deviceReady = true;
    std::vector<std::string> played;  // sounds as "name", effects as "effect:name"

    bool initialised() const override { return deviceReady; }
    void play(std::string_view name) override { played.emplace_back(name); }
    void start(std::string_view name) override { played.push_back("effect:" + std::string(name)); }
};

}  // namespace slidora::test
