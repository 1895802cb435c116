#include "app/main_window.h"
#include "app/random_stage_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>

#include "platform/advisor.h"
#include "app/direction_input.h"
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
#include "editor/editor_window.h"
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

// The player's screen kept while a shown game takes its place.
class HeldBackSurface final : public ScreenMemory {
public:
    explicit HeldBackSurface(BackSurface& surface) : surface_(surface) {}
    void keep() override { kept_ = surface_.snapshot(); }
    void giveBack() override {
        if (kept_) surface_.restore(*kept_);
        kept_.reset();
    }

private:
    BackSurface& surface_;
    std::optional<BackSurface::Snapshot> kept_;
};

namespace {

std::unique_ptr<BackSurface> makeSurface() { return std::make_unique<BackSurface>(gamePictures()); }

}  // namespace

MainWindow::MainWindow(Clock& clock, const QString& settingsPath, std::unique_ptr<RefreshTimer> frameTimer,
                       std::unique_ptr<BestScoreKeeper> keeper, QWidget* parent)
    : QMainWindow(parent),
      clock_(clock),
      frameTimer_(frameTimer ? std::move(frameTimer) : std::make_unique<ScreenRefreshTimer>()),
      surface_(makeSurface()),
      sounds_(std::make_unique<WaveList>()),
      joystick_(std::make_unique<Joystick>()),
      switches_(std::make_unique<JoystickSwitches>(*joystick_)),
      searches_(std::make_unique<AdvisorSearches>()),
      keeper_(keeper ? std::move(keeper) : std::make_unique<KeeperThread>()) {
    setWindowTitle(QStringLiteral("The Slidora ver.") + QLatin1String(kVersion));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // Fixed size: a minimise button and the system menu, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    canvas_ = surface_.get();
    cueSounds_ = sounds_.get();
    cueEffects_ = joystick_.get();
    heldScreen_ = std::make_unique<HeldBackSurface>(*surface_);
    session_ = std::make_unique<PlaySession>(clock_, *surface_, *searches_, *keeper_, heldScreen_.get());
    session_->onCue = [this](Cue cue) { playCue(cue); };
    session_->onMessage = [this](const PlayMessage& message) { tell(message); };
    session_->onChange = [this] { sessionChanged(); };
    session_->heldDirection = [this] { return directionToPlay(); };
    stageOrder_ = makeFolderStageOrder();
    session_->followStageOrder(stageOrder_.get());
    session_->onSetEnded = [this] { setEnded(); };
    keptGamePath_ = keptGamePathBeside(settingsPath.toStdString());
    keptGame_ = readKeptGame(keptGamePath_);
    if (keptGame_ && !keptGameStillFits(*keptGame_)) keptGame_.reset();  // its stage changed or went meanwhile

    screen_ = new SurfaceWidget(surface_->image().size(), this);
    setCentralWidget(screen_);
    buildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    surface_->setPresenter([this](const QImage& frame) { screen_->present(frame); });
    screen_->onFirstShown = [this] { surfaceReady(true); };

    frameTimer_->onRefresh = [this] {
        session_->advance(clock_.now());
        if (!session_->animating()) frameTimer_->stop();
    };
    stickTimer_.setTimerType(Qt::CoarseTimer);
    connect(&stickTimer_, &QTimer::timeout, this, [this] { readJoystick(); });
    screen_->onFrameClicked = [this](QPoint pixel) { boardClicked(pixel); };

    keyboard_ = new Keyboard(this);
    keyboard_->onDirectionPressed = [this] {
        if (const auto key = keyboard_->takePressed()) keepTap(directionOfKey(*key));
        session_->directionPressed();
    };
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) applicationActivated();
        updateJoystickReading();
    });

    // The side windows are made once and only ever shown modally.
    settingsDialog_ = new SettingsDialog(this);
    aboutBox_ = new AboutBox(this);
    readmeWindow_ = new ReadmeWindow(this);
    settings_ = std::make_unique<SettingsController>(*settingsDialog_, switches_.get(), settingsPath);
    settings_->zoomChanged = [this] { applyZoom(); };
    // Keys of the player's own: the directions go by the keyboard, the commands by the menus' items.
    settings_->keysChanged = [this] { keyboard_->setChosenKeys(ChosenKeyCodes::fromNames(settings_->chosenKeys())); };
    keyboard_->onCommand = [this](KeyCommand command) {
        QAction* const items[] = {undoAction, hintAction, retryAction, session_->state().Paused == 0 ? pauseAction : continueAction};
        if (QAction* item = items[static_cast<int>(command)]; item && item->isEnabled()) item->trigger();
    };
    // The slide speed of the settings: every slide and shown game follows it.
    settings_->slideSpeedChanged = [this] {
        session_->setSlidePace(static_cast<TimelinePlayer::Pace>(settings_->slideSpeed()));
    };
    settings_->loadZoom();
    applyZoom();
    settings_->slideSpeedChanged();
    dialogFile_ = stagesFolder();
    sessionChanged();
}

MainWindow::~MainWindow() {
    delete editor_;
    session_.reset();  // its searches stop before the game they read goes
    frameTimer_->stop();
    stickTimer_.stop();
    surfaceReady(false);
}

const QImage& MainWindow::shownFrame() const { return screen_->shown(); }

void MainWindow::drawThrough(Surface& canvas) {
    canvas_ = &canvas;
    session_->drawThrough(canvas);
}

void MainWindow::playCuesThrough(SoundPlayer& sounds, EffectPlayer& effects) {
    cueSounds_ = &sounds;
    cueEffects_ = &effects;
}

void MainWindow::buildMenu() {
    auto item = [this](QMenu* menu, const QString& caption, void (MainWindow::*command)()) {
        QAction* action = menu->addAction(caption);
        // Any command ends a recorded game that is being shown.
        connect(action, &QAction::triggered, this, [this, command] {
            session_->stopShowing();
            (this->*command)();
        });
        return action;
    };
    QMenu* game = menuBar()->addMenu(tr("ゲーム(&G)"));
    gameStartAction = item(game, tr("GameStart(&G)"), &MainWindow::startGame);
    gameStartAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    stageListAction = item(game, tr("ステージ選択(&L)"), &MainWindow::chooseFromStageList);
    stageListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    buildFolderItems(game);
    randomStages_ = new RandomStageMenu(this, game);  // made stages: random, today's, and keeping one
    editorAction = game->addAction(tr("ステージエディタ(&E)"));
    connect(editorAction, &QAction::triggered, this, [this] { openEditor(); });
    editorAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    keptGameAction = item(game, tr("続きから(&T)"), &MainWindow::continueKeptGame);
    nextStageAction = item(game, tr("次のステージ(&N)"), &MainWindow::nextStage);
    nextStageAction->setShortcut(QKeySequence(Qt::Key_N));
    retryAction = item(game, tr("ReTry(&R)"), &MainWindow::retry);
    retryAction->setShortcut(QKeySequence(Qt::Key_R));
    // One key holds and goes on: only one of the two is offered at a time.
    pauseAction = item(game, tr("Pause(&P)"), &MainWindow::pause);
    pauseAction->setShortcut(QKeySequence(Qt::Key_P));
    continueAction = item(game, tr("Continue(&C)"), &MainWindow::resume);
    continueAction->setShortcut(QKeySequence(Qt::Key_P));
    // Help in play.
    auto help = [&](const QString& caption, void (MainWindow::*command)(), QList<QKeySequence> keys) {
        QAction* action = item(game, caption, command);
        action->setShortcuts(keys);
        return action;
    };
    game->addSeparator();
    undoAction = help(tr("一手戻す(&U)"), &MainWindow::undo,
                      {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)});
    redoAction = help(tr("一手進める(&Y)"), &MainWindow::redo,
                      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    hintAction = help(tr("ヒント(&H)"), &MainWindow::hint, {QKeySequence(Qt::Key_H)});
    game->addSeparator();
    replayAction = help(tr("ベストスコアの再生(&B)"), &MainWindow::showReplay, {QKeySequence(Qt::Key_B)});
    solutionAction = help(tr("模範解答を見る(&M)"), &MainWindow::showSolution, {QKeySequence(Qt::Key_M)});
    buildStageCodeItems(game);
    // While a recorded game is shown (and only then, so the keys stay free for full screen and the
    // editor): Esc ends it, the space bar doubles its speed (and halves it again).
    stopShowingKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stopShowingKey_, &QShortcut::activated, this, [this] { session_->stopShowing(); });
    showFasterKey_ = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(showFasterKey_, &QShortcut::activated, this, [this] { session_->toggleShowingSpeed(); });
    goOnKey_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(goOnKey_, &QShortcut::activated, this, [this] { goOn(); });
    goOnKeypadKey_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    connect(goOnKeypadKey_, &QShortcut::activated, this, [this] { goOn(); });
    game->addSeparator();
    exitAction = item(game, tr("Exit(&X)"), &MainWindow::exitGame);
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* settings = menuBar()->addMenu(tr("設定(&S)"));
    settingsAction = item(settings, tr("ゲーム全般の設定(&S)"), &MainWindow::openSettings);
    QMenu* more = menuBar()->addMenu(tr("その他(&O)"));
    readmeAction = item(more, tr("Readme(&R)"), &MainWindow::showReadme);
    readmeAction->setShortcut(QKeySequence(Qt::Key_F1));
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
    const DrawnState sample;
    drawGameStartText(*surface_);
    drawSuccessScreen(*surface_, sample);
    drawFailureScreen(*surface_, sample);
    drawStartFill(*surface_);
}

void MainWindow::applicationActivated() {
    if (session_->state().StageLoaded == 0) {
        // No game yet: the settings file is read again, and the title shows.
        version_ = settings_->load();
        drawTitleScreen();
    } else {
        session_->redrawWaiting();
    }
    updateJoystickReading();  // the device chosen in the settings read again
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

void MainWindow::finishWrites() { keeper_->finish(); }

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
