#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/language.h"
#include "platform/setting_choices.h"

namespace slidora {

// The zoom choices: 0 is automatic, 1 to this many times.
inline constexpr int kMostChosenZoom = 4;

// The slide speeds: the game's own pace, twice as fast, or the hero at rest at once.
enum SlideSpeedChoice : int { slideSpeedNormal = 0, slideSpeedFast = 1, slideSpeedInstant = 2 };

// The keys a player may choose: the four directions, then the commands, in this order. A key is
// kept by its portable name ("Z", "Up", "F5"); empty is the game's own key.
inline constexpr int kChosenKeyCount = 8;
inline constexpr std::array<std::string_view, kChosenKeyCount> kChosenKeyNames = {
    "keyUp", "keyDown", "keyLeft", "keyRight", "keyUndo", "keyHint", "keyRetry", "keyPause"};
using ChosenKeys = std::array<std::string, kChosenKeyCount>;

// What the settings dialog chooses beyond the four choices; defaults (automatic, normal, the game's
// own keys) are only written over a key already there, so a file that never chose keeps its lines.
struct DisplayChoices {
    int zoom = 0;
    int language = languageAutomatic;
    int slideSpeed = slideSpeedNormal;
    ChosenKeys keys{};
};

// A stage folder the player opened ("最近のフォルダ"), and the stage last chosen in it (its file
// name; empty when none was), where the stage list opens again.
struct RecentFolder {
    QString folder;
    QString lastStage;
    bool operator==(const RecentFolder&) const = default;
};
inline constexpr int kMostRecentFolders = 8;
// A folder's path longer than this (or with a line break, or blanks at its ends) is not kept.
inline constexpr qsizetype kMaxRecentPath = 4096;

struct SettingsFileContents {
    SettingChoices choices;
    int zoom = 0;  // "zoom": 0 (automatic) to kMostChosenZoom; any other value reads as automatic
    int language = languageAutomatic;  // "language": a LanguageChoice; any other value reads as automatic
    int slideSpeed = slideSpeedNormal;  // "speed": a SlideSpeedChoice; any other value reads as normal
    ChosenKeys keys{};  // "keyUp" ... "keyPause": a key's portable name, at most 32 characters
    QString version = QStringLiteral("3");  // "version", never written by the game
    // "recentFolder1".."recentFolder8" with "recentStage1"..: most recent first, each folder once.
    std::vector<RecentFolder> recentFolders;
};

// The settings file sits beside the executable: its path with the extension
// replaced by ".ini" (or ".ini" appended when the name has none).
QString settingsFilePathFor(const QString& executablePath);
// The settings file of the running program.
QString settingsFilePath();

// A stored number: decimal, or hexadecimal after "0x"/"0X", within 32 bits;
// only its low byte is kept. Anything else is unreadable.
std::optional<std::uint8_t> parseSettingNumber(std::string_view text);

// Reads the file; a missing file, key or unreadable value gives the default, and so
// does anything that is not a regular file of at most 1 MiB (it is never waited on).
// Of duplicate keys the first counts.
SettingsFileContents readSettingsFile(const QString& path);

// Sets data1..data4 in section "Setting", and "zoom", "language", "speed" and the chosen keys when
// given (see DisplayChoices);
// every other line keeps its bytes. The file is replaced safely (see replaceFileContent), so a failed
// write leaves the old one whole. Returns the message to show when the write fails: the path and the
// reason.
std::optional<QString> writeSettingsFile(const QString& path, const SettingChoices& choices,
                                         std::optional<DisplayChoices> display = std::nullopt);

// The list with opened in it: first (as the folder last opened) when first is true, else last (as
// read from the file), and each folder once (a link to a folder is that folder); at most
// kMostRecentFolders. A folder the settings file could not keep leaves the list as it was.
std::vector<RecentFolder> withRecentFolder(std::vector<RecentFolder> folders, const RecentFolder& opened, bool first = true);

// Sets the recent folders' lines in section "Setting" (places no longer used are emptied); every
// other line keeps its bytes, and the file is replaced safely, as writeSettingsFile does. Returns the
// message to show when the write fails.
std::optional<QString> writeRecentFolders(const QString& path, const std::vector<RecentFolder>& folders);

}  // namespace slidora
