#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QTableView;
class QPushButton;
class QLabel;

namespace slidora {

class StageListModel;
class ProvenBestCache;

// What the stage list shows: a folder, or exactly some stage files.
struct StageListRequest {
    QString folder;
    QStringList files;          // listed instead of the folder when given
    QString startAt;            // the stage file (its name) to open on; else the first not cleared
    QStringList recentFolders;  // offered under "最近のフォルダ", most recent first
    QString place;              // the folder named above the list, as the player opened it; empty: none
    bool afterSet = false;      // the set was just played through: its summary stands over the list
};

// How the list was left: a stage chosen, or a folder to list instead; both empty when it was closed.
struct StageListChoice {
    QString stage;
    QString folder;
};

// "ステージ選択": the stages of the stage folder with their pictures, the player's best and the
// proven best. Enter or a double-click chooses a stage; Escape closes the window.
class StageListWindow : public QDialog {
    Q_OBJECT
public:
    StageListWindow(const QString& folder, std::shared_ptr<ProvenBestCache> cache, QWidget* parent = nullptr);
    StageListWindow(const StageListRequest& request, std::shared_ptr<ProvenBestCache> cache, QWidget* parent = nullptr);
    ~StageListWindow() override;

    // The stage file chosen; empty when the window was closed without a choice.
    const QString& chosen() const { return chosen_; }
    // The folder chosen by "フォルダを開く…" or "最近のフォルダ" instead; empty when none was.
    const QString& folderToOpen() const { return folderToOpen_; }

    StageListModel& model() { return *model_; }
    QTableView* List = nullptr;
    QPushButton* StartButton = nullptr;
    QLabel* Totals = nullptr;  // cleared / ★ / stages
    QPushButton* OpenFolderButton = nullptr;  // "フォルダを開く…"
    QPushButton* RecentButton = nullptr;      // "最近のフォルダ", a menu of the folders
    QLabel* PlaceLabel = nullptr;             // the folder listed
    // What the whole set came to, over the list when it opens after the set's last stage; hidden else.
    QLabel* SetSummary = nullptr;

    // The list opens as the set is played through: the summary stands over it.
    void showSetSummary();

    // Shows the list modally; the chosen stage file, or empty. afterSet: the set was just played through.
    static QString choose(QWidget* parent, const QString& folder, bool afterSet = false);
    static StageListChoice choose(QWidget* parent, const StageListRequest& request);

private:
    void choose(const QModelIndex& index);
    void showTotals();
    void openFolder(const QString& folder);

    std::unique_ptr<StageListModel> model_;
    QString chosen_;
    QString folderToOpen_;
};

}  // namespace slidora
