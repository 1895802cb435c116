/*
 * Loads and saves four one-byte choices in the "Setting" section of an INI file, and works out
 * where that file lies. Reading starts from the defaults and lays over them each value that
 * parseSettingNumber accepts, so a caller has usable choices whatever state the file is in.
 * Writing loads the old file again, changes four keys, turns the whole back into text and swaps it
 * in through QSaveFile. Both directions pair kKeys with an array of fields by index, so those
 * orders must stay the same.
 */
#include "ui/settings_file.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <charconv>
#include <cstdint>
#include <limits>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace slidora {
namespace {

constexpr const char* kSection = "Setting";
constexpr const char* kKeys[4] = {"data1", "data2", "data3", "data4"};
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString cannotWrite(const QString& path) {
    return QStringLiteral("%1 に書き込めません").arg(QFileInfo(path).absoluteFilePath());
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool isComment(std::string_view line) {
    const auto start = line.find_first_not_of(" \t");
    return start != std::string_view::npos && (line[start] == ';' || line[start] == '#');
}

std::string_view trimmedEnd(std::string_view s) {
    const auto last = s.find_last_not_of(" \t\r\n");
    return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

// The comment lines after the last key or section: the INI parser keeps only
// comments that precede an entry, so these would otherwise be lost.
std::string trailingComments(const QByteArray& data) {
    // Walks up from the last line, moving first to each comment it meets and passing over blanks,
    // until another kind of line stops it. For "a=1", "; x", "", "; y" first ends at 1, so the
    // blank between the two comments is kept. With no comment at the end first stays at
    // lines.size() and the block is empty.
    const QList<QByteArray> lines = data.split('\n');
    qsizetype first = lines.size();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const std::string_view line(lines[i].constData(), static_cast<std::size_t>(lines[i].size()));
        if (isComment(line))
            first = i;
        else if (!isBlank(line))
            break;
    }
    std::string block;
    for (qsizetype i = first; i < lines.size(); ++i) block += lines[i].toStdString() + '\n';
    return std::string(trimmedEnd(block));
}

}  // namespace

QString settingsFilePathFor(const QString& executablePath) {
    // "/opt/a.b/game" has its last dot before the slash and becomes "/opt/a.b/game.ini";
    // "game.exe" has no slash, so slash is -1 and the dot at 4 passes the test, giving "game.ini".
    const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name or the leading dot of a hidden name is no extension.
    if (dot > slash + 1) return executablePath.left(dot) + QStringLiteral(".ini");
    return executablePath + QStringLiteral(".ini");
}

QString settingsFilePath() { return settingsFilePathFor(QCoreApplication::applicationFilePath()); }

std::optional<std::uint8_t> parseSettingNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = trimmedEnd(text.substr(first));
    // Wider than the 32 bits allowed, so that a number slightly too large is still read and then
    // refused by the range checks. One too large even for 64 bits is reported in result.ec.
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    std::from_chars_result result{};
    // A bare "0x" is too short for this branch and goes to the decimal one, which stops at the x
    // and is refused below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // from_chars takes a minus sign itself, so "0x-5" would otherwise count as a number.
        if (text[2] == '-' || text[2] == '+') return std::nullopt;
        result = std::from_chars(begin + 2, end, value, 16);
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    } else {
        // from_chars knows no plus sign, so it is stepped over. A text of line ends alone has been
        // trimmed to nothing by now, hence the test for empty.
        if (!text.empty() && text[0] == '+') ++begin;
        result = std::from_chars(begin, end, value, 10);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
    // The whole text has to be used up: "12abc" reads as 12 but stops early, and is refused.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    // Going through the unsigned type keeps the bit pattern of negative numbers: -1 gives 255, 300
    // gives 44.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFF);
}

SettingsFileContents readSettingsFile(const QString& path) {
    SettingsFileContents contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return contents;
    const QByteArray data = file.readAll();
    file.close();

    // No UTF-8 handling, no repeated keys, no values over several lines. When a key is repeated,
    // its last value counts.
    CSimpleIniA ini(false, false, false);
    ini.SetUnicode(false);
    if (ini.LoadData(data.constData(), static_cast<std::size_t>(data.size())) < 0) return contents;

    std::uint8_t* targets[4] = {&contents.choices.se, &contents.choices.bgm, &contents.choices.joystick,
                                &contents.choices.vibration};
    for (int i = 0; i < 4; ++i) {
        if (const char* value = ini.GetValue(kSection, kKeys[i], nullptr)) {
            if (const auto number = parseSettingNumber(value)) *targets[i] = *number;
        }
    }
    if (const char* version = ini.GetValue(kSection, "version", nullptr))
        contents.version = QString::fromUtf8(version);
    return contents;
}

std::optional<QString> writeSettingsFile(const QString& path, const SettingChoices& choices) {
    // Stays empty when there is no file yet, which is no error: the save then creates one with
    // just the four keys.
    QByteArray original;
    QFile existing(path);
    if (existing.exists()) {
        // Without the old contents the other sections would be lost: refuse instead.
        if (!existing.open(QIODevice::ReadOnly)) return cannotWrite(path);
        original = existing.readAll();
        existing.close();
    }

    CSimpleIniA ini(false, false, false);
    ini.SetUnicode(false);
    ini.SetSpaces(false);
    // Lines that hold a key without "=" would be skipped on loading, and so vanish from the file
    // on saving.
    ini.SetAllowKeyOnly(true);
    if (ini.LoadData(original.constData(), static_cast<std::size_t>(original.size())) < 0) return cannotWrite(path);

    const std::uint8_t values[4] = {choices.se, choices.bgm, choices.joystick, choices.vibration};
    for (int i = 0; i < 4; ++i) {
        // to_string takes the byte as an int, so 1 is stored as the digit "1" and not as a
        // character code.
        if (ini.SetValue(kSection, kKeys[i], std::to_string(values[i]).c_str()) < 0) return cannotWrite(path);
    }

    std::string text;
    // The byte order mark is asked for only if the old file began with one.
    if (ini.Save(text, original.startsWith(kUtf8Bom)) < 0) return cannotWrite(path);
    const std::string tail = trailingComments(original);
    // A file of comments only keeps them as its header: no second copy then.
    if (!tail.empty() && text.find(tail) == std::string::npos) text += "\n" + tail + "\n";

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return cannotWrite(path);
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        return cannotWrite(path);  // the unfinished copy is discarded
    }
    // Until here the text is in a temporary file; commit puts it in the place of the old one and
    // can still fail.
    if (!file.commit()) return cannotWrite(path);
    return std::nullopt;
}

}  // namespace slidora
