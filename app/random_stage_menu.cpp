/*
 * Makes a random stage in the background and starts it as an unsaved game, then keeps it as a file
 * when asked. Both menu entries end in makeAndPlay(), which hands a job to the runner and holds
 * its ticket; ready() takes the answer and starts the stage. While the ticket is held, making() is
 * true and both entries are disabled. The asked_ fields describe the job being made and the made_
 * fields the last stage started, so making another stage doesn't change how the current one is
 * named when kept.
 */
#include "app/random_stage_menu.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>

#include <limits>

#include "app/main_window.h"
#include "platform/app_info.h"
#include "platform/message_box.h"
#include "stage/safe_file.h"
#include "stage/stage_file.h"
#include "ui/random_stage_dialog.h"

namespace slidora {

namespace {

QString difficultyName(Difficulty d) {
    switch (d) {
    case Difficulty::Easy: return RandomStageMenu::tr("やさしい");
    case Difficulty::Medium: return RandomStageMenu::tr("ふつう");
    case Difficulty::Hard: return RandomStageMenu::tr("むずかしい");
    case Difficulty::Expert: return RandomStageMenu::tr("達人");
    }
    return {};
}

QString sizeName(StageSize s) {
    switch (s) {
    case StageSize::Small: return RandomStageMenu::tr("小");
    case StageSize::Medium: return RandomStageMenu::tr("中");
    case StageSize::Large: return RandomStageMenu::tr("大");
    }
    return {};
}

// The date a Today's Stage seed stands for.
QDate dateOfSeed(std::uint64_t seed) {
    // The last two digits are the day, the two before them the month and the rest the year. A seed
    // that forms no real date gives an invalid QDate.
    return QDate(static_cast<int>(seed / 10000), static_cast<int>(seed / 100 % 100), static_cast<int>(seed % 100));
}

// The few names a folder full of kept stages of one seed could need before one is free.
constexpr int kMostNameTries = 1000;

}  // namespace

std::optional<QString> keepStageInPlayerFolder(const BoardArray& board, const QString& suggestedName, QString* error,
                                               const QString& folder) {
    const QDir dir(folder.isEmpty() ? MainWindow::stagesFolder() : folder);
    const QFileInfo suggested(suggestedName);
    // Only the last dot splits the name, so "a.b.ST2" becomes "a.b" and "ST2", and a number goes
    // in before the suffix. A name with no suffix gets ST2.
    const QString base = suggested.completeBaseName(), suffix = suggested.suffix().isEmpty() ? QStringLiteral("ST2") : suggested.suffix();
    const std::string content = randomStageFileContent(board);
    // The first try is the plain name, the second ends in "-2" and the last in "-1000".
    for (int n = 1; n <= kMostNameTries; ++n) {
        const QString name = n == 1 ? base + QLatin1Char('.') + suffix : QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix);
        const QString path = dir.filePath(name);
        std::string reason;
        bool taken = false;
        if (placeNewFile(QFile::encodeName(path).toStdString(), content, &reason, &taken)) return path;
        // Only a taken name moves on to the next number. Any other failure ends the search at once
        // and reports its reason.
        if (taken) continue;
        if (error) *error = RandomStageMenu::tr("ステージを保存できませんでした: %1\n%2").arg(path, QString::fromStdString(reason));
        return std::nullopt;
    }
    if (error) *error = RandomStageMenu::tr("ステージを保存できませんでした: %1 の名前はどれも使われています").arg(dir.filePath(base));
    return std::nullopt;
}

RandomStageMenu::RandomStageMenu(MainWindow* window, QMenu* menu) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("randomStageMenu"));
    newAction = menu->addAction(tr("ランダムステージ…"));
    connect(newAction, &QAction::triggered, this, &RandomStageMenu::chooseRandomStage);
    todayAction = menu->addAction(tr("今日のステージ"));
    connect(todayAction, &QAction::triggered, this, &RandomStageMenu::playToday);
    // Keeping is the Game menu's one "ステージを保存(&W)", which hands a made stage to this action.
    keepAction = new QAction(this);
    connect(keepAction, &QAction::triggered, this, &RandomStageMenu::keepStage);
    // The menu's answers are looked at as it opens: neither item has a key of its own.
    connect(menu, &QMenu::aboutToShow, this, &RandomStageMenu::updateActions);
    updateActions();
}

// The job's answer calls back into this object, so the ticket is let go before the members are
// destroyed.
RandomStageMenu::~RandomStageMenu() { ticket_.reset(); }

bool RandomStageMenu::madeStageOnScreen() const {
    // made_ stays set after the player moves on to another stage, so the session is asked as well.
    // An empty path means the stage has no file, and the board comparison tells it from other
    // unsaved stages, such as a pasted one.
    return made_ && window_->session().stagePath().empty() && window_->state().StageBoard == made_->board &&
           window_->phase() != PlayPhase::Title;
}

void RandomStageMenu::updateActions() {
    const bool canStart = window_->session().can(PlayCommand::StartStage) && !making();
    newAction->setEnabled(canStart);
    todayAction->setEnabled(canStart);
    keepAction->setEnabled(madeStageOnScreen());
}

void RandomStageMenu::chooseRandomStage() {
    window_->session().stopShowing();
    RandomStageDialog dialog(freshRandomSeed(), window_);
    // Only difficulty and size come back from the last choice; the seed is fresh each time the
    // dialog opens.
    if (lastChoice_) dialog.choose(lastChoice_->difficulty, lastChoice_->size);
    if (dialog.exec() != QDialog::Accepted) return;
    const auto request = dialog.request();
    if (!request) return;
    // Remembered once the dialog is accepted, even if the making is cancelled or fails later.
    lastChoice_ = request;
    makeAndPlay(*request);
}

void RandomStageMenu::playToday() {
    window_->session().stopShowing();
    const QDate today = QDate::currentDate();
    makeAndPlay(todaysStageRequest(today.year(), today.month(), today.day()), true);
}

void RandomStageMenu::makeAndPlay(const RandomStageRequest& request, bool today) {
    // A second request during a making is dropped, so asked_ and askedToday_ keep describing the
    // job that will answer.
    if (making()) return;
    asked_ = request;
    askedToday_ = today;
    // Each job gets its own counter, shared with its lambda. A cancelled job that is still winding
    // down then can't write into the count of the next one.
    tried_ = std::make_shared<std::atomic<int>>(0);
    SearchRunner::Request job;
    job.key = "random-stage";
    job.answerTo = this;
    // The job captures copies and not this, so it touches no member while it runs. It stops
    // through the callback, which returns false once a stop is requested.
    job.job = [request, tried = tried_](std::stop_token stop) -> std::any {
        return generateRandomStage(request, [&](int n) {
            tried->store(n);
            return !stop.stop_requested();
        });
    };
    // The cast must name exactly the type the job returned, or any_cast throws.
    job.done = [this](const std::any& answer) { ready(std::any_cast<std::optional<RandomStage>>(answer)); };
    ticket_ = runner_.request(std::move(job));

    // Easy and medium are ready before the dialog would show; the harder bands show how far they are.
    progress_ = new QProgressDialog(tr("ステージを作っています…"), tr("キャンセル"), 0, 0, window_);
    progress_->setWindowTitle(tr("ランダムステージ"));
    progress_->setWindowModality(Qt::WindowModal);
    // Shown by a timer of our own: a busy dialog has no value steps to show itself by.
    progress_->setMinimumDuration(std::numeric_limits<int>::max());
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    // The dialog is the timer's context object, so a making that ends before the delay deletes the
    // dialog and the pending show goes with it.
    QTimer::singleShot(progressDelayMs_, progress_, &QProgressDialog::show);
    connect(progress_, &QProgressDialog::canceled, this, &RandomStageMenu::cancel);
    connect(progress_, &QDialog::rejected, this, &RandomStageMenu::cancel);  // Esc
    progressTimer_ = new QTimer(this);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        // The counter starts at 0, so the label reads candidate 1 until the generator reports a
        // higher number.
        if (progress_ && tried_) progress_->setLabelText(tr("ステージを作っています… 候補 %1").arg(tried_->load() + 1));
    });
    progressTimer_->start(100);
    updateActions();
}

// Can be called again without harm, since each pointer is tested and then cleared. The dialog goes
// through deleteLater() because this may be running inside one of its own signals. The ticket is
// dropped before updateActions(), which reads making().
void RandomStageMenu::cancel() {
    ticket_.reset();  // the job is asked to stop, and its answer goes nowhere
    if (progressTimer_) progressTimer_->deleteLater();
    progressTimer_ = nullptr;
    if (progress_) progress_->deleteLater();
    progress_ = nullptr;
    updateActions();
}

void RandomStageMenu::ready(const std::optional<RandomStage>& stage) {
    // Clears the ticket and the progress dialog first, so they are gone before a message box opens
    // or the stage starts.
    cancel();
    if (!stage) {
        showError(window_, tr("このシードではステージを作れませんでした。別のシードを試してください。"));
        return;
    }
    // Asked again because the session may have changed since the making began.
    if (!window_->session().can(PlayCommand::StartStage)) {
        showMessage(window_, tr("ゲームが動いている間はランダムステージを始められません"));
        return;
    }
    // The board goes through the same file text that keeping writes, so the stage played is the
    // one a kept file would hold.
    const auto data = parseStage(randomStageFileContent(stage->board));
    if (!data) return;  // the generator's boards always read back; nothing to play otherwise
    // Set only when the stage is about to start. A failed or refused making leaves the previous
    // made stage as it was, still ready to be kept.
    made_ = stage;
    madeRequest_ = asked_;
    madeToday_ = askedToday_;
    PlayNotes notes;
    const QString what = madeToday_ ? tr("今日のステージ %1").arg(dateOfSeed(asked_.seed).toString(Qt::ISODate))
                                    : tr("%1・%2 #%3").arg(difficultyName(asked_.difficulty), sizeName(asked_.size)).arg(asked_.seed);
    notes.lines = {what.toStdString(), ("目標 / Target: " + std::to_string(stage->bestScore))};
    window_->show();
    window_->session().startUnsaved(*data, stage->bestScore, notes);
    window_->setWindowTitle(QStringLiteral("The Slidora ver.") + QLatin1String(kVersion) + QStringLiteral(" — ") + what);
    updateActions();
}

void RandomStageMenu::keepStage() {
    if (!madeStageOnScreen()) return;
    // Means something only for a Today's Stage; for other seeds the date goes unused.
    const QDate date = dateOfSeed(madeRequest_.seed);
    const std::string name = madeToday_ ? todaysStageFileName(date.year(), date.month(), date.day())
                                        : randomStageFileName(madeRequest_);
    QString error;
    const auto path = keepStageInPlayerFolder(made_->board, QString::fromStdString(name), &error, keepFolder_);
    if (!path) {
        showError(window_, error);
        return;
    }
    // Changed only on success, so it holds the last path that was really written.
    keptPath_ = *path;
    showMessage(window_, tr("ステージを保存しました: %1").arg(QDir::toNativeSeparators(*path)));
}

}  // namespace slidora
