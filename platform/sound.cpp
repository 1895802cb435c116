#include "platform/sound.h"

#include <QByteArray>
#include <QFile>

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <array>

namespace slidora {
namespace {

constexpr std::array<const char*, 7> kSoundNames = {
    "boko", "bane", "sakebi", "idou", "touyu", "yutanpo", "start",
};

// Channels added at a time when every channel is busy.
constexpr int kChannelGrowth = 8;

void discardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card SDL falls back to ALSA, whose library prints its
// failure to open the card on stderr. A missing device must stay silent, so ALSA's
// error reporter is replaced before SDL loads it (the same shared library instance).
void silenceAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&discardAlsaMessage);
        return true;  // the library stays loaded so the handler keeps applying
    }();
    (void)done;
}

Mix_Chunk* loadChunk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return nullptr;
    // Mix_LoadWAV_RW decodes into memory of its own, so the bytes only need to live
    // until it returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    return Mix_LoadWAV_RW(rw, 1);
}

}  // namespace

WaveList::WaveList(const QString& directory, int quietMs) {
    silenceAlsa();
    // SIGINT and SIGTERM are the program's to handle; SDL would swallow them into its own queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    subsystem_ = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
    opened_ = deviceOpen_ = true;
    // The sounds are converted for the device as it came up; it is always taken again the same way.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    for (const char* name : kSoundNames) {
        if (Mix_Chunk* chunk = loadChunk(directory + QLatin1Char('/') + QLatin1String(name) +
                                         QStringLiteral(".wav")))
            chunks_.emplace(name, chunk);
    }
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    QObject::connect(&quiet_, &QTimer::timeout, [this] { closeWhenQuiet(); });
    quiet_.start();
}

WaveList::~WaveList() {
    finishClosing();
    if (deviceOpen_) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (deviceOpen_) Mix_CloseAudio();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WaveList::finishClosing() {
    if (closing_.joinable()) closing_.join();
}

bool WaveList::openDevice() {
    if (deviceOpen_) return true;
    finishClosing();
    if (Mix_OpenAudio(frequency_, format_, channels_, 1024) != 0) return false;
    int frequency = 0, channels = 0;
    std::uint16_t format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != frequency_ || format != format_ || channels != channels_) {
        Mix_CloseAudio();  // the sounds would play wrongly on it
        return false;
    }
    deviceOpen_ = true;
    return true;
}

void WaveList::closeWhenQuiet() {
    if (!deviceOpen_) return;
    if (Mix_Playing(-1) > 0) {
        quiet_.start();
        return;
    }
    deviceOpen_ = false;
    closing_ = std::thread([] { Mix_CloseAudio(); });
}

bool WaveList::loaded(std::string_view name) const { return chunks_.find(name) != chunks_.end(); }

void WaveList::play(std::string_view name) {
    if (!opened_) return;
    const auto it = chunks_.find(name);
    if (it == chunks_.end() || !openDevice()) return;
    quiet_.start();
    if (Mix_PlayChannel(-1, it->second, 0) >= 0) return;
    // Every channel is busy: add more rather than cut a playing sound off.
    const int first = Mix_AllocateChannels(-1);
    if (Mix_AllocateChannels(first + kChannelGrowth) <= first) return;
    Mix_PlayChannel(first, it->second, 0);
}

}  // namespace slidora
