/*
 * Passes a text through the installed lookup, or returns it unchanged when there is none, and
 * fills the numbered places of a pattern.
 */
#include "stage/texts.h"

#include <atomic>

namespace slidora {

namespace {

std::atomic<TextLookup> installedLookup{nullptr};

}  // namespace

void setTextLookup(TextLookup lookup) { installedLookup.store(lookup); }

// The pointer is loaded once, so the check and the call see the same lookup even if another thread
// changes it.
std::string gameText(const char* context, const char* text) {
    const TextLookup lookup = installedLookup.load();
    return lookup ? lookup(context, text) : std::string(text);
}

std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // One digit counts: "%10" is the first argument and a 0. With two arguments "%3" stays as
        // written.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < arguments.size()) {
                out += *(arguments.begin() + n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace slidora
