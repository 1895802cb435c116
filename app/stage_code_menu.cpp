// Stage codes in the game window: a stage copied as a short text, a pasted one played at once as a
// test play (nothing written), and kept in the player's stages folder on request.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>

#include "app/main_window.h"
#include "platform/app_info.h"
#include "platform/message_box.h"
#include "stage/best_score.h"
#include "stage/play_moves.h"
#include "stage/replay.h"
#include "app/random_stage_menu.h"
#include "stage/stage_code.h"

namespace slidora {

void MainWindow::buildStageCodeItems(QMenu* game) {
    game->addSeparator();
    copyStageCodeAction = game->addAction(tr("ステージコードをコピー(&K)"));
    connect(copyStageCodeAction, &QAction::triggered, this, [this] { copyStageCode(); });
    pasteStageCodeAction = game->addAction(tr("ステージコードを貼り付け(&V)"));
    connect(pasteStageCodeAction, &QAction::triggered, this, [this] { pasteStageCode(); });
    keepPastedStageAction = game->addAction(tr("ステージを保存(&W)"));
    // One command keeps whichever stage on screen has no file yet: a made one or a pasted one.
    connect(keepPastedStageAction, &QAction::triggered, this, [this] {
        if (randomStages_ && randomStages_->canKeep())
            randomStages_->keepAction->trigger();
        else
            keepPastedStage();
    });
}

bool MainWindow::playingPastedStage() const {
    return pasted_ && session_->phase() != Phase::Title && session_->stagePath().empty() &&
           session_->game().stage().cells == pasted_->stage.cells;
}

void MainWindow::followStageCodeItems() {
    copyStageCodeAction->setEnabled(session_->phase() != Phase::Title);
    pasteStageCodeAction->setEnabled(session_->can(PlayCommand::StartStage));
    keepPastedStageAction->setEnabled(playingPastedStage() || (randomStages_ && randomStages_->canKeep()));
}

QString MainWindow::copyStageCode() {
    if (session_->phase() == Phase::Title) return {};
    const StageData& stage = session_->game().stage();
    // The route that says most: the player's finished game, else the stage's best, else the one pasted.
    std::string route;
    QString which = tr("盤だけ");
    if (session_->phase() == Phase::Ended && !session_->showingGame() && !session_->route().empty()) {
        route = session_->route();
        which = tr("あなたのルート付き（スコア %1）").arg(session_->game().settlement().score);
    } else if (!session_->stagePath().empty()) {
        std::string error;
        if (const auto replay = readReplayFile(replayPathOf(session_->stagePath()), &error)) {
            route = replay->moves;
            which = tr("ベストスコアのルート付き（スコア %1）").arg(replay->score);
        }
    } else if (playingPastedStage() && !pasted_->route.empty()) {
        route = pasted_->route;
        which = tr("相手のルート付き");
    }
    const QString code = QString::fromStdString(encodeStageCode(stage, route));
    QGuiApplication::clipboard()->setText(code);
    showMessage(this, tr("ステージコードをコピーしました（%1）:\n%2").arg(which, code));
    return code;
}

void MainWindow::pasteStageCode() { pasteStageCodeText(QGuiApplication::clipboard()->text()); }

bool MainWindow::pasteStageCodeText(const QString& text) {
    if (!session_->can(PlayCommand::StartStage)) return false;
    std::string error;
    const std::optional<SharedStage> shared = decodeStageCode(text.toStdString(), &error);
    if (!shared) {
        showError(this, QString::fromStdString(error));
        return false;
    }
    // The route the code brings is played by the rules here, so the score shown is the one it makes.
    PlayNotes notes;
    theirScore_.reset();
    if (!shared->route.empty()) {
        const PlayReport played = playMovesOn(shared->stage, shared->route);
        theirScore_ = played.score;
        notes.lines.push_back(played.score ? tr("相手のスコア: %1").arg(*played.score).toStdString()
                                           : tr("相手のルートではゲームが終わりません").toStdString());
    }
    pasted_ = shared;
    show();
    raise();
    activateWindow();
    session_->startUnsaved(shared->stage, std::nullopt, notes);
    QString title = QStringLiteral("The Slidora ver.") + QLatin1String(kVersion) + QStringLiteral(" — ") +
                    QString::fromStdString(keptStageFileName(shared->stage).substr(0, 13));
    if (theirScore_) title += tr("（相手のスコア %1）").arg(*theirScore_);
    setWindowTitle(title);
    return true;
}

QString MainWindow::keepPastedStage() {
    if (!playingPastedStage()) return {};
    const KeptStage kept = keepCodedStage(
        QFile::encodeName(keptStagesFolder.isEmpty() ? stagesFolder() : keptStagesFolder).toStdString(), pasted_->stage);
    if (!kept.ok) {
        showError(this, QString::fromStdString(kept.message));
        return {};
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(kept.path));
    // A game already finished on it is the kept stage's first best score, with its route.
    const Game& played = session_->game();
    if (session_->phase() == Phase::Ended && !session_->showingGame() && played.settlement().done) {
        std::string error;
        if (const std::optional<StageData> loaded = readStageFile(kept.path, &error)) {
            BestScoreWrite write;
            write.stagePath = kept.path;
            write.stage = *loaded;
            write.score = played.settlement().score;
            write.route = session_->route();
            write.hinted = session_->screenMemo().HintUsed != 0;
            const BestScoreKept written = BestScoreFiles().keep(write);
            if (!written.message.empty()) showError(this, QString::fromStdString(written.message));
        } else {
            showError(this, QString::fromStdString(error));
        }
    }
    showMessage(this, kept.keptBefore ? tr("このステージは保存済みです:\n%1").arg(path)
                                      : tr("ステージを保存しました:\n%1").arg(path));
    // From now on it is a stage as any other: its best scores and replays are kept with it.
    if (session_->can(PlayCommand::StartStage)) startStage(path);
    return path;
}

}  // namespace slidora
