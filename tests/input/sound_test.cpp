#include "platform/sound.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>

namespace slidora {
namespace {

const char* const kNames[] = {"boko", "bane", "sakebi", "idou", "touyu", "yutanpo", "start"};

// A quiet 8-bit mono PCM file long enough to still be playing while a test looks.
QByteArray makeWav(int seconds) {
    const quint32 rate = 8000, dataSize = rate * static_cast<quint32>(seconds);
    QByteArray out;
    auto u32 = [&out](quint32 v) { v = qToLittleEndian(v); out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](quint16 v) { v = qToLittleEndian(v); out.append(reinterpret_cast<const char*>(&v), 2); };
    out.append("RIFF");
    u32(36 + dataSize);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate);  // bytes per second
    u16(1);     // block align
    u16(8);     // bits
    out.append("data");
    u32(dataSize);
    out.append(QByteArray(static_cast<int>(dataSize), '\x80'));
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("bane.wav"), makeWav(10));
        writeFile(dir.filePath("start.wav"), makeWav(10));
        writeFile(dir.filePath("sakebi.wav"), "RIFF but not a wave file at all");
        writeFile(dir.filePath("touyu.wav"), QByteArray());
        // the others are missing
    }
    static void useAudioDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

    QTemporaryDir dir;
};

TEST_F(SoundTest, WithoutASoundDeviceEveryPlayIsSilentAndQuiet) {
    for (const char* driver : {"no-such-driver", "alsa"}) {
        // On a machine without a sound card (CI), ALSA is what SDL tries last; its library
        // would print its failure unless silenced.
        useAudioDriver(driver);
        ::testing::internal::CaptureStderr();
        {
            WaveList waves(dir.path());
            if (std::string(driver) == "alsa" && waves.initialised()) {
                ::testing::internal::GetCapturedStderr();
                continue;  // this machine has a sound card after all
            }
            EXPECT_FALSE(waves.initialised()) << driver;
            for (const char* name : kNames) {
                EXPECT_FALSE(waves.loaded(name)) << driver << " " << name;
                waves.play(name);
                waves.play(name);
            }
            waves.play("no such sound");
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << driver;
    }
}

TEST_F(SoundTest, LoadsWhatItCanAndSkipsTheRestQuietly) {
    useAudioDriver("dummy");
    ::testing::internal::CaptureStderr();
    WaveList waves(dir.path());
    ASSERT_TRUE(waves.initialised()) << SDL_GetError();
    for (const char* name : kNames) {
        const bool good = std::string(name) == "bane" || std::string(name) == "start";
        EXPECT_EQ(waves.loaded(name), good) << name;
        waves.play(name);
    }
    waves.play("no such sound");
    EXPECT_EQ(Mix_Playing(-1), 2) << "only the two loadable sounds play";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(SoundTest, ASoundStartedAgainOverlapsInsteadOfWaitingOrCuttingOff) {
    useAudioDriver("dummy");
    WaveList waves(dir.path());
    ASSERT_TRUE(waves.initialised()) << SDL_GetError();
    const int startChannels = Mix_AllocateChannels(-1);
    const int plays = startChannels * 2 + 3;  // well past every channel there was
    for (int i = 0; i < plays; ++i) waves.play(i % 3 ? "bane" : "start");
    EXPECT_EQ(Mix_Playing(-1), plays) << "every play is still sounding";
    EXPECT_GE(Mix_AllocateChannels(-1), plays);
}

// In silence the device is let go, so it costs nothing; the next sound takes it again.
TEST_F(SoundTest, TheDeviceIsHeldOnlyWhileSomethingSounds) {
    useAudioDriver("dummy");
    writeFile(dir.filePath("boko.wav"), makeWav(1));
    WaveList waves(dir.path(), 50);
    ASSERT_TRUE(waves.initialised()) << SDL_GetError();
    QTRY_VERIFY_WITH_TIMEOUT(!waves.deviceOpen(), 2000);
    waves.play("boko");
    EXPECT_TRUE(waves.deviceOpen());
    EXPECT_EQ(Mix_Playing(-1), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!waves.deviceOpen(), 5000);  // once the sound is over, and a quiet while
    waves.play("start");
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(waves.initialised());
}

TEST(SoundAssets, AllSevenLoadFromTheEmbeddedResources) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WaveList waves;
    ASSERT_TRUE(waves.initialised()) << SDL_GetError();
    for (const char* name : kNames) EXPECT_TRUE(waves.loaded(name)) << name;
}

}  // namespace
}  // namespace slidora
