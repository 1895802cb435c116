#pragma once

#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <thread>
#include <string>
#include <string_view>

#include "view/audio.h"

struct Mix_Chunk;

namespace slidora {

// The game's named sounds on SDL_mixer. Each is loaded once from "<directory>/<name>.wav"
// (the embedded resources by default). A missing sound device or sound file is not an
// error: the affected plays are simply silent, and nothing is printed.
// An open sound device keeps a thread waking many times a second even in silence, so the device
// is let go once nothing has sounded for a while (quietMs) and taken again by the next play.
// Letting it go waits for that thread to finish its buffer, so it happens on a thread of its own.
class WaveList : public SoundPlayer {
public:
    explicit WaveList(const QString& directory = QStringLiteral(":/sounds"), int quietMs = 2000);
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
    // Whether the device is held right now.
    bool deviceOpen() const { return deviceOpen_; }

private:
    bool openDevice();
    void closeWhenQuiet();
    void finishClosing();

    bool subsystem_ = false;
    bool opened_ = false;      // a device could be opened: the sounds can be heard
    bool deviceOpen_ = false;
    int frequency_ = 0, channels_ = 0;
    std::uint16_t format_ = 0;
    QTimer quiet_;
    std::thread closing_;  // letting the device go; no other Mix_ call runs until it is joined
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
};

}  // namespace slidora
