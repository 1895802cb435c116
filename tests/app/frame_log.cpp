/*
 * Records the drawing and sound calls a game makes as a list of entries, turns that list into text
 * and back, and draws it again into images. LoggingSurface adds an entry for each drawing call and
 * passes the call on to the surface it wraps, while sounds and effects are only noted. formatLog
 * writes one line per entry, except that a whole board becomes a single line, and parseLog expands
 * that line again. replay runs the entries in order on a fresh BackSurface, collecting a picture
 * at each shown entry and the order of frames and sounds.
 */
#include "tests/app/frame_log.h"

#include <QString>

#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "platform/back_surface.h"
#include "platform/picture_list.h"

namespace slidora::test {

namespace {

constexpr int kBoardCells = 22 * 22;

// The position is the picture's number: formatLog indexes this array with the value cast from
// Picture, and replay casts it back, so the order must match that type's values.
const char* const kPictureNames[] = {"maptip", "pipo", "migi", "title"};

// The board as every frame draws it: column after column, each from the top row down.
bool boardCellAt(const LogEntry& e, int index) {
    // Index 23 gives column 1, row 1, so the cell must be drawn at (20, 20). The pattern must lie
    // in 0 to 9 because the board line spends one character on each cell.
    const int column = index / 22, row = index % 22;
    return e.kind == LogEntry::Pattern && e.picture == 0 && e.x == 20 * column && e.y == 20 * row && e.n >= 0 &&
           e.n <= 9;
}

std::string hex(Rgb colour) {
    // Zero padding keeps colours at least six digits wide: 255 is written as 0000ff.
    std::ostringstream out;
    out << std::hex << std::setw(6) << std::setfill('0') << colour;
    return out.str();
}

int pictureNumber(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kPictureNames[i]) return i;
    throw std::runtime_error("unknown picture " + name);
}

}  // namespace

void LoggingSurface::fill(Rgb colour) {
    log_.push_back({LogEntry::Fill, 0, 0, 0, 0, colour, 0, 0, {}});
    target_.fill(colour);
}

void LoggingSurface::fillRect(int x, int y, int width, int height, Rgb colour) {
    // Width and height come last in the entry, after the text, so the other kinds can leave them
    // out.
    log_.push_back({LogEntry::Rect, 0, 0, x, y, colour, 0, 0, {}, width, height});
    target_.fillRect(x, y, width, height, colour);
}

void LoggingSurface::drawPattern(Picture picture, int n, int x, int y) {
    log_.push_back({LogEntry::Pattern, static_cast<int>(picture), n, x, y, 0, 0, 0, {}});
    target_.drawPattern(picture, n, x, y);
}

void LoggingSurface::setFont(Rgb colour, int points, unsigned style) {
    // Font changes get no entry of their own. The current values are kept here and in the two
    // setters below, and textOut copies them into its entry, so a text entry can be replayed
    // without the calls before it.
    colour_ = colour;
    points_ = points;
    style_ = style;
    target_.setFont(colour, points, style);
}

void LoggingSurface::setFontColour(Rgb colour) {
    colour_ = colour;
    target_.setFontColour(colour);
}

void LoggingSurface::setFontSize(int points) {
    points_ = points;
    target_.setFontSize(points);
}

void LoggingSurface::textOut(int x, int y, std::string_view utf8) {
    log_.push_back({LogEntry::Text, 0, 0, x, y, colour_, points_, style_, std::string(utf8)});
    target_.textOut(x, y, utf8);
}

void LoggingSurface::present() {
    log_.push_back({LogEntry::Shown, 0, 0, 0, 0, 0, 0, 0, {}});
    target_.present();
}

void LoggingSurface::play(std::string_view name) {
    log_.push_back({LogEntry::Sound, 0, 0, 0, 0, 0, 0, 0, std::string(name)});
}

void LoggingSurface::start(std::string_view name) {
    log_.push_back({LogEntry::Effect, 0, 0, 0, 0, 0, 0, 0, std::string(name)});
}

std::string formatLog(const FrameLog& log) {
    std::ostringstream out;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const LogEntry& e = log[i];
        // The size check comes first, so the 484 cells looked at below all exist. A single cell
        // out of place leaves this entry to be written as an ordinary pattern line.
        if (e.kind == LogEntry::Pattern && i + kBoardCells <= log.size()) {
            bool board = true;
            for (int cell = 0; cell < kBoardCells && board; ++cell) board = boardCellAt(log[i + cell], cell);
            if (board) {
                out << "board ";
                for (int cell = 0; cell < kBoardCells; ++cell) out << static_cast<char>('0' + log[i + cell].n);
                out << '\n';
                // One less than the board's cells, since the loop's own ++i takes the last step.
                i += kBoardCells - 1;
                continue;
            }
        }
        switch (e.kind) {
        case LogEntry::Fill: out << "fill " << hex(e.colour) << '\n'; break;
        case LogEntry::Rect:
            out << "rect " << e.x << ' ' << e.y << ' ' << e.width << ' ' << e.height << ' ' << hex(e.colour) << '\n';
            break;
        case LogEntry::Pattern:
            out << "pattern " << kPictureNames[e.picture] << ' ' << e.n << ' ' << e.x << ' ' << e.y << '\n';
            break;
        case LogEntry::Text:
            out << "text " << e.x << ' ' << e.y << ' ' << hex(e.colour) << ' ' << e.points << ' ' << e.style << " \""
                << e.text << "\"\n";
            break;
        case LogEntry::Shown: out << "shown\n"; break;
        case LogEntry::Sound: out << "sound " << e.text << '\n'; break;
        case LogEntry::Effect: out << "effect " << e.text << '\n'; break;
        }
    }
    return out.str();
}

FrameLog parseLog(const std::string& text) {
    FrameLog log;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines and # comments are skipped, so the number in an error is the
        // line's place in the text.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string word;
        in >> word;
        LogEntry e{LogEntry::Shown, 0, 0, 0, 0, 0, 0, 0, {}};
        if (word == "board") {
            std::string cells;
            in >> cells;
            if (cells.size() != kBoardCells) throw std::runtime_error("line " + std::to_string(number) + ": short board");
            // Undoes formatLog's board line in the same column order: the character at index 23
            // becomes a pattern at x 20, y 20.
            for (int cell = 0; cell < kBoardCells; ++cell)
                log.push_back({LogEntry::Pattern, 0, cells[cell] - '0', 20 * (cell / 22), 20 * (cell % 22), 0, 0, 0, {}});
            continue;
        }
        if (word == "fill") {
            std::string colour;
            in >> colour;
            e = {LogEntry::Fill, 0, 0, 0, 0, static_cast<Rgb>(std::stoul(colour, nullptr, 16)), 0, 0, {}};
        } else if (word == "rect") {
            std::string colour;
            in >> e.x >> e.y >> e.width >> e.height >> colour;
            e.kind = LogEntry::Rect;
            e.colour = static_cast<Rgb>(std::stoul(colour, nullptr, 16));
        } else if (word == "pattern") {
            std::string picture;
            in >> picture >> e.n >> e.x >> e.y;
            e.kind = LogEntry::Pattern;
            e.picture = pictureNumber(picture);
        } else if (word == "text") {
            std::string colour;
            in >> e.x >> e.y >> colour >> e.points >> e.style;
            e.kind = LogEntry::Text;
            e.colour = static_cast<Rgb>(std::stoul(colour, nullptr, 16));
            // The first and the last quote on the line bound the text, so quotes inside it
            // survive. An empty text has its quotes side by side and gives length 0; a lone quote
            // makes both positions equal and is refused.
            const auto open = line.find('"'), close = line.rfind('"');
            if (open == std::string::npos || close <= open)
                throw std::runtime_error("line " + std::to_string(number) + ": text without quotes");
            e.text = line.substr(open + 1, close - open - 1);
        } else if (word == "shown") {
            e.kind = LogEntry::Shown;
        } else if (word == "sound" || word == "effect") {
            e.kind = word == "sound" ? LogEntry::Sound : LogEntry::Effect;
            in >> e.text;
        } else {
            throw std::runtime_error("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
        }
        // Catches a missing or non-numeric field of any kind above, before the half-read entry can
        // reach the log.
        if (in.fail()) throw std::runtime_error("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
        log.push_back(e);
    }
    return log;
}

Seen replay(const FrameLog& log) {
    QString error;
    const PictureList& pictures = gamePictures(&error);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    BackSurface surface(pictures);
    surface.setReady(true);
    Seen seen;
    for (const LogEntry& e : log) switch (e.kind) {
        case LogEntry::Fill: surface.fill(e.colour); break;
        case LogEntry::Rect: surface.fillRect(e.x, e.y, e.width, e.height, e.colour); break;
        case LogEntry::Pattern: surface.drawPattern(static_cast<Picture>(e.picture), e.n, e.x, e.y); break;
        case LogEntry::Text:
            // Set for every text from the entry itself, since the log holds no separate font
            // entries.
            surface.setFont(e.colour, e.points, e.style);
            surface.textOut(e.x, e.y, e.text);
            break;
        case LogEntry::Shown:
            seen.events.push_back("frame");
            // A copy, because later entries go on drawing on the same surface. Nothing is cleared
            // between frames, so what one frame drew stays until an entry covers it.
            seen.frames.push_back(surface.image().copy());
            break;
        case LogEntry::Sound: seen.events.push_back("sound " + e.text); break;
        case LogEntry::Effect: seen.events.push_back("effect " + e.text); break;
        }
    return seen;
}

// GoogleTest finds this by its name and the entry's namespace, and prints a failed comparison as
// log lines. A single entry is too short to be taken for a board.
void PrintTo(const LogEntry& entry, std::ostream* os) { *os << formatLog({entry}); }

}  // namespace slidora::test
