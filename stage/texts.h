#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace slidora {

// The texts the rules and the screens give the player, in the player's language. The texts in the
// code are the Japanese ones; a front end installs its catalogue once, before any game or search
// starts, and without one every text is its Japanese self. The catalogue tools find the texts by the
// name `gameText` (context, then text, both literals).
using TextLookup = std::string (*)(const char* context, const char* text);

void setTextLookup(TextLookup lookup);
std::string gameText(const char* context, const char* text);

// The pattern with %1, %2, ... replaced by the arguments, in one pass (an argument holding "%2" stays
// as it is). Word order differs between languages, so sentences with names or numbers are patterns.
std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace slidora
