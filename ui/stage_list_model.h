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
#include "ui/stage_work.h"

namespace slidora {

class BackSurface;

// The stages of a stage folder for the stage list: what each one is, how the player did and what is
// possible. Proven best scores of the player's own stages are searched in the background (see
// StageWork) and kept in the cache; until then they show "?". The best games' replays are played
// there too, so that opening the list never waits on them. A closed list leaves no work behind.
class StageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MarkColumn, StageColumn, PlayerBestColumn, ProvenBestColumn, ColumnCount };
    static constexpr int kPictureSize = 176;  // the board, two fifths of its size on screen: every tile told apart

    StageListModel(QString folder, std::shared_ptr<ProvenBestCache> cache, QObject* parent = nullptr);
    // Exactly these stage files (see scanStageFiles), for stages dropped on the window.
    StageListModel(QStringList files, std::shared_ptr<ProvenBestCache> cache, QObject* parent = nullptr);
    ~StageListModel() override;

    // Reads the folder again: best scores after a game, stages added, removed or edited.
    void refresh();

    const StageRow& stage(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // Why the index file could not be used; empty when it was (or there is none).
    const QString& indexError() const { return indexError_; }
    // Background work (searches, replays) for this list is queued or running.
    bool searching() const { return !tickets_.empty(); }

    // "★" when the player's best is the proven best, "クリア" when the best game was a clear (as
    // its replay shows, or a score only a clear makes), "読めません" for a file that is not a stage,
    // else nothing.
    static QString markOf(const StageRow& row);
    // The stage was cleared: its mark says so (★, or a clear with or without a hint).
    static bool cleared(const StageRow& row);
    // The player's progress over the whole list.
    struct Totals {
        int cleared = 0, stars = 0, stages = 0;
        long long score = 0;  // the player's best scores added up
    };
    Totals totals() const;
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
    void queueWork();
    // Answers from the work thread, on this model's thread; name is the job's.
    void replayPlayed(const std::string& name, const QString& path, const std::string& key, std::optional<bool> cleared,
                      bool hinted);
    void searchDone(const std::string& name, const QString& path, const std::string& key, std::optional<ProvenBest> result);
    void workDone(const std::string& name);
    QPixmap picture(const StageRow& row) const;

    QString folder_;
    QStringList files_;  // the files listed instead of a folder's, when given
    std::shared_ptr<ProvenBestCache> cache_;
    std::vector<StageRow> rows_;
    QString indexError_;
    std::map<std::string, StageWork::Ticket> tickets_;  // by job name: the work this list waits for
    std::unique_ptr<BackSurface> surface_;
    mutable std::map<std::string, QPixmap> pictures_;  // by board key
};

}  // namespace slidora
