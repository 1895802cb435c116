/*
 * Turns a Sound into a PCM WAV file: it checks the format, builds the whole file in memory, then
 * writes it in one go. An empty string means success; otherwise the text tells what failed.
 */
#include "tools/make_assets/sounds.h"

#include <QByteArray>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace make_assets {
namespace {

// Appends the low bytes of v, least significant first: 0x1234 with bytes 2 gives 34 12.
void putLe(QByteArray& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

QString writeWav(const QString& path, const Sound& sound) {
    if (sound.samples.size() != static_cast<std::size_t>(sound.channels))
        return QStringLiteral("channel count does not match the sample data");
    if (sound.bits != 8 && sound.bits != 16) return QStringLiteral("only 8 and 16 bits are written");
    // The first channel sets the length, and the loop below reads that many samples from each
    // channel, so none may be shorter.
    const std::size_t frames = sound.samples.front().size();
    const int bytesPerSample = sound.bits / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * sound.channels * bytesPerSample);

    QByteArray out;
    out.append("RIFF");
    // The 36 covers "WAVE", the 24-byte format chunk and the data chunk's 8-byte header. Five
    // 8-bit mono frames give 36 + 5 + 1 = 42, while the data size stays 5 without the pad byte.
    putLe(out, 36 + dataBytes + (dataBytes & 1), 4);
    out.append("WAVE");
    out.append("fmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, static_cast<std::uint32_t>(sound.channels), 2);
    putLe(out, static_cast<std::uint32_t>(sound.rate), 4);
    putLe(out, static_cast<std::uint32_t>(sound.rate * sound.channels * bytesPerSample), 4);
    putLe(out, static_cast<std::uint32_t>(sound.channels * bytesPerSample), 2);
    putLe(out, static_cast<std::uint32_t>(sound.bits), 2);
    out.append("data");
    putLe(out, dataBytes, 4);
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < sound.channels; ++c) {
            const double v = std::clamp(sound.samples[static_cast<std::size_t>(c)][i], -1.0, 1.0);
            if (sound.bits == 8) {
                // Eight-bit samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255;
                // 16-bit ones are signed.
                putLe(out, static_cast<std::uint32_t>(std::lround(128 + 127 * v)), 1);
            } else {
                const auto s = static_cast<std::int16_t>(std::lround(32767 * v));
                putLe(out, static_cast<std::uint16_t>(s), 2);
            }
        }
    }
    if (dataBytes & 1) out.append('\0');

    // The target is replaced only at commit, so a failed write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(out) != out.size()) return file.errorString();
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace make_assets
