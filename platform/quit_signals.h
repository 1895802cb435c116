#pragma once

namespace slidora {

// Ends the program cleanly on SIGINT and SIGTERM, like any desktop program: the signal only notes
// itself, and the event loop, once it runs, quits as if the window had been closed. Call first thing
// in main (before any SDL device is set up, which must leave these signals alone), then
// quitLoopOnTerminationSignals() once the application object exists.
void catchTerminationSignals();
void quitLoopOnTerminationSignals();

}  // namespace slidora
