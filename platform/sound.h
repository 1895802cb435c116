#pragma once

#include <QString>

#include <map>
#include <string>
#include <string_view>

#include "view/audio.h"

struct Mix_Chunk;

namespace slidora {

// The game's named sounds on SDL_mixer. Each is loaded once from "<directory>/<name>.wav"
// (the embedded resources by default). A missing sound device or sound file is not an
// error: the affected plays are simply silent, and nothing is printed.
class WaveList : public SoundPlayer {
public:
    explicit WaveList(const QString& directory = QStringLiteral(":/sounds"));
    ~WaveList() override;
    WaveList(const WaveList&) = delete;
    WaveList& operator=(const WaveList&) = delete;

    // False when no sound device could be opened; then every play is silent.
    bool initialised() const override { return opened_; }
    // Starts the sound from its beginning without waiting. A sound that is already
    // playing is not cut off: the new play overlaps it on another channel.
    void play(std::string_view name) override;
    // Whether the named sound was loaded (and so can be heard).
    bool loaded(std::string_view name) const;

private:
    bool subsystem_ = false;
    bool opened_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
};

}  // namespace slidora
