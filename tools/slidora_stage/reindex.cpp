/*
 * Reads a stage index, then loads and measures the stage of each entry in turn, and builds either
 * fresh index lines or lines of best games. Stage names are resolved against the index's own
 * folder. The output is gathered in memory and printed after the last stage has succeeded, so a
 * failure on the way leaves standard output empty.
 */
#include <filesystem>
#include <iostream>
#include <sstream>

#include "core/game.h"
#include "stage/safe_file.h"
#include "stage/stage_index.h"
#include "tools/slidora_stage/commands.h"
#include "generate/measure.h"

namespace slidora::tool {

namespace {

// 1,048,576 bytes, the limit handed to readRegularFile for the index.
constexpr std::size_t kMostIndexBytes = 1 << 20;

}  // namespace

// slidora-stage reindex INDEX [--solutions]: the index with every stage measured anew (titles,
// chapters and teaching lines kept, its comment lines first), or the best games for solutions.txt.
// It prints and never writes: the author looks, then redirects.
int runReindex(const std::vector<std::string>& args) {
    const char* usage = "usage: slidora-stage reindex INDEX.tsv [--solutions]\n";
    bool solutions = false;
    std::string indexPath;
    for (const std::string& a : args) {
        // The flag may stand before or after the path. Another word starting with "--", or a
        // second path, is refused.
        if (a == "--solutions")
            solutions = true;
        else if (a.starts_with("--") || !indexPath.empty()) {
            std::cerr << "slidora-stage reindex: unexpected \"" << a << "\"\n" << usage;
            return 2;
        } else
            indexPath = a;
    }
    if (indexPath.empty()) {
        std::cerr << usage;
        return 2;
    }
    std::string error;
    const auto text = readRegularFile(indexPath, kMostIndexBytes, &error);
    if (!text) {
        std::cerr << "slidora-stage reindex: " << indexPath << ": " << error << '\n';
        return 1;
    }
    auto index = parseStageIndex(*text, &error);
    if (!index) {
        std::cerr << "slidora-stage reindex: " << indexPath << ": " << error << '\n';
        return 1;
    }

    std::ostringstream out;
    if (!solutions) {
        std::istringstream lines(*text);
        // Copies only the unbroken run of '#' lines at the top; the first other line, even a blank
        // one, ends it.
        for (std::string line; std::getline(lines, line) && line.starts_with('#');) {
            // getline strips the newline alone, so a file with CRLF endings would carry its '\r'
            // into the output.
            if (line.ends_with('\r')) line.pop_back();
            out << line << '\n';
        }
    }
    // For "stages/index.tsv" this is "stages"; for a bare "index.tsv" it is empty, and the stage
    // names then count from the working directory.
    const std::filesystem::path folder = std::filesystem::path(indexPath).parent_path();
    for (StageIndexEntry& e : *index) {
        const std::string stage = (folder / e.file).string();
        Game game;
        if (!game.LoadStage(stage, &error)) {
            std::cerr << "slidora-stage reindex: " << error << '\n';
            return 1;
        }
        const StageMeasures m = measureStage(game.state());
        const auto& best = m.solved.best;
        const auto& success = m.solved.bestSuccess;
        // Guards the dereferences below: best, success and fewestMoves may each be empty. One such
        // stage stops the whole run.
        if (!m.complete || !m.solved.provenOptimal || !best || !success || !m.fewestMoves) {
            std::cerr << "slidora-stage reindex: " << stage << ": not proven, or cannot be cleared\n";
            return 1;
        }
        if (solutions) {
            out << e.file << ' ' << best->moves << ' ' << best->score << '\n';
            // A second line appears only if clearing the stage scores differently from its best
            // game: scores of 900 and 850 give two lines, 900 and 900 give one.
            if (success->score != best->score) out << e.file << ' ' << success->moves << ' ' << success->score << '\n';
            continue;
        }
        // Only the measured fields are overwritten; the rest of the entry goes back out as it was
        // parsed.
        e.board = boardKey(game.state().StageBoard);
        e.bestScore = best->score;
        e.bestSuccessScore = success->score;
        e.moves = m.bestMoves;
        e.tiles = best->totalTiles;
        e.bottles = best->bottles;
        e.pushes = m.pushes;
        e.throws = m.throws;
        e.fewestMoves = *m.fewestMoves;
        e.positions = m.positions;
        e.deadEnds = m.deadEnds;
        e.crushSpots = m.crushPositions;
        e.difficulty = m.difficulty;
        out << formatStageIndexLine(e) << '\n';
    }
    std::cout << out.str();
    return 0;
}

}  // namespace slidora::tool
