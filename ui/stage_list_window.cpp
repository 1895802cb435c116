#include "ui/stage_list_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QHBoxLayout>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/dialog_font.h"
#include "ui/stage_list_model.h"

namespace slidora {

namespace {

// Rows are stages: Home and End go to the first and the last, as Ctrl+Home and Ctrl+End do.
class StageTable : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }
};

// Wide enough for the longest mark in the language shown.
int markColumnWidth(const QTableView& view) {
    int widest = 0;
    for (const QString& mark : StageListModel::marks()) {
        const QFont font = mark == StageListModel::marks().constFirst() ? StageListModel::starFont() : view.font();
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(mark));
    }
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return widest + 2 * margin + 8;
}

// The row to start on: the first stage the player has not cleared yet, else the first.
int firstOpenRow(const StageListModel& model) {
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.stage(row).readable && !StageListModel::cleared(model.stage(row))) return row;
    return 0;
}

}  // namespace

StageListWindow::StageListWindow(const QString& folder, std::shared_ptr<ProvenBestCache> cache, QWidget* parent)
    : StageListWindow(StageListRequest{folder, {}, {}, {}, {}}, std::move(cache), parent) {}

StageListWindow::StageListWindow(const StageListRequest& request, std::shared_ptr<ProvenBestCache> cache, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      model_(request.files.isEmpty() ? std::make_unique<StageListModel>(request.folder, std::move(cache))
                                     : std::make_unique<StageListModel>(request.files, std::move(cache))) {
    setWindowTitle(tr("ステージ選択"));
    setFont(dialogFont());

    List = new StageTable(this);
    List->setModel(model_.get());
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setTabKeyNavigation(false);
    List->setIconSize(QSize(StageListModel::kPictureSize, StageListModel::kPictureSize));
    List->verticalHeader()->hide();
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    List->verticalHeader()->setDefaultSectionSize(StageListModel::kPictureSize + 6);
    List->setWordWrap(false);
    QHeaderView* header = List->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(StageListModel::StageColumn, QHeaderView::Stretch);
    List->setColumnWidth(StageListModel::MarkColumn, std::max(64, markColumnWidth(*List)));
    List->setColumnWidth(StageListModel::PlayerBestColumn, 130);
    // Wide enough for a search stopped at its bound: "≤ 7767, 6532 found".
    List->setColumnWidth(StageListModel::ProvenBestColumn,
                         std::max(130, QFontMetrics(List->font()).horizontalAdvance(tr("≤ %1、%2 点を発見").arg(88888).arg(88888)) + 16));
    header->setMinimumSectionSize(64);
    // Enter and a double-click both activate the row.
    connect(List, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { choose(index); });

    StartButton = new QPushButton(tr("スタート"), this);
    StartButton->setAutoDefault(false);
    connect(StartButton, &QPushButton::clicked, this, [this] { choose(List->currentIndex()); });
    auto* close = new QPushButton(tr("閉じる"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* help = new QLabel(tr("↑↓で選んで Enter でスタート。★ は最高可能スコアに到達したステージです。"), this);
    // Another folder, or a pack: chosen here, listed by whoever opened the list.
    OpenFolderButton = new QPushButton(tr("フォルダを開く…"), this);
    OpenFolderButton->setAutoDefault(false);
    const QString startFolder = request.folder.isEmpty() && !request.files.isEmpty() ? QFileInfo(request.files.first()).absolutePath()
                                                                                   : request.folder;
    connect(OpenFolderButton, &QPushButton::clicked, this, [this, startFolder] {
        openFolder(QFileDialog::getExistingDirectory(this, tr("フォルダを開く…"), startFolder));
    });
    RecentButton = new QPushButton(tr("最近のフォルダ"), this);
    RecentButton->setAutoDefault(false);
    auto* recent = new QMenu(RecentButton);
    for (const QString& folder : request.recentFolders)
        connect(recent->addAction(folder), &QAction::triggered, this, [this, folder] { openFolder(folder); });
    RecentButton->setMenu(recent);
    RecentButton->setEnabled(!request.recentFolders.isEmpty());
    // Played copies of a read-only pack lie elsewhere: the label names the folder the player opened.
    PlaceLabel = new QLabel(QDir::toNativeSeparators(request.place), this);
    PlaceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlaceLabel->setVisible(!request.place.isEmpty());
    auto* folders = new QHBoxLayout;
    folders->addWidget(OpenFolderButton);
    folders->addWidget(RecentButton);
    folders->addWidget(PlaceLabel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help, 1);
    buttons->addWidget(StartButton);
    buttons->addWidget(close);
    Totals = new QLabel(this);
    QFont large = Totals->font();
    if (large.pixelSize() > 0)
        large.setPixelSize(large.pixelSize() * 7 / 5);
    else
        large.setPointSizeF(large.pointSizeF() * 1.4);
    Totals->setFont(large);
    SetSummary = new QLabel(this);
    SetSummary->setFont(large);
    SetSummary->setAlignment(Qt::AlignCenter);
    // A banner of the game's own colours, so it reads as the set's end and not as one more line.
    SetSummary->setStyleSheet(QStringLiteral("QLabel { background: #3050A0; color: #FFFFFF; padding: 10px; }"));
    SetSummary->hide();
    connect(model_.get(), &QAbstractItemModel::dataChanged, this, [this] { showTotals(); });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { showTotals(); });
    showTotals();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SetSummary);
    layout->addWidget(Totals);
    layout->addLayout(folders);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);

    // A game screen of its own: several boards in view at once, within the screen it opens on.
    QSize size(1000, 6 * (StageListModel::kPictureSize + 6) + 120);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    int row = firstOpenRow(*model_);
    // A folder opens where the player last chose a stage in it.
    for (int r = 0; r < model_->rowCount() && !request.startAt.isEmpty(); ++r)
        if (model_->stage(r).file == request.startAt) row = r;
    if (model_->rowCount() > 0) List->setCurrentIndex(model_->index(row, StageListModel::StageColumn));
    List->setFocus();
}

StageListWindow::~StageListWindow() = default;

void StageListWindow::showTotals() {
    const StageListModel::Totals totals = model_->totals();
    Totals->setText(tr("クリア %1 / ★ %2 / 全 %3 ステージ").arg(totals.cleared).arg(totals.stars).arg(totals.stages));
    // The summary follows the marks as the replays behind them are played.
    SetSummary->setText(tr("最後のステージまで遊びました！\nクリア %1 / %2、★ %3、合計スコア %4")
                            .arg(totals.cleared)
                            .arg(totals.stages)
                            .arg(totals.stars)
                            .arg(totals.score));
}

void StageListWindow::showSetSummary() { SetSummary->show(); }

void StageListWindow::choose(const QModelIndex& index) {
    if (!index.isValid()) return;
    chosen_ = model_->stage(index.row()).path;
    accept();
}

void StageListWindow::openFolder(const QString& folder) {
    if (folder.isEmpty()) return;  // the folder dialog was cancelled: the list stays
    folderToOpen_ = folder;
    accept();
}

StageListChoice StageListWindow::choose(QWidget* parent, const StageListRequest& request) {
    StageListWindow window(request, playerProvenBestCache(), parent);
    if (request.afterSet) window.showSetSummary();
    window.exec();
    return {window.chosen(), window.folderToOpen()};
}

QString StageListWindow::choose(QWidget* parent, const QString& folder, bool afterSet) {
    StageListWindow window(folder, playerProvenBestCache(), parent);
    if (afterSet) window.showSetSummary();
    window.exec();
    return window.chosen();
}

}  // namespace slidora
