// Stage files and folders dropped on the game window and on the editor, and the folders the stage
// list opens: a pack's order and titles, the recent folders in the settings file, the next stage in
// the opened folder's order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/main_window.h"
#include "core/tiles.h"
#include "editor/editor_board.h"
#include "editor/editor_window.h"
#include "platform/settings_file.h"
#include "stage/stage_index.h"
#include "tests/app/driven_window.h"
#include "ui/stage_list_model.h"
#include "ui/stage_list_window.h"

namespace fs = std::filesystem;
using namespace slidora;
using namespace slidora::test;

namespace {

// A closed board with the hero at (1, 1): Right reaches the stove and clears it. mark puts a wall in
// the bottom row, so that every stage is a board of its own.
std::string stage(int mark) {
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';
    board[22 * 1 + 6] = '2';
    board[22 * 1 + 12] = '9';
    board[22 * 20 + mark] = '9';
    return board + "\r\n";
}

std::string indexLine(const std::string& file, const std::string& title) {
    StageIndexEntry e;
    e.file = file;
    e.titleJa = title;
    e.titleEn = title + " (en)";
    e.board = "0000000000000000";
    return formatStageIndexLine(e) + "\n";
}

// Sends a drag of these urls onto the widget and lets it go there, as a file manager does; false
// when the widget refused the drag.
bool drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

QList<QUrl> urls(const std::vector<std::string>& paths) {
    QList<QUrl> list;
    for (const std::string& path : paths) list << QUrl::fromLocalFile(QString::fromStdString(path));
    return list;
}

// Looks at the next modal window as it comes up (and leaves it). Asked for after the drop: the
// drop's own work is queued first, so the window is up when look runs.
struct NextModal {
    bool seen = false;
    void expect(const std::function<void(QWidget*)>& look) {
        seen = false;
        QTimer::singleShot(0, [this, look] {
            QWidget* modal = QApplication::activeModalWidget();
            seen = modal != nullptr;
            if (modal) look(modal);
        });
    }
};

void letQueuedRun() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

std::vector<std::string> listed(StageListWindow* list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list->model().rowCount(); ++row) rows.push_back(list->model().stage(row).file.toStdString());
    return rows;
}

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = (dir.path() / "slidora.ini").string();
        ASSERT_NO_FATAL_FAILURE(openDrivenWindow(clock, settings, 60.0, window, refresh));
    }
    void TearDown() override { window.reset(); }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir.path() / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A pack: its index orders b, a, c (not by name) and names them.
    std::string pack() {
        write("pack/index.tsv", "# a pack\n" + indexLine("b.ST2", "雪") + indexLine("a.ST2", "氷") + indexLine("c.ST2", "霜"));
        write("pack/a.ST2", stage(2));
        write("pack/b.ST2", stage(3));
        write("pack/c.ST2", stage(4));
        return (dir.path() / "pack").string();
    }

    struct ScratchDir {
        ScratchDir() {
            std::string pattern = (fs::temp_directory_path() / "slidora-folders-XXXXXX").string();
            if (::mkdtemp(pattern.data())) path_ = pattern;
        }
        ~ScratchDir() {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
        const fs::path& path() const { return path_; }
        fs::path path_;
    } dir;
    // Right, to the stove: the stage is cleared.
    void clear() {
        QTest::keyPress(window.get(), Qt::Key_Right);
        QTest::keyRelease(window.get(), Qt::Key_Right);
        refresh->untilStill();
        ASSERT_EQ(window->phase(), MainWindow::Phase::Ended);
    }
    std::string settings;
    DrivenClock clock;
    DrivenRefresh* refresh = nullptr;
    std::unique_ptr<MainWindow> window;
    NextModal modal;
};

TEST_F(FoldersTest, OneDroppedStageFilePlaysAsGameStartWould) {
    const std::string path = write("one.ST2", stage(5));
    ASSERT_TRUE(drop(window.get(), urls({path})));
    letQueuedRun();
    EXPECT_EQ(window->session().stagePath(), path);
    EXPECT_EQ(window->state().StageLoaded, 1);
    EXPECT_EQ(window->phase(), MainWindow::Phase::StartFrame);
    // While the game moves, the window takes no drop, as GameStart is not offered.
    EXPECT_FALSE(window->gameStartAction->isEnabled());
    EXPECT_FALSE(drop(window.get(), urls({path})));
}

// Anything but one stage file, several of them or one folder gets one clear message, and the game
// stays as it was; a stage file that does not read gets GameStart's message and the reason.
TEST_F(FoldersTest, WhatIsNoStageGetsOneMessageAndChangesNothing) {
    const std::string notes = write("notes.txt", "not a stage\r\n");
    const std::string broken = write("broken.ST2", "not a stage\r\n");
    const std::string fifo = (dir.path() / "pipe.ST2").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir.path() / "pack.ST2").string();
    fs::create_directories(folder);
    const std::string badDrop = "ステージファイル（.ST2）か、ステージのフォルダをドロップしてください";
    const std::string gameStart = "プレイしたいＳＴＧファイルを選択してください";
    const struct {
        const char* what;
        QList<QUrl> dropped;
        std::string message;
    } cases[] = {
        {"a text file", urls({notes}), badDrop},
        {"a stage and a text file", urls({broken, notes}), badDrop},
        {"a stage and a folder", urls({broken, folder}), badDrop},
        {"a web address", {QUrl(QStringLiteral("https://example.org/a.ST2"))}, badDrop},
        {"a broken stage", urls({broken}), gameStart},
        {"a pipe named as a stage", urls({fifo}), gameStart},
    };
    for (const auto& c : cases) {
        QString text, reason;
        ASSERT_TRUE(drop(window.get(), c.dropped)) << c.what;
        modal.expect([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            text = box->text();
            reason = box->informativeText();
            box->accept();
        });
        letQueuedRun();
        EXPECT_TRUE(modal.seen) << c.what;
        EXPECT_EQ(text.toStdString(), c.message) << c.what;
        EXPECT_EQ(reason.isEmpty(), c.message != gameStart) << c.what << ": the reason under GameStart's message";
        EXPECT_EQ(window->state().StageLoaded, 0) << c.what;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what << ": one message only";
    }
}

// Several stage files: a list of exactly those; the stage chosen there plays.
TEST_F(FoldersTest, SeveralDroppedStagesAreListedAndTheChosenOnePlays) {
    pack();
    const std::string mine = write("mine/z.ST2", stage(6));
    std::vector<std::string> rows;
    ASSERT_TRUE(drop(window.get(), urls({mine, (dir.path() / "pack/c.ST2").string(), (dir.path() / "pack/b.ST2").string()})));
    modal.expect([&](QWidget* w) {
        auto* list = qobject_cast<StageListWindow*>(w);
        ASSERT_NE(list, nullptr);
        rows = listed(list);
        QTest::keyClick(list->List, Qt::Key_End);
        QTest::keyClick(list->List, Qt::Key_Return);
    });
    letQueuedRun();
    ASSERT_TRUE(modal.seen);
    EXPECT_EQ(rows, (std::vector<std::string>{"z.ST2", "b.ST2", "c.ST2"}));
    EXPECT_EQ(window->session().stagePath(), (dir.path() / "pack/c.ST2").string());
    EXPECT_TRUE(readSettingsFile(QString::fromStdString(settings)).recentFolders.empty()) << "dropped files open no folder";
}

// A dropped pack lists in its index's order with its titles; the folder goes among the recent ones,
// with the stage chosen, where the list opens next time; the next stage follows the pack's order.
TEST_F(FoldersTest, ADroppedPackListsInItsOrderAndIsKeptAmongTheRecentFolders) {
    const std::string folder = pack();
    write("slidora.ini", "; mine\n[Setting]\ndata1=1\nkeyUp=W\n[Other]\nx=y\n");
    std::vector<std::string> rows;
    QString title, place;
    ASSERT_TRUE(drop(window.get(), urls({folder})));
    modal.expect([&](QWidget* w) {
        auto* list = qobject_cast<StageListWindow*>(w);
        ASSERT_NE(list, nullptr);
        rows = listed(list);
        place = list->PlaceLabel->text();
        title = list->model().data(list->model().index(1, StageListModel::StageColumn)).toString();
        QTest::keyClick(list->List, Qt::Key_Home);
        QTest::keyClick(list->List, Qt::Key_Down);
        QTest::keyClick(list->List, Qt::Key_Return);
    });
    letQueuedRun();
    ASSERT_TRUE(modal.seen);
    EXPECT_EQ(rows, (std::vector<std::string>{"b.ST2", "a.ST2", "c.ST2"}));
    EXPECT_EQ(title.toStdString(), "2. 氷\n氷 (en)");
    EXPECT_EQ(place.toStdString(), folder);
    EXPECT_EQ(window->session().stagePath(), folder + "/a.ST2");
    EXPECT_EQ(read(settings), "; mine\n[Setting]\ndata1=1\nkeyUp=W\nrecentFolder1=" + folder + "\nrecentStage1=a.ST2\n[Other]\nx=y\n");

    // Cleared: the next stage is the pack's third, not the next by name.
    window->activateWindow();  // the list had the keyboard
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    refresh->untilStill();
    ASSERT_NO_FATAL_FAILURE(clear());
    ASSERT_TRUE(window->nextStageAction->isEnabled());
    window->nextStage();
    refresh->untilStill();
    EXPECT_EQ(window->session().stagePath(), folder + "/c.ST2");

    // The stage list opens on the pack again, where the player chose last; the menu offers it.
    int row = -1;
    modal.expect([&](QWidget* w) {
        auto* list = qobject_cast<StageListWindow*>(w);
        ASSERT_NE(list, nullptr);
        row = list->List->currentIndex().row();
        rows = listed(list);
        QTest::keyClick(list->List, Qt::Key_Escape);
    });
    ASSERT_NO_FATAL_FAILURE(clear());
    window->chooseFromStageList();
    EXPECT_TRUE(modal.seen);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"b.ST2", "a.ST2", "c.ST2"}));
    ASSERT_NE(window->recentFoldersMenu, nullptr);
    emit window->recentFoldersMenu->aboutToShow();
    ASSERT_EQ(window->recentFoldersMenu->actions().size(), 1);
    EXPECT_EQ(window->recentFoldersMenu->actions()[0]->text().toStdString(), folder);
    EXPECT_EQ(window->openFolderAction->text().toStdString(), "フォルダを開く…");
}

// Game → "フォルダを開く…" chooses the folder in a folder dialog and lists it; a cancelled dialog
// changes nothing.
TEST_F(FoldersTest, OpenFolderInTheGameMenuListsTheChosenFolder) {
    const std::string folder = pack();
    std::vector<std::string> rows;
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (!dialog) return;
        EXPECT_TRUE(dialog->fileMode() == QFileDialog::Directory);
        dialog->reject();
    });
    window->openFolderAction->trigger();
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(readSettingsFile(QString::fromStdString(settings)).recentFolders.empty());

    sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (!dialog) return;
        dialog->setDirectory(QString::fromStdString(folder));
        modal.expect([&](QWidget* w) {
            auto* list = qobject_cast<StageListWindow*>(w);
            ASSERT_NE(list, nullptr);
            rows = listed(list);
            list->reject();
        });
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Choose button does
    });
    window->openFolderAction->trigger();
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(modal.seen);
    EXPECT_EQ(rows, (std::vector<std::string>{"b.ST2", "a.ST2", "c.ST2"}));
    EXPECT_EQ(readSettingsFile(QString::fromStdString(settings)).recentFolders,
              (std::vector<RecentFolder>{{QString::fromStdString(folder), {}}}));
    EXPECT_EQ(window->state().StageLoaded, 0);
}

// Dropped on the editor, a stage file opens there, after the question about unsaved changes; more
// than one file is told.
TEST(EditorDrop, OpensTheDroppedStageAfterAskingAboutChanges) {
    const fs::path folder = fs::temp_directory_path() / ("slidora-editor-drop-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string first = (folder / "first.ST2").string(), second = (folder / "second.ST2").string();
    std::ofstream(first, std::ios::binary) << stage(2);
    std::ofstream(second, std::ios::binary) << stage(3);
    auto owned = std::make_unique<EditorWindow>();
    EditorWindow& editor = *owned;
    editor.setAttribute(Qt::WA_DeleteOnClose, false);  // this test owns it
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    NextModal modal;

    ASSERT_TRUE(drop(&editor, urls({first})));
    letQueuedRun();
    EXPECT_EQ(editor.filePath().toStdString(), first);

    editor.board()->setTile(tcStart);
    QTest::keyClick(editor.board(), Qt::Key_Right);
    QTest::keyClick(editor.board(), Qt::Key_Space);
    ASSERT_TRUE(editor.edit().modified());
    QString question;
    ASSERT_TRUE(drop(&editor, urls({second})));
    modal.expect([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        question = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    letQueuedRun();
    EXPECT_TRUE(modal.seen);
    EXPECT_EQ(question.toStdString(), "first.ST2 への変更を保存しますか？");
    EXPECT_EQ(editor.filePath().toStdString(), first) << "kept, as the player chose";

    QString told;
    ASSERT_TRUE(drop(&editor, urls({first, second})));
    modal.expect([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        told = box->text();
        box->accept();
    });
    letQueuedRun();
    EXPECT_EQ(told.toStdString(), "ステージファイル（.ST2）を一つだけドロップしてください");
    EXPECT_EQ(editor.filePath().toStdString(), first);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // the stage list's cache stays out of the real one
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
