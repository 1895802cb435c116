/*
 * Builds the rows of a stage list from a folder or from chosen files, and finds the best score a
 * stage allows. That score can come from the index beside the stages, from a cache file, or from a
 * solver run in searchProvenBest. Index and cache answers are tied to boardKey, so an edited board
 * loses what was known of the old one. Scanning neither plays replays nor searches;
 * bestGameCleared and searchProvenBest do that slow work and take a stop token. ProvenBestCache
 * guards its entries with a mutex among threads and takes a FolderLock when it rewrites its file.
 */
#include "ui/stage_catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <charconv>
#include <set>

#include "core/game.h"
#include "core/headless.h"
#include "stage/replay.h"
#include "stage/safe_file.h"
#include "solver/solver.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "stage/texts.h"
#include "platform/user_paths.h"
#include "platform/settings_file.h"

namespace slidora {

namespace {

const QString kIndexName = QStringLiteral("index.tsv");

// The whole of a small regular file; nullopt with the reason for anything else.
std::optional<QByteArray> readSmallFile(const QString& path, QString* error) {
    std::string reason;
    const auto bytes = readRegularFile(QFile::encodeName(path).toStdString(), static_cast<std::size_t>(kMaxIndexBytes), &reason);
    // The reason is written through error unchecked, so callers that do not care for it still pass
    // a string.
    if (!bytes) {
        *error = QString::fromStdString(reason);
        return std::nullopt;
    }
    return QByteArray::fromStdString(*bytes);
}

// Fills in what the file itself tells; scanStageFolder lays the index's data over it. Both early
// returns leave readable false, the reason in error and playerBest at -1.
StageRow readRow(const QDir& dir, const QString& name) {
    StageRow row;
    row.path = dir.absoluteFilePath(name);
    row.file = name;
    row.titleJa = QFileInfo(name).completeBaseName();
    if (!QFileInfo(row.path).isFile()) {
        row.error = QString::fromStdString(gameText("Files", "通常のファイルではありません"));
        return row;
    }
    std::string error;
    const auto stage = readStageFile(row.path.toStdString(), &error);
    if (!stage) {
        row.error = QString::fromStdString(error);
        return row;
    }
    row.readable = true;
    row.board = stage->cells;
    row.key = boardKey(stage->cells);
    row.playerBest = stage->bestScore;
    for (const auto& cells : stage->cells) row.bottles += static_cast<int>(std::count(cells.begin(), cells.end(), tcBottle));
    // Played later, off the window's thread: a replay may be long.
    row.replayToPlay = row.playerBest != -1 && QFileInfo::exists(row.path + QStringLiteral(".replay"));
    return row;
}

}  // namespace

QString stageFileFilter() {
    return QCoreApplication::translate("Files", "Slidoraステージ定義ファイル2 (*.[Ss][Tt]2)");
}

std::optional<StageIndexEntry> indexEntryOf(const QString& stagePath) {
    const QFileInfo info(stagePath);
    QString ignored;
    const auto bytes = readSmallFile(info.dir().filePath(kIndexName), &ignored);
    if (!bytes) return std::nullopt;
    const auto index = parseStageIndex(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (!index) return std::nullopt;
    const std::string name = info.fileName().toStdString();
    for (const StageIndexEntry& entry : *index) {
        if (entry.file != name) continue;
        std::string error;
        const auto stage = readStageFile(stagePath.toStdString(), &error);
        // The first line with this name decides. If the board has changed or cannot be read, later
        // lines are not tried.
        if (stage && boardKey(stage->cells) == entry.board) return entry;
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<StageRow> scanStageFolder(const QString& folder, QString* indexError) {
    const QDir dir(folder);
    std::vector<StageRow> rows;
    std::set<QString> listed;

    QString error;
    std::vector<StageIndexEntry> index;
    if (const auto bytes = readSmallFile(dir.filePath(kIndexName), &error)) {
        std::string reason;
        if (auto parsed = parseStageIndex(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())), &reason))
            index = std::move(*parsed);
        else
            error = QString::fromStdString(reason);
    }
    // A folder without an index is normal and gives an empty text. The reason is handed out only
    // when an index exists and no entry came out of it.
    if (indexError) *indexError = index.empty() && dir.exists(kIndexName) ? error : QString();

    for (const StageIndexEntry& entry : index) {
        const QString name = QString::fromStdString(entry.file);
        // Index lines whose file is gone, or that repeat a name, give no row. The same set keeps
        // the second pass below from listing an index stage again.
        if (listed.count(name) || !dir.exists(name)) continue;
        listed.insert(name);
        StageRow row = readRow(dir, name);
        row.inIndex = true;
        // Titles and chapters go by the file name, so an edited or unreadable stage keeps them.
        // Only the measured values below need the same board.
        row.titleJa = QString::fromStdString(entry.titleJa);
        row.titleEn = QString::fromStdString(entry.titleEn);
        row.chapterJa = QString::fromStdString(entry.chapterJa);
        row.chapterEn = QString::fromStdString(entry.chapterEn);
        // The index measured one board; an edited stage is a new one.
        if (row.readable && row.key == entry.board) {
            row.proven = entry.bestScore;
            row.positions = entry.positions;
        }
        rows.push_back(std::move(row));
    }

    // Name filters ignore letter case: "a.st2" is a stage file too. Folders and special files are
    // listed, unread.
    QStringList others = dir.entryList({QStringLiteral("*.ST2")}, QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Sorted by character code, so capitals come first: "B.ST2" stands before "a.st2".
    std::sort(others.begin(), others.end());
    for (const QString& name : others) {
        if (listed.count(name)) continue;
        listed.insert(name);
        rows.push_back(readRow(dir, name));
    }
    return rows;
}

std::vector<StageRow> scanStageFiles(const QStringList& files) {
    // Keeps the folders in the order they were first met, which the map would lose by sorting. For
    // b/1.ST2, a/2.ST2, b/3.ST2 it holds b, then a.
    std::vector<QString> folders;
    std::map<QString, std::set<QString>> wanted;  // by folder: the names asked for
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString folder = info.absolutePath();
        if (!wanted.count(folder)) folders.push_back(folder);
        wanted[folder].insert(info.fileName());
    }
    std::vector<StageRow> rows;
    for (const QString& folder : folders) {
        std::set<QString>& names = wanted[folder];
        // erase returns 1 for a name that was asked for and takes it out, so what remains in names
        // afterwards is exactly what the scan did not deliver.
        for (StageRow& row : scanStageFolder(folder))
            if (names.erase(row.file)) rows.push_back(std::move(row));
        // Files the folder's scan leaves out (another extension) are listed as they read.
        for (const QString& name : names) rows.push_back(readRow(QDir(folder), name));
    }
    return rows;
}

namespace {

// The entries of a cache file; lines that do not read are skipped.
std::map<std::string, ProvenBest> readCacheFile(const QString& path) {
    std::map<std::string, ProvenBest> entries;
    QString ignored;
    const auto bytes = readSmallFile(path, &ignored);
    if (!bytes) return entries;
    for (const QByteArray& line : bytes->split('\n')) {
        // A line of key, 120, 0 and 150 reads as unproven, best found 120, no game above 150. The
        // heading that store writes has no tab, so it is a single field and is skipped like any
        // line that does not read.
        const QList<QByteArray> f = line.trimmed().split('\t');
        // An unproven answer may carry the search's bound as a fourth field.
        if ((f.size() != 3 && f.size() != 4) || f[0].size() != 16) continue;
        ProvenBest entry;
        const QByteArray& score = f[1];
        const auto [ptr, ec] = std::from_chars(score.constData(), score.constData() + score.size(), entry.score);
        if (ec != std::errc() || ptr != score.constData() + score.size() || (f[2] != "1" && f[2] != "0" && f[2] != "n")) continue;
        entry.proven = f[2] == "1";
        entry.noEnding = f[2] == "n";
        if (f.size() == 4) {
            std::int32_t bound = 0;
            const auto [end, bad] = std::from_chars(f[3].constData(), f[3].constData() + f[3].size(), bound);
            // A bound that does not read drops the whole line, not the bound alone.
            if (bad != std::errc() || end != f[3].constData() + f[3].size()) continue;
            entry.upperBound = bound;
        }
        // If a key stands in the file twice, the later line wins.
        entries[f[0].toStdString()] = entry;
    }
    return entries;
}

}  // namespace

// path_ is declared before entries_ in the class and is therefore set first; readCacheFile depends
// on that order.
ProvenBestCache::ProvenBestCache(QString path) : path_(std::move(path)), entries_(readCacheFile(path_)) {}

std::optional<ProvenBest> ProvenBestCache::find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    // Handed out as a copy, since another thread may change the entry once the lock is released.
    return found->second;
}

bool ProvenBestCache::store(const std::string& key, ProvenBest result, QString* error) {
    // Held through the reading and writing of the file as well, so a find on another thread waits
    // until the rewrite is over.
    std::lock_guard lock(mutex_);
    // Entered before the file is read again, so that the older line for the same key cannot take
    // its place. It also stays when the write fails, and find goes on answering from memory.
    entries_[key] = result;
    const std::string file = QFile::encodeName(path_).toStdString();
    const std::string folder = QFile::encodeName(QFileInfo(path_).absolutePath()).toStdString();
    // At the first store the cache folder may not exist yet, and the new file needs it.
    makePrivateFolder(folder);
    // Another instance of the game may have stored answers since this one read the file: they are
    // read again and kept, under a lock that makes the two take turns.
    const FolderLock turn(file);
    // try_emplace adds only keys that memory lacks; where both have one, memory wins.
    for (auto& [k, v] : readCacheFile(path_)) entries_.try_emplace(k, v);
    std::string text = "# The stage list's proven best scores: board key, score, 1 when proven (n: no game can end),"
                       " and for 0 the bound no game exceeds\n";
    for (const auto& [k, v] : entries_) {
        // noEnding is looked at before proven, because searchProvenBest leaves proven false for a
        // stage that cannot end and it would otherwise be written as "0".
        text += k + '\t' + std::to_string(v.score) + '\t' + (v.noEnding ? "n" : v.proven ? "1" : "0");
        if (!v.proven && !v.noEnding && v.upperBound) text += '\t' + std::to_string(*v.upperBound);
        text += '\n';
    }
    std::string reason;
    if (replaceFileContent(file, text, &reason)) return true;
    if (error) *error = path_ + QStringLiteral(": ") + QString::fromLocal8Bit(reason.c_str());
    return false;
}

QString provenBestCachePathFor(const QString& executablePath) {
    // Where the settings stay beside the program, so does the cache: deleting the folder removes all.
    const QString settings = settingsFilePathFor(executablePath);
    if (settingsFileFor(settings) == settings)
        return QFileInfo(settings).dir().filePath(QStringLiteral("slidora-proven-best.tsv"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("proven-best.tsv"));
}

QString defaultProvenBestCachePath() { return provenBestCachePathFor(QCoreApplication::applicationFilePath()); }

std::shared_ptr<ProvenBestCache> playerProvenBestCache() {
    // Created on the first call, which also reads the file; C++ makes that happen once even if
    // threads arrive together. The call needs a running QCoreApplication, whose file path decides
    // where the cache lies.
    static const auto cache = std::make_shared<ProvenBestCache>(defaultProvenBestCachePath());
    return cache;
}

std::optional<std::int32_t> knownProvenBest(const QString& stagePath, const ProvenBestCache& cache) {
    const QFileInfo info(stagePath);
    if (!info.isFile()) return std::nullopt;
    std::string error;
    const auto stage = readStageFile(stagePath.toStdString(), &error);
    if (!stage) return std::nullopt;
    // Taken from the file as it is now, so neither index nor cache can answer for an earlier
    // board.
    const std::string key = boardKey(stage->cells);
    QString ignored;
    if (const auto bytes = readSmallFile(info.dir().filePath(kIndexName), &ignored))
        if (const auto index = parseStageIndex(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size()))))
            for (const StageIndexEntry& entry : *index)
                if (QString::fromStdString(entry.file) == info.fileName() && entry.board == key) return entry.bestScore;
    // An unproven answer and one that says no game can end both have proven false, so neither
    // counts as a known score.
    if (const auto known = cache.find(key); known && known->proven) return known->score;
    return std::nullopt;
}

std::optional<bool> bestGameCleared(const std::string& stagePath, std::int32_t bestScore, std::uint64_t positions,
                                    std::stop_token stop, bool* hinted) {
    if (bestScore == -1) return std::nullopt;
    std::string ignored;
    const auto replay = readReplayFile(replayPathOf(stagePath), &ignored);
    // A replay of some other game says nothing about the best one, so it is turned away before
    // anything is played.
    if (!replay || replay->score != bestScore) return std::nullopt;
    // Every slide costs tiles, so a game that comes back to a position scores less than the same game
    // without the detour: a best game never has more slides than the stage has positions.
    if (positions != 0 && replay->moves.size() > positions) return std::nullopt;
    // The replay's own score is not enough: the moves are played through Game, and the game's
    // settlement has to agree.
    Game game;
    if (!game.LoadStage(stagePath, &ignored)) return std::nullopt;
    game.StartPlay();
    std::size_t used = 0;
    for (const char letter : replay->moves) {
        // The stop request is looked at once every 1024 slides, the first time before any slide.
        // Leaving the loop early needs no mark of its own: the game is then still in play or
        // slides are left over, and the check after the loop gives no answer.
        if (!game.inPlay() || ((used & 1023) == 0 && stop.stop_requested())) break;
        game.MoveHero(*directionOfLetter(letter));
        ++used;
    }
    const Game::Settlement& end = game.settlement();
    // The last slide must be the one that ends the game. A replay that stops short, runs on past
    // the end or settles at another score proves nothing.
    if (game.inPlay() || !end.done || end.score != bestScore || used != replay->moves.size()) return std::nullopt;
    if (hinted) *hinted = replay->hinted;
    return game.state().GoalReached == 1;
}

// key must point to a string. It is set as soon as the stage is loaded, so it holds the board's
// key even when the search is then stopped, and is left alone when loading fails.
std::optional<ProvenBest> searchProvenBest(const QString& path, std::string* key, std::stop_token stop) {
    Game game;
    std::string error;
    if (!QFileInfo(path).isFile() || !game.LoadStage(path.toStdString(), &error)) return std::nullopt;
    *key = boardKey(game.state().StageBoard);
    SolveOptions options;
    options.maxStates = kBackgroundSearchStates;
    options.stop = stop;
    const SolveReport report = solvePosition(game.state(), options);
    // Any other stop still gives a result, so a search that ran into its bound can be remembered
    // as unproven.
    if (report.stop == SolveStop::Cancelled) return std::nullopt;  // nobody waits: nothing learnt
    ProvenBest result;
    // A finished proof with a best game is proven; one without any best game means no game can
    // end, with score -1. Otherwise the score is the best found, or -1, and the bound goes with
    // it: 120 found with a bound of 150 gives score 120, proven false, upperBound 150.
    result.proven = report.provenOptimal && report.best.has_value();
    result.noEnding = report.provenOptimal && !report.best;
    result.score = report.best ? report.best->score : result.proven ? 0 : -1;
    if (!result.proven && !result.noEnding) result.upperBound = report.upperBound;
    return result;
}

}  // namespace slidora
