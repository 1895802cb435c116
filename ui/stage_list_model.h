#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QPixmap>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/stage_catalog.h"

namespace slidora {

class BackSurface;

// The stages of a stage folder for the stage list: what each one is, how the player did and what is
// possible. Proven best scores of the player's own stages are searched one at a time in the
// background and kept in the cache; until then they show "?".
class StageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MarkColumn, StageColumn, PlayerBestColumn, ProvenBestColumn, ColumnCount };
    static constexpr int kPictureSize = 110;  // the board, a quarter of its size on screen

    StageListModel(QString folder, std::shared_ptr<ProvenBestCache> cache, QObject* parent = nullptr);
    ~StageListModel() override;

    // Reads the folder again: best scores after a game, stages added, removed or edited.
    void refresh();

    const StageRow& stage(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // Why the index file could not be used; empty when it was (or there is none).
    const QString& indexError() const { return indexError_; }
    // Background searches are queued or running.
    bool searching() const { return running_ || !pending_.empty(); }

    // "★" when the player's best is the proven best, "クリア" when the best game was a clear (as
    // its replay shows, or a score only a clear makes), "読めません" for a file that is not a stage,
    // else nothing.
    static QString markOf(const StageRow& row);
    // Every mark markOf can give, in the installed language.
    static QStringList marks();
    // The star is drawn large.
    static QFont starFont();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Every queued background search is done.
    void searchesFinished();

private:
    void queueSearches();
    void startNextSearch();
    void searchDone(const QString& path, const std::string& key, std::optional<ProvenBest> result);
    QPixmap picture(const StageRow& row) const;

    QString folder_;
    std::shared_ptr<ProvenBestCache> cache_;
    std::vector<StageRow> rows_;
    QString indexError_;
    std::deque<QString> pending_;  // stage files waiting for a search
    bool running_ = false;
    std::unique_ptr<BackSurface> surface_;
    mutable std::map<std::string, QPixmap> pictures_;  // by board key
};

}  // namespace slidora
