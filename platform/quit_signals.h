#pragma once

#include <functional>

namespace slidora {

// Ends the program at once on SIGINT, SIGTERM and SIGHUP, like any desktop program: the signal only
// notes itself, and the event loop (the main one or a dialog's) then runs beforeExit and ends the
// process, whatever window is open or would ask first. beforeExit also runs when the toolkit ends
// the process itself while the application exists (the display is gone). Call catchTerminationSignals() first thing
// in main (before any SDL device is set up, which must leave these signals alone), then
// endOnTerminationSignals() once the application object exists.
void catchTerminationSignals();
void endOnTerminationSignals(std::function<void()> beforeExit = {});

}  // namespace slidora
