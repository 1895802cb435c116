#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace slidora {

// The game's English catalogue as a plain table, for a front end without Qt's translator (the
// browser page): one text a line, "context TAB Japanese TAB English", with \t, \n and \\ standing
// for a tab, a line break and a backslash. web/catalogue_table.py writes it from the desktop's
// translations/slidora_en.ts, so both editions show the same English.
class TextCatalogue {
public:
    // The table read whole; nothing and the first bad line's number in error when a line does not
    // have its three fields or holds an escape the table never writes.
    static std::optional<TextCatalogue> parse(std::string_view table, std::string* error);

    // The English of a text, or null when the table has none (the text then stays Japanese).
    const std::string* find(std::string_view context, std::string_view text) const;
    std::size_t size() const { return texts_.size(); }

private:
    // Keyed by context, a NUL, then the text: neither holds a NUL.
    std::map<std::string, std::string> texts_;
};

}  // namespace slidora
