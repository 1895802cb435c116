// Stage files dropped on the editor.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "editor/editor_window.h"
#include "platform/message_box.h"

namespace slidora {

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // One stage at a time: the editor holds one. The drag's source is let go before any question.
    const bool one = urls.size() == 1 && urls.first().isLocalFile() && !QFileInfo(urls.first().toLocalFile()).isDir();
    const QString path = one ? urls.first().toLocalFile() : QString();
    QTimer::singleShot(0, this, [this, path] {
        if (path.isEmpty())
            showMessage(this, tr("ステージファイル（.ST2）を一つだけドロップしてください"));
        else
            openFile(path);  // asks to save the changes first, and tells why a file does not open
    });
}

}  // namespace slidora
