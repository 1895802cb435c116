#include "ui/stage_list_model.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QPointer>

#include <any>
#include <cstdint>
#include <utility>

#include "core/game.h"
#include "core/rule_numbers.h"
#include "platform/back_surface.h"
#include "platform/language.h"
#include "platform/picture_list.h"
#include "view/frames.h"

namespace slidora {

namespace {

const QString kNever = QStringLiteral("—");
const QString kUnknown = QStringLiteral("?");

std::unique_ptr<BackSurface> pictureSurface() {
    QString problem;
    const PictureList& pictures = gamePictures(&problem);
    if (!problem.isEmpty()) return nullptr;
    auto surface = std::make_unique<BackSurface>(pictures);
    surface->setReady(true);
    return surface;
}

// What a search found, on the row: a proven best, none possible, or no proof within the bound.
void settle(StageRow& row, const ProvenBest& found) {
    if (found.proven)
        row.proven = found.score;
    else if (found.noEnding)
        row.noEnding = true;
    else {
        row.unproven = true;
        row.upperBound = found.upperBound;
        row.foundBest = found.score;
    }
}

}  // namespace

StageListModel::StageListModel(QString folder, std::shared_ptr<ProvenBestCache> cache, QObject* parent)
    : QAbstractTableModel(parent), folder_(std::move(folder)), cache_(std::move(cache)), surface_(pictureSurface()) {
    refresh();
}

StageListModel::StageListModel(QStringList files, std::shared_ptr<ProvenBestCache> cache, QObject* parent)
    : QAbstractTableModel(parent), files_(std::move(files)), cache_(std::move(cache)), surface_(pictureSurface()) {
    refresh();
}

// The tickets go with the model: work only it waited for is dropped, or stopped if under way.
StageListModel::~StageListModel() = default;

void StageListModel::refresh() {
    beginResetModel();
    rows_ = files_.isEmpty() ? scanStageFolder(folder_, &indexError_) : scanStageFiles(files_);
    for (StageRow& row : rows_) {
        if (!row.readable || row.proven) continue;
        if (const auto known = cache_->find(row.key)) settle(row, *known);
    }
    endResetModel();
    queueWork();
}

void StageListModel::queueWork() {
    StageWork& work = StageWork::shared();
    const QPointer<StageListModel> self(this);
    // The answers come back to the GUI thread through the application object, which outlives any model.
    const auto post = [](auto call) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    };
    for (const StageRow& row : rows_) {
        if (!row.readable) continue;
        const std::string path = row.path.toStdString();
        if (row.replayToPlay) {
            // This list's own: the answer is for the best score it read.
            const std::string name = "replay\t" + path + '\t' + std::to_string(row.playerBest) + '\t' + row.key + '\t' +
                                     std::to_string(reinterpret_cast<std::uintptr_t>(this));
            if (!tickets_.count(name))
                tickets_[name] = work.request(
                    name, true,
                    [path, best = row.playerBest, positions = row.positions](std::stop_token stop) {
                        bool hinted = false;
                        const std::optional<bool> cleared = bestGameCleared(path, best, positions, stop, &hinted);
                        return std::any(std::pair(cleared, cleared && hinted));
                    },
                    [self, post, name, qpath = row.path, key = row.key](const std::any& answer) {
                        using Played = std::pair<std::optional<bool>, bool>;
                        post([self, name, qpath, key, played = std::any_cast<Played>(answer)] {
                            if (self) self->replayPlayed(name, qpath, key, played.first, played.second);
                        });
                    });
        }
        if (row.proven || row.unproven || row.noEnding) continue;
        // One search per board and cache, whichever list asks.
        const std::string name = "search\t" + cache_->path().toStdString() + '\t' + row.key;
        if (tickets_.count(name)) continue;
        tickets_[name] = work.request(
            name, false,
            [path = row.path, cache = cache_](std::stop_token stop) {
                std::string key;
                const auto result = searchProvenBest(path, &key, stop);
                if (result) cache->store(key, *result);
                return std::any(std::pair(key, result));
            },
            [self, post, name, qpath = row.path](const std::any& answer) {
                using Found = std::pair<std::string, std::optional<ProvenBest>>;
                post([self, name, qpath, found = std::any_cast<Found>(answer)] {
                    if (self) self->searchDone(name, qpath, found.first, found.second);
                });
            });
    }
    if (tickets_.empty()) emit searchesFinished();
}

void StageListModel::workDone(const std::string& name) {
    if (!tickets_.erase(name)) return;
    if (tickets_.empty()) emit searchesFinished();
}

void StageListModel::replayPlayed(const std::string& name, const QString& path, const std::string& key,
                                  std::optional<bool> cleared, bool hinted) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        StageRow& row = rows_[i];
        if (row.path != path || row.key != key || !row.replayToPlay) continue;
        row.replayToPlay = false;
        row.bestCleared = cleared;
        row.bestHinted = hinted;
        const int r = static_cast<int>(i);
        emit dataChanged(index(r, MarkColumn), index(r, MarkColumn));
    }
    workDone(name);
}

void StageListModel::searchDone(const std::string& name, const QString& path, const std::string& key,
                                std::optional<ProvenBest> result) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        StageRow& row = rows_[i];
        // The file may have changed since the search began: only the board it searched gets the answer.
        if (row.path != path || row.key != key || !result) continue;
        settle(row, *result);
        const int r = static_cast<int>(i);
        emit dataChanged(index(r, MarkColumn), index(r, ColumnCount - 1));
    }
    workDone(name);
}

QString StageListModel::markOf(const StageRow& row) {
    if (!row.readable) return tr("読めません");
    if (row.playerBest == -1) return {};
    // A best reached with a hint is told apart and earns no star; a later game without help can.
    if (row.bestHinted) return *row.bestCleared ? tr("クリア（ヒント）") : tr("ヒント使用");
    if (row.proven && row.playerBest == *row.proven) return tr("★");
    // The best game's replay tells for certain. Without one, the score alone: a crush scores at
    // most all the bottles less the tiles of the slide that crushed, so anything above was a
    // clear; a clear that took few bottles can score less and stays unmarked.
    if (row.bestCleared) return *row.bestCleared ? tr("クリア") : QString();
    if (row.playerBest > failureScore(row.bottles, kCrushFrom)) return tr("クリア");
    return {};
}

namespace {

QString withChapter(const QString& chapter, const QString& text) {
    return chapter.isEmpty() ? text : chapter + QStringLiteral(" · ") + text;
}

}  // namespace

bool StageListModel::cleared(const StageRow& row) {
    const QString mark = markOf(row);
    return mark == tr("★") || mark == tr("クリア") || mark == tr("クリア（ヒント）");
}

StageListModel::Totals StageListModel::totals() const {
    Totals totals;
    for (const StageRow& row : rows_) {
        if (!row.readable) continue;
        ++totals.stages;
        totals.cleared += cleared(row) ? 1 : 0;
        totals.stars += markOf(row) == tr("★") ? 1 : 0;
        if (row.playerBest != -1) totals.score += row.playerBest;
    }
    return totals;
}

QStringList StageListModel::marks() { return {tr("★"), tr("クリア"), tr("クリア（ヒント）"), tr("ヒント使用"), tr("読めません")}; }


QFont StageListModel::starFont() {
    QFont font;
    font.setPointSize(font.pointSize() * 2);
    return font;
}

int StageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StageListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant StageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const StageRow& row = stage(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case MarkColumn: return markOf(row);
        case StageColumn:
            // Japanese shows both titles; English shows its own and the file, as there is room for two lines.
            // A chapter of the index leads the second line.
            if (installedLanguage() == Language::English)
                return QStringLiteral("%1. %2\n%3").arg(index.row() + 1).arg(row.inIndex ? row.titleEn : row.titleJa,
                                                                            withChapter(row.chapterEn, row.file));
            return QStringLiteral("%1. %2\n%3").arg(index.row() + 1).arg(row.titleJa,
                                                                        withChapter(row.chapterJa, row.inIndex ? row.titleEn : row.file));
        case PlayerBestColumn: return row.readable && row.playerBest != -1 ? QString::number(row.playerBest) : kNever;
        case ProvenBestColumn:
            // Settled without a score (no stage, or no game on it can end) is told apart from "?", still open.
            if (!row.readable || row.noEnding) return kNever;
            if (row.proven) return QString::number(*row.proven);
            // A search that stopped at its bound: what no game exceeds, and the best it found.
            // (An answer kept before the bound was kept has the best found alone.)
            if (row.unproven) {
                if (!row.upperBound) return row.foundBest >= 0 ? tr("%1 点を発見").arg(row.foundBest) : kUnknown;
                return row.foundBest >= 0 ? tr("≤ %1、%2 点を発見").arg(*row.upperBound).arg(row.foundBest)
                                          : QStringLiteral("≤ %1").arg(*row.upperBound);
            }
            return kUnknown;  // still being searched
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == StageColumn) {
            // The same picture selected or not: a tinted board would misstate the tiles.
            QIcon icon;
            QPixmap board = picture(row);
            if (board.isNull()) {
                // A blank of the same size keeps this row's title in line with the others.
                board = QPixmap(kPictureSize, kPictureSize);
                board.fill(Qt::transparent);
            }
            icon.addPixmap(board, QIcon::Normal);
            icon.addPixmap(board, QIcon::Selected);
            return icon;
        }
        break;
    case Qt::ForegroundRole:
        if (index.column() == MarkColumn && row.readable && markOf(row) == tr("★"))
            return QColor(0xd0, 0x90, 0x00);
        break;
    case Qt::FontRole:
        if (index.column() == MarkColumn && row.readable && markOf(row) == tr("★")) return starFont();
        break;
    case Qt::ToolTipRole:
        if (index.column() == ProvenBestColumn && row.noEnding) return tr("どう遊んでもゲームが終わらないステージです。");
        return row.readable ? row.file : row.file + QStringLiteral(": ") + row.error;
    case Qt::TextAlignmentRole:
        if (index.column() == StageColumn) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignCenter);
    default: break;
    }
    return {};
}

QVariant StageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case MarkColumn: return QString();
    case StageColumn: return tr("ステージ");
    case PlayerBestColumn: return tr("ベストスコア");
    case ProvenBestColumn: return tr("最高可能スコア");
    default: return {};
    }
}

// The board as the game draws it at the start, a quarter of its size.
QPixmap StageListModel::picture(const StageRow& row) const {
    if (!row.readable || !surface_) return {};
    if (const auto found = pictures_.find(row.key); found != pictures_.end()) return found->second;
    Game game;
    std::string error;
    if (!game.LoadStage(row.path.toStdString(), &error)) return {};
    game.StartPlay();
    drawStartFill(*surface_);
    drawStartBoard(*surface_, game.state());
    constexpr int kBoardPixels = kBoardSize * kCellPixels;
    const QPixmap picture = QPixmap::fromImage(surface_->image().copy(0, 0, kBoardPixels, kBoardPixels).scaled(
        kPictureSize, kPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pictures_[row.key] = picture;
    return picture;
}

}  // namespace slidora
