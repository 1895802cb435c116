#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

namespace slidora {

// The four setting choices as stored in the settings file, with the defaults
// used for a missing file or value.
struct SettingChoices {
    std::uint8_t se = 0;         // "data1"
    std::uint8_t bgm = 0;        // "data2"
    std::uint8_t joystick = 0;   // "data3"
    std::uint8_t vibration = 1;  // "data4"

    bool operator==(const SettingChoices&) const = default;
};

struct SettingsFileContents {
    SettingChoices choices;
    QString version = QStringLiteral("3");  // "version", never written by the game
};

// The settings file sits beside the executable: its path with the extension
// replaced by ".ini" (or ".ini" appended when the name has none).
QString settingsFilePathFor(const QString& executablePath);
// The settings file of the running program.
QString settingsFilePath();

// A stored number: decimal, or hexadecimal after "0x"/"0X", within 32 bits;
// only its low byte is kept. Anything else is unreadable.
std::optional<std::uint8_t> parseSettingNumber(std::string_view text);

// Reads the file; a missing file, key or unreadable value gives the default.
SettingsFileContents readSettingsFile(const QString& path);

// Writes data1..data4 into section "Setting", keeping every other section, key
// and comment. The file is replaced as a whole, so a failed write leaves the old
// one intact. Returns the message to show when the write fails.
std::optional<QString> writeSettingsFile(const QString& path, const SettingChoices& choices);

}  // namespace slidora
