#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "game/advice.h"
#include "game/game.h"
#include "game/history.h"
#include "platform/back_surface.h"
#include "platform/clock.h"
#include "platform/refresh_timer.h"
#include "view/frames.h"
#include "view/timeline_player.h"

class QAction;
class QShortcut;
class QMenu;

namespace slidora {

class Surface;
class SoundPlayer;
class EffectPlayer;
class SurfaceWidget;
class WaveList;
class Joystick;
class Keyboard;
class SettingsDialog;
class AboutBox;
class ReadmeWindow;
class SettingsController;
class JoystickSwitches;
class EditorWindow;
class Advisor;

// The main window: owns every game component and the game itself, and runs the game loop. Nothing
// here waits: a move is worked out by the rules at once and played back by the frame timer, which
// runs only while something moves on screen; input comes as key events.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // What the game is doing, as far as the window is concerned.
    enum class Phase {
        Title,       // no game yet
        StartFrame,  // "GAME START!" shows for the start delay
        Waiting,     // the game waits for a direction
        Sliding,     // a move is being played back
        Ended,       // the result screen stands
    };

    // clock: the game's time source; settingsPath: the settings file; frameTimer: the display's
    // refresh (tests pass their own, driven with the clock).
    MainWindow(Clock& clock, const QString& settingsPath, std::unique_ptr<RefreshTimer> frameTimer = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // A stage to start once the window is up, as if chosen in the open-file dialog.
    void setStartupStage(const QString& path) { startupStage_ = path; }

    const GameState& state() const { return game_.state(); }
    Phase phase() const { return phase_; }
    BackSurface& surface() { return *surface_; }
    // The frame last presented: what the window shows.
    const QImage& shownFrame() const;
    RefreshTimer& frameTimer() { return *frameTimer_; }
    // The joystick is read on a timer only while it is the chosen device, a direction is awaited,
    // and the window is active.
    bool readingJoystick() const { return stickTimer_.isActive(); }

    // Every drawing of the screens goes through this surface, which draws on the back surface in
    // turn; and every cue through these players (tests listen in here).
    void drawThrough(Surface& canvas);
    void playCuesThrough(SoundPlayer& sounds, EffectPlayer& effects);

    // The menu.
    QAction *gameStartAction = nullptr, *retryAction = nullptr, *pauseAction = nullptr, *continueAction = nullptr,
            *exitAction = nullptr, *settingsAction = nullptr, *readmeAction = nullptr, *aboutAction = nullptr;
    QAction* stageListAction = nullptr;  // "ステージ選択(&L)": offered whenever GameStart is
    QAction* fullScreenAction = nullptr;  // "全画面表示(&F)", F11: in and out of full screen
    QAction* editorAction = nullptr;     // "ステージエディタ(&E)"
    // Help in play (play_help.cpp).
    QAction *undoAction = nullptr, *redoAction = nullptr, *hintAction = nullptr, *replayAction = nullptr,
            *solutionAction = nullptr;

    // The menu commands.
    void startGame();     // "GameStart(&G)": choose a stage file, then start it
    void chooseFromStageList();  // "ステージ選択(&L)": the same, choosing from the stage list
    void retry();         // "ReTry(&R)": the same stage again
    void pause();         // "Pause(&P)"
    void resume();        // "Continue(&C)"
    void exitGame();      // "Exit(&X)": ends the program at once
    void openSettings();  // "ゲーム全般の設定(&S)"
    void showReadme();    // "Readme(&R)"
    void showAbout();     // "バージョン情報(&V)"
    void toggleFullScreen();  // "全画面表示(&F)"; Esc leaves as well

    // The play screen's whole zoom: the choice in the settings, or the largest that fits the
    // window's screen; in full screen the largest that fits the whole screen.
    void applyZoom();
    bool inFullScreen() const { return fullScreen_; }
    // What the window adds around the play screen (frame, title bar, menu bar), in device pixels.
    QSize windowOverhead() const;
    SurfaceWidget& surfaceWidget() { return *screen_; }

    // "ステージエディタ(&E)": the stage editor, a window of its own, opening a stage file when given.
    void openEditor(const QString& path = {});
    EditorWindow* editor() const;
    // A stage from the editor played at once, as it is: no file is read or written, ReTry plays it again.
    void playUnsaved(const StageData& stage);
    void undo();          // "一手戻す(&U)": the position before the last slide
    void redo();          // "一手進める(&Y)": the slide taken back, played again
    void hint();          // "ヒント(&H)": the first slide of the best continuation, shown on the hero
    void showReplay();    // "ベストスコアの再生(&B)": the stage's best game, played in the window
    void showSolution();  // "模範解答を見る(&M)": the solver's best game, played the same way

    // What the play screen tells the player beside the game's remarks (a hint, a dead end).
    const PlayNotes& notes() const { return notes_; }
    // The hint for the position on screen has been worked out (it is, in the background, after each slide).
    bool hintReady() const { return readyHint_.has_value(); }
    // A recorded game is being played in the window, and at double speed.
    bool showingGame() const { return showing_.has_value(); }
    bool showingFast() const { return showing_ && showing_->fast; }
    // The route that made the position of the game under way.
    const std::string& route() const { return history_.route(); }

    // GameStart once a stage file has been chosen.
    void startStage(const QString& path);
    // The program became the active one: the title (with the settings read again) or the play
    // screen is drawn anew.
    void applicationActivated();

    // Where the open-file dialog first looks: the player's stages.
    static QString stagesFolder();

private:
    void buildMenu();
    void surfaceReady(bool ready);
    void beginGame();
    void onRefresh();
    void waitForDirection();
    void tryMove();
    void updateMenus();
    void updateJoystickReading();
    void playCue(Cue cue);
    // Help in play (play_help.cpp).
    void buildPlayHelpMenu(QMenu* menu);
    void updatePlayHelpMenus();
    void startSlide(Timeline timeline);
    void slideEnded();
    void forgetAdvice();
    void askHint();
    void showHint();
    void showNotes(bool rebuild = false);
    void startShowing(const std::string& moves);
    bool showNextMove(Clock::Duration now);
    void stopShowing();
    void finishShowing();
    void toggleShowingSpeed();
    void showEvent(QShowEvent* event) override;
    void setFullScreen(bool on);
    void buildFullScreenItems(QMenu* menu);
    void followScreen();

    Clock& clock_;
    std::unique_ptr<RefreshTimer> frameTimer_;
    QTimer stickTimer_;
    Phase phase_ = Phase::Title;
    Clock::Duration startDelayEnds_{};
    Clock::Duration startDelayLeft_{};  // while paused on the start frame
    TimelinePlayer player_;
    TimelinePlayer::Listener listener_;

    QString startupStage_;
    QString currentStage_;  // the stage of the game under way: ReTry reads it, the settlements write it
    QString dialogFile_;    // where the open-file dialog opens: the file last chosen in it
    QString version_ = QStringLiteral("3");
    bool centred_ = false;
    bool fullScreen_ = false;
    QPoint windowedPosition_;  // where the window stood before full screen, to stand there again
    QAction* leaveFullScreenAction_ = nullptr;  // Esc, only while in full screen
    QShortcut *stopShowingKey_ = nullptr, *showFasterKey_ = nullptr;  // only while a recorded game is shown

    std::unique_ptr<BackSurface> surface_;
    Surface* canvas_ = nullptr;
    std::unique_ptr<WaveList> sounds_;
    std::unique_ptr<Joystick> joystick_;
    std::unique_ptr<JoystickSwitches> switches_;
    SoundPlayer* cueSounds_ = nullptr;
    EffectPlayer* cueEffects_ = nullptr;
    Game game_;
    SurfaceWidget* screen_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    AboutBox* aboutBox_ = nullptr;
    ReadmeWindow* readmeWindow_ = nullptr;
    std::unique_ptr<SettingsController> settings_;
    QPointer<EditorWindow> editor_;
    std::optional<StageData> unsavedStage_;  // the editor's stage under test, instead of a file

    PlayHistory history_;
    PlayNotes notes_;
    Advisor* advisor_ = nullptr;
    std::optional<Hint> readyHint_;  // the hint for the position on screen, once worked out
    bool hintWanted_ = false;        // the player asked for it: it shows as soon as it is there
    // The player's game a recorded game took the place of, with its screen and notes: a recorded
    // game stopped before its end gives them back.
    struct HeldGame {
        Game game;
        PlayHistory history;
        Phase phase = Phase::Title;
        PlayNotes notes;
        bool hintWanted = false;
        BackSurface::Snapshot screen;
    };
    // A recorded game played in the window: its moves, the next one, and the gap before it.
    struct Showing {
        std::string moves;
        std::size_t next = 0;
        bool fast = false;
        std::optional<Clock::Duration> gapEnds;
        std::optional<HeldGame> held;
    };
    std::optional<Showing> showing_;
};

}  // namespace slidora
