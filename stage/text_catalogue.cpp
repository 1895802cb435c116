/*
 * Reads the table into a map and answers lookups from it. Lines are cut at their tabs before the
 * escapes are undone, so an escaped tab inside a text does not count as a separator. One bad line
 * gives up the whole table. Both parse and find build the key from context, NUL and text, and must
 * go on doing it alike.
 */
#include "stage/text_catalogue.h"

#include <vector>

namespace slidora {

namespace {

// A field's text with its escapes undone; false for a lone backslash or an escape not written.
bool unescape(std::string_view field, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            *out += field[i];
            continue;
        }
        // Moves on to the character after the backslash, so a pair is used up together: two
        // backslashes and an n give a backslash and an n, not a line break.
        if (++i == field.size()) return false;
        switch (field[i]) {
        case 't': *out += '\t'; break;
        case 'n': *out += '\n'; break;
        case '\\': *out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

std::optional<TextCatalogue> TextCatalogue::parse(std::string_view table, std::string* error) {
    TextCatalogue catalogue;
    std::size_t lineNumber = 0;
    while (!table.empty()) {
        ++lineNumber;
        const std::size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        std::vector<std::string_view> raw;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
            raw.push_back(line.substr(start, tab - start));
        raw.push_back(line.substr(start));
        std::string context, text, english;
        // The English may be empty, while context and text may not; find then returns a pointer to
        // an empty string, not null.
        if (raw.size() != 3 || raw[0].empty() || raw[1].empty() || !unescape(raw[0], &context) ||
            !unescape(raw[1], &text) || !unescape(raw[2], &english)) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + " of the catalogue is not context, text and English";
            return std::nullopt;
        }
        // A context and text listed twice keep the later English.
        catalogue.texts_[context + '\0' + text] = std::move(english);
    }
    return catalogue;
}

// The pointer leads into the map, so it must not be used after the catalogue is gone.
const std::string* TextCatalogue::find(std::string_view context, std::string_view text) const {
    std::string key(context);
    key += '\0';
    key += text;
    const auto found = texts_.find(key);
    return found == texts_.end() ? nullptr : &found->second;
}

}  // namespace slidora
