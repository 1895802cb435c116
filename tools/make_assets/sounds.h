#pragma once

#include <QString>

#include <vector>

namespace make_assets {

struct Sound {
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    std::vector<std::vector<double>> samples;  // per channel, -1 .. 1
};

// Sounds by their asset names: boko, bane, sakebi, idou, touyu, yutanpo, start.
Sound makeSound(const QString& name);
const std::vector<QString>& soundNames();

// Uncompressed PCM WAV. Returns an empty string on success, else what went wrong.
QString writeWav(const QString& path, const Sound& sound);

}  // namespace make_assets
