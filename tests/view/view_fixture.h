#pragma once

#include <gtest/gtest.h>

#include "core/state.h"
#include "view/screen_memo.h"
#include "tests/view/recording_surface.h"

namespace slidora::test {

// A game state under way, with what the screens remember of it, drawn on a recording surface.
struct ViewFixture : ::testing::Test {
    RecordingSurface surface;
    DrawnState s;

    ViewFixture() {
        s.Paused = 0;
        s.StageLoaded = 1;
        s.Direction = dirWaiting;
        s.HeroX = 200;
        s.HeroY = 200;
    }
};

}  // namespace slidora::test
