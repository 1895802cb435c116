#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include "generate/random_stage.h"
#include "platform/search_runner.h"

class QAction;
class QMenu;
class QProgressDialog;
class QTimer;

namespace slidora {

class MainWindow;

// Writes a new stage file into folder (the player's stages folder when empty) as suggestedName,
// or NAME-2.ST2, NAME-3.ST2, ... when that name is taken: never over a file, through the safe
// writer. The path written, or nullopt with the reason for the player.
std::optional<QString> keepStageInPlayerFolder(const BoardArray& board, const QString& suggestedName, QString* error,
                                               const QString& folder = {});

// The Game menu's made stages: "ランダムステージ…", "今日のステージ", and keeping one. The stage is
// made on a runner of its own, with progress and Cancel when it takes a while, and is then played
// at once as it is, writing nothing, with its proven best as the target.
class RandomStageMenu : public QObject {
    Q_OBJECT
public:
    RandomStageMenu(MainWindow* window, QMenu* menu);
    ~RandomStageMenu() override;

    QAction *newAction = nullptr, *todayAction = nullptr, *keepAction = nullptr;

    void chooseRandomStage();  // the dialog, then the stage it asks for
    void playToday();          // today's date as the seed, at medium
    // Makes the stage in the background and starts it when ready. today: named and titled as
    // Today's Stage of that date (YYYYMMDD in the seed).
    void makeAndPlay(const RandomStageRequest& request, bool today = false);
    void cancel();             // the stage being made is not wanted any more
    void keepStage();          // the made stage on screen into the player's stages folder
    bool making() const { return ticket_ != nullptr; }
    bool canKeep() const { return madeStageOnScreen(); }  // the made stage is the one on screen
    // The made stage the window plays, while it is the one on screen.
    const std::optional<RandomStage>& madeStage() const { return made_; }
    QString keptPath() const { return keptPath_; }
    // Where keepStage writes; the player's stages folder unless a test says otherwise.
    void keepInto(const QString& folder) { keepFolder_ = folder; }
    // How long a stage is made before its progress shows (half a second unless a test says otherwise).
    void showProgressAfter(int ms) { progressDelayMs_ = ms; }

private:
    void updateActions();
    void ready(const std::optional<RandomStage>& stage);
    bool madeStageOnScreen() const;

    MainWindow* window_;
    SearchRunner runner_{1};
    SearchRunner::Ticket ticket_;
    std::shared_ptr<std::atomic<int>> tried_;
    QProgressDialog* progress_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    RandomStageRequest asked_;
    bool askedToday_ = false;
    std::optional<RandomStageRequest> lastChoice_;
    std::optional<RandomStage> made_;
    RandomStageRequest madeRequest_;
    bool madeToday_ = false;
    QString keepFolder_, keptPath_;
    int progressDelayMs_ = 500;
};

}  // namespace slidora
