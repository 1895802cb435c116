/*
 * Turns the bytes of a stage file into a StageData and a StageData back into text. Reading evens
 * out the line breaks, cuts the text into positions of one or two bytes, and takes the first
 * kCells as the board and the rest as the score. A cell keeps its original text beside its number,
 * so formatBoard can give back cells that are not digits. whyNotWrittenBack compares that output
 * with the raw bytes, and saveEditedStage refuses to replace a file for which it names a problem.
 */
#include "stage/stage_file.h"

#include <algorithm>

#include "stage/texts.h"

namespace slidora {

namespace {

constexpr std::size_t kCells = kBoardSize * kBoardSize;
// These are the byte ranges of double-byte characters in Shift_JIS; 0x7F is not a trail byte.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The text as a line reader sees it: every line followed by CR LF, nothing after a NUL.
std::string normaliseLines(std::string_view bytes) {
    if (auto nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    std::string text;
    text.reserve(bytes.size() + 2);
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            text.append(bytes.substr(i));
            text.append("\r\n");
            break;
        }
        text.append(bytes.substr(i, end - i));
        text.append("\r\n");
        i = end + 1;
        // CR LF, a lone CR and a lone LF each count as one break; without this skip, CR LF would
        // add an empty line.
        if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
    }
    return text;
}

int digitValue(const std::string& position) {
    if (position.size() == 1 && position[0] >= '0' && position[0] <= '9') return position[0] - '0';
    return -1;
}

// Leading blanks, an optional sign, decimal digits, nothing else, within 32 bits; else -1.
std::int32_t parseScore(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return -1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
        // Checked at each digit, so the multiplication cannot overflow 64 bits however long the
        // text is. The extra 1 lets -2147483648 through; 2147483648 without a sign is turned away
        // by the range test below.
        if (value > std::int64_t{INT32_MAX} + 1) return -1;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return -1;
    return static_cast<std::int32_t>(value);
}

// Empty, or a score as std::to_string writes it within 32 bits.
bool isWrittenScore(std::string_view text) {
    if (text.empty()) return true;
    // The round trip weeds out other spellings: 007 reads as 7 and prints as 7, which differs, and
    // abc reads as -1, which does not match either.
    const std::int32_t value = parseScore(text);
    return std::to_string(value) == text;
}

}  // namespace

std::vector<std::string> stagePositions(std::string_view bytes) {
    const std::string text = normaliseLines(bytes);
    std::vector<std::string> positions;
    positions.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // CR is not a trail byte, so a stray lead byte at the end of a line stays a position by
        // itself and the closing CR LF always makes two. parseStage relies on this when it takes 2
        // off the count.
        const std::size_t width =
            (isLeadByte(b) && i + 1 < text.size() && isTrailByte(static_cast<unsigned char>(text[i + 1]))) ? 2 : 1;
        positions.emplace_back(text.substr(i, width));
        i += width;
    }
    return positions;
}

std::optional<StageData> parseStage(std::string_view bytes, std::string* error) {
    const std::vector<std::string> positions = stagePositions(bytes);
    // Every non-empty text ends in the CR LF the line reader adds; the board comes before it.
    const std::size_t boardText = positions.size() >= 2 ? positions.size() - 2 : 0;
    if (boardText < kCells) {
        if (error)
            *error = withArguments(gameText("Files", "ステージではありません: 盤には %1 マス必要ですが、"
                                                     "ファイルには %2 マスしかありません"),
                                   {std::to_string(kCells), std::to_string(boardText)});
        return std::nullopt;
    }
    StageData stage;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const std::string& p = positions[kBoardSize * row + column];
            stage.cells[row][column] = digitValue(p);
            stage.cellText[row][column] = p;
        }
    std::string score;
    for (std::size_t k = kCells; k < positions.size() - 2; ++k) score += positions[k];
    stage.bestScore = parseScore(score);
    stage.scoreText = std::move(score);
    // Needs the raw bytes, as the normalised text no longer shows which breaks the file had or
    // what followed a NUL.
    stage.writeBackProblem = whyNotWrittenBack(bytes, stage);
    return stage;
}

std::string formatStage(const StageData& stage, std::int32_t bestScore) {
    std::string line = formatBoard(stage);
    line += std::to_string(bestScore);
    line += "\r\n";
    return line;
}

std::string whyNotWrittenBack(std::string_view bytes, const StageData& stage) {
    const std::string board = formatBoard(stage);
    // mismatch stops at the end of the shorter range, so a file that ends early counts as
    // different too. If the third byte is the first to differ, same is 2 and the message says 3.
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(board.begin(), board.end(), bytes.begin(), bytes.end()).first - board.begin());
    if (same < board.size())
        return withArguments(gameText("Files", "盤がゲームの書く 1 行の形ではありません（%1 バイト目が違います）"),
                             {std::to_string(same + 1)});
    std::string_view rest = bytes.substr(board.size());
    const std::string_view score = rest.substr(0, std::min(rest.find_first_of("\r\n"), rest.size()));
    rest.remove_prefix(score.size());
    if (!isWrittenScore(score))
        return withArguments(gameText("Files", "スコア欄「%1」はゲームが書く形の数ではありません"), {escapedText(score)});
    if (!rest.empty() && rest != "\r\n" && rest != "\n" && rest != "\r")
        return gameText("Files", "1 行目のあとにも続きがあります");
    return {};
}

// Makes control bytes visible in messages: 0x1B becomes \x1B, from its halves 1 and 11. Bytes from
// 0x80 up pass unchanged, which keeps multi-byte characters whole.
std::string escapedText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (b < 0x20 || b == 0x7F)
            out += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
        else
            out += c;
    }
    return out;
}

// A tile code is written as its digit whatever its text says; another cell gives back the text it
// was read with, or its number if it has none. Two-byte cells can make the line longer than kCells
// bytes.
std::string formatBoard(const StageData& stage) {
    std::string line;
    line.reserve(kCells + 16);
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const std::int32_t v = stage.cells[row][column];
            const std::string& text = stage.cellText[row][column];
            if (isTileCode(v))
                line += static_cast<char>('0' + v);
            else if (!text.empty())
                line += text;
            else
                line += std::to_string(v);
        }
    return line;
}

}  // namespace slidora
