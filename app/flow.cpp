// The window's side of the game flow: choosing stages, the messages the session asks for, the menus
// and the devices following the session, and the cues played through the window's players.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QShortcut>

#include "platform/app_info.h"
#include "platform/language.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "app/main_window.h"
#include "platform/back_surface.h"
#include "platform/joystick.h"
#include "platform/message_box.h"
#include "platform/user_paths.h"
#include "ui/settings.h"
#include "ui/stage_catalog.h"
#include "ui/stage_list_window.h"
#include "view/cues.h"
#include "view/play_notes.h"

namespace slidora {

namespace {

QString chooseStageText() { return MainWindow::tr("プレイしたいＳＴＧファイルを選択してください"); }

// How often a chosen joystick is read while a direction is awaited; and, while none is plugged in,
// how often to look for one.
constexpr int kStickReadMs = 10;
constexpr int kStickLookMs = 1000;

QString titleOf(const StageRow& row) {
    return installedLanguage() == Language::English && !row.titleEn.isEmpty() ? row.titleEn : row.titleJa;
}

// What a game on a stage starts with: the rule it brings, the best possible, its title.
StageIntro stageIntroOf(const QString& path) {
    StageIntro intro;
    const auto entry = indexEntryOf(path);
    if (entry) {
        intro.startNotes = teachingNotes(*entry, installedLanguage());
        intro.title = installedLanguage() == Language::English && !entry->titleEn.empty() ? entry->titleEn : entry->titleJa;
    }
    intro.provenBest = knownProvenBest(path, *playerProvenBestCache());
    return intro;
}

class FolderStageOrder final : public StageOrder {
public:
    std::vector<std::string> stagesBeside(const std::string& path) override {
        std::vector<std::string> stages;
        for (const StageRow& row : scanStageFolder(QFileInfo(QString::fromStdString(path)).absolutePath()))
            if (row.readable) stages.push_back(row.path.toStdString());
        return stages;
    }
    StageIntro introOf(const std::string& path) override { return stageIntroOf(QString::fromStdString(path)); }
};

// The key of the board a stage file holds now; empty when it does not read.
std::string boardKeyOf(const std::string& path) {
    std::string error;
    const auto stage = readStageFile(path, &error);
    return stage ? boardKey(stage->cells) : std::string();
}

}  // namespace

std::unique_ptr<StageOrder> makeFolderStageOrder() { return std::make_unique<FolderStageOrder>(); }

bool keptGameStillFits(const KeptGame& kept) { return boardKeyOf(kept.stagePath) == kept.boardKey; }

void MainWindow::startGame() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), dialogFile_, stageFileFilter(), nullptr,
                                                      QFileDialog::ReadOnly);
    if (file.isEmpty()) {
        showMessage(this, chooseStageText());
        return;
    }
    // A shipped stage found by browsing is played as the player's copy, as from the command line:
    // its best score never goes into the installed set.
    const QString shipped = shippedFiles().stages;
    startStage(stageToPlay(file, shipped, playerStagesFolder(shipped)));
}

// The stage list chooses the file instead of the dialog; the rest is GameStart.
// The folder listed last, the player's stages at first.
void MainWindow::chooseFromStageList() { showStageList(listedFolder_); }

void MainWindow::startStage(const QString& path) {
    dialogFile_ = path;
    std::string error;
    const StageIntro intro = stageIntroOf(path);  // the rule the stage brings, said as each game on it starts
    if (!session_->startStage(path.toStdString(), intro.provenBest, &error, intro.startNotes)) {
        // The one message of GameStart, with the reason underneath for the stage's author. The game
        // on screen stays as it was.
        QMessageBox box(QMessageBox::Information, kApplicationTitle, chooseStageText(), QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(error));
        box.exec();
    }
}

void MainWindow::goOn() {
    if (session_->can(PlayCommand::NextStage)) {
        session_->stopShowing();
        nextStage();
    } else if (session_->phase() == Phase::Title && session_->can(PlayCommand::StartStage)) {
        if (keptGame_)
            continueKeptGame();
        else
            chooseFromStageList();
    }
}

void MainWindow::continueKeptGame() {
    if (!keptGame_ || !session_->can(PlayCommand::StartStage)) return;
    const KeptGame kept = *keptGame_;
    const QString path = QString::fromStdString(kept.stagePath);
    std::string error;
    if (session_->resumeStage(kept.stagePath, kept.boardKey, kept.route, stageIntroOf(path), &error)) {
        dialogFile_ = path;
        keptGame_.reset();
        sessionChanged();
        return;
    }
    // The stage changed (or went) since: the kept game is no game on it any more.
    keptGame_.reset();
    sessionChanged();
    showMessage(this, tr("前回の続きは、ステージが変わったため再開できません。"));
    if (session_->phase() == Phase::Title) drawTitleScreen();
}

void MainWindow::keepUnfinishedGame() {
    std::string error;
    bool kept = true;
    if (session_->gameToKeep()) {
        const std::string key = boardKeyOf(session_->stagePath());
        kept = !key.empty() && writeKeptGame(keptGamePath_, {session_->stagePath(), key, session_->route()}, &error);
    } else if (!keptGame_) {
        kept = forgetKeptGame(keptGamePath_, &error);  // one not offered any more is played or gone
    }
    if (!kept && !error.empty()) std::fprintf(stderr, "The Slidora: %s\n", error.c_str());
}

// The set is played through: the stage list of the folder it was played from opens with the
// summary of the whole set over it (a stage started by file, not from a list, names its folder).
void MainWindow::setEnded() {
    QString folder = listedFolder_;
    if (folder.isEmpty()) {
        const QString played = QFileInfo(QString::fromStdString(session_->stagePath())).absolutePath();
        if (QFileInfo(played) != QFileInfo(stagesFolder())) folder = played;
    }
    showStageList(folder, {}, /*afterSet=*/true);
}

void MainWindow::drawTitleScreen() {
    if (!drawTitle(*canvas_, version_.toStdString())) return;
    TitleNotes notes;
    std::vector<StageRow> rows;
    if (keptGame_) {
        notes.keptGame = true;
        notes.keptSlides = keptGame_->route.size();
        const auto stages = stageOrder_->stagesBeside(keptGame_->stagePath);
        if (const auto place = placeOf(stages, keptGame_->stagePath)) notes.keptStage = static_cast<int>(*place) + 1;
    }
    int number = 0;
    for (const StageRow& row : scanStageFolder(stagesFolder())) {
        if (!row.readable) continue;
        ++number;
        if (row.playerBest != -1) continue;
        notes.nextStage = number;
        notes.nextTitle = titleOf(row).toStdString();
        break;
    }
    drawTitleNotes(*canvas_, notes);
    canvas_->present();
}

// The window's title names the stage under way: its number in the list, and its title.
void MainWindow::followStage() {
    const std::string& path = session_->stagePath();
    if (path == titledStage_) return;
    titledStage_ = path;
    QString title = QStringLiteral("The Slidora ver.") + QLatin1String(kVersion);
    if (!path.empty()) {
        const StageIntro intro = stageIntroOf(QString::fromStdString(path));
        const QString name = intro.title.empty() ? QFileInfo(QString::fromStdString(path)).completeBaseName()
                                                 : QString::fromStdString(intro.title);
        title += session_->stageNumber() > 0 ? tr(" — ステージ %1「%2」").arg(session_->stageNumber()).arg(name)
                                             : QStringLiteral(" — ") + name;
    }
    setWindowTitle(title);
}

void MainWindow::playUnsaved(const StageData& stage) {
    if (!session_->can(PlayCommand::StartStage)) {
        // A game moving on screen is not broken off; the editor's stage waits for a quiet moment.
        showMessage(this, tr("ゲームが動いている間はテストプレイを始められません"));
        return;
    }
    show();  // the game window may have been closed while the editor stayed
    raise();
    activateWindow();
    session_->startUnsaved(stage);
}

void MainWindow::tell(const PlayMessage& message) {
    switch (message.kind) {
    case PlayMessage::Kind::ReadFailed: showError(this, QString::fromStdString(message.text)); return;
    case PlayMessage::Kind::WriteFailed: showErrorWithoutWaiting(this, QString::fromStdString(message.text)); return;
    case PlayMessage::Kind::SolutionNeverEnds:
        showErrorWithoutWaiting(this, tr("このステージはどう滑っても終わりません。"));
        return;
    case PlayMessage::Kind::SolutionUnsettled: showErrorWithoutWaiting(this, tr("模範解答を求めきれませんでした。")); return;
    }
}

// The one place the window follows the session: menus, keys, the frame timer and the joystick.
void MainWindow::sessionChanged() {
    const PlaySession& play = *session_;
    gameStartAction->setEnabled(play.can(PlayCommand::StartStage));
    stageListAction->setEnabled(play.can(PlayCommand::StartStage));
    followFolderItems();
    retryAction->setEnabled(play.can(PlayCommand::Retry));
    nextStageAction->setEnabled(play.can(PlayCommand::NextStage));
    keptGameAction->setEnabled(keptGame_.has_value() && play.can(PlayCommand::StartStage));
    keptGameAction->setVisible(keptGame_.has_value());
    // A game started otherwise leaves the kept one behind, as a new game would.
    if (play.phase() != Phase::Title) keptGame_.reset();
    // Enter on the title and at a game's end; elsewhere it stays free for the dialogs.
    const bool goOn = play.can(PlayCommand::NextStage) || play.phase() == Phase::Title;
    goOnKey_->setEnabled(goOn);
    goOnKeypadKey_->setEnabled(goOn);
    followStage();
    pauseAction->setEnabled(play.can(PlayCommand::Pause));
    continueAction->setEnabled(play.can(PlayCommand::Continue));
    undoAction->setEnabled(play.can(PlayCommand::Undo));
    redoAction->setEnabled(play.can(PlayCommand::Redo));
    hintAction->setEnabled(play.can(PlayCommand::Hint));
    replayAction->setEnabled(play.can(PlayCommand::ShowBestGame));
    solutionAction->setEnabled(play.can(PlayCommand::ShowSolution));
    followStageCodeItems();
    // Esc ends a recorded game first; full screen is left by the next one.
    stopShowingKey_->setEnabled(play.can(PlayCommand::StopShowing));
    showFasterKey_->setEnabled(play.can(PlayCommand::StopShowing));
    if (leaveFullScreenAction_) leaveFullScreenAction_->setEnabled(fullScreen_ && !play.can(PlayCommand::StopShowing));
    if (play.animating())
        frameTimer_->start();
    else
        frameTimer_->stop();
    updateJoystickReading();
}

void MainWindow::updateJoystickReading() {
    // Read on every screen, paused too: the pad's buttons start, continue and undo.
    const bool wanted = settings_->choices().JoystickChoice == 1 && joystick_->joystickEnabled() && isActiveWindow();
    if (!wanted) {
        stickTimer_.stop();
        return;
    }
    if (!stickTimer_.isActive()) joystick_->update();  // a pad there already is read at its pace at once
    const int interval = joystick_->attached() ? kStickReadMs : kStickLookMs;
    if (!stickTimer_.isActive() || stickTimer_.interval() != interval) stickTimer_.start(interval);
}

void MainWindow::playCue(Cue cue) { slidora::playCue(cue, settings_->choices(), *cueSounds_, *cueEffects_); }

}  // namespace slidora
