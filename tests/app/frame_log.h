#pragma once

// What the player sees and hears, as a log: every drawing call on the way to the screen, each
// frame shown, and each cue. Logs are written to and read from text files, and replayed onto a
// back surface to compare what two logs show.

#include <QImage>

#include <ostream>
#include <string>
#include <vector>

#include "view/audio.h"
#include "view/surface.h"

namespace slidora::test {

struct LogEntry {
    enum Kind { Fill, Pattern, Text, Shown, Sound, Effect, Rect } kind;
    int picture = 0, n = 0, x = 0, y = 0;
    Rgb colour = 0;
    int points = 0;
    unsigned style = 0;
    std::string text;  // the drawn text, or the name of a sound or effect
    int width = 0, height = 0;  // Rect: its size, from (x, y)

    bool operator==(const LogEntry&) const = default;
};

using FrameLog = std::vector<LogEntry>;

// Passes every drawing call on to the real surface and writes it down; also the sound and effect
// players, which only write down.
class LoggingSurface : public Surface, public SoundPlayer, public EffectPlayer {
public:
    LoggingSurface(Surface& target, FrameLog& log) : target_(target), log_(log) {}

    bool ready() override { return target_.ready(); }
    void fill(Rgb colour) override;
    void fillRect(int x, int y, int width, int height, Rgb colour) override;
    void drawPattern(Picture picture, int n, int x, int y) override;
    void setFont(Rgb colour, int points, unsigned style) override;
    void setFontColour(Rgb colour) override;
    void setFontSize(int points) override;
    void textOut(int x, int y, std::string_view utf8) override;
    int textWidth(std::string_view utf8) override { return target_.textWidth(utf8); }
    void present() override;

    bool initialised() const override { return true; }
    void play(std::string_view name) override;
    void start(std::string_view name) override;

private:
    Surface& target_;
    FrameLog& log_;
    Rgb colour_ = 0;
    int points_ = 10;
    unsigned style_ = 0;
};

// One line per entry; a whole board of tiles drawn in the usual order is one "board" line.
std::string formatLog(const FrameLog& log);
// Reads what formatLog wrote; lines starting with '#' are comments. Throws on a line it cannot read.
FrameLog parseLog(const std::string& text);

// What a log shows and plays: "frame" for each frame shown and "sound NAME" / "effect NAME" for each
// cue, in order; and, for each frame, the picture it shows, replayed onto a back surface with the
// game's own pictures.
struct Seen {
    std::vector<std::string> events;
    std::vector<QImage> frames;
};
Seen replay(const FrameLog& log);

void PrintTo(const LogEntry& entry, std::ostream* os);

}  // namespace slidora::test
