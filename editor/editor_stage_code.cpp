// Stage codes in the editor: the board drawn copied as a code, and a code's board opened as a new,
// unsaved stage.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "editor/editor_window.h"
#include "platform/message_box.h"
#include "stage/stage_code.h"

namespace slidora {

void EditorWindow::buildStageCodeItems(QMenu* file) {
    file->addSeparator();
    copyStageCodeAction = file->addAction(tr("ステージコードをコピー(&K)"));
    connect(copyStageCodeAction, &QAction::triggered, this, [this] { copyStageCode(); });
    pasteStageCodeAction = file->addAction(tr("ステージコードを貼り付け(&V)"));
    connect(pasteStageCodeAction, &QAction::triggered, this,
            [this] { pasteStageCodeText(QGuiApplication::clipboard()->text()); });
}

QString EditorWindow::copyStageCode() {
    const QString code = QString::fromStdString(encodeStageCode(edit_.stage()));
    QGuiApplication::clipboard()->setText(code);
    showMessage(this, tr("ステージコードをコピーしました（盤だけ）:\n%1").arg(code));
    return code;
}

bool EditorWindow::pasteStageCodeText(const QString& text) {
    std::string error;
    const std::optional<SharedStage> shared = decodeStageCode(text.toStdString(), &error);
    if (!shared) {
        showError(this, QString::fromStdString(error));
        return false;
    }
    if (!changesSettled()) return false;
    // A new stage with the code's board drawn on it: unsaved until the author saves it.
    edit_.reset(StageEdit::newStage());
    path_.clear();
    edit_.takeBoard(shared->stage);
    stageChanged();
    return true;
}

}  // namespace slidora
