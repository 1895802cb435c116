/*
 * Works out where the game's stages and settings lie, and keeps the player's copies of the stages
 * in step with the set they came from. The program's folder gives a GameKind, which picks the
 * settings path and the player's stage folder. updatePlayerStages fills that folder,
 * playableFolder uses the same routine to mirror a pack that cannot be written, and playableStage
 * maps a single file through playableFolder. The state between starts is on disk: the player's
 * index.tsv holds the shipped boards as of the last update, so it is read before the copies are
 * judged and rewritten after them.
 */
#include "platform/user_paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stage/safe_file.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "platform/app_info.h"

namespace slidora {
namespace {

constexpr std::size_t kMaxMarkerBytes = 4096;

// Makes paths comparable as text: "..", doubled slashes and relative parts go, but links stay
// unresolved and nothing has to exist. stageToPlay and playableFolder compare canonicalFilePath
// instead, which resolves links and is empty for a missing path.
QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// A link to a folder counts as a folder here; entryType is the check that does not follow links.
bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

bool isWritableFolder(const QString& path) {
    // Making an entry in a folder takes both write and search permission. Root passes whatever the
    // mode bits say, though a read-only mount still refuses.
    return isFolder(path) && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

QString reasonFor(int error) { return QString::fromStdString(systemReason(error)); }

// The checkout a build tree belongs to, named in a file at the top of the build tree.
QString checkoutOf(const QString& programFolder) {
    QDir dir(programFolder);
    // Tries the program's folder and up to three parents: from /b/x/y/z it looks in z, y, x and b.
    // A marker that cannot be used does not end the search, the next parent is still tried.
    for (int level = 0; level < 4; ++level) {
        const auto text = readRegularFile(QFile::encodeName(dir.filePath(QStringLiteral("slidora-checkout"))).toStdString(),
                                          kMaxMarkerBytes, nullptr);
        if (text) {
            // Only the first line counts, and trimming drops a carriage return or stray blanks
            // around the path.
            const QString source = QString::fromStdString(*text).section(QLatin1Char('\n'), 0, 0).trimmed();
            if (QDir::isAbsolutePath(source) && isFolder(source + QStringLiteral("/stages"))) return source;
        }
        if (!dir.cdUp()) break;
    }
    return {};
}

QString existingFile(const QString& path) { return QFileInfo(path).isFile() ? absolute(path) : QString(); }

QString xdgFolder(const char* variable, const char* underHome) {
    const QString value = qEnvironmentVariable(variable);
    // False for an unset, an empty and a relative value alike, so all three lead to the folder
    // under home.
    if (QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome);
}

QString ownStagesFolder() { return dataHome() + QStringLiteral("/slidora/stages"); }

// Creates the folder and any missing parent, private to the player as the XDG rules ask.
bool makeFolder(const QString& path, int* error) {
    const std::string full = QFile::encodeName(QDir::cleanPath(path)).toStdString();
    // Makes one folder per prefix, parents first: for /a/b it skips end 1, makes /a at end 2,
    // skips 3 and makes /a/b at end 4. cleanPath has removed doubled and trailing slashes, so no
    // step has an empty name.
    for (std::size_t end = 1; end <= full.size(); ++end) {
        if (end < full.size() && full[end] != '/') continue;
        // EEXIST is the normal answer for parents that are already there; they keep their own
        // mode, as 0700 goes only to folders made here.
        if (::mkdir(full.substr(0, end).c_str(), 0700) != 0 && errno != EEXIST) {
            *error = errno;
            return false;
        }
    }
    // EEXIST is also the answer when a plain file holds the name, so the result is checked once
    // more. A link to a folder passes.
    if (!isFolder(path)) {
        *error = ENOTDIR;
        return false;
    }
    return true;
}

QString cannotWrite(const QString& path, const QString& reason) {
    // Both values go in with one arg call: a path that itself contains %2 is then not filled in a
    // second time.
    return QCoreApplication::translate("Files", "%1 に書き込めません: %2").arg(path, reason);
}

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What is at path without following a link: 0 when nothing is, else the file type bits.
mode_t entryType(const QString& path) {
    struct stat st {};
    // An entry that cannot be examined gives S_IFMT, which equals no real file type and is not 0.
    // Callers therefore see the name as taken, but as neither a file nor a folder, and leave it
    // alone.
    if (::lstat(bytesOf(path).c_str(), &st) != 0) return errno == ENOENT ? 0 : S_IFMT;
    return st.st_mode & S_IFMT;
}

// The key comes from the parsed cells alone, so two files that differ in their bytes but parse to
// the same cells count as one board. Empty when the bytes do not parse as a stage.
std::optional<std::string> boardKeyOf(const std::string& bytes) {
    const auto stage = parseStage(bytes);
    if (!stage) return std::nullopt;
    return boardKey(stage->cells);
}

std::optional<std::string> boardKeyOfFile(const QString& path) {
    const auto bytes = readRegularFile(bytesOf(path), kMaxStageFileBytes, nullptr);
    return bytes ? boardKeyOf(*bytes) : std::nullopt;
}

// An index entry is joined to a folder path as it stands, so a name must stay one entry inside
// that folder: "../a.ST2" and "sub/a.ST2" are refused, "a.ST2" passes.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The boards an index names, by file; empty when it does not read.
std::map<std::string, std::string> boardsOf(const std::optional<std::string>& indexText) {
    std::map<std::string, std::string> boards;
    if (!indexText) return boards;
    // A file named twice keeps the board of its last entry. With an empty map, updatePlayerStages
    // knows no earlier board and compares the shipped board with the player's copy directly.
    if (const auto index = parseStageIndex(*indexText))
        for (const StageIndexEntry& entry : *index) boards[entry.file] = entry.board;
    return boards;
}

// Renames without ever replacing what is at the new name.
bool renameAside(const std::string& from, const std::string& to, int* error) {
    // The kernel checks and renames in one step, failing with EEXIST when the new name is taken;
    // moveAside relies on that code to go on to the next name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *error = errno;
        return false;
    }
    // A file system without the flag: a second link, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        *error = errno;
        return false;
    }
    // link also refuses a taken name with EEXIST, so the promise holds on this path too. If the
    // old name cannot be removed the new one is taken back, leaving the file under a single name,
    // and the error is stored before that second unlink can change errno.
    if (::unlink(from.c_str()) != 0) {
        *error = errno;
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

// Moves the player's copy of a reworked stage, and its replay, to the first free NAME.old.ST2,
// NAME.old-2.ST2, ...: the best score and the route stay with the board they were made on.
bool moveAside(const QString& folder, const QString& name, QString* problem) {
    // The extension stays last, so the moved file still matches *.ST2: "A.ST2" becomes
    // "A.old.ST2". A dot in first place starts no extension; such a name is all stem.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name, extension = dot > 0 ? name.mid(dot) : QString();
    const QString from = folder + QLatin1Char('/') + name;
    const QString replay = from + QStringLiteral(".replay");
    // Only a regular file moves along as the replay; a link or folder of that name stays where it
    // is.
    const bool hasReplay = entryType(replay) == S_IFREG;
    for (int n = 1; n < 1000; ++n) {
        const QString aside = folder + QLatin1Char('/') + stem + QStringLiteral(".old") +
                              (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + extension;
        // Both names must be free: a leftover replay at the new name would otherwise end up beside
        // a board it was not made on.
        if (entryType(aside) != 0 || entryType(aside + QStringLiteral(".replay")) != 0) continue;
        int error = 0;
        if (!renameAside(bytesOf(from), bytesOf(aside), &error)) {
            // The name was taken between the check above and the rename, so the next number is
            // tried.
            if (error == EEXIST) continue;
            *problem = cannotWrite(aside, reasonFor(error));
            return false;
        }
        if (hasReplay && !renameAside(bytesOf(replay), bytesOf(aside + QStringLiteral(".replay")), &error)) {
            // A replay must never sit beside another board: the stage goes back and waits.
            int ignored = 0;
            renameAside(bytesOf(aside), bytesOf(from), &ignored);
            *problem = cannotWrite(aside + QStringLiteral(".replay"), reasonFor(error));
            return false;
        }
        return true;
    }
    *problem = cannotWrite(from, reasonFor(EEXIST));
    // Reached only when n from 1 to 999 found no free pair of names; the player's copy is still in
    // its place.
    return false;
}

}  // namespace

// The first place with a stages folder wins, and the README is looked for only beside that folder,
// so the two come from one set or the README stays empty.
ShippedFiles findShippedFiles(const QString& programFolder) {
    const QDir program(programFolder);
    if (isFolder(program.filePath(QStringLiteral("stages"))))
        return {absolute(program.filePath(QStringLiteral("stages"))), existingFile(program.filePath(QStringLiteral("README.md")))};
    const QString installed = program.filePath(QLatin1String(kProgramToData) + QStringLiteral("/stages"));
    if (isFolder(installed))
        return {absolute(installed), existingFile(program.filePath(QLatin1String(kProgramToData) + QStringLiteral("/README.md")))};
    if (const QString source = checkoutOf(programFolder); !source.isEmpty())
        return {absolute(source + QStringLiteral("/stages")), existingFile(source + QStringLiteral("/README.md"))};
    return {};
}

ShippedFiles shippedFiles() { return findShippedFiles(QCoreApplication::applicationDirPath()); }

// The marker is tested first, so it wins inside an installation or a build tree as well. Stages
// lying beside the program do not make it portable: without the marker such a folder is a checkout
// or, failing that, installed.
GameKind gameKindOf(const QString& programFolder) {
    const QDir program(programFolder);
    if (QFileInfo(program.filePath(QLatin1String(kPortableMarker))).isFile()) return GameKind::Portable;
    // An installation inside a build tree is still an installation.
    if (isFolder(program.filePath(QLatin1String(kProgramToData) + QStringLiteral("/stages")))) return GameKind::Installed;
    if (!checkoutOf(programFolder).isEmpty()) return GameKind::Checkout;
    return GameKind::Installed;
}

QString configHome() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
QString dataHome() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

QString settingsFileFor(const QString& besideProgram) {
    // besideProgram names a file, so its folder stands for the program's folder.
    if (gameKindOf(QFileInfo(besideProgram).absolutePath()) != GameKind::Installed) return besideProgram;
    return configHome() + QStringLiteral("/slidora/slidora.ini");
}

QString chooseSettingsFile(const QString& besideProgram) {
    const QString file = settingsFileFor(besideProgram);
    int ignored = 0;
    // A folder that cannot be made shows when the settings are saved.
    if (file != besideProgram) makeFolder(QFileInfo(file).path(), &ignored);
    return file;
}

QString ownStagesFolderFor(const QString& programFolder, const QString& shippedStages) {
    if (shippedStages.isEmpty()) return shippedStages;
    switch (gameKindOf(programFolder)) {
        case GameKind::Portable: return shippedStages;
        case GameKind::Checkout: return absolute(programFolder + QLatin1Char('/') + QLatin1String(kCheckoutStagesFolder));
        case GameKind::Installed: break;
    }
    return ownStagesFolder();
}

QString playerStagesFolderFor(const QString& programFolder, const QString& shippedStages) {
    // The result may name a folder that does not exist: an installed game whose shipped stages are
    // writable gets its own folder's path even when that is missing.
    const QString own = ownStagesFolderFor(programFolder, shippedStages);
    if (isFolder(own)) return own;
    // Installed, shown as they are only where no best score could land in them (root may write
    // there); a checkout's are the developer's own.
    return gameKindOf(programFolder) == GameKind::Checkout || !isWritableFolder(shippedStages) ? shippedStages : own;
}

QString playerStagesFolder(const QString& shippedStages) {
    if (shippedStages.isEmpty()) return shippedStages;
    return playerStagesFolderFor(QCoreApplication::applicationDirPath(), shippedStages);
}

// Collects the names, reads the player's old index, handles each stage, and writes the index last.
// A run cut short in between leaves the old index, so the next start compares the boards again. A
// stage that fails adds a line and the loop goes on; only a player folder that cannot be made ends
// the work at once.
QStringList updatePlayerStages(const QString& shippedStages, const QString& playerStages) {
    QStringList problems;
    if (shippedStages.isEmpty() || playerStages.isEmpty() || absolute(shippedStages) == absolute(playerStages)) return problems;
    int error = 0;
    if (!makeFolder(playerStages, &error)) return {cannotWrite(playerStages, reasonFor(error))};
    const QDir shipped(shippedStages);
    const QString indexName = QStringLiteral("index.tsv");
    const QString ownIndex = playerStages + QLatin1Char('/') + indexName;

    std::string reason;
    const auto shippedIndex = readRegularFile(bytesOf(shipped.filePath(indexName)), kMaxStageFileBytes, &reason);
    std::vector<QString> names;
    if (shippedIndex) {
        if (const auto index = parseStageIndex(*shippedIndex, &reason)) {
            for (const StageIndexEntry& entry : *index)
                if (plainName(entry.file)) names.push_back(QFile::decodeName(entry.file.c_str()));
        } else {
            problems << QStringLiteral("%1: %2").arg(shipped.filePath(indexName), QString::fromStdString(reason));
        }
    }
    // The folder's own listing stands in when the index cannot be read, does not parse or names no
    // plain file. Once the index gives at least one name, files it leaves out are not copied here.
    if (!shippedIndex || names.empty())
        for (const QString& name : shipped.entryList({QStringLiteral("*.ST2")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
            names.push_back(name);
    // The shipped boards as the player's index knew them at the last start.
    const auto before = boardsOf(entryType(ownIndex) == S_IFREG ? readRegularFile(bytesOf(ownIndex), kMaxStageFileBytes, nullptr)
                                                                 : std::nullopt);

    for (const QString& name : names) {
        const QString target = playerStages + QLatin1Char('/') + name;
        const mode_t type = entryType(target);
        if (type != 0 && type != S_IFREG) continue;  // not ours to judge
        const auto data = readRegularFile(bytesOf(shipped.filePath(name)), kMaxStageFileBytes, &reason);
        if (!data) {
            problems << QStringLiteral("%1: %2").arg(shipped.filePath(name), QString::fromStdString(reason));
            continue;
        }
        if (type == S_IFREG) {
            // Say the old index has board K1 for this file. If the shipped file still gives K1,
            // the copy stays, even one edited to K9. If it gives K2, a copy holding K1 or K9 is
            // moved aside and K2 placed, while a copy already at K2 stays.
            const auto shippedKey = boardKeyOf(*data);
            // A shipped file that does not parse never displaces a copy that is there; with no
            // copy present it is placed unparsed.
            if (!shippedKey) continue;
            if (const auto known = before.find(bytesOf(name)); known != before.end() && known->second == *shippedKey)
                continue;  // the set left it as it was: the copy is the player's, edited or not
            const auto ownKey = boardKeyOfFile(target);
            // A copy that cannot be read as a stage is left as it is, since nothing shows that its
            // board differs.
            if (!ownKey || *ownKey == *shippedKey) continue;
            QString problem;
            if (!moveAside(playerStages, name, &problem)) {
                problems << problem;
                continue;
            }
        }
        // A file that appeared meanwhile is the player's own.
        bool alreadyThere = false;
        // Reached when there was no copy, or when the old one has just moved aside and left the
        // name free.
        if (!placeNewFile(bytesOf(target), *data, &reason, &alreadyThere) && !alreadyThere)
            problems << cannotWrite(target, QString::fromStdString(reason));
    }

    if (shippedIndex) {
        // A link or folder in the index's place is left alone without a message. An index that
        // cannot be read compares unequal to the shipped text and is replaced; an equal one is not
        // written again.
        const mode_t type = entryType(ownIndex);
        bool written = true, alreadyThere = false;
        if (type == 0)
            written = placeNewFile(bytesOf(ownIndex), *shippedIndex, &reason, &alreadyThere) || alreadyThere;
        else if (type == S_IFREG && readRegularFile(bytesOf(ownIndex), kMaxStageFileBytes, nullptr) != shippedIndex)
            written = replaceFileContent(bytesOf(ownIndex), *shippedIndex, &reason);
        if (!written) problems << cannotWrite(ownIndex, QString::fromStdString(reason));
    }
    return problems;
}

QString stageToPlay(const QString& path, const QString& shippedStages, const QString& playerFolder) {
    if (shippedStages.isEmpty() || playerFolder.isEmpty()) return path;
    const QFileInfo given(path);
    // Canonical paths let a shipped stage be recognised through a link or a relative path. The
    // result is empty when the folder does not exist, and the path then stays as given.
    const QString folder = QFileInfo(given.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || folder != QFileInfo(shippedStages).canonicalFilePath()) return path;
    if (folder == QFileInfo(playerFolder).canonicalFilePath()) return path;
    const QString copy = playerFolder + QLatin1Char('/') + given.fileName();
    return QFileInfo(copy).isFile() ? copy : path;
}

QString playableFolder(const QString& folder, const QString& shippedStages, const QString& playerStages, QStringList* problems) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || !isFolder(canonical)) return folder;
    // The shipped set gets no copies here: filling playerStages is the work of updatePlayerStages,
    // and until that folder exists the shipped one is played.
    if (!shippedStages.isEmpty() && !playerStages.isEmpty() && canonical == QFileInfo(shippedStages).canonicalFilePath())
        return isFolder(playerStages) ? playerStages : folder;
    if (isWritableFolder(canonical) || playerStages.isEmpty()) return folder;
    // One copy per folder: its name, and a short sum of where it lies, so two packs of one name
    // keep apart.
    const QByteArray sum = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha1).toHex().left(8);
    const QString copies = absolute(QFileInfo(playerStages).absolutePath() + QStringLiteral("/slidora-packs/") +
                                    QFileInfo(canonical).fileName() + QLatin1Char('-') + QString::fromLatin1(sum));
    // Never written through a link: a copy folder that is anything but a folder is not ours.
    if (const mode_t type = entryType(copies); type != 0 && type != S_IFDIR) {
        if (problems) *problems << cannotWrite(copies, reasonFor(ENOTDIR));
        return folder;
    }
    // Must run before the loop below, because it creates the copies folder that the loop places
    // files in.
    QStringList found = updatePlayerStages(canonical, copies);
    // The pack's stages its index leaves out are listed after the others, so they are copied too:
    // once, and then they are the player's.
    const QDir pack(canonical);
    for (const QString& name : pack.entryList({QStringLiteral("*.ST2")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
        const QString target = copies + QLatin1Char('/') + name;
        // If the folder could not be made, updatePlayerStages has already said so; skipping here
        // avoids one more message for each stage.
        if (!isWritableFolder(copies) || entryType(target) != 0) continue;
        std::string reason;
        const auto data = readRegularFile(bytesOf(pack.filePath(name)), kMaxStageFileBytes, &reason);
        bool alreadyThere = false;
        if (!data)
            found << QStringLiteral("%1: %2").arg(pack.filePath(name), QString::fromStdString(reason));
        else if (!placeNewFile(bytesOf(target), *data, &reason, &alreadyThere) && !alreadyThere)
            found << cannotWrite(target, QString::fromStdString(reason));
    }
    if (problems) *problems += found;
    // The copies folder is given even when single stages failed to copy; playableStage then falls
    // back to the original file for those.
    return isWritableFolder(copies) ? copies : folder;
}

QString playableStage(const QString& path, const QString& shippedStages, const QString& playerStages, QStringList* problems) {
    const QFileInfo given(path);
    const QString folder = playableFolder(given.absolutePath(), shippedStages, playerStages, problems);
    // With the folder unchanged, the caller gets its path back exactly as it was spelled.
    if (absolute(folder) == absolute(given.absolutePath())) return path;
    const QString copy = folder + QLatin1Char('/') + given.fileName();
    return QFileInfo(copy).isFile() ? copy : path;
}

}  // namespace slidora
