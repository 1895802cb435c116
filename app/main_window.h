#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "core/game.h"
#include "platform/joystick.h"
#include "platform/back_surface.h"
#include "platform/clock.h"
#include "platform/refresh_timer.h"
#include "session/kept_game.h"
#include "session/play_session.h"
#include "stage/stage_code.h"
#include "view/frames.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QShortcut;
class QMenu;

namespace slidora {

class Surface;
class RandomStageMenu;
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
class AdvisorSearches;
class HeldBackSurface;

// The stage list's order as the stage list reads the folder, for the session's Next Stage.
std::unique_ptr<StageOrder> makeFolderStageOrder();
// The kept game's stage still holds the board it was played on.
bool keptGameStillFits(const KeptGame& kept);

// The main window, a front end of the play session: menus that follow can(), zoom, full screen,
// dialogs, and the devices. Keys and the chosen joystick become the session's commands; the frame
// timer runs only while the session animates, and moves its time on.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using Phase = PlayPhase;

    // clock: the game's time source; settingsPath: the settings file; frameTimer: the display's
    // refresh (tests pass their own, driven with the clock); keeper: where new best scores are
    // written, by default on a thread of its own.
    MainWindow(Clock& clock, const QString& settingsPath, std::unique_ptr<RefreshTimer> frameTimer = nullptr,
               std::unique_ptr<BestScoreKeeper> keeper = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A stage to start once the window is up, as if chosen in the open-file dialog.
    void setStartupStage(const QString& path) { startupStage_ = path; }

    const GameState& state() const { return session_->state(); }
    Phase phase() const { return session_->phase(); }
    BackSurface& surface() { return *surface_; }
    // The frame last presented: what the window shows.
    const QImage& shownFrame() const;
    RefreshTimer& frameTimer() { return *frameTimer_; }
    // The joystick is read on a timer while it is the chosen device and the window is active: its
    // buttons give commands on every screen, its directions move the hero.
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
    QAction* nextStageAction = nullptr;  // "次のステージ(&N)", N: at a game's end
    QAction* keptGameAction = nullptr;   // "続きから(&T)": the game kept when the program last ended
    // Help in play.
    QAction *undoAction = nullptr, *redoAction = nullptr, *hintAction = nullptr, *replayAction = nullptr,
            *solutionAction = nullptr;

    // The menu commands.
    void startGame();     // "GameStart(&G)": choose a stage file, then start it
    void chooseFromStageList();  // "ステージ選択(&L)": the same, choosing from the stage list
    void retry() { session_->retry(); }      // "ReTry(&R)": the same stage again
    void nextStage() { session_->nextStage(); }  // "次のステージ(&N)": the next stage of the list
    void continueKeptGame();  // "続きから(&T)": the game kept when the program last ended
    // Enter: at a game's end the next stage; on the title the kept game, or else the stage list.
    void goOn();
    // The game under way is kept for the next start (Exit, the window closed, a logout); a game
    // not worth keeping (over, or not begun) leaves nothing kept.
    void keepUnfinishedGame();
    void pause() { session_->pause(); }      // "Pause(&P)"
    void resume();                           // "Continue(&C)"
    // The pad's A: on the title the stage list, on a result screen the stage again; a shown game
    // standing at its end gives the player's game back.
    void confirm();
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
    void undo() { session_->undo(); }          // "一手戻す(&U)": the position before the last slide
    void redo() { session_->redo(); }          // "一手進める(&Y)": the slide taken back, played again
    void hint() { session_->hint(); }          // "ヒント(&H)": the first slide of the best continuation
    void showReplay() { session_->showBestGame(); }    // "ベストスコアの再生(&B)": the stage's best game
    void showSolution() { session_->showSolution(); }  // "模範解答を見る(&M)": the solver's best game

    // What the play screen tells the player beside the game's remarks (a hint, a dead end).
    const PlayNotes& notes() const { return session_->notes(); }
    // The hint for the position on screen has been worked out (it is, in the background, after each slide).
    bool hintReady() const { return session_->hintReady(); }
    // A recorded game is being played in the window, and at double speed.
    bool showingGame() const { return session_->showingGame(); }
    bool showingFast() const { return session_->showingFast(); }
    // The route that made the position of the game under way.
    const std::string& route() const { return session_->route(); }
    PlaySession& session() { return *session_; }

    // GameStart once a stage file has been chosen.
    void startStage(const QString& path);
    // The program became the active one: the title (with the settings read again) or the play
    // screen is drawn anew.
    void applicationActivated();

    // Stage codes (app/stage_code_menu.cpp). Copy: the stage on screen with the route that says most
    // (the game just finished, else the best replay), into the clipboard; the code comes back.
    // Paste: the code's stage played at once as a test play, "their score" from its route shown.
    // Keep: the pasted stage written into the player's stages folder, and played from there.
    QAction *copyStageCodeAction = nullptr, *pasteStageCodeAction = nullptr, *keepPastedStageAction = nullptr;
    RandomStageMenu* randomStages_ = nullptr;  // made stages; keeping one goes through keepPastedStageAction
    QString copyStageCode();    // "ステージコードをコピー(&K)"
    void pasteStageCode();      // "ステージコードを貼り付け(&V)": from the clipboard
    bool pasteStageCodeText(const QString& text);
    QString keepPastedStage();  // "ステージを保存(&W)": the file it is kept in, empty when not kept
    std::optional<std::int32_t> theirScore() const { return theirScore_; }
    QString keptStagesFolder;  // where Keep writes; empty: the player's stages (stagesFolder())

    // Every best score of a game played is in its file once this returns: the program may end.
    void finishWrites();

    // Where the open-file dialog first looks: the player's stages.
    static QString stagesFolder();

    // Stage folders and drops (stage_folders.cpp).
    QAction* openFolderAction = nullptr;  // "フォルダを開く…": another folder or a pack in the stage list
    QMenu* recentFoldersMenu = nullptr;   // "最近のフォルダ": the folders opened last, most recent first
    void openFolder();
    // The stage list on a folder the player chose; it goes first among the recent folders.
    void listFolder(const QString& folder);
    // The stage list on exactly these stage files.
    void listStages(const QStringList& files);
    // A drop on the window: one stage file plays, several or a folder are listed.
    void dropPaths(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildFolderItems(QMenu* menu);
    void fillRecentFolders();
    void followFolderItems();
    // Shows the stage list, and the lists of the folders chosen from it, until a stage is chosen
    // (and started) or the list is closed. folder: the folder the player opened, empty for the
    // player's stages.
    void showStageList(QString folder, QStringList files = {}, bool afterSet = false);
    void buildMenu();
    void surfaceReady(bool ready);
    void sessionChanged();
    void tell(const PlayMessage& message);
    void updateJoystickReading();
    void readJoystick();
    void padCommand(PadCommand command);
    void boardClicked(QPoint pixel);
    // A direction asked for by a tap, a click or the pad while the hero slides: played once the
    // slide ends (one kept, the last); any other time it is played at once or not at all.
    void keepTap(std::int32_t direction);
    std::int32_t directionToPlay();
    void playCue(Cue cue);
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void setFullScreen(bool on);
    void buildFullScreenItems(QMenu* menu);
    void followScreen();
    void setEnded();
    void drawTitleScreen();
    void followStage();
    void buildStageCodeItems(QMenu* game);
    void followStageCodeItems();
    bool playingPastedStage() const;

    Clock& clock_;
    std::unique_ptr<RefreshTimer> frameTimer_;
    QTimer stickTimer_;
    bool stickDeflected_ = false;  // the stick was pushed at the last reading
    bool inStickReading_ = false;  // a command of the pad is being carried out (a dialog may be open)
    std::optional<std::int32_t> tapped_;

    QString startupStage_;
    QString dialogFile_;    // where the open-file dialog opens: the file last chosen in it
    QString version_ = QStringLiteral("3");
    Surface* canvas_ = nullptr;  // where the title and the session draw
    bool centred_ = false;
    bool fullScreen_ = false;
    QPoint windowedPosition_;  // where the window stood before full screen, to stand there again
    QAction* leaveFullScreenAction_ = nullptr;  // Esc, only while in full screen
    QShortcut *stopShowingKey_ = nullptr, *showFasterKey_ = nullptr;  // only while a recorded game is shown
    QShortcut *goOnKey_ = nullptr, *goOnKeypadKey_ = nullptr;  // Enter: on the title and at a game's end
    std::unique_ptr<StageOrder> stageOrder_;
    std::string keptGamePath_;
    std::optional<KeptGame> keptGame_;  // offered on the title until a game starts
    std::string titledStage_;  // the stage the window's title names
    std::optional<SharedStage> pasted_;         // the stage of the code pasted last
    std::optional<std::int32_t> theirScore_;    // what its route scored, played by the rules
    QString listedFolder_;  // the folder the stage list showed last, as the player opened it; empty: the player's stages

    std::unique_ptr<BackSurface> surface_;
    std::unique_ptr<HeldBackSurface> heldScreen_;
    std::unique_ptr<WaveList> sounds_;
    std::unique_ptr<Joystick> joystick_;
    std::unique_ptr<JoystickSwitches> switches_;
    SoundPlayer* cueSounds_ = nullptr;
    EffectPlayer* cueEffects_ = nullptr;
    SurfaceWidget* screen_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    AboutBox* aboutBox_ = nullptr;
    ReadmeWindow* readmeWindow_ = nullptr;
    std::unique_ptr<SettingsController> settings_;
    QPointer<EditorWindow> editor_;
    std::unique_ptr<AdvisorSearches> searches_;
    std::unique_ptr<BestScoreKeeper> keeper_;  // writes what it was given before it goes
    std::unique_ptr<PlaySession> session_;  // after what it draws on and asks, so it goes first
};

}  // namespace slidora
