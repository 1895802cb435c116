// Where the game finds its shipped files and keeps the player's: a portable copy writes beside
// itself, a checkout beside its settings in the build tree, an installed game (root's too) into the
// player's XDG folders, never over a copy the player already has, and brings those copies up to
// date with a new shipped set. Root ignores permissions, so every case with a read-only folder runs
// in a child that has dropped to nobody.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "platform/user_paths.h"

namespace fs = std::filesystem;
using namespace slidora;

namespace {

constexpr uid_t kNobody = 65534;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Runs `body` in a child process as an unprivileged player and returns what it wrote to `out`.
std::string asPlayer(const std::function<void(std::string& out)>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            std::_Exit(3);
        std::string out;
        body(out);
        const char* data = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], data, left);
            if (n <= 0) std::_Exit(4);
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + std::to_string(status);
    return result;
}

class UserPaths : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("slidora-paths-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        ::chmod(root.c_str(), 0755);
        home = root / "home";
        fs::create_directories(home);
        if (::getuid() == 0) { ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0); }
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        // Read-only folders inside would stop the removal.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_directory() && !entry.is_symlink()) ::chmod(entry.path().c_str(), 0755);
        fs::remove_all(root);
    }
    // A shipped stages folder as an installation leaves it: owned by root, nobody may write.
    fs::path shippedStages() {
        const fs::path shipped = root / "usr/share/slidora/stages";
        write(shipped / "01-a.ST2", "first\r\n");
        write(shipped / "02-b.st2", "second\r\n");
        write(shipped / "03-c.ST2", "third\r\n");
        write(shipped / "solutions.txt", "not a stage\n");
        ::chmod(shipped.c_str(), 0555);
        return shipped;
    }
    // The folder of the installed programs, beside share/.
    QString installedProgram() {
        fs::create_directories(root / "usr/bin");
        return q(root / "usr/bin");
    }
    fs::path root, home;
};

TEST_F(UserPaths, ShippedFilesAreFoundBesideTheProgramInstalledOrInTheCheckout) {
    // Portable: stages beside the program.
    write(root / "portable/stages/a.ST2", "");
    write(root / "portable/README.md", "");
    // Installed: bin/ with share/slidora/stages and share/slidora/README.md.
    write(root / "prefix/share/slidora/stages/a.ST2", "");
    write(root / "prefix/share/slidora/README.md", "");
    fs::create_directories(root / "prefix/bin");
    // A build tree names its checkout at its top; programs sit a few folders down.
    write(root / "src/stages/a.ST2", "");
    write(root / "src/README.md", "");
    write(root / "build/slidora-checkout", (root / "src").string() + "\n");
    fs::create_directories(root / "build/tests/app");
    // A marker naming a folder without stages is no checkout.
    write(root / "stray/slidora-checkout", (root / "nowhere").string() + "\n");
    fs::create_directories(root / "stray/app");
    // An installation inside a build tree is still an installation.
    write(root / "build/prefix/share/slidora/stages/a.ST2", "");
    fs::create_directories(root / "build/prefix/bin");

    const struct {
        const char* program;
        const char* stages;
        const char* readme;
    } cases[] = {
        {"portable", "portable/stages", "portable/README.md"},
        {"prefix/bin", "prefix/share/slidora/stages", "prefix/share/slidora/README.md"},
        {"build/tests/app", "src/stages", "src/README.md"},
        {"build", "src/stages", "src/README.md"},
        {"build/prefix/bin", "build/prefix/share/slidora/stages", ""},
        {"stray/app", "", ""},
        {"home", "", ""},
    };
    for (const auto& c : cases) {
        const ShippedFiles found = findShippedFiles(q(root / c.program));
        auto expected = [this](const char* relative) { return *relative ? q(root / relative) : QString(); };
        EXPECT_EQ(found.stages, expected(c.stages)) << c.program;
        EXPECT_EQ(found.readme, expected(c.readme)) << c.program;
    }
}

TEST_F(UserPaths, XdgFoldersNeedAnAbsolutePathElseFallBackToHome) {
    EXPECT_EQ(configHome(), q(home / ".config"));
    EXPECT_EQ(dataHome(), q(home / ".local/share"));
    ::setenv("XDG_CONFIG_HOME", (root / "cfg/").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    EXPECT_EQ(configHome(), q(root / "cfg"));
    EXPECT_EQ(dataHome(), q(root / "data"));
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(configHome(), q(home / ".config"));
    EXPECT_EQ(dataHome(), q(home / ".local/share"));
}

TEST_F(UserPaths, OnlyACheckoutOrAPortableCopyKeepsItsSettingsBesideTheProgram) {
    // A build tree, a folder the player marked portable, an installed layout that root's old game
    // left a settings file in, and a loose copy of the program in a folder anyone may write.
    write(root / "src/stages/a.ST2", "");
    write(root / "build/slidora-checkout", (root / "src").string() + "\n");
    fs::create_directories(root / "build/app");
    write(root / "portable/slidora-portable", "");
    write(root / "usr/share/slidora/stages/a.ST2", "");
    write(root / "usr/bin/slidora.ini", "[Setting]\n");
    fs::create_directories(root / "loose");
    for (const char* folder : {"build/app", "portable", "usr/bin", "loose"}) ::chmod((root / folder).c_str(), 0777);
    ::setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);

    auto choices = [&](std::string& out) {
        for (const char* folder : {"build/app", "portable", "usr/bin", "loose"})
            out += chooseSettingsFile(q(root / folder / "slidora.ini")).toStdString() + "\n";
    };
    const std::string expected = (root / "build/app/slidora.ini").string() + "\n" + (root / "portable/slidora.ini").string() +
                                 "\n" + (home / "cfg/slidora/slidora.ini").string() + "\n" +
                                 (home / "cfg/slidora/slidora.ini").string() + "\n";
    EXPECT_EQ(asPlayer(choices), expected) << "as a player";
    std::string asItself;
    choices(asItself);
    EXPECT_EQ(asItself, expected) << "as whoever runs the test, root included";
    // The missing folders were made, private to the player.
    struct stat st {};
    ASSERT_EQ(::stat((home / "cfg/slidora").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(home / "cfg/slidora/slidora.ini")) << "only the folder; the file comes with the first save";
    EXPECT_EQ(gameKindOf(q(root / "build/app")), GameKind::Checkout);
    EXPECT_EQ(gameKindOf(q(root / "portable")), GameKind::Portable);
    EXPECT_EQ(gameKindOf(q(root / "usr/bin")), GameKind::Installed);
    EXPECT_EQ(gameKindOf(q(root / "loose")), GameKind::Installed);
}

TEST_F(UserPaths, ReadOnlyShippedStagesAreCopiedOnceAndTheCopiesArePlayed) {
    const fs::path shipped = shippedStages();
    const QString program = installedProgram();
    const fs::path own = home / ".local/share/slidora/stages";
    // The player already has the first stage with a best score, and something odd in place of a third.
    write(own / "01-a.ST2", "first\r\n1200\r\n");
    fs::create_symlink(root / "gone", own / "03-c.ST2");
    if (::getuid() == 0)
        for (const auto& entry : fs::recursive_directory_iterator(home)) { ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0); }

    const std::string result = asPlayer([&](std::string& out) {
        const QString target = ownStagesFolderFor(program, q(shipped));
        const QStringList first = updatePlayerStages(q(shipped), target);
        const QStringList second = updatePlayerStages(q(shipped), target);
        const QString folder = playerStagesFolderFor(program, q(shipped));
        out += std::to_string(first.size()) + " " + std::to_string(second.size()) + "\n";
        out += folder.toStdString() + "\n";
        out += stageToPlay(q(shipped / "02-b.st2"), q(shipped), folder).toStdString() + "\n";
        out += stageToPlay(q(shipped / "../stages/01-a.ST2"), q(shipped), folder).toStdString() + "\n";
        out += stageToPlay(q(root / "elsewhere.ST2"), q(shipped), folder).toStdString() + "\n";
        // A shipped stage the player has no copy of (here the odd entry) plays from where it is.
        out += stageToPlay(q(shipped / "03-c.ST2"), q(shipped), folder).toStdString() + "\n";
    });
    EXPECT_EQ(result, "0 0\n" + own.string() + "\n" + (own / "02-b.st2").string() + "\n" + (own / "01-a.ST2").string() +
                          "\n" + (root / "elsewhere.ST2").string() + "\n" + (shipped / "03-c.ST2").string() + "\n");
    EXPECT_EQ(read(own / "01-a.ST2"), "first\r\n1200\r\n") << "the best score is kept";
    EXPECT_EQ(read(own / "02-b.st2"), "second\r\n");
    EXPECT_TRUE(fs::is_symlink(own / "03-c.ST2"));
    EXPECT_FALSE(fs::exists(own / "solutions.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 3) << "no temporary left";
}

// Root may write anywhere, so whether a folder is writable decides nothing: an installed game run
// by root copies into root's own folders, and only a portable copy plays the stages beside it.
TEST_F(UserPaths, WritableShippedStagesAreThePlayersOwnOnlyInAPortableCopy) {
    write(root / "usr/share/slidora/stages/01-a.ST2", "first\r\n");
    const fs::path installed = root / "usr/share/slidora/stages";
    const QString program = installedProgram();
    EXPECT_EQ(ownStagesFolderFor(program, q(installed)), q(home / ".local/share/slidora/stages"));
    EXPECT_EQ(playerStagesFolderFor(program, q(installed)), q(home / ".local/share/slidora/stages"))
        << "the folder to come, never the writable shipped one";
    EXPECT_TRUE(updatePlayerStages(q(installed), ownStagesFolderFor(program, q(installed))).isEmpty());
    EXPECT_EQ(read(home / ".local/share/slidora/stages/01-a.ST2"), "first\r\n");

    write(root / "portable/stages/01-a.ST2", "first\r\n");
    write(root / "portable/slidora-portable", "");
    const fs::path portable = root / "portable/stages";
    EXPECT_EQ(ownStagesFolderFor(q(root / "portable"), q(portable)), q(portable));
    EXPECT_TRUE(updatePlayerStages(q(portable), q(portable)).isEmpty());
    EXPECT_EQ(stageToPlay(q(portable / "01-a.ST2"), q(portable), q(portable)), q(portable / "01-a.ST2"));

    // A checkout: the copies go beside the build tree's settings, the committed stages stay.
    write(root / "src/stages/01-a.ST2", "first\r\n");
    write(root / "build/slidora-checkout", (root / "src").string() + "\n");
    fs::create_directories(root / "build/app");
    const QString checkoutCopies = ownStagesFolderFor(q(root / "build/app"), q(root / "src/stages"));
    EXPECT_EQ(checkoutCopies, q(root / "build/app/slidora-stages"));
    EXPECT_TRUE(updatePlayerStages(q(root / "src/stages"), checkoutCopies).isEmpty());
    EXPECT_EQ(read(root / "build/app/slidora-stages/01-a.ST2"), "first\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "src/stages"), fs::directory_iterator()), 1);
    EXPECT_EQ(playerStagesFolder(QString()), QString());
}

TEST_F(UserPaths, CopiesThatCannotBeMadeAreReportedAndLeaveNothingBehind) {
    const fs::path shipped = shippedStages();
    const QString program = installedProgram();
    // A data folder the player may not write.
    fs::create_directories(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    ::setenv("XDG_DATA_HOME", (root / "locked/data").c_str(), 1);
    const std::string locked = asPlayer([&](std::string& out) {
        for (const QString& line : updatePlayerStages(q(shipped), ownStagesFolderFor(program, q(shipped))))
            out += line.toStdString() + "\n";
        out += playerStagesFolderFor(program, q(shipped)).toStdString() + "\n";
    });
    EXPECT_EQ(locked, (root / "locked/data/slidora/stages").string() + " に書き込めません: アクセスが許可されていません\n" +
                          shipped.string() + "\n")
        << "one line, and the dialog stays on the shipped stages";

    // A full disk: every copy fails, and neither a half copy nor a temporary stays.
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    const std::string full = asPlayer([&](std::string& out) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{3, 3};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (const QString& line : updatePlayerStages(q(shipped), ownStagesFolderFor(program, q(shipped))))
            out += line.toStdString() + "\n";
    });
    const fs::path own = home / "data/slidora/stages";
    std::string expected;
    for (const char* name : {"01-a.ST2", "02-b.st2", "03-c.ST2"})
        expected += (own / name).string() + " に書き込めません: ファイルが大きすぎます\n";
    EXPECT_EQ(full, expected);
    EXPECT_TRUE(fs::is_empty(own));
}

// A closed board of snow with the hero at (1, 1), the stove at (20, 20) and a pillar where `pillar`
// says: each pillar gives another board.
std::string board(int pillar) {
    std::string cells;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) cells += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    cells[23] = '0';
    cells[20 * 22 + 20] = '1';
    cells[10 * 22 + pillar] = '9';
    return cells;
}

std::string keyOf(const std::string& cells) { return boardKey(parseStage(cells)->cells); }

std::string indexOf(const std::vector<std::array<std::string, 3>>& stages) {
    std::string text = "# file\ttitle_ja\ttitle_en\tboard\t...\n";
    for (const auto& [file, title, cells] : stages) {
        StageIndexEntry entry;
        entry.file = file;
        entry.titleJa = entry.titleEn = title;
        entry.board = keyOf(cells);
        text += formatStageIndexLine(entry) + "\n";
    }
    return text;
}

// A new version of the set reaches the player: the index follows it, a retitled stage keeps the
// player's best and replay, a reworked board arrives while the old copy stays playable with its best
// and replay, a new stage appears, and a stage the player edited on an unchanged board stays theirs.
TEST_F(UserPaths, ANewShippedSetReachesThePlayerWithoutLosingTheirs) {
    const fs::path shipped = root / "usr/share/slidora/stages", own = home / "own";
    const std::string one = board(5), two = board(6), twoReworked = board(7), three = board(8), four = board(9);
    auto ship = [&](const std::vector<std::array<std::string, 3>>& stages) {
        fs::remove_all(shipped);
        for (const auto& stage : stages) write(shipped / stage[0], stage[2] + "\r\n");
        write(shipped / "index.tsv", indexOf(stages));
        write(shipped / "solutions.txt", "not a stage\n");
    };
    ship({{"01-a.ST2", "A", one}, {"02-b.ST2", "B", two}, {"04-d.ST2", "D", four}});
    ASSERT_TRUE(updatePlayerStages(q(shipped), q(own)).isEmpty());
    // The player plays 01 and 02 to a best, and edits 04 in the editor.
    write(own / "01-a.ST2", one + "1100\r\n");
    write(own / "01-a.ST2.replay", "RD 1100\r\n");
    write(own / "02-b.ST2", two + "1050\r\n");
    write(own / "02-b.ST2.replay", "DR 1050\r\n");
    write(own / "04-d.ST2", board(10) + "\r\n");
    // Someone already has a NAME.old.ST2 of their own.
    write(own / "02-b.old.ST2", "mine\r\n");

    const std::string version2 = indexOf({{"01-a.ST2", "A, retitled", one}, {"02-b.ST2", "B", twoReworked},
                                         {"03-c.ST2", "C", three}, {"04-d.ST2", "D", four}});
    ship({{"01-a.ST2", "A, retitled", one}, {"02-b.ST2", "B", twoReworked}, {"03-c.ST2", "C", three}, {"04-d.ST2", "D", four}});
    EXPECT_EQ(updatePlayerStages(q(shipped), q(own)), QStringList());
    EXPECT_EQ(read(own / "index.tsv"), version2) << "the index follows the shipped one";
    EXPECT_EQ(read(own / "01-a.ST2"), one + "1100\r\n") << "an unchanged board keeps its best";
    EXPECT_EQ(read(own / "01-a.ST2.replay"), "RD 1100\r\n");
    EXPECT_EQ(read(own / "02-b.ST2"), twoReworked + "\r\n") << "the reworked board arrives, never finished";
    EXPECT_FALSE(fs::exists(own / "02-b.ST2.replay")) << "the old route stays with the old board";
    EXPECT_EQ(read(own / "02-b.old.ST2"), "mine\r\n");
    EXPECT_EQ(read(own / "02-b.old-2.ST2"), two + "1050\r\n") << "the old copy and its best are kept";
    EXPECT_EQ(read(own / "02-b.old-2.ST2.replay"), "DR 1050\r\n");
    EXPECT_EQ(read(own / "03-c.ST2"), three + "\r\n") << "a new stage of the set shows";
    EXPECT_EQ(read(own / "04-d.ST2"), board(10) + "\r\n") << "the player's edit of an unchanged stage stays";

    // Another start changes nothing.
    EXPECT_EQ(updatePlayerStages(q(shipped), q(own)), QStringList());
    EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 9);
    EXPECT_EQ(read(own / "02-b.ST2"), twoReworked + "\r\n");
}

// Only what the index names is the set: the shipped folder may hold more.
TEST_F(UserPaths, TheShippedSetIsWhatTheIndexNames) {
    const fs::path shipped = root / "shipped", own = home / "own";
    write(shipped / "01-a.ST2", board(5) + "\r\n");
    write(shipped / "unsaved.ST2", board(6) + "\r\n");
    write(shipped / "index.tsv", indexOf({{"01-a.ST2", "A", board(5)}}));
    EXPECT_EQ(updatePlayerStages(q(shipped), q(own)), QStringList());
    EXPECT_TRUE(fs::exists(own / "01-a.ST2"));
    EXPECT_FALSE(fs::exists(own / "unsaved.ST2"));
    EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 2);
}

}  // namespace

namespace {

// A pack as a read-only medium holds it: stages, an index that names one of them, nobody may write.
fs::path readOnlyPack(const fs::path& where) {
    write(where / "b.ST2", "second\r\n");
    write(where / "a.ST2", "first\r\n");
    StageIndexEntry second;
    second.file = "b.ST2";
    second.titleJa = "二番";
    write(where / "index.tsv", "# a pack\n" + formatStageIndexLine(second) + "\n");  // a.ST2 left out
    write(where / "notes.txt", "not a stage\n");
    ::chmod(where.c_str(), 0555);
    return where;
}

}  // namespace

// A folder opened in the stage list is played where best scores can be written: in place when the
// player may write there, as the player's copies for the shipped set and for a pack nobody may
// write in (the copies kept up to date with it, the best scores kept); the pack stays untouched.
TEST_F(UserPaths, FoldersNobodyMayWriteInArePlayedAsThePlayersCopies) {
    const fs::path shipped = shippedStages();
    const fs::path own = home / ".local/share/slidora/stages";
    const fs::path pack = readOnlyPack(root / "media/pack");
    const fs::path mine = home / "my stages";
    write(mine / "x.ST2", "mine\r\n");
    write(own / "01-a.ST2", "first\r\n1200\r\n");
    if (::getuid() == 0)
        for (const auto& entry : fs::recursive_directory_iterator(home)) { ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0); }

    const std::string result = asPlayer([&](std::string& out) {
        QStringList problems;
        const QString copies = playableFolder(q(pack), q(shipped), q(own), &problems);
        out += copies.toStdString() + "|" + std::to_string(problems.size()) + "|" +
               (read(copies.toStdString() + "/a.ST2") == "first\r\n" ? "a copied" : "a missing") + "\n";
        // The player's best score in the copy stays when the pack is opened again.
        write(copies.toStdString() + "/a.ST2", "first\r\n990\r\n");
        const QString again = playableFolder(q(pack / "."), q(shipped), q(own), &problems);
        out += again.toStdString() + "|" + std::to_string(problems.size()) + "\n";
        out += playableStage(q(pack / "b.ST2"), q(shipped), q(own)).toStdString() + "\n";
        out += playableFolder(q(shipped), q(shipped), q(own)).toStdString() + "\n";
        out += playableStage(q(shipped / "01-a.ST2"), q(shipped), q(own)).toStdString() + "\n";
        out += playableFolder(q(mine), q(shipped), q(own)).toStdString() + "\n";
        out += playableStage(q(mine / "x.ST2"), q(shipped), q(own)).toStdString() + "\n";
        // A link in place of the copy folder is never written through: the pack plays as it is.
        const fs::path other = fs::path(copies.toStdString()).parent_path() / "elsewhere";
        fs::create_directories(other);
        fs::rename(copies.toStdString(), copies.toStdString() + ".moved");
        fs::create_directory_symlink(other, copies.toStdString());
        problems.clear();
        const QString played = playableFolder(q(pack), q(shipped), q(own), &problems);
        out += played.toStdString() + "|" + std::to_string(problems.size()) + "|" +
               std::to_string(std::distance(fs::directory_iterator(other), fs::directory_iterator())) + "\n";
    });
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> split;
        std::size_t at = 0;
        for (std::size_t end; (end = result.find('\n', at)) != std::string::npos; at = end + 1) split.push_back(result.substr(at, end - at));
        return split;
    }();
    ASSERT_EQ(lines.size(), 8u) << result;
    const fs::path copies = fs::path(lines[0].substr(0, lines[0].find('|')));
    EXPECT_EQ(copies.parent_path(), home / ".local/share/slidora/slidora-packs");
    EXPECT_TRUE(copies.filename().string().starts_with("pack-")) << copies;
    EXPECT_EQ(lines[0], copies.string() + "|0|a copied") << "the stage the index leaves out is copied too";
    EXPECT_EQ(lines[1], copies.string() + "|0") << "one pack, one copy, under any spelling";
    EXPECT_EQ(lines[2], (copies / "b.ST2").string());
    const fs::path moved = copies.string() + ".moved";  // where the end of the run put the copies
    EXPECT_EQ(read(moved / "a.ST2"), "first\r\n990\r\n") << "the best score is kept";
    EXPECT_EQ(read(moved / "b.ST2"), "second\r\n");
    EXPECT_EQ(read(moved / "index.tsv"), read(pack / "index.tsv")) << "the copies keep the pack's order and titles";
    EXPECT_FALSE(fs::exists(moved / "notes.txt")) << "only stages and the index are copied";
    EXPECT_EQ(lines[3], own.string());
    EXPECT_EQ(lines[4], (own / "01-a.ST2").string());
    EXPECT_EQ(lines[5], mine.string());
    EXPECT_EQ(lines[6], (mine / "x.ST2").string());
    EXPECT_EQ(lines[7], pack.string() + "|1|0");
    EXPECT_EQ(read(pack / "a.ST2"), "first\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(pack), fs::directory_iterator()), 4) << "nothing written in the pack";
}
