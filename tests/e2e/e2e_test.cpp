// Plays the real game in a real window: starts it on a stage, presses keys with xdotool, and reads
// the screen back. Needs DISPLAY (see with-x-server), SLIDORA_GAME and SLIDORA_STAGES.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <functional>
#include <map>
#include <memory>

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Asks the window manager to activate a window until it has: the keys go to the active window, and
// a request for a window that is not mapped yet is dropped. Whether it became active.
bool activate(const QString& window, int timeoutMs = 15000) {
    QElapsedTimer t;
    for (t.start(); t.elapsed() < timeoutMs; QThread::msleep(200)) {
        xdotool({"windowactivate", window});
        QThread::msleep(100);
        if (xdotool({"getactivewindow"}) == window) return true;
    }
    return false;
}

// The names of a program's windows (the visible ones alone, or all), for a failure message.
std::string windowNames(qint64 pid, bool onlyVisible) {
    QStringList search{"search", "--pid", QString::number(pid)};
    if (onlyVisible) search.insert(1, "--onlyvisible");
    QStringList names;
    for (const QString& w : xdotool(search).split('\n'))
        if (!w.isEmpty()) names << xdotool({"getwindowname", w});
    return names.join(" | ").toStdString();
}

std::map<QString, QString> solutions() {
    std::map<QString, QString> result;
    QFile file(env("SLIDORA_STAGES") + "/solutions.txt");
    if (!file.open(QIODevice::ReadOnly)) return result;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (words.size() >= 2 && !words[0].startsWith('#')) result[words[0]] = words[1];
    }
    return result;
}

// A closed board with the hero at (1, 1) and nothing else: a slide down crushes it.
QByteArray crushStage() {
    QByteArray board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';
    return board + "\r\n";
}

class Game {
public:
    // Starts the game on a stage, or on its title screen when stage is empty; style: a widget style
    // to run it in, as a desktop may choose it ("" for Qt's own choice).
    explicit Game(const QString& stage, const QString& program = env("SLIDORA_GAME"), const QString& style = {}) {
        if (!style.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_STYLE_OVERRIDE", style);
            process_.setProcessEnvironment(environment);
        }
        process_.start(program, stage.isEmpty() ? QStringList() : QStringList{stage});
        QElapsedTimer t;
        t.start();
        while (window_.isEmpty() && t.elapsed() < 15000) {
            window_ = xdotool({"search", "--name", "^The Slidora ver.3.1( — .*)?$"}).section('\n', 0, 0);
            if (window_.isEmpty()) QThread::msleep(100);
        }
        // The game starts its stage once it is the active application.
        active_ = !window_.isEmpty() && activate(window_);
    }
    ~Game() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The window is shown and active.
    bool up() const { return !window_.isEmpty() && active_; }
    const QString& window() const { return window_; }

    // The window's contents (menu bar and client area) as the screen shows them.
    QImage whole() const {
        return QGuiApplication::primaryScreen()->grabWindow(window_.toULongLong()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    // The client area (below the menu bar) as the screen shows it, at 640 x 481: a window zoomed n
    // times is read one pixel of each n x n block.
    QImage client() const {
        const QImage window = whole();
        const int n = std::max(1, static_cast<int>(window.width() / 640));
        QImage plain(640, 481, QImage::Format_RGB32);
        const int top = window.height() - n * 481;
        for (int y = 0; y < 481; ++y)
            for (int x = 0; x < 640; ++x) plain.setPixel(x, y, window.pixel(x * n, std::max(0, top + y * n)));
        return plain;
    }
    // Waits until the picture stops changing (a slide is over), or until a condition holds.
    QImage settle(const std::function<bool(const QImage&)>& until = {}, int timeoutMs = 15000) const {
        QElapsedTimer t;
        t.start();
        QImage last = client();
        int still = 0;
        while (t.elapsed() < timeoutMs) {
            QThread::msleep(60);
            const QImage now = client();
            if (until && until(now)) return now;
            still = (now == last) ? still + 1 : 0;
            if (!until && still >= 6) return now;
            last = now;
        }
        return last;
    }
    // Keys as the player types them, through the X server's input as from a keyboard, to the active
    // window (xdotool key syntax: "alt+g", "Escape", "Down").
    void type(const QString& keys) const { xdotool({"key", "--delay", "120", keys}); }
    // Visible windows of the game: the main window, and a menu while one is open.
    int visibleWindows() const {
        const QString found = xdotool({"search", "--onlyvisible", "--pid", QString::number(process_.processId())});
        return found.isEmpty() ? 0 : static_cast<int>(found.split('\n').size());
    }
    // Asks the window manager to close the window; how long the program then takes to end, in
    // milliseconds, or -1 if it has not ended after a few seconds. The keys go through the server's
    // input, not to the window: sent to a window that is gone by the time of the key release, the
    // release never comes, and the held keys repeat, closing every window that opens after.
    qint64 closeAndTimeExit() {
        activate(window_);
        QElapsedTimer t;
        t.start();
        xdotool({"key", "alt+F4"});
        if (!process_.waitForFinished(5000)) return -1;
        return t.elapsed();
    }
    // What the screen shows, for a failure message: the active window and the game's visible ones.
    std::string describe() const {
        return "active: \"" + xdotool({"getactivewindow", "getwindowname"}).toStdString() + "\"; the game's windows: " +
               windowNames(process_.processId(), true);
    }
    int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }
    // A key held long enough for the input timer to see it, then released.
    void press(QChar move) const {
        static const std::map<QChar, QString> keys{{'U', "Up"}, {'D', "Down"}, {'L', "Left"}, {'R', "Right"}};
        xdotool({"keydown", "--window", window_, keys.at(move)});
        QThread::msleep(120);
        xdotool({"keyup", "--window", window_, keys.at(move)});
    }

private:
    QProcess process_;
    QString window_;
    bool active_ = false;
};

// How many pixels in a rectangle are close to a colour.
int count(const QImage& image, QRect area, QRgb colour, int tolerance = 40) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++n;
        }
    return n;
}

const QRect kStartText(150, 200, 260, 45);     // "GAME START!", red 30 points
const QRect kResultWord(25, 0, 400, 200);      // "成功" red / "失敗" blue, 150 points
// The board's pillar ring is up (the title screen is black there).
bool showsBoard(const QImage& i) { return count(i, QRect(0, 0, 440, 20), qRgb(150, 150, 150), 120) > 4000; }
bool showsStartText(const QImage& i) { return showsBoard(i) && count(i, kStartText, qRgb(255, 0, 0)) > 300; }
bool inPlay(const QImage& i) { return showsBoard(i) && count(i, kStartText, qRgb(255, 0, 0)) < 50; }

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : QDir(env("SLIDORA_STAGES")).entryList({"*.ST2"}))
            QFile::copy(env("SLIDORA_STAGES") + "/" + name, dir.filePath(name));  // the game writes best scores
    }
    // A stage file in the test's folder; its path.
    QString writeStage(const QString& name, const QByteArray& content) {
        QFile stage(dir.filePath(name));
        EXPECT_TRUE(stage.open(QIODevice::WriteOnly));
        stage.write(content);
        return stage.fileName();
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(EndToEnd, StartFrameThenAMove) {
    const auto all = solutions();
    ASSERT_FALSE(all.empty());
    const auto& [name, moves] = *all.begin();
    // The start frame shows for only half a second; a loaded machine can miss it, so a few tries.
    std::unique_ptr<Game> game;
    QImage start;
    for (int attempt = 0; attempt < 3 && !showsStartText(start); ++attempt) {
        game.reset();
        game = std::make_unique<Game>(dir.filePath(name));
        ASSERT_TRUE(game->up());
        start = game->settle(showsStartText, 5000);
    }
    EXPECT_TRUE(showsStartText(start)) << "no GAME START! on the start frame";

    const QImage ready = game->settle(inPlay, 20000);
    EXPECT_TRUE(inPlay(ready)) << "GAME START! stayed after the start delay";
    game->press(moves[0]);
    const QImage moved = game->settle();
    EXPECT_NE(moved.copy(0, 0, 440, 440), ready.copy(0, 0, 440, 440)) << "the hero did not move";
    EXPECT_NE(moved.copy(440, 0, 200, 80), ready.copy(440, 0, 200, 80)) << "the tile counter did not change";
}

// The opening stages, one idea each, played through by keyboard to their success screens.
TEST_F(EndToEnd, OpeningStagesPlayThrough) {
    constexpr int kOpening = 6;
    int played = 0;
    for (const auto& [name, moves] : solutions()) {
        if (played++ == kOpening) break;
        Game game(dir.filePath(name));
        ASSERT_TRUE(game.up()) << name.toStdString();
        ASSERT_TRUE(inPlay(game.settle(inPlay, 20000))) << name.toStdString();
        for (QChar move : moves) {
            game.press(move);
            game.settle();
        }
        const QImage end = game.settle();
        end.save(qEnvironmentVariable("SLIDORA_E2E_SHOTS", dir.path()) + "/" + name + ".png");
        EXPECT_GT(count(end, kResultWord, qRgb(255, 0, 0)), 5000) << "no success screen on " << name.toStdString();
    }
}

// A window of the game by its title, once it is there.
QString findWindow(const QString& title, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        const QString id = xdotool({"search", "--name", "^" + title + "$"}).section('\n', 0, 0);
        if (!id.isEmpty() || t.elapsed() > timeoutMs) return id;
        QThread::msleep(100);
    }
}

// From the title screen: Ctrl+L opens the stage list on the first stage not yet finished, Enter
// starts it, and it plays to its success screen; the best score lands in the player's copy.
TEST_F(EndToEnd, StageListStartsStageOneWhichClears) {
    // The game looks for its stages beside itself first: a copy of the program beside a copy of the set.
    QDir home(dir.path());
    ASSERT_TRUE(home.mkpath("copy/stages"));
    const QString program = home.filePath("copy/slidora");
    ASSERT_TRUE(QFile::copy(env("SLIDORA_GAME"), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QFile marker(home.filePath("copy/slidora-portable"));  // the player's word that the copy is portable
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    for (const QString& name : QDir(env("SLIDORA_STAGES")).entryList({"*.ST2", "index.tsv"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(env("SLIDORA_STAGES") + "/" + name, home.filePath("copy/stages/" + name)));
    const auto all = solutions();
    ASSERT_FALSE(all.empty());
    const auto [first, moves] = *all.begin();

    Game game(QString(), program);
    ASSERT_TRUE(game.up());
    game.settle();
    xdotool({"key", "--window", game.window(), "ctrl+l"});
    const QString list = findWindow(QStringLiteral("ステージ選択"));
    ASSERT_FALSE(list.isEmpty()) << "no stage list";
    ASSERT_TRUE(activate(list)) << "the stage list never became the active window";
    QThread::msleep(300);
    QGuiApplication::primaryScreen()->grabWindow(list.toULongLong()).save(
        qEnvironmentVariable("SLIDORA_E2E_SHOTS", dir.path()) + "/stage-list.png");
    xdotool({"key", "Return"});  // to the active list, which closes on the press (see closeAndTimeExit)

    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000))) << "the chosen stage did not start";
    for (QChar move : moves) {
        game.press(move);
        game.settle();
    }
    const QImage end = game.settle();
    end.save(qEnvironmentVariable("SLIDORA_E2E_SHOTS", dir.path()) + "/stage-list-clear.png");
    EXPECT_GT(count(end, kResultWord, qRgb(255, 0, 0)), 5000) << "no success screen on " << first.toStdString();
    QFile stage(home.filePath("copy/stages/" + first));
    ASSERT_TRUE(stage.open(QIODevice::ReadOnly));
    EXPECT_GT(stage.readAll().size(), 484 + 2) << "no best score written";
}

// A portable copy of the program beside a copy of the shipped set, in home/copy: its settings and
// kept game stay there. The program's path.
QString portableCopy(const QDir& home) {
    home.mkpath("copy/stages");
    const QString program = home.filePath("copy/slidora");
    QFile::copy(env("SLIDORA_GAME"), program);
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QFile marker(home.filePath("copy/slidora-portable"));
    marker.open(QIODevice::WriteOnly);
    for (const QString& name : QDir(env("SLIDORA_STAGES")).entryList({"*.ST2", "index.tsv"}, QDir::Files))
        QFile::copy(env("SLIDORA_STAGES") + "/" + name, home.filePath("copy/stages/" + name));
    return program;
}

QString windowName(const Game& game) { return xdotool({"getwindowname", game.window()}).trimmed(); }

// Stage 1 cleared, Enter starts stage 2 of the list.
TEST_F(EndToEnd, EnterAfterAClearStartsTheNextStage) {
    const QString program = portableCopy(QDir(dir.path()));
    const auto [first, moves] = *solutions().begin();
    Game game(dir.filePath("copy/stages/" + first), program);
    ASSERT_TRUE(game.up());
    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000)));
    EXPECT_TRUE(windowName(game).startsWith(QStringLiteral("The Slidora ver.3.1 — ステージ 1「"))) << windowName(game).toStdString();
    for (QChar move : moves) {
        game.press(move);
        game.settle();
    }
    ASSERT_GT(count(game.settle(), kResultWord, qRgb(255, 0, 0)), 5000) << "no success screen";
    game.type("Return");
    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000))) << "the next stage did not start";
    EXPECT_TRUE(windowName(game).startsWith(QStringLiteral("The Slidora ver.3.1 — ステージ 2「"))) << windowName(game).toStdString();
}

// A game left in the middle by closing the window is offered at the next start: Enter on the title
// plays on from where it stood, and the rest of the route clears the stage.
TEST_F(EndToEnd, AGameQuitMidwayContinuesAtTheNextStart) {
    const QString program = portableCopy(QDir(dir.path()));
    const auto [first, moves] = *solutions().begin();
    ASSERT_GE(moves.size(), 2);
    {
        Game game(dir.filePath("copy/stages/" + first), program);
        ASSERT_TRUE(game.up());
        ASSERT_TRUE(inPlay(game.settle(inPlay, 20000)));
        game.press(moves[0]);
        game.settle();
        EXPECT_GE(game.closeAndTimeExit(), 0) << "the game did not end";
    }
    QFile kept(dir.filePath("copy/slidora-kept-game.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "no game kept";
    EXPECT_TRUE(kept.readAll().contains("route\t" + QByteArray(1, moves[0].toLatin1()) + "\n"));

    Game game(QString(), program);
    ASSERT_TRUE(game.up());
    game.settle();
    game.type("Return");
    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000))) << "the kept game did not continue";
    EXPECT_TRUE(windowName(game).startsWith(QStringLiteral("The Slidora ver.3.1 — ステージ 1「")));
    for (QChar move : moves.mid(1)) {
        game.press(move);
        game.settle();
    }
    EXPECT_GT(count(game.settle(), kResultWord, qRgb(255, 0, 0)), 5000) << "the rest of the route did not clear it";
}

// Help in play, as a player uses it: a wrong slide taken back with Backspace, a hint with H (its
// arrow on the hero), the stage cleared by the hint's route, its result screen marked, the route
// kept as a replay and played back from the menu.
TEST_F(EndToEnd, UndoHintAndReplay) {
    const auto all = solutions();
    ASSERT_FALSE(all.empty());
    const auto [name, moves] = *all.begin();
    const QString shots = qEnvironmentVariable("SLIDORA_E2E_SHOTS", dir.path());
    Game game(dir.filePath(name));
    ASSERT_TRUE(game.up());
    const QImage ready = game.settle(inPlay, 20000);
    ASSERT_TRUE(inPlay(ready));
    const QImage readyBoard = ready.copy(0, 0, 440, 440);

    const QChar wrong = moves[0] == 'L' ? 'R' : 'L';
    game.press(wrong);
    game.settle();
    game.type("BackSpace");
    const QImage undone = game.settle();
    undone.save(shots + "/undo.png");
    EXPECT_EQ(undone.copy(0, 0, 440, 440), readyBoard) << "the slide was not taken back";

    game.type("h");
    const QImage hinted = game.settle([&](const QImage& i) { return i.copy(0, 0, 440, 440) != readyBoard; }, 10000);
    game.settle().save(shots + "/hint.png");
    EXPECT_NE(hinted.copy(0, 0, 440, 440), readyBoard) << "no hint arrow on the board";

    for (QChar move : moves) {
        game.press(move);
        game.settle();
    }
    const QImage end = game.settle();
    end.save(shots + "/hint-result.png");
    EXPECT_GT(count(end, kResultWord, qRgb(255, 0, 0)), 5000) << "no success screen";
    EXPECT_GT(count(end, QRect(50, 350, 80, 16), qRgb(0, 0, 255)), 20) << "no hint mark on the result screen";
    QFile replay(dir.filePath(name + ".replay"));
    ASSERT_TRUE(replay.open(QIODevice::ReadOnly)) << "no replay beside the stage";
    EXPECT_TRUE(replay.readAll().startsWith((moves + ' ').toLatin1()));

    game.type("alt+g");
    QThread::msleep(500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/menu.png");
    game.type("b");
    const QImage started = game.settle(showsStartText, 10000);
    EXPECT_TRUE(showsStartText(started)) << "the replay did not start";
    const QImage replayed = game.settle([](const QImage& i) { return count(i, kResultWord, qRgb(255, 0, 0)) > 5000; }, 30000);
    game.settle().save(shots + "/replay-end.png");
    EXPECT_GT(count(replayed, kResultWord, qRgb(255, 0, 0)), 5000) << "the replay did not reach the goal";
    EXPECT_LT(count(replayed, QRect(50, 350, 80, 16), qRgb(0, 0, 255)), 5) << "the replay is no game with a hint";
}

TEST_F(EndToEnd, ADeadEndIsToldInTheSpeechBox) {
    const QString shots = qEnvironmentVariable("SLIDORA_E2E_SHOTS", dir.path());
    // An unlit stove and no kerosene: after the first slide the stove is out of reach.
    QByteArray board = crushStage();
    board[22 * 1 + 10] = '1';
    board[22 * 1 + 12] = '9';
    Game dead(writeStage("dead.ST2", board));
    ASSERT_TRUE(dead.up());
    ASSERT_TRUE(inPlay(dead.settle(inPlay, 20000)));
    dead.press('R');
    // The two lowest lines of the speech box, black until the notice is written there.
    const auto told = [](const QImage& i) { return count(i, QRect(455, 313, 180, 32), qRgb(240, 240, 240), 60) > 30; };
    const QImage end = dead.settle(told, 10000);
    end.save(shots + "/dead-end.png");
    EXPECT_TRUE(told(end)) << "no dead-end notice in the speech box";
}

TEST_F(EndToEnd, CrushShowsTheFailureScreen) {
    Game game(writeStage("crush.ST2", crushStage()));
    ASSERT_TRUE(game.up());
    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000)));
    game.press('D');
    const QImage end = game.settle();
    end.save(qEnvironmentVariable("SLIDORA_E2E_SHOTS", dir.path()) + "/failure.png");
    EXPECT_GT(count(end, kResultWord, qRgb(0, 0, 255)), 5000) << "no failure screen";
}

// After Alt+G and Esc the menu bar keeps the focus; the direction keys must still move the hero
// and never walk the menu bar or open a menu.
TEST_F(EndToEnd, DirectionKeysNeverReachTheMenuBar) {
    QByteArray board = crushStage();
    board[22 * 1 + 5] = '9';  // pillars four tiles right of the start and four below it
    board[22 * 5 + 1] = '9';
    // A style that walks the menu bar with the keyboard after Alt, as many desktops' styles do.
    Game game(writeStage("menu.ST2", board), env("SLIDORA_GAME"), "Windows");
    ASSERT_TRUE(game.up());
    const QImage ready = game.settle(inPlay, 20000);
    ASSERT_TRUE(inPlay(ready));
    const int alone = game.visibleWindows();
    game.type("alt+g");
    QThread::msleep(300);
    EXPECT_GT(game.visibleWindows(), alone) << "Alt+G opened no menu";
    game.type("Escape");
    QThread::msleep(300);
    ASSERT_EQ(game.visibleWindows(), alone);
    // Right then Down: on the menu bar they would walk to the next title and open its menu.
    for (const char* key : {"Right", "Down"}) {
        game.type(key);
        game.settle();
        EXPECT_EQ(game.visibleWindows(), alone) << key << " opened a menu";
    }
    const QImage moved = game.settle();
    EXPECT_NE(moved.copy(0, 0, 440, 440), ready.copy(0, 0, 440, 440)) << "the hero did not move";
}

// Closing the window in the middle of a long slide ends the program at once.
TEST_F(EndToEnd, ClosingMidSlideEndsTheProgram) {
    Game game(writeStage("close.ST2", crushStage()));
    ASSERT_TRUE(game.up());
    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000)));
    game.press('D');  // 19 tiles down: about 1.6 s of slide
    QThread::msleep(200);
    const qint64 took = game.closeAndTimeExit();
    std::printf("closing mid-slide: the program ended %lld ms after the close\n", static_cast<long long>(took));
    ASSERT_GE(took, 0) << "still running";
    EXPECT_LT(took, 1000);  // long before the slide would have ended
    EXPECT_EQ(game.exitCode(), 0);
}

// "slidora --edit STAGE": the editor opens beside the game window on the stage; keys paint it, and
// Ctrl+S writes it with the game's own writer.
TEST_F(EndToEnd, EditOptionOpensTheEditorOnTheStage) {
    const QString stage = writeStage("drawn.ST2", crushStage());
    QProcess game;
    game.start(env("SLIDORA_GAME"), {"--edit", stage});
    QString editor;
    QElapsedTimer t;
    t.start();
    // A sanitized build on a busy machine takes its time to come up.
    while (editor.isEmpty() && t.elapsed() < 30000) {
        editor = xdotool({"search", "--onlyvisible", "--name", "^drawn.ST2 - "}).section('\n', 0, 0);
        if (editor.isEmpty()) QThread::msleep(100);
    }
    if (editor.isEmpty()) FAIL() << "no editor window; the program's windows: " << windowNames(game.processId(), false);
    QString main;
    for (t.restart(); main.isEmpty() && t.elapsed() < 15000; QThread::msleep(100))
        main = xdotool({"search", "--onlyvisible", "--name", "^The Slidora ver.3.1( — .*)?$"});
    EXPECT_FALSE(main.isEmpty()) << "the game window is not up beside the editor";
    ASSERT_TRUE(activate(editor)) << "the editor never became the active window";
    QThread::msleep(300);
    // A lit stove four cells right of the start, by keyboard; then saved.
    xdotool({"key", "--delay", "80", "2", "Right", "Right", "Right", "Right", "space", "ctrl+s"});
    QByteArray saved;
    for (t.restart(); t.elapsed() < 10000; QThread::msleep(100)) {
        QFile file(stage);
        if (file.open(QIODevice::ReadOnly)) saved = file.readAll();
        if (saved != crushStage()) break;
    }
    QByteArray expected = crushStage();
    expected[27] = '2';  // and still no score: a changed board was never finished
    EXPECT_EQ(saved, expected);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(editor.toULongLong()).toImage();
    const QString shots = env("SLIDORA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) shot.save(QDir(shots).filePath("editor-window.png"));
    game.kill();
    game.waitForFinished(5000);
}

// How the program is ended from outside with the editor holding unsaved changes.
enum class Ending { Sigterm, SigtermWhileAsking, Sighup, DisplayLost };

// An X server with a window manager of its own, for a test that takes it down under the game; while
// it is up, xdotool (which reads DISPLAY) drives it.
class OwnDisplay {
public:
    OwnDisplay() : previous_(qgetenv("DISPLAY")) {
        server_.setProgram(QStringLiteral("Xvfb"));
        server_.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        server_.start();
        if (!server_.waitForStarted(10000)) return;
        QByteArray number;
        QElapsedTimer t;
        for (t.start(); !number.contains('\n') && t.elapsed() < 10000;)
            if (server_.waitForReadyRead(200)) number += server_.readAllStandardOutput();
        if (!number.contains('\n')) return;
        name_ = ":" + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", name_.toLatin1());
        wm_.start(QStringLiteral("openbox"), {});
        for (t.restart(); t.elapsed() < 20000; QThread::msleep(100)) {
            QProcess check;
            check.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
            check.waitForFinished(5000);
            if (check.readAllStandardOutput().contains("window id")) {
                up_ = true;
                return;
            }
        }
    }
    ~OwnDisplay() {
        wm_.kill();
        wm_.waitForFinished(5000);
        server_.kill();
        server_.waitForFinished(5000);
        qputenv("DISPLAY", previous_);
    }
    bool up() const { return up_; }
    const QString& name() const { return name_; }
    // As a logout does: the server goes, and every connection to it with it.
    void takeDown() {
        server_.kill();
        server_.waitForFinished(5000);
    }

private:
    QByteArray previous_;
    QProcess server_, wm_;
    QString name_;
    bool up_ = false;
};

// SIGTERM (a logout), SIGHUP (the terminal that started the game closed) or the loss of the display,
// with unsaved changes in the editor, and while the editor asks whether to save them: the program
// ends at once without a question, the stage is as it was, and the changed board waits beside it for
// the next open.
TEST_F(EndToEnd, EditOptionThenAnEndFromOutsideKeepsTheUnsavedBoard) {
    const struct {
        Ending ending;
        const char* name;
        int exitCode;  // the toolkit itself ends the program when its display is gone, as a failure
    } cases[] = {{Ending::Sigterm, "sigterm", 0},
                 {Ending::SigtermWhileAsking, "asked", 0},
                 {Ending::Sighup, "hangup", 0},
                 {Ending::DisplayLost, "logout", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OwnDisplay> display;
        if (c.ending == Ending::DisplayLost) {
            display = std::make_unique<OwnDisplay>();
            ASSERT_TRUE(display->up()) << "no X server of its own";
        }
        const QString stage = writeStage(QString::fromLatin1(c.name) + ".ST2", crushStage());
        const QString name = QFileInfo(stage).fileName();
        QProcess game;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (display) environment.insert("DISPLAY", display->name());
        game.setProcessEnvironment(environment);
        game.start(env("SLIDORA_GAME"), {"--edit", stage});
        QString editor;
        QElapsedTimer t;
        for (t.start(); editor.isEmpty() && t.elapsed() < 30000; QThread::msleep(100))
            editor = xdotool({"search", "--onlyvisible", "--name", "^" + name + " - "}).section('\n', 0, 0);
        if (editor.isEmpty()) FAIL() << "no editor window; the program's windows: " << windowNames(game.processId(), false);
        ASSERT_TRUE(activate(editor)) << "the editor never became the active window";
        QThread::msleep(300);
        xdotool({"key", "--delay", "80", "2", "Right", "Right", "Right", "Right", "space"});
        QString changed;  // the caption marks the change
        for (t.restart(); changed.isEmpty() && t.elapsed() < 10000; QThread::msleep(100))
            changed = xdotool({"search", "--onlyvisible", "--name", "^" + name + "\\* - "});
        ASSERT_FALSE(changed.isEmpty()) << windowNames(game.processId(), true);
        if (c.ending == Ending::SigtermWhileAsking) {
            xdotool({"key", "ctrl+w"});
            QString question;  // captioned as the editor was, without the mark
            for (t.restart(); question.isEmpty() && t.elapsed() < 10000; QThread::msleep(100))
                question = xdotool({"search", "--onlyvisible", "--name", "^" + name + " - "});
            ASSERT_FALSE(question.isEmpty()) << "no question about the changes: " << windowNames(game.processId(), true);
        }

        t.restart();
        if (c.ending == Ending::DisplayLost)
            display->takeDown();
        else
            ::kill(static_cast<pid_t>(game.processId()), c.ending == Ending::Sighup ? SIGHUP : SIGTERM);
        ASSERT_TRUE(game.waitForFinished(5000)) << "still running after the end from outside";
        std::printf("%s with unsaved changes: the program ended after %lld ms\n", c.name,
                    static_cast<long long>(t.elapsed()));
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), c.exitCode);
        QFile file(stage), kept(stage + ".unsaved");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), crushStage());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << game.readAllStandardError().toStdString();
        QByteArray expected = crushStage();
        expected[27] = '2';
        EXPECT_EQ(kept.readAll(), expected);
    }
}

// The installed game as a player runs it (tests/install/installed-game): the shipped stages are
// read-only, the player has a fresh home, and SLIDORA_GAME starts the game as that player.
TEST(InstalledGame, KeepsBestScoreAndSettingsInThePlayersFolders) {
    const QString shipped = env("SLIDORA_STAGES");
    const QString home = env("SLIDORA_PLAYER_HOME");
    ASSERT_FALSE(home.isEmpty());
    QString name, moves, score;
    QFile list(shipped + "/solutions.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(list.readAll()).split('\n')) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() == 3 && !words[0].startsWith('#')) {
            name = words[0], moves = words[1], score = words[2];
            break;
        }
    }
    ASSERT_FALSE(name.isEmpty());
    auto readAll = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    const std::string installed = readAll(shipped + "/" + name);
    ASSERT_FALSE(installed.empty());
    // Message boxes carry the application's title; none may open.
    auto errorBoxes = [] { return xdotool({"search", "--name", "^The SlidoraⅢ$"}).toStdString(); };

    Game game(shipped + "/" + name);  // as a file manager opens it: by its installed path
    ASSERT_TRUE(game.up());
    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000)));
    EXPECT_EQ(errorBoxes(), "") << "an error box at start";
    for (QChar move : moves) {
        game.press(move);
        game.settle();
    }
    EXPECT_GT(count(game.settle(), kResultWord, qRgb(255, 0, 0)), 5000) << "no success screen";
    EXPECT_EQ(errorBoxes(), "") << "an error box after the game";

    const QString copies = home + "/data/slidora/stages/";
    EXPECT_EQ(readAll(copies + name), installed.substr(0, 484) + score.toStdString() + "\r\n") << "the new best score";
    EXPECT_EQ(readAll(shipped + "/" + name), installed) << "the installed stage changed";
    EXPECT_EQ(QDir(copies).entryList({"*.ST2"}).join(' ').toStdString(), QDir(shipped).entryList({"*.ST2"}).join(' ').toStdString())
        << "every shipped stage copied";

    // Settings: 設定(&S), ゲーム全般の設定, then 効果音 無し (its place in the dialog) and OK.
    xdotool({"key", "alt+s"});
    QThread::msleep(500);
    xdotool({"key", "Return"});
    QString dialog;
    for (int i = 0; i < 50 && dialog.isEmpty(); ++i, QThread::msleep(100))
        dialog = xdotool({"search", "--name", "^設定$"}).section('\n', 0, 0);
    ASSERT_FALSE(dialog.isEmpty()) << "no settings dialog";
    xdotool({"mousemove", "--window", dialog, "136", "58", "click", "1"});
    QThread::msleep(300);
    xdotool({"key", "Return"});
    const QString settings = home + "/config/slidora/slidora.ini";
    for (int i = 0; i < 50 && !QFile::exists(settings); ++i) QThread::msleep(100);
    EXPECT_EQ(readAll(settings), "[Setting]\ndata1=1\ndata2=0\ndata3=0\ndata4=1\n");
    EXPECT_FALSE(QFile::exists(env("SLIDORA_PREFIX") + "/bin/slidora.ini"));
    EXPECT_EQ(errorBoxes(), "") << "an error box after the settings";
}

// The window on screens of several sizes (the same tests run on each; see CMakeLists): the play
// screen at the largest whole zoom the screen holds, and in full screen.
class ZoomedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const auto all = solutions();
        ASSERT_FALSE(all.empty());
        stage = dir.filePath(all.begin()->first);
        ASSERT_TRUE(QFile::copy(env("SLIDORA_STAGES") + "/" + all.begin()->first, stage));
        screen = QGuiApplication::primaryScreen()->geometry().size();
    }
    // A copy of the game in a folder of its own, so its settings file (beside it) is the test's.
    QString gameWithSettings(const QString& name, const QByteArray& settings) {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        const QString program = folder + "/slidora";
        EXPECT_TRUE(QFile::copy(env("SLIDORA_GAME"), program));
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        QFile file(folder + "/slidora.ini");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
        QFile marker(folder + "/slidora-portable");
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        return program;
    }
    // Keeps a screenshot where SLIDORA_E2E_SHOTS asks, for a person to look at.
    void keep(const QImage& image, const QString& name) const {
        if (!env("SLIDORA_E2E_SHOTS").isEmpty())
            image.save(QStringLiteral("%1/%2x%3-%4.png").arg(env("SLIDORA_E2E_SHOTS")).arg(screen.width()).arg(screen.height()).arg(name));
    }
    // `zoomed` scaled down by n, after checking that every n x n block is one colour: an empty string
    // when it is; else where a block is not.
    static std::string blocksOf(const QImage& zoomed, int n, QImage* small) {
        *small = QImage(zoomed.width() / n, zoomed.height() / n, QImage::Format_RGB32);
        for (int y = 0; y < zoomed.height(); ++y)
            for (int x = 0; x < zoomed.width(); ++x) {
                const QRgb corner = zoomed.pixel(x - x % n, y - y % n);
                if (zoomed.pixel(x, y) != corner)
                    return "block at (" + std::to_string(x / n) + ", " + std::to_string(y / n) + ")";
                if (x % n == 0 && y % n == 0) small->setPixel(x / n, y / n, corner);
            }
        return {};
    }
    // Where two pictures differ first: an empty string when they are the same.
    static std::string difference(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return "sizes differ";
        QRect where;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) where |= QRect(x, y, 1, 1);
        if (where.isNull()) return {};
        return "within (" + std::to_string(where.x()) + ", " + std::to_string(where.y()) + ") " +
               std::to_string(where.width()) + " x " + std::to_string(where.height()) + ", first " +
               QString::number(a.pixel(where.topLeft()), 16).toStdString() + " against " +
               QString::number(b.pixel(where.topLeft()), 16).toStdString();
    }
    QTemporaryDir dir;
    QString stage;
    QSize screen;
};

TEST_F(ZoomedWindow, ClientAreaIsTheLargestWholeZoomAndScalesDownToThePlainFrame) {
    // One game at a time: both windows have the same title.
    auto zoomed = std::make_unique<Game>(stage, gameWithSettings("auto", ""));
    ASSERT_TRUE(zoomed->up()) << zoomed->describe();
    ASSERT_TRUE(inPlay(zoomed->settle(inPlay, 20000))) << zoomed->describe();
    const QImage window = zoomed->whole();
    zoomed.reset();
    keep(window, "zoomed-window");
    const int n = window.width() / 640;
    ASSERT_EQ(window.width(), n * 640) << "the client area is a whole zoom wide";
    const int menuBar = window.height() - n * 481;
    EXPECT_GT(menuBar, 10);
    EXPECT_LT(menuBar, 60) << "the client area is a whole zoom high";
    EXPECT_TRUE(screen.height() < 2160 || n >= 2) << "a 4K screen: " << n;
    EXPECT_TRUE(screen.height() > 1024 || n == 1) << "up to 1280 x 1024, today's window exactly: " << n;

    QImage small;
    EXPECT_EQ(blocksOf(window.copy(0, menuBar, n * 640, n * 481), n, &small), "");
    Game plain(stage, gameWithSettings("plain", "[Setting]\nzoom=1\n"));
    ASSERT_TRUE(plain.up()) << plain.describe();
    const QImage frame = plain.settle(inPlay, 20000);
    ASSERT_TRUE(inPlay(frame)) << plain.describe();
    EXPECT_EQ(plain.whole().width(), 640);
    EXPECT_EQ(difference(small, frame), "") << "the zoomed play screen, scaled down, is the plain one";
    keep(frame, "plain-client");
}

TEST_F(ZoomedWindow, FullScreenCentresTheLargestZoomOnBlackAndEscapeComesBack) {
    Game game(stage, gameWithSettings("full", ""));
    ASSERT_TRUE(game.up()) << game.describe();
    ASSERT_TRUE(inPlay(game.settle(inPlay, 20000))) << game.describe();
    const QImage before = game.whole();
    const int windowed = before.width() / 640;
    QImage frame;
    ASSERT_EQ(blocksOf(before.copy(0, before.height() - windowed * 481, windowed * 640, windowed * 481), windowed, &frame), "");

    // Moved away from where it opened, so coming back to the corner would show.
    xdotool({"windowmove", game.window(), "60", "50"});
    QThread::msleep(500);
    const QString placed = xdotool({"getwindowgeometry", game.window()}).section('\n', 1, 1);
    game.type("F11");
    const int n = std::min(screen.width() / 640, screen.height() / 481);
    const QRect inside((screen.width() - n * 640) / 2, (screen.height() - n * 481) / 2, n * 640, n * 481);
    QImage shot;
    QElapsedTimer t;
    t.start();
    QImage small;
    while (t.elapsed() < 10000) {
        QThread::msleep(200);
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (blocksOf(shot.copy(inside), n, &small).empty() && small == frame) break;
    }
    keep(shot, "full-screen");
    EXPECT_EQ(blocksOf(shot.copy(inside), n, &small), "");
    EXPECT_EQ(difference(small, frame), "") << "the play screen at " << n << " times, centred";
    QImage outside = shot;
    QPainter(&outside).fillRect(inside, Qt::black);
    EXPECT_EQ(count(outside, outside.rect(), qRgb(0, 0, 0), 0), outside.width() * outside.height())
        << "black around it, no menu bar";

    game.type("Escape");
    QImage after;
    for (int i = 0; i < 50 && after != before; ++i, QThread::msleep(100)) after = game.whole();
    keep(after, "after-full-screen");
    EXPECT_EQ(difference(after, before), "") << "the window as it was, menu bar included";
    QString back;
    for (int i = 0; i < 30 && back != placed; ++i, QThread::msleep(100))
        back = xdotool({"getwindowgeometry", game.window()}).section('\n', 1, 1);
    EXPECT_EQ(back.toStdString(), placed.toStdString()) << "where it stood";
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display (run through with-x-server)\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Played from a checkout, the game leaves the committed files as they are: the best score and its
// replay go to the copies beside the build tree's settings, and git has nothing to report.
TEST(CheckoutGame, TrackedFilesStayAsCommitted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir top(dir.path());
    ASSERT_TRUE(top.mkpath("src/stages") && top.mkpath("build/app"));
    for (const QString& name : QDir(env("SLIDORA_STAGES")).entryList({"*.ST2", "index.tsv", "solutions.txt"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(env("SLIDORA_STAGES") + "/" + name, top.filePath("src/stages/" + name)));
    auto git = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(top.filePath("src"));
        p.start("git", QStringList{"-c", "user.name=Test", "-c", "user.email=test@invalid"} + args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
    };
    git({"init", "-q"});
    git({"add", "."});
    git({"commit", "-qm", "stages"});
    ASSERT_EQ(git({"status", "--porcelain", "--untracked-files=all"}), "");
    // A build tree: the marker naming its checkout, and the program in app/.
    QFile marker(top.filePath("build/slidora-checkout"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write((top.filePath("src") + "\n").toUtf8());
    marker.close();
    const QString program = top.filePath("build/app/slidora");
    ASSERT_TRUE(QFile::copy(env("SLIDORA_GAME"), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

    const auto all = solutions();
    ASSERT_FALSE(all.empty());
    const auto [name, moves] = *all.begin();
    {
        Game game(top.filePath("src/stages/" + name), program);
        ASSERT_TRUE(game.up());
        ASSERT_TRUE(inPlay(game.settle(inPlay, 20000)));
        for (QChar move : moves) {
            game.press(move);
            game.settle();
        }
        EXPECT_GT(count(game.settle(), kResultWord, qRgb(255, 0, 0)), 5000) << "no success screen";
    }
    EXPECT_EQ(git({"status", "--porcelain", "--untracked-files=all"}), "") << "the checkout changed";
    QFile copy(top.filePath("build/app/slidora-stages/" + name));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_GT(copy.readAll().size(), 484 + 2) << "no best score in the player's copy";
    EXPECT_TRUE(QFile::exists(copy.fileName() + ".replay"));
}
