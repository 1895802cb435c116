#include "platform/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "stage/safe_file.h"

namespace slidora {
namespace {

constexpr std::string_view kSection = "Setting";
// The four choices, then the display zoom (0: automatic, 1 to 4: that many times), the language, the
// slide speed and the chosen keys.
constexpr int kZoomKey = 4, kLanguageKey = 5, kSpeedKey = 6, kFirstChosenKey = 7;
constexpr int kKeyCount = kFirstChosenKey + kChosenKeyCount;
constexpr std::array<std::string_view, kKeyCount> kKeys = [] {
    std::array<std::string_view, kKeyCount> keys{"data1", "data2", "data3", "data4", "zoom", "language", "speed"};
    for (int i = 0; i < kChosenKeyCount; ++i) keys[kFirstChosenKey + i] = kChosenKeyNames[i];
    return keys;
}();
// A key's name is short; anything longer is no key name.
constexpr std::size_t kMaxKeyName = 32;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A settings file is a few lines; this keeps a stray huge file (or a device) from being read whole.
constexpr std::size_t kMaxFileBytes = 1 << 20;

QString cannotWrite(const QString& path, const std::string& reason) {
    return QCoreApplication::translate("Files", "%1 に書き込めません\n%2").arg(QFileInfo(path).absoluteFilePath(), QString::fromStdString(reason));
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string_view trimmedEnd(std::string_view s) {
    const auto last = s.find_last_not_of(" \t\r\n");
    return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The file as lines, each with the break that ends it (LF or CR LF; none for a last line without
// one), so every line the game does not own is written back byte for byte.
struct Line {
    std::string_view text, end;
};

std::vector<Line> splitLines(std::string_view data) {
    std::vector<Line> lines;
    while (!data.empty()) {
        const std::size_t lf = data.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back({data, {}});
            break;
        }
        const std::size_t textEnd = lf > 0 && data[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back({data.substr(0, textEnd), data.substr(textEnd, lf + 1 - textEnd)});
        data.remove_prefix(lf + 1);
    }
    return lines;
}

// What one line says, read the way the profile functions read it: names without case, blanks
// around names and values dropped, ";" and "#" start comments, anything else is no entry.
struct Entry {
    enum Kind { None, Section, Key } kind = None;
    std::string_view name, value;
    std::size_t valueAt = 0;  // where the value starts in the line's text
};

Entry readLine(std::string_view text, bool first) {
    const std::size_t skip = first && text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    const std::string_view line = trimmed(text.substr(skip));
    if (line.empty() || line[0] == ';' || line[0] == '#') return {};
    if (line[0] == '[') {
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos) return {};  // a broken header is no header
        return {Entry::Section, trimmed(line.substr(1, close - 1)), {}, 0};
    }
    const std::size_t equals = text.find('=', skip);
    if (equals == std::string_view::npos) return {};
    const std::string_view after = text.substr(equals + 1);
    const std::size_t valueAt = equals + 1 + std::min(after.find_first_not_of(" \t"), after.size());
    return {Entry::Key, trimmed(text.substr(skip, equals - skip)), trimmed(after), valueAt};
}

int ourKey(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (sameName(name, kKeys[i])) return i;
    return -1;
}

// One value the game sets in the "Setting" section: every line of the key there takes it; a key that
// is missing is added only when add is true, so that a default leaves a file without the key as it is.
struct KeyValue {
    std::string_view name;
    std::string value;
    bool add = true;
};

// The file with the given keys of every "Setting" section set; missing keys go after the last entry
// of the first such section, or in a new section at the end. Every other line keeps its bytes.
std::string withValues(std::string_view original, const std::vector<KeyValue>& values) {
    auto findKey = [&values](std::string_view name) {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (sameName(name, values[i].name)) return static_cast<int>(i);
        return -1;
    };
    const std::vector<Line> lines = splitLines(original);
    std::string_view newline = "\n";
    for (const Line& line : lines)
        if (!line.end.empty()) {
            newline = line.end;
            break;
        }

    std::vector<std::string> texts;
    std::vector<bool> found(values.size());
    int sectionsSeen = 0;
    bool inSetting = false, inFirstSetting = false;
    std::size_t anchor = lines.size();  // the line after which missing keys go
    for (std::size_t i = 0; i < lines.size(); ++i) {
        texts.emplace_back(lines[i].text);
        const Entry entry = readLine(lines[i].text, i == 0);
        if (entry.kind == Entry::Section) {
            inSetting = sameName(entry.name, kSection);
            inFirstSetting = inSetting && sectionsSeen++ == 0;
            if (inFirstSetting) anchor = i;
        } else if (inSetting) {
            const std::string_view t = trimmed(lines[i].text);
            // Comments and blank lines after the section's entries may belong to what follows.
            if (inFirstSetting && !t.empty() && t[0] != ';' && t[0] != '#') anchor = i;
            if (const int k = entry.kind == Entry::Key ? findKey(entry.name) : -1; k >= 0) {
                texts[i] = std::string(lines[i].text.substr(0, entry.valueAt)) + values[static_cast<std::size_t>(k)].value;
                found[static_cast<std::size_t>(k)] = true;
            }
        }
    }

    std::string missing;
    if (sectionsSeen == 0) missing.append("[").append(kSection).append("]").append(newline);
    for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k].add && !found[k]) missing.append(values[k].name).append("=").append(values[k].value).append(newline);

    std::string text;
    text.reserve(original.size() + missing.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += texts[i];
        text += lines[i].end;
        if (i == anchor && !missing.empty()) {
            if (lines[i].end.empty()) text += newline;
            text += missing;
        }
    }
    if (anchor == lines.size()) {
        if (!lines.empty() && lines.back().end.empty() && !missing.empty()) text += newline;
        text += missing;
    }
    return text;
}

// The file with data1..data4 (and the zoom, language, speed and keys, when given) set to the choices.
// Automatic is the default: it adds no key to a file without one.
std::string withChoices(std::string_view original, const SettingChoices& choices,
                        std::optional<DisplayChoices> display) {
    const DisplayChoices shown = display.value_or(DisplayChoices{});
    std::string values[kKeyCount] = {std::to_string(choices.SeChoice), std::to_string(choices.BgmChoice),
                                     std::to_string(choices.JoystickChoice), std::to_string(choices.VibrationChoice),
                                     std::to_string(shown.zoom),       std::to_string(shown.language),
                                     std::to_string(shown.slideSpeed)};
    for (int i = 0; i < kChosenKeyCount; ++i) values[kFirstChosenKey + i] = shown.keys[i];
    // The defaults of the later keys add nothing to a file without them.
    auto isDefault = [&values](int k) { return k >= kZoomKey && (k >= kFirstChosenKey ? values[k].empty() : values[k] == "0"); };
    std::vector<KeyValue> wanted;
    for (int k = 0; k < kKeyCount; ++k)
        if (k < kZoomKey || display) wanted.push_back({kKeys[k], values[k], !isDefault(k)});
    return withValues(original, wanted);
}

// "recentFolder1".."recentFolder8" and "recentStage1".."recentStage8".
std::string recentKey(bool stage, int place) {
    return (stage ? "recentStage" : "recentFolder") + std::to_string(place + 1);
}

// The place (0 for the first) a recent folder's key names, and whether it is the stage's key.
std::optional<std::pair<int, bool>> recentKeyOf(std::string_view name) {
    for (int place = 0; place < kMostRecentFolders; ++place)
        for (const bool stage : {false, true})
            if (sameName(name, recentKey(stage, place))) return std::pair{place, stage};
    return std::nullopt;
}

// The settings file keeps one line per value: a value it could not read back as written is not kept.
bool storable(const QString& value) {
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) && value.trimmed() == value &&
           value.size() <= kMaxRecentPath;
}

}  // namespace

QString settingsFilePathFor(const QString& executablePath) {
    const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name or the leading dot of a hidden name is no extension.
    if (dot > slash + 1) return executablePath.left(dot) + QStringLiteral(".ini");
    return executablePath + QStringLiteral(".ini");
}

QString settingsFilePath() { return settingsFilePathFor(QCoreApplication::applicationFilePath()); }

namespace {

// The number a setting's text holds, whole, as parseSettingNumber reads it before it keeps a byte.
std::optional<std::int64_t> settingValue(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = trimmedEnd(text.substr(first));
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    std::from_chars_result result{};
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (text[2] == '-' || text[2] == '+') return std::nullopt;
        result = std::from_chars(begin + 2, end, value, 16);
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    } else {
        if (!text.empty() && text[0] == '+') ++begin;
        result = std::from_chars(begin, end, value, 10);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint8_t> parseSettingNumber(std::string_view text) {
    const auto value = settingValue(text);
    if (!value) return std::nullopt;
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(*value) & 0xFF);
}

SettingsFileContents readSettingsFile(const QString& path) {
    SettingsFileContents contents;
    std::string reason;
    const auto data = readRegularFile(QFile::encodeName(path).toStdString(), kMaxFileBytes, &reason);
    if (!data) return contents;

    std::uint8_t* targets[4] = {&contents.choices.SeChoice, &contents.choices.BgmChoice,
                                &contents.choices.JoystickChoice, &contents.choices.VibrationChoice};
    bool seen[kKeyCount + 1] = {};  // the first of duplicate keys counts; the last is "version"
    QString recentFolders[kMostRecentFolders], recentStages[kMostRecentFolders];
    bool recentSeen[kMostRecentFolders][2] = {};
    bool inSetting = false;
    const std::vector<Line> lines = splitLines(*data);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Entry entry = readLine(lines[i].text, i == 0);
        if (entry.kind == Entry::Section) inSetting = sameName(entry.name, kSection);
        if (entry.kind != Entry::Key || !inSetting) continue;
        if (const int k = ourKey(entry.name); k >= 0 && !seen[k]) {
            seen[k] = true;
            // The choices keep a byte, as they always did; the zoom and the language are read
            // whole, so that a value out of range (260 is no 4) reads as automatic.
            const auto whole = settingValue(entry.value);
            const bool inRange = whole && *whole >= 0 && *whole <= (k == kZoomKey ? kMostChosenZoom : languageEnglish);
            if (k == kZoomKey)
                contents.zoom = inRange ? static_cast<int>(*whole) : 0;
            else if (k == kLanguageKey)
                contents.language = inRange ? static_cast<int>(*whole) : int{languageAutomatic};
            else if (k == kSpeedKey)
                contents.slideSpeed = whole && *whole >= 0 && *whole <= slideSpeedInstant ? static_cast<int>(*whole)
                                                                                         : int{slideSpeedNormal};
            else if (k >= kFirstChosenKey)
                contents.keys[k - kFirstChosenKey] = entry.value.size() <= kMaxKeyName ? std::string(entry.value) : std::string();
            else if (const auto number = parseSettingNumber(entry.value))
                *targets[k] = *number;
        } else if (const auto recent = recentKeyOf(entry.name)) {
            const auto [place, stage] = *recent;
            QString& target = stage ? recentStages[place] : recentFolders[place];
            if (!recentSeen[place][stage]) target = QString::fromUtf8(entry.value.data(), static_cast<qsizetype>(entry.value.size()));
            recentSeen[place][stage] = true;
        } else if (sameName(entry.name, "version") && !seen[kKeyCount]) {
            seen[kKeyCount] = true;
            contents.version = QString::fromUtf8(entry.value.data(), static_cast<qsizetype>(entry.value.size()));
        }
    }
    for (int place = 0; place < kMostRecentFolders; ++place)
        if (!recentFolders[place].isEmpty())
            contents.recentFolders = withRecentFolder(std::move(contents.recentFolders), {recentFolders[place], recentStages[place]}, false);
    return contents;
}

namespace {

// Rewrites the file with edit's version of its text, safely; the message to show when that fails.
std::optional<QString> writeValues(const QString& path, const std::function<std::string(std::string_view)>& edit) {
    const std::string file = QFile::encodeName(path).toStdString();
    // Another instance saving at the same moment waits its turn: each keeps the other's lines.
    const FolderLock turn(file);
    std::string reason;
    ReadProblem problem = ReadProblem::None;
    std::string original;
    if (auto data = readRegularFile(file, kMaxFileBytes, &reason, &problem))
        original = std::move(*data);
    else if (problem != ReadProblem::Missing)
        return cannotWrite(path, reason);  // without the old lines, everything else in the file would be lost
    const std::string text = edit(original);
    if (problem != ReadProblem::Missing && text == original) return std::nullopt;
    if (!replaceFileContent(file, text, &reason)) return cannotWrite(path, reason);
    return std::nullopt;
}

}  // namespace

std::optional<QString> writeSettingsFile(const QString& path, const SettingChoices& choices,
                                         std::optional<DisplayChoices> display) {
    return writeValues(path, [&](std::string_view original) { return withChoices(original, choices, display); });
}

std::vector<RecentFolder> withRecentFolder(std::vector<RecentFolder> folders, const RecentFolder& opened, bool first) {
    if (opened.folder.isEmpty() || !storable(opened.folder) || !storable(opened.lastStage)) return folders;
    // One folder under two spellings (a link, a trailing slash) is one folder.
    const auto same = [&opened](const RecentFolder& r) {
        return r.folder == opened.folder || (QFileInfo(r.folder).canonicalFilePath() == QFileInfo(opened.folder).canonicalFilePath() &&
                                             !QFileInfo(opened.folder).canonicalFilePath().isEmpty());
    };
    const bool known = std::any_of(folders.begin(), folders.end(), same);
    if (known && !first) return folders;  // the first line of a folder counts
    folders.erase(std::remove_if(folders.begin(), folders.end(), same), folders.end());
    folders.insert(first ? folders.begin() : folders.end(), opened);
    if (folders.size() > static_cast<std::size_t>(kMostRecentFolders)) folders.resize(kMostRecentFolders);
    return folders;
}

std::optional<QString> writeRecentFolders(const QString& path, const std::vector<RecentFolder>& folders) {
    std::vector<KeyValue> values;
    for (int place = 0; place < kMostRecentFolders; ++place) {
        const bool there = static_cast<std::size_t>(place) < folders.size();
        const RecentFolder shown = there ? folders[static_cast<std::size_t>(place)] : RecentFolder{};
        // A place no longer used is emptied where it has a line, and adds none.
        values.push_back({{}, shown.folder.toStdString(), there});
        values.push_back({{}, shown.lastStage.toStdString(), there && !shown.lastStage.isEmpty()});
    }
    std::vector<std::string> names;
    for (int place = 0; place < kMostRecentFolders; ++place) {
        names.push_back(recentKey(false, place));
        names.push_back(recentKey(true, place));
    }
    for (std::size_t i = 0; i < values.size(); ++i) values[i].name = names[i];
    return writeValues(path, [&values](std::string_view original) { return withValues(original, values); });
}

}  // namespace slidora
