// The main window as the window tests open it: on a driven clock and display, shown and active.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "tests/app/driven_time.h"

namespace slidora::test {

// Replaces `window` by a new one reading its settings from `settingsPath`, on a display refreshing
// at `hz`; `refresh` is that display. Wrap in ASSERT_NO_FATAL_FAILURE: the window must become active,
// or its timers never tick.
inline void openDrivenWindow(DrivenClock& clock, const std::string& settingsPath, double hz,
                             std::unique_ptr<MainWindow>& window, DrivenRefresh*& refresh) {
    window.reset();
    auto timer = std::make_unique<DrivenRefresh>(clock, hz);
    refresh = timer.get();
    // Best scores are written at once: time here moves only when told, and a written score must be
    // on screen on the frame the game would show it.
    window = std::make_unique<MainWindow>(clock, QString::fromStdString(settingsPath), std::move(timer),
                                          std::make_unique<KeeperNow>());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

}  // namespace slidora::test
