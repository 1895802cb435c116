#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace slidora::tool {

// A positive whole number, and nothing else.
inline bool parseCount(const std::string& text, std::uint64_t* value) {
    const char* end = text.data() + text.size();
    std::uint64_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v == 0) return false;
    *value = v;
    return true;
}

// Text for a JSON string: quotes, backslashes and control characters escaped.
inline std::string jsonEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace slidora::tool
