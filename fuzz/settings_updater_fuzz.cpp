// Feeds arbitrary bytes to the settings line updater as the settings file: after the game writes
// its choices into it they read back as written, and writing them again changes no byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QString>

#include "fuzz/scratch_file.h"
#include "stage/safe_file.h"
#include "platform/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The first bytes choose what is written; the rest is the file.
    const slidora::SettingChoices choices{data[0], static_cast<std::uint8_t>(data[0] >> 1), data[1],
                                          static_cast<std::uint8_t>(data[1] ^ 0x5a)};
    std::optional<slidora::DisplayChoices> display;
    if (data[2] & 1) display = slidora::DisplayChoices{(data[2] >> 1) % (slidora::kMostChosenZoom + 1), (data[2] >> 4) % 3};
    const std::string path = slidora::fuzz::scratchFolder() + "/slidora.ini";
    slidora::fuzz::writeScratch(path, std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
    const QString file = QString::fromStdString(path);
    if (slidora::writeSettingsFile(file, choices, display)) std::abort();
    const slidora::SettingsFileContents read = slidora::readSettingsFile(file);
    if (!(read.choices == choices)) std::abort();
    if (display && (read.zoom != display->zoom || read.language != display->language)) std::abort();
    std::string reason;
    const auto written = slidora::readRegularFile(path, 1 << 20, &reason);
    if (!written) std::abort();
    if (slidora::writeSettingsFile(file, choices, display)) std::abort();
    if (slidora::readRegularFile(path, 1 << 20, &reason) != written) std::abort();
    return 0;
}
