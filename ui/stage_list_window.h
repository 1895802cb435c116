#pragma once

#include <QDialog>

#include <memory>

class QTableView;
class QPushButton;
class QLabel;

namespace slidora {

class StageListModel;
class ProvenBestCache;

// "ステージ選択": the stages of the stage folder with their pictures, the player's best and the
// proven best. Enter or a double-click chooses a stage; Escape closes the window.
class StageListWindow : public QDialog {
    Q_OBJECT
public:
    StageListWindow(const QString& folder, std::shared_ptr<ProvenBestCache> cache, QWidget* parent = nullptr);
    ~StageListWindow() override;

    // The stage file chosen; empty when the window was closed without a choice.
    const QString& chosen() const { return chosen_; }

    StageListModel& model() { return *model_; }
    QTableView* List = nullptr;
    QPushButton* StartButton = nullptr;
    QLabel* Totals = nullptr;  // cleared / ★ / stages
    // What the whole set came to, over the list when it opens after the set's last stage; hidden else.
    QLabel* SetSummary = nullptr;

    // The list opens as the set is played through: the summary stands over it.
    void showSetSummary();

    // Shows the list modally; the chosen stage file, or empty. afterSet: the set was just played through.
    static QString choose(QWidget* parent, const QString& folder, bool afterSet = false);

private:
    void choose(const QModelIndex& index);
    void showTotals();

    std::unique_ptr<StageListModel> model_;
    QString chosen_;
};

}  // namespace slidora
