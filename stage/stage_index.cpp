/*
 * Turns the tab-separated stage index into entries and entries back into lines, and hashes a board
 * into the key an entry carries. The reader cuts the text at line feeds, splits what is left of a
 * line at tabs, and takes it only with one of the two field counts and with whole numbers for the
 * measures. The first bad line ends the reading, and the entries read before it are dropped.
 * Reader and writer share one field order, so a new field has to go into both.
 */
#include "stage/stage_index.h"

#include <charconv>

#include "stage/texts.h"

namespace slidora {

namespace {

constexpr std::size_t kFields = 16;
// The measures' lines may go on with the chapter and the stage's teaching line, in both languages;
// an index written before them still reads.
constexpr std::size_t kFieldsWithNotes = kFields + 4;

// Gives one field more than the line has tabs, so empty fields keep their place: a, tab, tab, b
// gives "a", "" and "b". The views point into the index text and are good only as long as that is.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// The number must fill the field: from_chars stops at the first character it cannot use, so "12a"
// fails the pointer check. A leading blank or plus sign fails as well, and so does a value too
// large for T, or a minus sign when T is unsigned.
template <typename T>
bool number(std::string_view text, T* value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string boardKey(const BoardArray& board) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const auto& row : board)
        for (std::int32_t v : row) {
            // The cast keeps one byte: -1 enters as 0, 0 as 1, 9 as 10. Codes stay distinct here
            // only within -1 to 254.
            h ^= static_cast<std::uint8_t>(v + 1);  // -1 (not a digit) stays apart from every code
            h *= 0x100000001b3u;
        }
    constexpr char kHex[] = "0123456789abcdef";
    std::string key(16, '0');
    // Filled from the right, lowest four bits first, so leading zeros stay and the key has 16
    // digits for any hash.
    for (int i = 15; i >= 0; --i, h >>= 4) key[i] = kHex[h & 0xf];
    return key;
}

std::optional<std::vector<StageIndexEntry>> parseStageIndex(std::string_view text, std::string* error) {
    std::vector<StageIndexEntry> entries;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed needs its own case: npos + 1 is 0, which would remove
        // nothing and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Every CR at the end goes: a text field last on the line never keeps one, so it reads back the same.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const auto fail = [&](const std::string& why) {
            if (error) *error = withArguments(gameText("Files", "%1 行目: %2"), {std::to_string(lineNumber), why});
            return std::nullopt;
        };
        const std::vector<std::string_view> f = splitTabs(line);
        // With 15 fields the message asks for 16; with 17, or with 21, it asks for 20.
        if (f.size() != kFields && f.size() != kFieldsWithNotes)
            return fail(withArguments(gameText("Files", "タブで区切った欄が %1 個必要ですが、%2 個あります"),
                                      {std::to_string(f.size() < kFields ? kFields : kFieldsWithNotes),
                                       std::to_string(f.size())}));
        StageIndexEntry e;
        e.file = f[0];
        e.titleJa = f[1];
        e.titleEn = f[2];
        e.board = f[3];
        if (e.file.empty() || e.file.find('/') != std::string::npos || e.file.find('\\') != std::string::npos)
            return fail(gameText("Files", "ファイル欄にはフォルダの中のファイル名だけを書いてください"));
        if (!number(f[4], &e.bestScore) || !number(f[5], &e.bestSuccessScore) || !number(f[6], &e.moves) ||
            !number(f[7], &e.tiles) || !number(f[8], &e.bottles) || !number(f[9], &e.pushes) ||
            !number(f[10], &e.throws) || !number(f[11], &e.fewestMoves) || !number(f[12], &e.positions) ||
            !number(f[13], &e.deadEnds) || !number(f[14], &e.crushSpots) || !number(f[15], &e.difficulty))
            return fail(gameText("Files", "測定値は整数で書いてください"));
        // With 16 fields these four stay empty, and formatStageIndexLine then leaves them out
        // again.
        if (f.size() == kFieldsWithNotes) {
            e.chapterJa = f[16];
            e.chapterEn = f[17];
            e.noteJa = f[18];
            e.noteEn = f[19];
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// Nothing is escaped, so the texts must hold no tab or line break: either would shift the fields
// or split the line when it is read back.
std::string formatStageIndexLine(const StageIndexEntry& e) {
    std::string line = e.file + '\t' + e.titleJa + '\t' + e.titleEn + '\t' + e.board;
    // Each as its own type: the counts are unsigned, and the largest of them have the top bit set.
    const auto add = [&line](auto v) { line += '\t' + std::to_string(v); };
    add(e.bestScore), add(e.bestSuccessScore), add(e.moves), add(e.tiles), add(e.bottles), add(e.pushes);
    add(e.throws), add(e.fewestMoves), add(e.positions), add(e.deadEnds), add(e.crushSpots), add(e.difficulty);
    // One text that is not empty brings all four, so the line has 16 or 20 fields, never a count
    // between.
    if (!e.chapterJa.empty() || !e.chapterEn.empty() || !e.noteJa.empty() || !e.noteEn.empty())
        line += '\t' + e.chapterJa + '\t' + e.chapterEn + '\t' + e.noteJa + '\t' + e.noteEn;
    return line;
}

}  // namespace slidora
