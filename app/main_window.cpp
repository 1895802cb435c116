#include "app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

#include "app/advisor.h"
#include "platform/app_info.h"
#include "platform/back_surface.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/picture_list.h"
#include "platform/sound.h"
#include "platform/surface_widget.h"
#include "platform/user_paths.h"
#include "ui/about_box.h"
#include "ui/editor_window.h"
#include "ui/input_switches.h"
#include "ui/readme_window.h"
#include "ui/settings.h"
#include "ui/settings_dialog.h"
#include "view/frames.h"
#include "view/result_screens.h"

namespace slidora {

// The settings switch the joystick through this.
class JoystickSwitches : public InputSwitches {
public:
    explicit JoystickSwitches(Joystick& joystick) : joystick_(joystick) {}
    void setJoystickEnabled(bool enabled) override { joystick_.setJoystickEnabled(enabled); }
    void setForceFeedback(bool enabled) override { joystick_.setForceFeedback(enabled); }

private:
    Joystick& joystick_;
};

namespace {

std::unique_ptr<BackSurface> makeSurface() {
    PictureList pictures;
    QString error;
    if (!pictures.load(QStringLiteral(":/pictures"), &error))
        qWarning("The Slidora: pictures could not be loaded: %s", qPrintable(error));
    return std::make_unique<BackSurface>(std::move(pictures));
}

}  // namespace

MainWindow::MainWindow(Clock& clock, const QString& settingsPath, std::unique_ptr<RefreshTimer> frameTimer,
                       QWidget* parent)
    : QMainWindow(parent),
      clock_(clock),
      frameTimer_(frameTimer ? std::move(frameTimer) : std::make_unique<ScreenRefreshTimer>()),
      surface_(makeSurface()),
      sounds_(std::make_unique<WaveList>()),
      joystick_(std::make_unique<Joystick>()),
      switches_(std::make_unique<JoystickSwitches>(*joystick_)) {
    setWindowTitle(QStringLiteral("The Slidora ver.") + QLatin1String(kVersion));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // Fixed size: a minimise button and the system menu, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    canvas_ = surface_.get();
    cueSounds_ = sounds_.get();
    cueEffects_ = joystick_.get();

    screen_ = new SurfaceWidget(surface_->image().size(), this);
    setCentralWidget(screen_);
    buildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    surface_->setPresenter([this](const QImage& frame) { screen_->present(frame); });
    screen_->onFirstShown = [this] { surfaceReady(true); };

    frameTimer_->onRefresh = [this] { onRefresh(); };
    listener_.cue = [this](Cue cue) { playCue(cue); };
    listener_.writeFailed = [this](const std::string& message) {
        showErrorWithoutWaiting(this, QString::fromStdString(message));
    };
    stickTimer_.setTimerType(Qt::CoarseTimer);
    connect(&stickTimer_, &QTimer::timeout, this, [this] {
        tryMove();  // reads the stick, which also notices one plugged in or pulled out
        updateJoystickReading();
    });

    advisor_ = new Advisor(this);
    keyboard_ = new Keyboard(this);
    keyboard_->onDirectionPressed = [this] { tryMove(); };
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) applicationActivated();
        updateJoystickReading();
    });

    // The side windows are made once and only ever shown modally.
    surface_->applyColourTable();
    settingsDialog_ = new SettingsDialog(this);
    aboutBox_ = new AboutBox(this);
    readmeWindow_ = new ReadmeWindow(this);
    settings_ = std::make_unique<SettingsController>(game_, *settingsDialog_, switches_.get(), settingsPath);
    settings_->zoomChanged = [this] { applyZoom(); };
    // Keys of the player's own: the directions go by the keyboard, the commands by the menus' items.
    settings_->keysChanged = [this] { keyboard_->setChosenKeys(ChosenKeyCodes::fromNames(settings_->chosenKeys())); };
    keyboard_->onCommand = [this](KeyCommand command) {
        QAction* const items[] = {undoAction, hintAction, retryAction, game_.state().Paused == 0 ? pauseAction : continueAction};
        if (QAction* item = items[static_cast<int>(command)]; item && item->isEnabled()) item->trigger();
    };
    settings_->loadZoom();
    applyZoom();
    dialogFile_ = stagesFolder();
    updateMenus();
}

MainWindow::~MainWindow() {
    delete editor_;
    delete advisor_;  // its searches stop before the game they read goes
    advisor_ = nullptr;
    frameTimer_->stop();
    stickTimer_.stop();
    surfaceReady(false);
}

const QImage& MainWindow::shownFrame() const { return screen_->shown(); }

void MainWindow::drawThrough(Surface& canvas) { canvas_ = &canvas; }

void MainWindow::playCuesThrough(SoundPlayer& sounds, EffectPlayer& effects) {
    cueSounds_ = &sounds;
    cueEffects_ = &effects;
}

void MainWindow::buildMenu() {
    auto item = [this](QMenu* menu, const QString& caption, void (MainWindow::*command)()) {
        QAction* action = menu->addAction(caption);
        // Any command ends a recorded game that is being shown.
        connect(action, &QAction::triggered, this, [this, command] {
            stopShowing();
            (this->*command)();
        });
        return action;
    };
    QMenu* game = menuBar()->addMenu(tr("ゲーム(&G)"));
    gameStartAction = item(game, tr("GameStart(&G)"), &MainWindow::startGame);
    stageListAction = item(game, tr("ステージ選択(&L)"), &MainWindow::chooseFromStageList);
    stageListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    editorAction = game->addAction(tr("ステージエディタ(&E)"));
    connect(editorAction, &QAction::triggered, this, [this] { openEditor(); });
    retryAction = item(game, tr("ReTry(&R)"), &MainWindow::retry);
    pauseAction = item(game, tr("Pause(&P)"), &MainWindow::pause);
    continueAction = item(game, tr("Continue(&C)"), &MainWindow::resume);
    buildPlayHelpMenu(game);
    game->addSeparator();
    exitAction = item(game, tr("Exit(&X)"), &MainWindow::exitGame);
    QMenu* settings = menuBar()->addMenu(tr("設定(&S)"));
    settingsAction = item(settings, tr("ゲーム全般の設定(&S)"), &MainWindow::openSettings);
    QMenu* more = menuBar()->addMenu(tr("その他(&O)"));
    readmeAction = item(more, tr("Readme(&R)"), &MainWindow::showReadme);
    aboutAction = item(more, tr("バージョン情報(&V)"), &MainWindow::showAbout);
    buildFullScreenItems(settings);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_) return;
    centred_ = true;
    followScreen();
    if (const QScreen* screen = this->screen()) {
        const QRect frame = frameGeometry();
        move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

// The drawing surface exists from the window's first showing until the window goes.
void MainWindow::surfaceReady(bool ready) {
    surface_->setReady(ready);
    if (!ready) return;
    // The large lettering of the start frame and the result screens takes milliseconds to render the
    // first time: render it now, unseen (the title goes over it), so no frame of a game waits for it.
    GameState sample;
    drawGameStartText(*surface_);
    drawSuccessScreen(*surface_, sample);
    drawFailureScreen(*surface_, sample);
    drawStartFill(*surface_);
}

void MainWindow::applicationActivated() {
    const GameState& s = game_.state();
    if (s.StageLoaded == 0) {
        // No game yet: the settings file is read again, and the title shows.
        version_ = settings_->load();
        if (drawTitle(*canvas_, version_.toStdString())) canvas_->present();
    } else if (phase_ == Phase::Waiting && s.Paused == 0 && composeNotedRestFrame(*canvas_, s, notes_)) {
        canvas_->present();
    }
    if (!startupStage_.isEmpty()) {
        const QString path = std::exchange(startupStage_, QString());
        QTimer::singleShot(0, this, [this, path] { startStage(path); });
    }
}

void MainWindow::exitGame() {
    if (editor_ && !editor_->close()) return;  // the editor's unsaved changes stayed
    frameTimer_->stop();
    stickTimer_.stop();
    QCoreApplication::exit(0);
}

void MainWindow::openEditor(const QString& path) {
    if (!editor_) {
        editor_ = new EditorWindow();
        editor_->onTestPlay = [this](const StageData& stage) { playUnsaved(stage); };
        editor_->recoveryFolder = stagesFolder();
    }
    editor_->stagesFolder = stagesFolder();  // made on the first start when the shipped one is read-only
    editor_->fitZoom(settings_->zoom());
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
    if (!path.isEmpty()) editor_->openFile(path);
}

EditorWindow* MainWindow::editor() const { return editor_; }

void MainWindow::openSettings() {
    settings_->open();
    updateJoystickReading();
}
void MainWindow::showReadme() { readmeWindow_->exec(); }
void MainWindow::showAbout() { aboutBox_->exec(); }

QString MainWindow::stagesFolder() {
    const QString folder = playerStagesFolder(shippedFiles().stages);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace slidora
