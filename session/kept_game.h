#pragma once

#include <optional>
#include <string>

namespace slidora {

// A game left in the middle when the program ended, kept so the next start can play on from it.
struct KeptGame {
    std::string stagePath;  // the stage file
    std::string boardKey;   // boardKey of its board then: a stage changed since is not resumed
    std::string route;      // the slides made, as U/D/L/R
};

// The file beside the settings file that holds it.
std::string keptGamePathBeside(const std::string& settingsPath);

// Reads the kept game; nullopt when there is none or the file is not one (error says why then).
std::optional<KeptGame> readKeptGame(const std::string& path, std::string* error = nullptr);
// Keeps the game, replacing the one kept before, as every file of the game is written (checked,
// atomic, never through a link); false with the reason when it could not be written.
bool writeKeptGame(const std::string& path, const KeptGame& game, std::string* error);
// Nothing kept any more: the file goes, when it is one (a link or anything else stays as it is).
bool forgetKeptGame(const std::string& path, std::string* error);

}  // namespace slidora
