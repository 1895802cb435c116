#include "editor/editor_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

#include "stage/play_moves.h"
#include "stage/safe_file.h"
#include "stage/stage_check.h"
#include "stage/stage_file.h"
#include "stage/texts.h"
#include "platform/back_surface.h"
#include "platform/message_box.h"
#include "platform/picture_list.h"
#include "platform/whole_zoom.h"
#include "editor/editor_board.h"
#include "ui/stage_catalog.h"
#include "view/frames.h"

namespace slidora {

namespace {

// The palette's names of the ten tile codes.
const char* const kTileNames[10] = {
    QT_TRANSLATE_NOOP("slidora::EditorWindow", "スタート"), QT_TRANSLATE_NOOP("slidora::EditorWindow", "ストーブ"),
    QT_TRANSLATE_NOOP("slidora::EditorWindow", "点いたストーブ"), QT_TRANSLATE_NOOP("slidora::EditorWindow", "床"),
    QT_TRANSLATE_NOOP("slidora::EditorWindow", "雪だるま"), QT_TRANSLATE_NOOP("slidora::EditorWindow", "灯油"),
    QT_TRANSLATE_NOOP("slidora::EditorWindow", "バネ"), QT_TRANSLATE_NOOP("slidora::EditorWindow", "湯たんぽ"),
    QT_TRANSLATE_NOOP("slidora::EditorWindow", "着地点"), QT_TRANSLATE_NOOP("slidora::EditorWindow", "柱")};

// A short pause after an edit before a new search starts: a drag paints many cells in a row, and
// each would only cancel the search before it.
constexpr int kSearchDelayMs = 120;
constexpr int kReplayFrameMs = 8;   // the player paces the frames; this only looks often enough
constexpr int kReplayHoldMs = 1500;  // the last frame stays this long before the board returns

std::string encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A kept copy of unsaved changes is a stage as the game writes it; anything else at that name is
// someone else's file.
std::optional<StageData> readKeptCopy(const QString& path, bool* missing = nullptr) {
    std::string reason;
    ReadProblem problem = ReadProblem::None;
    const auto bytes = readRegularFile(encoded(path), kMaxStageFileBytes, &reason, &problem);
    if (missing) *missing = problem == ReadProblem::Missing;
    if (!bytes) return std::nullopt;
    auto stage = parseStage(*bytes);
    if (!stage || !stage->writeBackProblem.empty()) return std::nullopt;
    return stage;
}

QString number(std::uint64_t n) { return QLocale(QLocale::English).toString(static_cast<qulonglong>(n)); }

QString endText(const SolvedEnd& end) {
    return EditorWindow::tr("%1 (%2 手, %3 タイル)").arg(end.score).arg(end.moves.size()).arg(end.totalTiles);
}

std::unique_ptr<BackSurface> makeReplaySurface() {
    auto surface = std::make_unique<BackSurface>(gamePictures());
    surface->setReady(true);
    return surface;
}

}  // namespace

QString solverSummary(const SolveReport& r) {
    QStringList lines;
    const std::optional<bool> clearable = r.clearable();
    const bool bounded = r.stop == SolveStop::StateBound || r.stop == SolveStop::MemoryBound ||
                         r.stop == SolveStop::OutOfMemory;
    if (bounded) lines << EditorWindow::tr("上限に達しました");
    if (clearable == true)
        lines << EditorWindow::tr("クリア可能");
    else if (clearable == false)
        lines << EditorWindow::tr("クリア不可能");
    else
        lines << EditorWindow::tr("クリアできるかは不明です");
    // Short of a proof the scores are the best found so far.
    const bool proven = r.provenOptimal;
    if (r.bestSuccess) {
        lines << (proven ? EditorWindow::tr("最高クリアスコア: %1") : EditorWindow::tr("これまでの最高クリアスコア: %1")).arg(endText(*r.bestSuccess));
        lines << EditorWindow::tr("最善の手順: %1").arg(QString::fromStdString(r.bestSuccess->moves));
    }
    if (r.best) lines << (proven ? EditorWindow::tr("最高スコア: %1") : EditorWindow::tr("これまでの最高スコア: %1")).arg(endText(*r.best));
    if (!proven && r.successUpperBound) lines << EditorWindow::tr("クリアスコアは %1 以下").arg(*r.successUpperBound);
    if (proven && r.best) lines << EditorWindow::tr("(証明済み)");
    lines << EditorWindow::tr("探索した局面: %1").arg(number(r.states));
    return lines.join(QLatin1Char('\n'));
}

QString solverProgressText(const SolveProgress& p) {
    QString text = EditorWindow::tr("探索中… %1 局面").arg(number(p.states));
    if (p.best) text += EditorWindow::tr("\nこれまでの最高スコア: %1").arg(*p.best);
    return text;
}

EditorWindow::EditorWindow(QWidget* parent, BackgroundSolver::Limits limits)
    : QMainWindow(parent), solver_(limits), replaySurface_(makeReplaySurface()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setAcceptDrops(true);

    board_ = new EditorBoard(edit_, 1, this);
    board_->onEdited = [this] { stageChanged(); };

    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->addWidget(buildPalette(), 0, Qt::AlignTop);
    row->addWidget(board_, 0, Qt::AlignTop);
    row->addWidget(buildSide(), 1);
    setCentralWidget(centre);
    buildMenu();

    searchDelay_.setSingleShot(true);
    searchDelay_.setInterval(kSearchDelayMs);
    connect(&searchDelay_, &QTimer::timeout, this, &EditorWindow::startSearch);
    connect(&solver_, &BackgroundSolver::progressed, this, &EditorWindow::searchProgressed);
    connect(&solver_, &BackgroundSolver::finished, this, &EditorWindow::searchFinished);

    replaySurface_->setPresenter([this](const QImage& frame) {
        board_->showReplayFrame(frame.copy(0, 0, kBoardSize * kCellPixels, kBoardSize * kCellPixels));
    });
    replayTimer_.setTimerType(Qt::PreciseTimer);
    connect(&replayTimer_, &QTimer::timeout, this, [this] {
        if (replay_) replay_->advance(clock_.now());
    });
    replayEnd_.setSingleShot(true);
    connect(&replayEnd_, &QTimer::timeout, this, &EditorWindow::stopReplay);

    pickTile(tcPillar);
    stageChanged();
    fitZoom(0);
    board_->setFocus();
}

void EditorWindow::fitZoom(int chosen) {
    chosenZoom_ = chosen;
    // A window not placed yet opens on the screen the player works on, the game window's when
    // that is the active one, and is centred there below; left to the window manager, it may
    // hang off the bottom of the screen.
    const bool placed = isVisible() || (testAttribute(Qt::WA_Moved) && !centredHere_);
    if (const QWidget* active = QApplication::activeWindow(); !placed && active && active != this)
        setScreen(active->screen());
    const int before = board_->zoom();
    const QSize beforeSize = size();
    // The window at zoom n is what its layout makes of the board at n: the palette and the check
    // panel beside it, the board or the panel setting the height, the menu bar and frame around.
    // Asked without applying the layout, so that a shown window does not jump through the sizes.
    const auto sizeAt = [this](int n) {
        board_->setZoom(n);
        centralWidget()->layout()->invalidate();
        centralWidget()->updateGeometry();
        layout()->invalidate();
        return sizeHint().expandedTo(minimumSizeHint());
    };
    const QMargins frame = windowFrame(*this);
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int n = fittingZoom(*this, chosen, [&](int zoom) { return devicePixelsOf(*this, sizeAt(zoom) + frameSize); });
    const QSize fitted = sizeAt(n);
    layout()->activate();  // the window's least size, for the zoom it has now
    // A window the player made larger keeps its size while the zoom stays and the screen holds it.
    const QSize room = screen() ? screen()->availableGeometry().size() - frameSize : fitted;
    if (n != before || !isVisible() || beforeSize.width() > room.width() || beforeSize.height() > room.height())
        resize(fitted);
    else
        resize(beforeSize);
    if (!placed && screen()) {
        const QRect area = screen()->availableGeometry();
        const QSize outer = size() + frameSize;
        move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
             area.top() + std::max(0, (area.height() - outer.height()) / 2));
        centredHere_ = true;
    }
    keepOnScreen(*this);
}

void EditorWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Queued: the screen changes in the middle of a move, whose end would set the old size again.
    if (QWindow* window = windowHandle(); window && !std::exchange(followsScreen_, true))
        connect(window, &QWindow::screenChanged, this, [this] { fitZoom(chosenZoom_); }, Qt::QueuedConnection);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::buildMenu() {
    auto item = [this](QMenu* menu, const QString& caption, QKeySequence keys, auto command) {
        QAction* action = menu->addAction(caption);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("ファイル(&F)"));
    newAction = item(file, tr("新規(&N)"), QKeySequence::New, [this] { newStage(); });
    openAction = item(file, tr("開く(&O)..."), QKeySequence::Open, [this] { open(); });
    saveAction = item(file, tr("保存(&S)"), QKeySequence::Save, [this] { save(); });
    saveAsAction = item(file, tr("名前を付けて保存(&A)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                        [this] { saveAs(); });
    buildStageCodeItems(file);
    file->addSeparator();
    closeAction = item(file, tr("閉じる(&C)"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    QMenu* editMenu = menuBar()->addMenu(tr("編集(&E)"));
    undoAction = item(editMenu, tr("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); });
    redoAction = item(editMenu, tr("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); });
    QMenu* tryMenu = menuBar()->addMenu(tr("確認(&T)"));
    testPlayAction = item(tryMenu, tr("テストプレイ(&T)"), QKeySequence(Qt::Key_F5), [this] { testPlay(); });
    solutionAction = item(tryMenu, tr("模範解答を再生(&P)"), QKeySequence(Qt::Key_F6), [this] { playSolution(); });
    // Keys 0-9 pick a tile wherever the focus is.
    for (int code = 0; code < 10; ++code) {
        auto* pick = new QAction(this);
        pick->setShortcut(QKeySequence(Qt::Key_0 + code));
        connect(pick, &QAction::triggered, this, [this, code] { pickTile(code); });
        addAction(pick);
    }
}

QWidget* EditorWindow::buildPalette() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    palette_ = new QButtonGroup(box);
    for (int code = 0; code < 10; ++code) {
        auto* button = new QToolButton(box);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);  // the board keeps the keys
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(QIcon(QPixmap::fromImage(tilePicture(code))));
        button->setIconSize(QSize(kCellPixels, kCellPixels));
        button->setText(QStringLiteral("%1 %2").arg(code).arg(tr(kTileNames[code])));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        palette_->addButton(button, code);
        column->addWidget(button);
    }
    connect(palette_, &QButtonGroup::idClicked, this, [this](int code) { pickTile(code); });
    column->addStretch();
    return box;
}

QWidget* EditorWindow::buildSide() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(tr("チェック"), box));
    checkList = new QListWidget(box);
    checkList->setFocusPolicy(Qt::NoFocus);
    checkList->setWordWrap(true);
    checkList->setAlternatingRowColors(true);  // a long warning wraps; the colours tell one from the next
    checkList->setMinimumWidth(300);
    column->addWidget(checkList, 1);
    column->addWidget(new QLabel(tr("解析"), box));
    solverLabel = new QLabel(box);
    solverLabel->setWordWrap(true);
    solverLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    solverLabel->setMinimumHeight(solverLabel->fontMetrics().lineSpacing() * 7);
    solverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(solverLabel);
    solutionButton = new QPushButton(tr("模範解答を再生"), box);
    testPlayButton = new QPushButton(tr("テストプレイ"), box);
    for (QPushButton* button : {solutionButton, testPlayButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        column->addWidget(button);
    }
    connect(solutionButton, &QPushButton::clicked, this, &EditorWindow::playSolution);
    connect(testPlayButton, &QPushButton::clicked, this, &EditorWindow::testPlay);
    return box;
}

void EditorWindow::pickTile(std::int32_t code) {
    if (!isTileCode(code)) return;
    board_->setTile(code);
    if (QAbstractButton* button = palette_->button(code)) button->setChecked(true);
}

bool EditorWindow::replaying() const { return board_->replaying(); }

void EditorWindow::stageChanged() {
    stopReplay();
    report_.reset();
    updateCaption();
    updateCheck();
    solver_.cancel();
    solverLabel->setText(tr("探索中…"));
    searchDelay_.start();
    updateCommands();
    board_->update();
}

void EditorWindow::updateCaption() {
    const QString name = path_.isEmpty() ? tr("無題") : QFileInfo(path_).fileName();
    setWindowTitle(tr("%1[*] - ステージエディタ").arg(name));
    setWindowModified(edit_.modified());
}

void EditorWindow::updateCheck() {
    const StageCells cells = findStageCells(edit_.stage());
    std::vector<std::string> warnings;
    if (report_ && report_->clearable() == false && !cells.stoves.empty())
        warnings.push_back(gameText("Checks", "ゴールに届きません: このステージはどう遊んでもクリアできません"));
    for (std::string& w : stageWarnings(edit_.stage(), cells)) warnings.push_back(std::move(w));
    checkList->clear();
    for (const std::string& w : warnings) checkList->addItem(QString::fromStdString(w));
    if (warnings.empty()) checkList->addItem(tr("問題は見つかりません"));
}

void EditorWindow::updateCommands() {
    undoAction->setEnabled(edit_.canUndo());
    redoAction->setEnabled(edit_.canRedo());
    const bool route = report_ && (report_->bestSuccess || report_->best);
    solutionAction->setEnabled(route);
    solutionButton->setEnabled(route);
}

void EditorWindow::startSearch() { solver_.solve(edit_.startPosition()); }

void EditorWindow::searchProgressed(const SolveProgress& progress) { solverLabel->setText(solverProgressText(progress)); }

void EditorWindow::searchFinished(const SolveReport& report) {
    report_ = report;
    solverLabel->setText(solverSummary(report));
    updateCheck();
    updateCommands();
}

bool EditorWindow::changesSettled() {
    if (!edit_.modified()) return true;
    const QString name = path_.isEmpty() ? tr("無題") : QFileInfo(path_).fileName();
    const auto answer = QMessageBox::question(this, windowTitle(), tr("%1 への変更を保存しますか？").arg(name),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Discard) return true;
    if (answer == QMessageBox::Save) return save();
    return false;
}

void EditorWindow::newStage() {
    if (!changesSettled()) return;
    edit_.reset(StageEdit::newStage());
    path_.clear();
    stageChanged();
}

void EditorWindow::open() {
    if (!changesSettled()) return;
    const QString start = path_.isEmpty() ? stagesFolder : QFileInfo(path_).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, QString(), start, stageFileFilter());
    if (!file.isEmpty()) openSettled(file);  // asked once already
}

bool EditorWindow::openFile(const QString& path) { return changesSettled() && openSettled(path); }

bool EditorWindow::openSettled(const QString& path) {
    std::string error;
    auto stage = readStageFile(path.toStdString(), &error);
    if (!stage) {
        showError(this, QString::fromStdString(error));
        return false;
    }
    edit_.reset(std::move(*stage));
    path_ = QFileInfo(path).absoluteFilePath();
    tookKeptCopy_ = false;
    stageChanged();
    offerKeptCopy();
    return true;
}

void EditorWindow::offerKeptCopy() {
    const QString copy = keptCopyOf(path_);
    const auto kept = readKeptCopy(copy);
    if (!kept || formatBoard(*kept) == formatBoard(edit_.stage())) return;
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        tr("%1 には保存されていない変更のコピーが残っています（%2）。ゲームが途中で終了させられたときのものです。\n"
           "読み込みますか？")
            .arg(QFileInfo(path_).fileName(), copy),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;  // the copy stays, and is offered again next time
    if (edit_.takeBoard(*kept)) {
        tookKeptCopy_ = true;
        stageChanged();
    }
}

QString EditorWindow::keepUnsavedChanges(QString* reason) {
    if (!edit_.modified()) return {};
    const std::string content = formatBoard(edit_.stage()) + "\r\n";  // changed: never finished
    std::string why;
    if (!path_.isEmpty()) {
        const QString copy = keptCopyOf(path_);
        bool missing = false;
        const bool ours = readKeptCopy(copy, &missing).has_value();
        if ((ours || missing) && replaceOwnFileContent(encoded(copy), content, &why)) return copy;
    }
    // A new file of its own, never over anything.
    const QString folder = recoveryFolder.isEmpty() ? QFileInfo(path_).absolutePath() : recoveryFolder;
    const QString base = path_.isEmpty() ? QStringLiteral("unsaved") : QFileInfo(path_).completeBaseName() + QStringLiteral("-unsaved");
    for (int n = 1; n <= 100 && !folder.isEmpty(); ++n) {
        const QString file = QDir(folder).filePath(n == 1 ? base + QStringLiteral(".ST2") : QStringLiteral("%1-%2.ST2").arg(base).arg(n));
        bool taken = false;
        if (placeNewFile(encoded(file), content, &why, &taken)) return file;
        if (!taken) break;
    }
    if (reason) *reason = QString::fromLocal8Bit(why.c_str());
    return {};
}

bool EditorWindow::save() { return path_.isEmpty() ? saveAs() : saveTo(path_); }

bool EditorWindow::saveAs() {
    const QString start = !path_.isEmpty()       ? path_
                          : stagesFolder.isEmpty() ? QStringLiteral("new.ST2")
                                                   : QDir(stagesFolder).filePath(QStringLiteral("new.ST2"));
    // The dialog adds the suffix itself, so that its question before replacing a file is about the
    // file that will be written.
    QFileDialog dialog(this, QString(), start, stageFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ST2"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return saveTo(dialog.selectedFiles().constFirst());
}

bool EditorWindow::saveTo(const QString& path) {
    const EditorSaveResult saved = saveEditedStage(path.toStdString(), edit_);
    if (!saved.written) {
        showError(this, QString::fromStdString(saved.error));
        return false;
    }
    const QString written = QFileInfo(path).absoluteFilePath();
    // The kept copy this board took in is saved now; only such a copy is removed.
    if (tookKeptCopy_ && written == path_ && readKeptCopy(keptCopyOf(written)))
        QFile::remove(keptCopyOf(written));
    tookKeptCopy_ = false;
    path_ = written;
    updateCaption();
    updateCheck();  // a file the game keeps no score in is one now
    if (!saved.note.empty()) showError(this, QString::fromStdString(saved.note));
    return true;
}

void EditorWindow::undo() {
    if (edit_.undo()) stageChanged();
}

void EditorWindow::redo() {
    if (edit_.redo()) stageChanged();
}

void EditorWindow::testPlay() {
    stopReplay();
    if (onTestPlay) onTestPlay(edit_.stage());
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (!changesSettled()) {
        event->ignore();
        return;
    }
    stopReplay();
    solver_.cancel();
    event->accept();
}

// The best route, played as the game shows a solved game, on the editor's board. The editor plays
// no sounds: the session is given nothing to play its cues with.
void EditorWindow::playSolution() {
    if (!report_) return;
    const std::optional<SolvedEnd>& end = report_->bestSuccess ? report_->bestSuccess : report_->best;
    if (!end) return;
    stopReplay();
    replay_.emplace(clock_, *replaySurface_, replaySearches_, replayKeeper_);
    replay_->startUnsaved(edit_.stage());
    replay_->showRoute(end->moves);
    if (!replay_->holdsPlayersGame()) {
        stopReplay();
        return;
    }
    replay_->onChange = [this] { replayChanged(); };
    replayTimer_.start(kReplayFrameMs);
}

// At the route's end its last frame stays a while before the board returns; a route that stops
// short gives the board back at once. Never from inside the session's own call.
void EditorWindow::replayChanged() {
    if (!replay_ || replayEnd_.isActive()) return;
    if (!replay_->holdsPlayersGame()) {
        replayTimer_.stop();
        replayEnd_.start(0);
    } else if (!replay_->showingGame()) {
        replayTimer_.stop();
        replayEnd_.start(kReplayHoldMs);
    }
}

void EditorWindow::stopReplay() {
    replayTimer_.stop();
    replayEnd_.stop();
    replay_.reset();
    if (board_->replaying()) board_->showReplayFrame(QImage());
}

}  // namespace slidora
