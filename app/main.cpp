#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "platform/message_box.h"
#include "platform/quit_signals.h"
#include "platform/user_paths.h"
#include "ui/editor_window.h"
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

// Ended from outside with the editor holding changes: they are kept in a file of their own, and the
// editor offers them when the stage is next opened.
void keepUnsavedEdits() {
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
    if (!haveDisplay()) {
        std::fprintf(stderr, "The Slidora needs a graphical display, and none was found (DISPLAY is not set).\n");
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("slidora"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(slidora::kAppId));
    slidora::endOnTerminationSignals(keepUnsavedEdits);

    // Every window is built in one language: it is settled before the first one.
    const QString settings = slidora::chooseSettingsFile(slidora::settingsFilePath());
    slidora::installLanguage(slidora::chosenLanguage(slidora::readSettingsFile(settings).language));

    // Installed, the shipped stages are read-only: the player plays copies that keep the best scores.
    const slidora::ShippedFiles shipped = slidora::shippedFiles();
    const QStringList problems = slidora::copyMissingStages(shipped.stages);

    slidora::SteadyClock clock;
    slidora::MainWindow window(clock, settings);
    const QStringList args = QApplication::arguments();
    const bool edit = args.size() > 1 && args.at(1) == QLatin1String("--edit");
    if (args.size() > 1 && !edit)
        window.setStartupStage(slidora::stageToPlay(args.at(1), shipped.stages, slidora::playerStagesFolder(shipped.stages)));
    window.show();
    if (edit) {
        const QString file = args.size() > 2 ? args.at(2) : QString();
        QTimer::singleShot(0, &window, [&window, file] { window.openEditor(file); });
    }
    if (!problems.isEmpty())
        QTimer::singleShot(0, &window, [&window, problems] { slidora::showError(&window, problems.join(QLatin1Char('\n'))); });
    const int status = app.exec();
    // Nothing is left to save when the loop ends: every file is written when it changes. Taking the
    // sound device and the toolkit down piece by piece would keep a closed window's program alive
    // for a tenth of a second more; the system frees all of it at once.
    std::fflush(nullptr);
    std::_Exit(status);
}
