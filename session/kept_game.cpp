/*
 * Stores one unfinished game as a small text file: a header line, then stage, board and route,
 * each a name, a tab and its value. Reading and writing share the header and the route test, so a
 * game without a route of known direction letters is neither written nor accepted. forgetKeptGame
 * in turn deletes only what readKeptGame accepts.
 */
#include "session/kept_game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/direction.h"
#include "stage/safe_file.h"

namespace slidora {

namespace {

constexpr char kFirstLine[] = "slidora-kept-game 1";
// A route longer than this is no game anyone left in the middle.
constexpr std::size_t kMaxBytes = 1 << 20;

// An empty route fails too: a game without a slide is nothing to resume.
bool isRoute(const std::string& route) {
    for (const char letter : route)
        if (!directionOfLetter(letter)) return false;
    return !route.empty();
}

}  // namespace

std::string keptGamePathBeside(const std::string& settingsPath) {
    return (std::filesystem::path(settingsPath).parent_path() / "slidora-kept-game.txt").string();
}

std::optional<KeptGame> readKeptGame(const std::string& path, std::string* error) {
    std::string reason;
    ReadProblem problem = ReadProblem::None;
    const auto bytes = readRegularFile(path, kMaxBytes, &reason, &problem);
    if (!bytes) {
        // An empty error tells the caller that no game was kept; other failures carry their
        // reason.
        if (error) *error = problem == ReadProblem::Missing ? std::string() : reason;
        return std::nullopt;
    }
    KeptGame game;
    bool first = true, stage = false, board = false, route = false;
    std::size_t at = 0;
    while (at < bytes->size()) {
        std::size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        std::string line = bytes->substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            // Leaves first true, so the check after the loop turns the file down.
            if (line != kFirstLine) break;
            first = false;
            continue;
        }
        // Only the first tab splits, so a path may hold tabs; a line without one or with an
        // unknown name is skipped, and a repeated name takes its last value.
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string name = line.substr(0, tab), value = line.substr(tab + 1);
        if (name == "stage") game.stagePath = value, stage = true;
        if (name == "board") game.boardKey = value, board = true;
        if (name == "route") game.route = value, route = true;
    }
    if (first || !stage || !board || !route || game.stagePath.empty() || !isRoute(game.route)) {
        if (error) *error = path + ": not a kept game";
        return std::nullopt;
    }
    return game;
}

bool writeKeptGame(const std::string& path, const KeptGame& game, std::string* error) {
    // A newline in the path would end its line early, and reading would get a shortened path.
    if (game.stagePath.find('\n') != std::string::npos || !isRoute(game.route)) {
        *error = path + ": nothing to keep";
        return false;
    }
    const std::string text = std::string(kFirstLine) + "\nstage\t" + game.stagePath + "\nboard\t" + game.boardKey +
                             "\nroute\t" + game.route + "\n";
    std::string reason;
    if (replaceOwnFileContent(path, text, &reason)) return true;
    *error = path + ": " + reason;
    return false;
}

bool forgetKeptGame(const std::string& path, std::string* error) {
    struct stat info {};
    // lstat looks at a link itself, not its target; a missing file already counts as forgotten.
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    // Only a file the game wrote goes: anything else at the name is not ours.
    if (!S_ISREG(info.st_mode) || !readKeptGame(path)) return true;
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    *error = path + ": " + systemReason(errno);
    return false;
}

}  // namespace slidora
