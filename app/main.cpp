#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/quit_signals.h"
#include "ui/settings_file.h"

namespace {

// Qt aborts with a long report when there is no display; say it in one line instead.
bool haveDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

// While Qt connects to the display, its complaints become one line and a clean exit.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) display = std::getenv("DISPLAY");
    std::fprintf(stderr, "The Slidora could not open the display \"%s\".\n", display ? display : "");
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    slidora::catchTerminationSignals();
    if (!haveDisplay()) {
        std::fprintf(stderr, "The Slidora needs a graphical display, and none was found (DISPLAY is not set).\n");
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("slidora"));
    slidora::quitLoopOnTerminationSignals();

    slidora::SteadyClock clock;
    slidora::MainWindow window(clock, slidora::settingsFilePath());
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) window.setStartupStage(args.at(1));
    window.show();
    const int status = app.exec();
    // Nothing is left to save when the loop ends: every file is written when it changes. Taking the
    // sound device and the toolkit down piece by piece would keep a closed window's program alive
    // for a tenth of a second more; the system frees all of it at once.
    std::fflush(nullptr);
    std::_Exit(status);
}
