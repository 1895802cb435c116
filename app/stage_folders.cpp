// The window's stage folders: "フォルダを開く…" and "最近のフォルダ" for the stage list, and stage
// files and folders dropped on the window.
#include <utility>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/main_window.h"
#include "platform/message_box.h"
#include "platform/settings_file.h"
#include "platform/user_paths.h"
#include "ui/settings.h"
#include "ui/stage_list_window.h"

namespace slidora {

namespace {

QString badDropText() { return MainWindow::tr("ステージファイル（.ST2）か、ステージのフォルダをドロップしてください"); }

bool isStageFileName(const QString& path) { return path.endsWith(QStringLiteral(".st2"), Qt::CaseInsensitive); }

// The local files a drop carries; none when anything else comes with them.
QStringList droppedPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        // One address that isn't a local file empties the whole list, and dropPaths() answers an
        // empty list with the bad-drop message.
        if (!url.isLocalFile()) return {};
        paths << url.toLocalFile();
    }
    return paths;
}

QString shippedStages() { return shippedFiles().stages; }

// Compares the absolute paths first, then the canonical ones, which see through symbolic links. A
// canonical path is empty when nothing exists there, so without the empty check two different
// missing folders would count as the same.
bool sameFolder(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath() ||
           (!canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath());
}

}  // namespace

void MainWindow::buildFolderItems(QMenu* menu) {
    openFolderAction = menu->addAction(tr("フォルダを開く…"));
    connect(openFolderAction, &QAction::triggered, this, [this] {
        session_->stopShowing();
        openFolder();
    });
    recentFoldersMenu = menu->addMenu(tr("最近のフォルダ"));
    // Filled again at each opening, because showing a folder rewrites the list in the settings
    // file.
    connect(recentFoldersMenu, &QMenu::aboutToShow, this, [this] { fillRecentFolders(); });
    fillRecentFolders();
    setAcceptDrops(true);
}

void MainWindow::fillRecentFolders() {
    // Clearing deletes the old actions and their connections with them, so refilling doesn't pile
    // them up.
    recentFoldersMenu->clear();
    if (!settings_) return;
    for (const RecentFolder& recent : readSettingsFile(settings_->settingsPath()).recentFolders) {
        const QString folder = recent.folder;
        connect(recentFoldersMenu->addAction(folder), &QAction::triggered, this, [this, folder] {
            session_->stopShowing();
            listFolder(folder);
        });
    }
}

void MainWindow::followFolderItems() {
    const bool can = session_->can(PlayCommand::StartStage);
    openFolderAction->setEnabled(can);
    recentFoldersMenu->menuAction()->setEnabled(can);
}

void MainWindow::openFolder() {
    const QString start = listedFolder_.isEmpty() ? stagesFolder() : listedFolder_;
    const QString folder = QFileDialog::getExistingDirectory(this, tr("フォルダを開く…"), start);
    if (!folder.isEmpty()) listFolder(folder);
}

void MainWindow::listFolder(const QString& folder) { showStageList(folder); }

void MainWindow::listStages(const QStringList& files) { showStageList({}, files); }

// Files win over a folder, and with neither the default stages folder is listed. Each pass of the
// loop shows the list once: choosing another folder goes round again, choosing a stage starts it,
// and closing the list without a choice returns.
void MainWindow::showStageList(QString folder, QStringList files, bool afterSet) {
    if (!session_->can(PlayCommand::StartStage)) return;
    const QString shipped = shippedStages();
    const QString player = playerStagesFolder(shipped);
    const QString settingsPath = settings_->settingsPath();
    for (;;) {
        // Read on each pass, so the list includes what the pass before has written.
        std::vector<RecentFolder> recent = readSettingsFile(settingsPath).recentFolders;
        StageListRequest request;
        if (!files.isEmpty()) {
            QStringList problems;
            for (const QString& file : files) request.files << playableStage(file, shipped, player, &problems);
            if (!problems.isEmpty()) showError(this, problems.join(QLatin1Char('\n')));
        } else if (!folder.isEmpty()) {
            // A folder that is gone ends the call before it is recorded as recent or becomes
            // listedFolder_.
            if (!QFileInfo(folder).isDir()) {
                showError(this, tr("フォルダを開けません：%1").arg(folder));
                return;
            }
            QStringList problems;
            request.folder = playableFolder(folder, shipped, player, &problems);
            if (!problems.isEmpty()) showError(this, problems.join(QLatin1Char('\n')));
            RecentFolder opened{QFileInfo(folder).absoluteFilePath(), {}};
            // Recording the folder again would lose its last stage, so that is carried over from
            // the known entry. sameFolder() finds the entry even when the path is spelled
            // differently.
            for (const RecentFolder& known : recent)
                if (sameFolder(known.folder, opened.folder)) opened.lastStage = known.lastStage;
            request.startAt = opened.lastStage;
            request.place = opened.folder;
            recent = withRecentFolder(std::move(recent), opened);
            if (const auto failed = writeRecentFolders(settingsPath, recent)) showError(this, *failed);
            listedFolder_ = opened.folder;
        } else {
            request.folder = stagesFolder();
            // Left empty for the default folder, so the choice below isn't recorded under a folder
            // listed earlier.
            listedFolder_.clear();
        }
        for (const RecentFolder& known : recent) request.recentFolders << known.folder;

        // True for the first pass at most; going on to another folder shows the list without the
        // summary.
        request.afterSet = std::exchange(afterSet, false);  // the summary only as the set ends
        const StageListChoice choice = StageListWindow::choose(this, request);
        if (!choice.folder.isEmpty()) {
            folder = choice.folder;
            // The files must go, or they would win over the chosen folder on the next pass.
            files.clear();
            continue;
        }
        if (choice.stage.isEmpty()) return;
        // The folder opens on this stage next time.
        if (files.isEmpty() && !listedFolder_.isEmpty()) {
            recent = withRecentFolder(std::move(recent), {listedFolder_, QFileInfo(choice.stage).fileName()});
            if (const auto failed = writeRecentFolders(settingsPath, recent)) showError(this, *failed);
        }
        startStage(choice.stage);
        return;
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only a quiet moment takes stages, as GameStart does; what it cannot take is told on the drop.
    if (event->mimeData()->hasUrls() && session_->can(PlayCommand::StartStage))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Read before the handler returns, since the mime data belongs to the drag and can't be relied
    // on when the queued call runs.
    const QStringList paths = droppedPaths(event->mimeData());
    event->acceptProposedAction();
    // The drag's source is let go first: the list and the messages wait for nothing of it.
    QTimer::singleShot(0, this, [this, paths] { dropPaths(paths); });
}

void MainWindow::dropPaths(const QStringList& paths) {
    // Checked again because this runs from the event loop after the drop, when the session may
    // have moved on.
    if (!session_->can(PlayCommand::StartStage)) return;
    // all_of is true for an empty list, so emptiness is ruled out first. A folder whose name ends
    // in .st2 doesn't count as a stage file.
    const bool allStageFiles = !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QString& path) {
        return isStageFileName(path) && !QFileInfo(path).isDir();
    });
    // One folder is listed, one stage file is played at once and several stage files are listed
    // together. The rest gets the message: no paths, two folders, or a stage file mixed with
    // something else.
    if (paths.size() == 1 && QFileInfo(paths.first()).isDir()) {
        listFolder(paths.first());
    } else if (paths.size() == 1 && allStageFiles) {
        // As GameStart plays a file from its dialog: the checks and the message are the same.
        QStringList problems;
        const QString stage = playableStage(paths.first(), shippedStages(), playerStagesFolder(shippedStages()), &problems);
        if (!problems.isEmpty()) showError(this, problems.join(QLatin1Char('\n')));
        startStage(stage);
    } else if (allStageFiles) {
        listStages(paths);
    } else {
        showMessage(this, badDropText());
    }
}

}  // namespace slidora
