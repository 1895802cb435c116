#pragma once

#include <stop_token>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "stage/stage_index.h"
#include "core/tiles.h"

namespace slidora {

// One stage file of the stage folder, as the stage list shows it.
struct StageRow {
    QString path;      // the file, absolute
    QString file;      // its name in the folder
    QString titleJa;   // from the index; the file name without ".ST2" for the player's own stages
    QString titleEn;   // from the index; empty for the player's own stages
    QString chapterJa, chapterEn;  // from the index, where it groups its stages in chapters
    bool inIndex = false;
    bool readable = false;
    QString error;     // why the file could not be read as a stage
    BoardArray board{};
    std::string key;   // boardKey of the board
    std::int32_t playerBest = -1;  // the best score in the file; -1 never finished
    int bottles = 0;               // bottles on the board
    // How the best game ended, when the replay beside the stage proves the best score: true a
    // clear, false a crush; unknown without such a replay.
    std::optional<bool> bestCleared;
    bool replayToPlay = false;  // a replay lies beside it, not played yet (see bestGameCleared)
    std::uint64_t positions = 0;  // the positions the index counted for its board; 0 unknown
    bool bestHinted = false;  // that replay's game was helped by a hint: no ★ for it
    std::optional<std::int32_t> proven;  // the proven best score of any game, when known
    bool unproven = false;               // searched within the bound without a proof
    std::optional<std::int32_t> upperBound;  // unproven: no game scores more
    std::int32_t foundBest = -1;             // unproven: the best score the search found, -1 none
    bool noEnding = false;               // proven that no game on it can end
};

// Stage folders hold few small files; anything larger than this is not read.
constexpr std::int64_t kMaxIndexBytes = 1 << 20;

// Reads the stage folder: the stages of its index file ("index.tsv") in index order, then every
// other "*.ST2" file by name. Files that do not read as stages (or are not regular files) are
// listed too, unreadable. Index stages whose board is no longer the one the index measured get no
// proven best here. indexError says why the index could not be used, if it could not.
std::vector<StageRow> scanStageFolder(const QString& folder, QString* indexError = nullptr);

// Exactly these stage files, each once: the files of one folder in that folder's order (as
// scanStageFolder gives it, with what its index says), the folders in the order of their first file.
std::vector<StageRow> scanStageFiles(const QStringList& files);

// The index line of a stage file, from the index beside it, when the index lists it and measured
// the board the file holds now.
std::optional<StageIndexEntry> indexEntryOf(const QString& stagePath);

// The file dialogs' filter for stage files, .ST2 in any letter case.
QString stageFileFilter();

// What the search found for a board, kept between runs so the list opens at once: the proven best
// score, or that the bounded search could not prove one.
struct ProvenBest {
    std::int32_t score = 0;  // proven: the best score; unproven: the best found, -1 none
    bool proven = false;
    bool noEnding = false;  // proven that no game on the stage can end: there is no score at all
    // Unproven: no game scores more than this (the search's bound); none when it was not kept.
    std::optional<std::int32_t> upperBound = std::nullopt;
};

// A small file of board keys and their proven best scores. Safe to use from several threads.
// A cache that cannot be read starts empty; one that cannot be written only costs a new search
// next time, so neither is an error for the player.
class ProvenBestCache {
public:
    explicit ProvenBestCache(QString path);

    std::optional<ProvenBest> find(const std::string& key) const;
    // Records the result and rewrites the file; false (with the reason) when the file could not be written.
    bool store(const std::string& key, ProvenBest result, QString* error = nullptr);

    const QString& path() const { return path_; }

private:
    QString path_;
    mutable std::mutex mutex_;
    std::map<std::string, ProvenBest> entries_;
};

// Where the stage list keeps its cache for the player: beside the settings file where that is
// beside the program (a checkout, a portable copy), else in the player's cache folder.
QString defaultProvenBestCachePath();
QString provenBestCachePathFor(const QString& executablePath);
// The player's cache, one for the whole program.
std::shared_ptr<ProvenBestCache> playerProvenBestCache();

// The proven best score of a stage file, when it is already known: from the index beside it (for
// the board the index measured) or from the cache. Never searches.
std::optional<std::int32_t> knownProvenBest(const QString& stagePath, const ProvenBestCache& cache);

// The bound of a background search for a player's own stage: beyond it the best stays "?".
constexpr std::uint64_t kBackgroundSearchStates = 1'000'000;

// Whether the best game was a clear, by playing the replay beside the stage: only a replay that ends
// the game with exactly the best score answers, and none of more slides than the stage's positions
// (when known; 0 unknown). Stops, unanswered, on a stop request. hinted: whether a hint helped that
// game, set when it answers.
std::optional<bool> bestGameCleared(const std::string& stagePath, std::int32_t bestScore, std::uint64_t positions = 0,
                                    std::stop_token stop = {}, bool* hinted = nullptr);

// Searches a stage file for its proven best score (bounded); nullopt when it cannot be loaded or
// the search was stopped. key receives the board key of what was searched.
std::optional<ProvenBest> searchProvenBest(const QString& path, std::string* key, std::stop_token stop = {});

}  // namespace slidora
