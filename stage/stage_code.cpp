/*
 * Packs a board and an optional route into a short text fit for chat, reads such text back, and
 * keeps a received board as a file. encodeStageCode writes bits, wraps them in a length and a
 * checksum and spells the bytes as letters; decodeStageCode undoes this in reverse and checks
 * length and checksum before it reads a packed field. Both directions share codedCells, the tile
 * table and the alphabet, so changing one of these changes the format and makes existing codes
 * unreadable. keepCodedStage names files by a checksum of the board as played and reuses a file
 * that already holds the same board.
 */
#include "stage/stage_code.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstddef>
#include <vector>

#include "core/direction.h"
#include "stage/safe_file.h"
#include "stage/stage_check.h"
#include "stage/texts.h"

namespace slidora {

namespace {

// A letter's position is its five-bit value, so the order is part of the format. I, L and O are
// left out because the reader takes them for digits.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::string_view kPrefix = "SL";
constexpr char kVersion = '1';
constexpr std::string_view kLinkMark = "#stage=";
// Far beyond any game's route, so a damaged length cannot make the reader build a huge one.
constexpr std::size_t kMaxRouteMoves = 100000;
constexpr std::size_t kMaxCodeText = std::size_t{1} << 20;

// The tiles other than pillar and floor, each 4 bits long in the packing: 1 then its index here.
constexpr std::array<std::int32_t, 8> kRareTiles = {tcStart, tcStove,   tcLitStove, tcSnowman,
                                                    tcKerosene, tcSpring, tcBottle, tcLanding};

// The usual reflected CRC-32, run over head and then bytes as one stream. The subtraction from
// zero turns the lowest bit into a mask of all ones or all zeros, which applies the polynomial
// without a branch.
std::uint32_t crc32(std::string_view head, const std::vector<std::uint8_t>& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    const auto add = [&crc](std::uint8_t byte) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    };
    for (char c : head) add(static_cast<std::uint8_t>(c));
    for (std::uint8_t b : bytes) add(b);
    return ~crc;
}

// Fills each byte from its top bit down; BitReader takes bits in the same order.
class BitWriter {
public:
    // Writes the low bits of value, highest first: putting 0b01 in 2 bits into an empty writer
    // leaves the byte 0x40.
    void put(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            // A new byte starts as zero, so bits left over at the end are the zeros that
            // onlyPaddingLeft expects.
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1u) bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (0x80u >> (used_ % 8)));
            ++used_;
        }
    }
    // Elias gamma: short for the small numbers that are common, any size for the rare large ones.
    void putCount(std::uint64_t n) {
        // n must be at least 1, as zero has no form here. For 5 the width is 2, so two zeros go
        // before 101 and the result is 00101.
        int width = 0;
        while ((n >> width) > 1) ++width;
        put(0, width);
        // Bit by bit, because put takes 32 bits and n can be wider.
        for (int i = width; i >= 0; --i) put(static_cast<std::uint32_t>((n >> i) & 1u), 1);
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

// Reads bits from whole bytes begin up to end. It keeps a reference, so the vector must outlive
// the reader.
class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), at_(begin * 8), end_(end * 8) {}
    // Gives nothing once the bits run out; bits taken before that are not put back, so a caller
    // has to give up on the whole code.
    std::optional<std::uint32_t> get(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (at_ >= end_) return std::nullopt;
            value = (value << 1) | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u);
            ++at_;
        }
        return value;
    }
    std::optional<std::uint64_t> getCount() {
        int width = 0;
        for (;;) {
            const auto bit = get(1);
            if (!bit) return std::nullopt;
            if (*bit) break;
            // The bound stops a long row of zeros and keeps n below 2 to the 41st, well inside 64
            // bits.
            if (++width > 40) return std::nullopt;
        }
        // The 1 that ended the zeros is the number's own top bit. For 00101, n goes from 1 to 2 to
        // 5.
        std::uint64_t n = 1;
        for (int i = 0; i < width; ++i) {
            const auto bit = get(1);
            if (!bit) return std::nullopt;
            n = (n << 1) | *bit;
        }
        return n;
    }
    // What is left after the last field: only the zero bits that fill its byte.
    bool onlyPaddingLeft() {
        // A spare whole byte is more than padding can be, so it counts as unread data.
        if (end_ - at_ >= 8) return false;
        while (at_ < end_)
            if (*get(1)) return false;
        return true;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_, end_;
};

// A cell that is not a tile code plays as floor. Codes, checksums and kept files all go through
// this, so boards that play alike come out alike.
std::int32_t playedTile(std::int32_t v) { return isTileCode(v) ? v : tcFloor; }

bool borderAllPillars(const StageData& stage) {
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            // Judged as played: a border cell that is not a digit becomes floor, and the whole
            // board must then be coded.
            if (border && playedTile(stage.cells[row][column]) != tcPillar) return false;
        }
    return true;
}

// The cells the code holds, row by row: the interior alone when the ring is all pillars.
std::vector<BoardCell> codedCells(bool wholeBoard) {
    std::vector<BoardCell> cells;
    const int first = wholeBoard ? 0 : 1, last = wholeBoard ? kBoardSize : kBoardSize - 1;
    for (int row = first; row < last; ++row)
        for (int column = first; column < last; ++column) cells.push_back({row, column});
    return cells;
}

// The first bit tells the length: 0 starts a two-bit tile, 1 a four-bit one. A value that is
// neither pillar, floor nor in the table writes nothing and would put the reader out of step, so
// callers pass it through playedTile first.
void putTile(BitWriter& out, std::int32_t tile) {
    if (tile == tcPillar) return out.put(0b00, 2);
    if (tile == tcFloor) return out.put(0b01, 2);
    for (std::size_t i = 0; i < kRareTiles.size(); ++i)
        if (kRareTiles[i] == tile) return out.put(0b1000u | static_cast<std::uint32_t>(i), 4);
}

std::optional<std::int32_t> getTile(BitReader& in) {
    const auto first = in.get(2);
    if (!first) return std::nullopt;
    if (*first == 0b00) return tcPillar;
    if (*first == 0b01) return tcFloor;
    const auto rest = in.get(2);
    if (!rest) return std::nullopt;
    // The low bit of the first pair is the top bit of the index. 1101 gives 1 and 01, so index 5,
    // tcSpring; three bits cannot leave the table of eight.
    return kRareTiles[((*first & 1u) << 2) | *rest];
}

std::string boardDigits(const StageData& stage) {
    std::string digits;
    for (const auto& row : stage.cells)
        for (std::int32_t v : row) digits += static_cast<char>('0' + playedTile(v));
    return digits;
}

// Only the low bits still counted in bits matter; older ones drift out of the top of buffer. The
// byte 0xFF gives 11111, then 111 filled up to 11100, which is "ZW".
std::string toBase32(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 5) {
            text += kAlphabet[(buffer >> (bits - 5)) & 31u];
            bits -= 5;
        }
    }
    if (bits > 0) text += kAlphabet[(buffer << (5 - bits)) & 31u];
    return text;
}

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A letter's value as read: either case, and the letters that look like digits as those digits.
int letterValue(char c) {
    c = upperCase(c);
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const std::size_t at = kAlphabet.find(c);
    // -1 marks a character that no code contains, such as U.
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Dropping spaces, line ends and dashes lets a code that was wrapped or grouped still be read.
bool ignoredInCode(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-'; }

// A code as chat passes it on: words before it ("try this: SL1-..."), and quotes, brackets or a
// full stop around it, are not the code's. Marks inside it stay, and make it damaged.
std::string_view codeWithin(std::string_view text) {
    for (std::size_t i = 0; i + 3 < text.size(); ++i) {
        // The S must not follow a letter or digit, so the tail of a longer word is not taken for a
        // code.
        const bool wordStart = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
        // S and L are compared as letters, since letterValue would turn L into 1. The version goes
        // through letterValue, so "sli-" starts a code as well as "SL1-".
        if (wordStart && upperCase(text[i]) == 'S' && upperCase(text[i + 1]) == 'L' && letterValue(text[i + 2]) >= 0 &&
            text[i + 3] == '-') {
            text = text.substr(i);
            break;
        }
    }
    constexpr std::string_view kClosingMarks = ".,;:!?)]}>\"'`*_ \t\r\n";
    while (!text.empty() && kClosingMarks.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return text;
}

}  // namespace

// The packed bits are a whole-board flag, a route flag, the cells as pairs of tile and run length,
// and then, if there is a route, its length and two bits for each move. Route characters that are
// not direction letters are dropped.
std::string encodeStageCode(const StageData& stage, std::string_view route) {
    std::string moves;
    for (char c : route)
        if (directionOfLetter(c)) moves += c;
    // A reader refuses a longer route as damage, so none is written.
    if (moves.size() > kMaxRouteMoves) moves.clear();

    const bool wholeBoard = !borderAllPillars(stage);
    BitWriter payload;
    payload.put(wholeBoard ? 1 : 0, 1);
    payload.put(moves.empty() ? 0 : 1, 1);
    const std::vector<BoardCell> cells = codedCells(wholeBoard);
    for (std::size_t i = 0; i < cells.size();) {
        const std::int32_t tile = playedTile(stage.cells[cells[i].row][cells[i].column]);
        // A run is at least 1, as putCount needs, and may go on past the end of a row. Twelve
        // floors take 01 and 0001100, nine bits instead of 24.
        std::size_t run = 1;
        while (i + run < cells.size() && playedTile(stage.cells[cells[i + run].row][cells[i + run].column]) == tile) ++run;
        putTile(payload, tile);
        payload.putCount(run);
        i += run;
    }
    if (!moves.empty()) {
        payload.putCount(moves.size());
        for (char c : moves) payload.put(static_cast<std::uint32_t>(*directionOfLetter(c)), 2);
    }

    // The payload's length (its low byte, and that byte inverted, so a changed letter there is seen
    // as damage) tells a code cut short from one changed; the checksum covers everything before it.
    std::vector<std::uint8_t> bytes;
    const auto length = static_cast<std::uint8_t>(payload.bytes().size() & 0xFFu);
    bytes.push_back(length);
    bytes.push_back(static_cast<std::uint8_t>(~length));
    bytes.insert(bytes.end(), payload.bytes().begin(), payload.bytes().end());
    const std::string head = std::string(kPrefix) + kVersion;
    const std::uint32_t crc = crc32(head, bytes);
    // Highest byte first, the order in which decodeStageCode puts the checksum together again.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return head + "-" + toBase32(bytes);
}

// The checks run from the outside in, so that the player hears the nearest reason: no code,
// another version, cut short, damaged, or a board without a start or stove. error and problem may
// be null, and on success error is left as it was.
std::optional<SharedStage> decodeStageCode(std::string_view text, std::string* error, StageCodeProblem* problem) {
    const auto refuse = [&](StageCodeProblem kind, std::string reason) -> std::optional<SharedStage> {
        if (error) *error = std::move(reason);
        if (problem) *problem = kind;
        return std::nullopt;
    };
    const auto damaged = [&] {
        return refuse(StageCodeProblem::Damaged,
                      gameText("StageCode", "ステージコードが壊れています: 文字が変わっているか、抜けています"));
    };
    const auto truncated = [&] {
        return refuse(StageCodeProblem::Truncated,
                      gameText("StageCode", "ステージコードが途中で切れています: 最後まで貼り付けてください"));
    };

    // Far more than any code: a clipboard of something else is not read through.
    if (text.size() > kMaxCodeText)
        return refuse(StageCodeProblem::NotACode,
                      gameText("StageCode", "ステージコードではありません: ステージコードは SL1- で始まります"));
    if (const std::size_t mark = text.find(kLinkMark); mark != std::string_view::npos)
        text = text.substr(mark + kLinkMark.size());
    text = codeWithin(text);
    std::string letters;
    for (char c : text)
        if (!ignoredInCode(c)) letters += c;
    // Checked here as well because codeWithin hands back the text from its beginning when it finds
    // no start. This also lets in a code whose dash was lost.
    if (letters.size() < 3 || upperCase(letters[0]) != 'S' || upperCase(letters[1]) != 'L' || letterValue(letters[2]) < 0)
        return refuse(StageCodeProblem::NotACode,
                      gameText("StageCode", "ステージコードではありません: ステージコードは SL1- で始まります"));
    if (kAlphabet[static_cast<std::size_t>(letterValue(letters[2]))] != kVersion)
        return refuse(StageCodeProblem::UnknownVersion,
                      gameText("StageCode", "このステージコードは新しい版のゲームのものです: このゲームでは読めません"));

    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 3; i < letters.size(); ++i) {
        const int value = letterValue(letters[i]);
        if (value < 0) return damaged();
        // At most 7 bits wait from before and 5 are added, so cutting to 16 bits loses nothing.
        buffer = ((buffer << 5) | static_cast<std::uint32_t>(value)) & 0xFFFFu;
        bits += 5;
        if (bits >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(buffer >> (bits - 8)));
            bits -= 8;
        }
    }
    // The letters hold whole bytes and then at most 4 zero bits.
    const bool cleanEnd = bits < 5 && (buffer & ((1u << bits) - 1u)) == 0;

    if (bytes.size() < 2) return truncated();
    if (bytes[0] != static_cast<std::uint8_t>(~bytes[1])) return damaged();
    // Two length bytes and four checksum bytes are the least that a code has around its payload.
    if (bytes.size() < 6) return truncated();
    // The difference wraps at 256. A stated 40 with 32 payload bytes here gives 8, cut short; with
    // 41 it gives 255, too long and so damaged. A code short by exactly 256 bytes gives 0 and is
    // left to the checksum.
    const auto missing = static_cast<std::uint8_t>(bytes[0] - static_cast<std::uint8_t>((bytes.size() - 6) & 0xFFu));
    if (missing != 0) return missing < 128 ? truncated() : damaged();
    // Asked after the length, because a cut can leave stray bits at the end and should be told as
    // a cut.
    if (!cleanEnd) return damaged();
    const std::size_t payloadEnd = bytes.size() - 4;
    std::uint32_t stored = 0;
    for (std::size_t i = payloadEnd; i < bytes.size(); ++i) stored = (stored << 8) | bytes[i];
    const std::vector<std::uint8_t> covered(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(payloadEnd));
    if (crc32(std::string(kPrefix) + kVersion, covered) != stored) return damaged();

    // The checksum holds, so what follows was written by a game: a packing that does not add up is
    // damage all the same (or a maker's fault), never read on.
    BitReader in(bytes, 2, payloadEnd);
    // The reader starts at byte 2, behind the length bytes. The flags are read left to right, in
    // the order they were put.
    const auto wholeBoard = in.get(1), hasRoute = in.get(1);
    if (!wholeBoard || !hasRoute) return damaged();
    // Starts as all pillars, which supplies the outer ring when the code holds the interior alone.
    std::string digits(static_cast<std::size_t>(kBoardSize * kBoardSize), static_cast<char>('0' + tcPillar));
    const std::vector<BoardCell> cells = codedCells(*wholeBoard == 1);
    for (std::size_t i = 0; i < cells.size();) {
        const auto tile = getTile(in);
        const auto run = in.getCount();
        // The run is held against the cells still left before anything is written, so the loop
        // below stays inside cells and digits.
        if (!tile || !run || *run > cells.size() - i) return damaged();
        for (std::uint64_t k = 0; k < *run; ++k, ++i)
            digits[static_cast<std::size_t>(cells[i].row * kBoardSize + cells[i].column)] = static_cast<char>('0' + *tile);
    }
    SharedStage shared;
    if (*hasRoute) {
        const auto count = in.getCount();
        // Checked before the loop so that a huge count builds no route.
        if (!count || *count > kMaxRouteMoves) return damaged();
        for (std::uint64_t k = 0; k < *count; ++k) {
            const auto move = in.get(2);
            if (!move) return damaged();
            shared.route += letterOf(static_cast<std::int32_t>(*move));
        }
    }
    if (!in.onlyPaddingLeft()) return damaged();

    std::string parseError;
    std::optional<StageData> stage = parseStage(digits, &parseError);
    if (!stage) return damaged();
    const StageCells found = findStageCells(*stage);
    // encodeStageCode does not refuse a board without a start or stove, so it is turned away here.
    // Several starts or an open border pass.
    if (found.starts.empty())
        return refuse(StageCodeProblem::BoardInvalid, gameText("StageCode", "このステージコードの盤にはスタートがありません"));
    if (found.stoves.empty())
        return refuse(StageCodeProblem::BoardInvalid, gameText("StageCode", "このステージコードの盤にはストーブがありません"));
    shared.stage = std::move(*stage);
    if (problem) *problem = StageCodeProblem::None;
    return shared;
}

std::string boardChecksum(const StageData& stage) {
    const std::string digits = boardDigits(stage);
    // The digits go in as the head, with no bytes after them.
    const std::uint32_t crc = crc32(digits, {});
    std::string hex;
    // Leading zeros are kept, so the name part has eight digits whatever the checksum.
    for (int shift = 28; shift >= 0; shift -= 4) hex += "0123456789abcdef"[(crc >> shift) & 15u];
    return hex;
}

// keepCodedStage builds this name itself for its first try, so the two must change together.
std::string keptStageFileName(const StageData& stage) { return "code-" + boardChecksum(stage) + ".ST2"; }

std::string codedStageFileContent(const StageData& stage) {
    // Works on a copy with cells as they play, so that the kept file has the same board digits as
    // the stage it came from.
    StageData played = stage;
    for (auto& row : played.cells)
        for (auto& v : row) v = playedTile(v);
    return formatBoard(played) + "\r\n";
}

// Tries code-X.ST2, then code-X-2.ST2 and so on up to 50, where X is the board's checksum. It ends
// at the first name that is free or already holds this board; keptBefore tells the second case.
KeptStage keepCodedStage(const std::string& folder, const StageData& stage) {
    KeptStage kept;
    const std::string content = codedStageFileContent(stage);
    // An empty folder adds no slash, which would otherwise point at the root.
    const std::string base = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + "code-" + boardChecksum(stage);
    // Far more than any player keeps of one board's checksum; the bound keeps a full folder from looping.
    for (int n = 1; n <= 50; ++n) {
        const std::string path = base + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".ST2";
        std::string reason;
        bool taken = false;
        // Looking for a free name and taking it are left to this one call, which never replaces a
        // file, so the loop needs no test of its own beforehand.
        if (placeNewFile(path, content, &reason, &taken)) {
            kept.ok = true;
            kept.path = path;
            return kept;
        }
        // A failure other than a taken name would most likely meet the next number too, so the
        // search ends with its reason.
        if (!taken) {
            kept.message = withArguments(gameText("StageCode", "ステージを保存できませんでした: %1"), {reason});
            return kept;
        }
        // A link under the name is nobody's stage of ours: the stage is never played or written through it.
        struct stat entry {};
        if (lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) continue;
        std::string readError;
        const std::optional<StageData> there = readStageFile(path, &readError);
        // Two boards can share a checksum, and a kept file may have been changed since, so the
        // boards themselves are compared. A file that cannot be read as a stage counts as
        // another's, and the next number is tried.
        if (there && boardDigits(*there) == boardDigits(stage)) {
            kept.ok = kept.keptBefore = true;
            kept.path = path;
            return kept;
        }
    }
    kept.message = gameText("StageCode", "ステージを保存できませんでした: 同じ名前のファイルが多すぎます");
    return kept;
}

}  // namespace slidora
