// Where the game finds its shipped files and keeps the player's: a checkout or portable copy writes
// beside itself, an installed game writes into the player's XDG folders and never over a copy the
// player already has. Root ignores permissions, so every case with a read-only folder runs in a
// child that has dropped to nobody.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        if (::getuid() == 0) ::chown(home.c_str(), kNobody, kNobody);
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
    fs::path root, home;
};

TEST_F(UserPaths, ShippedFilesAreFoundBesideTheProgramInstalledOrInTheCheckout) {
    // Portable: stages beside the program.
    write(root / "portable/stages/a.ST2", "");
    write(root / "portable/README.md", "");
    // Installed: bin/ with share/slidora/stages and share/doc/slidora/README.md.
    write(root / "prefix/share/slidora/stages/a.ST2", "");
    write(root / "prefix/share/doc/slidora/README.md", "");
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
        {"prefix/bin", "prefix/share/slidora/stages", "prefix/share/doc/slidora/README.md"},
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

TEST_F(UserPaths, SettingsStayBesideTheProgramWhereTheyCanElseGoToTheConfigFolder) {
    fs::create_directories(root / "checkout");
    fs::create_directories(root / "readonly-with-file");
    write(root / "readonly-with-file/slidora.ini", "[Setting]\n");
    fs::create_directories(root / "readonly");
    for (const char* folder : {"checkout", "readonly-with-file", "readonly"})
        if (::getuid() == 0) ::chown((root / folder).c_str(), 0, 0);
    ::chmod((root / "checkout").c_str(), 0777);
    ::chmod((root / "readonly-with-file").c_str(), 0555);
    ::chmod((root / "readonly").c_str(), 0555);
    ::setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);

    const std::string chosen = asPlayer([&](std::string& out) {
        for (const char* folder : {"checkout", "readonly-with-file", "readonly"})
            out += chooseSettingsFile(q(root / folder / "slidora.ini")).toStdString() + "\n";
    });
    EXPECT_EQ(chosen, (root / "checkout/slidora.ini").string() + "\n" + (root / "readonly-with-file/slidora.ini").string() +
                          "\n" + (home / "cfg/slidora/slidora.ini").string() + "\n");
    // The missing folders were made, private to the player.
    struct stat st {};
    ASSERT_EQ(::stat((home / "cfg/slidora").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(home / "cfg/slidora/slidora.ini")) << "only the folder; the file comes with the first save";
}

TEST_F(UserPaths, ReadOnlyShippedStagesAreCopiedOnceAndTheCopiesArePlayed) {
    const fs::path shipped = shippedStages();
    const fs::path own = home / ".local/share/slidora/stages";
    // The player already has the first stage with a best score, and something odd in place of a third.
    write(own / "01-a.ST2", "first\r\n1200\r\n");
    fs::create_symlink(root / "gone", own / "03-c.ST2");
    if (::getuid() == 0)
        for (const auto& entry : fs::recursive_directory_iterator(home)) ::lchown(entry.path().c_str(), kNobody, kNobody);

    const std::string result = asPlayer([&](std::string& out) {
        const QStringList first = copyMissingStages(q(shipped));
        const QStringList second = copyMissingStages(q(shipped));
        const QString folder = playerStagesFolder(q(shipped));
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

TEST_F(UserPaths, WritableShippedStagesAreThePlayersOwn) {
    const fs::path shipped = root / "checkout/stages";
    write(shipped / "01-a.ST2", "first\r\n");
    EXPECT_TRUE(copyMissingStages(q(shipped)).isEmpty());
    EXPECT_EQ(playerStagesFolder(q(shipped)), q(shipped));
    EXPECT_EQ(stageToPlay(q(shipped / "01-a.ST2"), q(shipped), q(shipped)), q(shipped / "01-a.ST2"));
    EXPECT_FALSE(fs::exists(home / ".local"));
    EXPECT_EQ(playerStagesFolder(QString()), QString());
}

TEST_F(UserPaths, CopiesThatCannotBeMadeAreReportedAndLeaveNothingBehind) {
    const fs::path shipped = shippedStages();
    // A data folder the player may not write.
    fs::create_directories(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    ::setenv("XDG_DATA_HOME", (root / "locked/data").c_str(), 1);
    const std::string locked = asPlayer([&](std::string& out) {
        for (const QString& line : copyMissingStages(q(shipped))) out += line.toStdString() + "\n";
        out += playerStagesFolder(q(shipped)).toStdString() + "\n";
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
        for (const QString& line : copyMissingStages(q(shipped))) out += line.toStdString() + "\n";
    });
    const fs::path own = home / "data/slidora/stages";
    std::string expected;
    for (const char* name : {"01-a.ST2", "02-b.st2", "03-c.ST2"})
        expected += (own / name).string() + " に書き込めません: ファイルが大きすぎます\n";
    EXPECT_EQ(full, expected);
    EXPECT_TRUE(fs::is_empty(own));
}

}  // namespace
