#pragma once

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "core/game.h"
#include "platform/advisor.h"
#include "session/best_score_keeper.h"
#include "session/play_session.h"
#include "solver/solver.h"
#include "stage/stage_edit.h"
#include "platform/clock.h"
#include "editor/background_solver.h"
#include "view/timeline_player.h"

class QAction;
class QButtonGroup;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace slidora {

class BackSurface;
class EditorBoard;

// What a search says about a stage, as the editor shows it: clearable or not, the best scores, the
// best route's moves and tiles, the positions searched.
QString solverSummary(const SolveReport& report);
QString solverProgressText(const SolveProgress& progress);

// "ステージエディタ": a stage drawn with the game's tiles, checked as it is drawn, and searched in
// the background for whether it can be cleared and its best score.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* parent = nullptr, BackgroundSolver::Limits limits = {});
    ~EditorWindow() override;

    // Opens a stage file (asking first about unsaved changes); false when it was not opened.
    bool openFile(const QString& path);
    // The stage is played in the game window, unsaved; set by whoever made the editor.
    std::function<void(const StageData&)> onTestPlay;
    // Where Open and Save As start while the stage has no file of its own: the player's stages.
    QString stagesFolder;

    const StageEdit& edit() const { return edit_; }
    const QString& filePath() const { return path_; }
    EditorBoard* board() const { return board_; }
    // Zooms the board: `chosen` (the player's zoom setting; 0 for automatic) when the whole window
    // fits its screen at it, else the largest that fits. Moved to another screen, the window zooms
    // for that one.
    void fitZoom(int chosen);
    BackgroundSolver& solver() { return solver_; }
    const std::optional<SolveReport>& report() const { return report_; }
    bool replaying() const;

    // Keeps unsaved changes when the program is ended from outside (a signal, a logout): the board
    // goes to NAME.ST2.unsaved beside its stage, never over a file that is not such a copy; a new
    // stage, or one whose folder takes no copy, goes to a new stage file in recoveryFolder. The
    // file written; empty when there was nothing to keep, or with reason set when it failed.
    QString keepUnsavedChanges(QString* reason = nullptr);
    QString recoveryFolder;
    static QString keptCopyOf(const QString& stage) { return stage + QStringLiteral(".unsaved"); }

    // The commands, for the menu and for tests.
    void newStage();
    void open();
    bool save();
    bool saveAs();
    void undo();
    void redo();
    void testPlay();
    void playSolution();
    void pickTile(std::int32_t code);
    // Stage codes (editor/editor_stage_code.cpp): the board into the clipboard as a code (which comes
    // back), and a code's board opened as a new, unsaved stage (false when refused or not opened).
    QString copyStageCode();
    bool pasteStageCodeText(const QString& text);
    QAction *copyStageCodeAction = nullptr, *pasteStageCodeAction = nullptr;

    QAction *newAction = nullptr, *openAction = nullptr, *saveAction = nullptr, *saveAsAction = nullptr,
            *closeAction = nullptr, *undoAction = nullptr, *redoAction = nullptr, *testPlayAction = nullptr,
            *solutionAction = nullptr;
    QListWidget* checkList = nullptr;
    QLabel* solverLabel = nullptr;
    QPushButton *solutionButton = nullptr, *testPlayButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A stage file dropped on the window opens as Open does (editor_drop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenu();
    void buildStageCodeItems(QMenu* file);
    QWidget* buildPalette();
    QWidget* buildSide();
    // Unsaved changes: asks whether to save them; false when the player chose to stay.
    bool changesSettled();
    // Opens a stage file once the unsaved changes are settled.
    bool openSettled(const QString& path);
    bool saveTo(const QString& path);
    // Offers the kept copy of unsaved changes to the stage just opened, if there is one.
    void offerKeptCopy();
    void stageChanged();  // after every edit: caption, check, a new search
    void updateCaption();
    void updateCheck();
    void updateCommands();
    void startSearch();
    void searchProgressed(const SolveProgress& progress);
    void searchFinished(const SolveReport& report);
    void stopReplay();
    void replayChanged();

    StageEdit edit_;
    QString path_;
    bool tookKeptCopy_ = false;  // the board holds the kept copy beside path_: saved, the copy goes
    EditorBoard* board_ = nullptr;
    int chosenZoom_ = 0;
    bool centredHere_ = false;  // placed by fitZoom, not by whoever made the window
    bool followsScreen_ = false;
    QButtonGroup* palette_ = nullptr;
    BackgroundSolver solver_;
    QTimer searchDelay_;
    std::optional<SolveReport> report_;

    // The solution replay: the play session's shown game, on a surface of its own. It writes
    // nothing (the stage under edit has no file) and asks no question while it shows the route.
    std::unique_ptr<BackSurface> replaySurface_;
    SteadyClock clock_;
    AdvisorSearches replaySearches_;
    KeeperNow replayKeeper_;
    std::optional<PlaySession> replay_;
    QTimer replayTimer_;
    QTimer replayEnd_;
};

}  // namespace slidora
