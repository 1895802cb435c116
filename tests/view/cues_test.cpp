/*
 * Pins down which sound or effect a cue plays and which settings silence it. A table row is played
 * four times, first with everything on and then with one condition changed, and the recorded names
 * must match exactly. Start heeds SeChoice alone, Bump also needs the device, WallEffect heeds
 * only vibration, and Kerosene heeds none of them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/view/recording_surface.h"
#include "view/cues.h"

namespace slidora::test {
namespace {

using Played = std::vector<std::string>;

struct CueCase {
    Cue cue;
    Played allOn;          // sound and vibration on, sound device ready
    Played soundOff;       // SeChoice 1
    Played noDevice;       // the sound device is not initialised
    Played vibrationOff;   // VibrationChoice 1
};

// Which cue plays what, and which settings silence it.
TEST(CueTable, GatesEachCueByItsSettings) {
    const CueCase cases[] = {
        {Cue::Start, {"start"}, {}, {"start"}, {"start"}},
        {Cue::Kerosene, {"touyu"}, {"touyu"}, {"touyu"}, {"touyu"}},
        {Cue::Bottle, {"yutanpo"}, {"yutanpo"}, {"yutanpo"}, {"yutanpo"}},
        {Cue::WallEffect, {"effect:壁に衝突"}, {"effect:壁に衝突"}, {"effect:壁に衝突"}, {}},
        {Cue::Bump, {"boko"}, {}, {}, {"boko"}},
        {Cue::SpringThrow, {"bane"}, {}, {}, {"bane"}},
        {Cue::SpringLand, {"boko"}, {}, {}, {"boko"}},
        {Cue::Crush, {"sakebi"}, {"sakebi"}, {"sakebi"}, {"sakebi"}},
        {Cue::GameOverEffect, {"effect:ゲームオーバー"}, {"effect:ゲームオーバー"}, {"effect:ゲームオーバー"}, {}},
    };
    for (const CueCase& c : cases) {
        auto play = [&c](std::uint8_t se, std::uint8_t vibration, bool device) {
            SettingChoices s;
            s.SeChoice = se;
            s.VibrationChoice = vibration;
            // A fresh recorder for each run keeps the names of one run out of the next.
            RecordingPlayers players;
            players.deviceReady = device;
            // One recorder serves as both players, so sounds and effects land in a single list.
            playCue(c.cue, s, players, players);
            return players.played;
        };
        const int id = static_cast<int>(c.cue);
        EXPECT_EQ(play(0, 0, true), c.allOn) << "cue " << id;
        EXPECT_EQ(play(1, 0, true), c.soundOff) << "cue " << id;
        EXPECT_EQ(play(0, 0, false), c.noDevice) << "cue " << id;
        EXPECT_EQ(play(0, 1, true), c.vibrationOff) << "cue " << id;
    }
}

TEST(CueTable, NoCuePlaysIdou) {
    // The bound is GameOverEffect's own number, so a cue numbered after it would not be looked at.
    for (int id = 0; id <= static_cast<int>(Cue::GameOverEffect); ++id)
        EXPECT_NE(cueEntry(static_cast<Cue>(id)).name, "idou");
}

}  // namespace
}  // namespace slidora::test
