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

// Digits alone, but more than 64 bits hold: a number too large rather than no number.
inline bool isTooLargeCount(const std::string& text) {
    std::uint64_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc::result_out_of_range && text.find_first_not_of("0123456789") == std::string::npos;
}

// What is wrong with text as the value of option (a positive whole number), for a message.
inline std::string countProblem(const std::string& option, const std::string& text) {
    if (isTooLargeCount(text)) return option + " is too large (at most 18446744073709551615)";
    return option + " needs a positive whole number";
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
