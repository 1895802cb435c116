#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace slidora {

namespace {

int wakeUp[2] = {-1, -1};  // the handler writes to [0]; the event loop reads [1]
std::function<void()>* keepBeforeExit = nullptr;  // what must be kept, set once the application exists
bool kept = false;

void keepOnce() {
    if (kept || !keepBeforeExit || !*keepBeforeExit) return;
    kept = true;
    (*keepBeforeExit)();
}

// Qt ends the process with exit() when it loses the display (a logout that takes the X server
// down): the application object still exists then, which it never does after main has returned.
extern "C" void keepAtExit() {
    if (QCoreApplication::instance()) keepOnce();
}

extern "C" void noteSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeUp[0], &byte, 1);
    errno = saved;
}

}  // namespace

void catchTerminationSignals() {
    if (wakeUp[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeUp) != 0) return;
    ::fcntl(wakeUp[0], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);  // the terminal that started the game was closed
}

void endOnTerminationSignals(std::function<void()> beforeExit) {
    if (wakeUp[1] < 0 || !QCoreApplication::instance()) return;
    if (!keepBeforeExit) {
        keepBeforeExit = new std::function<void()>(std::move(beforeExit));  // lives as long as the process
        std::atexit(keepAtExit);
    }
    auto* notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        [[maybe_unused]] const auto read = ::read(wakeUp[1], bytes, sizeof bytes);
        // Quitting the loop would close the windows, and a window with unsaved changes may refuse
        // and ask; a logout or Ctrl+C is no time for questions. What must be kept is kept first.
        keepOnce();
        std::fflush(nullptr);
        std::_Exit(0);
    });
}

}  // namespace slidora
