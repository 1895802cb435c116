#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/main_window.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "platform/message_box.h"
#include "platform/quit_signals.h"
#include "platform/user_paths.h"
#include "editor/editor_window.h"
#include "platform/settings_file.h"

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

// Ended from outside: a best score being written is finished, the game under way kept, and the editor's unsaved changes are
// kept in a file of their own, which the editor offers when the stage is next opened.
void keepBeforeEnding() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* game = qobject_cast<slidora::MainWindow*>(window)) {
            game->finishWrites();
            game->keepUnfinishedGame();  // played on at the next start
        }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* editor = qobject_cast<slidora::EditorWindow*>(window);
        if (editor == nullptr) continue;
        QString reason;
        const QString kept = editor->keepUnsavedChanges(&reason);
        const QString stage = editor->filePath().isEmpty() ? QStringLiteral("a new stage") : editor->filePath();
        if (!kept.isEmpty())
            std::fprintf(stderr, "The Slidora: the unsaved changes to %s are kept in %s\n", qPrintable(stage), qPrintable(kept));
        else if (!reason.isEmpty())
            std::fprintf(stderr, "The Slidora: the unsaved changes to %s could not be kept: %s\n", qPrintable(stage),
                         qPrintable(reason));
    }
}

}  // namespace

int main(int argc, char** argv) {
    slidora::catchTerminationSignals();
    if (slidora::asksForHelp(argc, argv)) {  // needs no display
        std::fputs(slidora::commandLineUsage(), stdout);
        return 0;
    }
    if (slidora::asksForVersion(argc, argv)) {
        std::fputs(qPrintable(slidora::versionLine()), stdout);
        return 0;
    }
    if (!haveDisplay()) {
        std::fprintf(stderr, "The Slidora needs a graphical display, and none was found (DISPLAY is not set).\n");
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("slidora"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(slidora::kAppId));
    slidora::endOnTerminationSignals(keepBeforeEnding);
    // Qt has taken its own options out; the rest is ours, and a wrong one ends here, before a window.
    const slidora::CommandLine line = slidora::parseCommandLine(QApplication::arguments().mid(1));
    if (line.action == slidora::CommandLine::Action::Wrong) {
        std::fprintf(stderr, "slidora: %s\n%s", qPrintable(line.problem), slidora::commandLineUsage());
        return 2;
    }

    // Every window is built in one language: it is settled before the first one.
    const QString settings = slidora::chooseSettingsFile(slidora::settingsFilePath());
    slidora::installLanguage(slidora::chosenLanguage(slidora::readSettingsFile(settings).language));

    // The shipped stages stay as they came: the player plays copies that keep the best scores,
    // brought up to date with the shipped set at each start.
    const slidora::ShippedFiles shipped = slidora::shippedFiles();
    const QStringList problems = slidora::updatePlayerStages(
        shipped.stages, slidora::ownStagesFolderFor(QCoreApplication::applicationDirPath(), shipped.stages));

    slidora::SteadyClock clock;
    slidora::MainWindow window(clock, settings);
    const bool edit = line.action == slidora::CommandLine::Action::Edit;
    if (!edit && !line.stage.isEmpty())
        window.setStartupStage(slidora::stageToPlay(line.stage, shipped.stages, slidora::playerStagesFolder(shipped.stages)));
    window.show();
    if (edit) {
        const QString file = line.stage;
        QTimer::singleShot(0, &window, [&window, file] { window.openEditor(file); });
    }
    if (!problems.isEmpty())
        QTimer::singleShot(0, &window, [&window, problems] { slidora::showError(&window, problems.join(QLatin1Char('\n'))); });
    const int status = app.exec();
    window.finishWrites();
    window.keepUnfinishedGame();
    // Nothing else is left to save when the loop ends: every file is written when it changes. Taking the
    // sound device and the toolkit down piece by piece would keep a closed window's program alive
    // for a tenth of a second more; the system frees all of it at once.
    std::fflush(nullptr);
    std::_Exit(status);
}
