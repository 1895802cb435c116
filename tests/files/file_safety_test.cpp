// Both files the game writes, the stage file and the settings file, survive a full disk, other
// owners, hard and symbolic links and killed saves. Every case runs for both writers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "stage/best_score.h"
#include "core/game.h"
#include "tests/files/in_child.h"
#include "tests/core/board_fixture.h"
#include "platform/settings_file.h"

namespace fs = std::filesystem;

namespace slidora::testing {
namespace {

// One way of saving, described so that each test below can run the same steps for it. A test puts
// `before` in a file called `fileName`, calls `save` on its path, then compares the file with
// `before` if the save had to fail, or with `after` if it had to succeed.
struct Writer {
    const char* name;
    const char* fileName;
    std::string before, after;  // the file before, and after a successful save
    // Saves once; "" when saved, else what the player is told.
    std::function<std::string(const std::string& path)> save;
};

// Loads the stage first, so a file that cannot be read comes back as "load failed: ..." and fails
// the tests that expect "". The 1513 given here is the number that stands in place of 350 in this
// writer's `after`; change both together.
std::string saveStage(const std::string& path) {
    Game game;
    std::string error;
    if (!game.LoadStage(path, &error)) return "load failed: " + error;
    const BestScoreKept kept = BestScoreFiles().keep(stageWriteOf(game, 1513));
    // Success needs both a written file and an empty message. A save that did not write and gave
    // no message gets a text of its own here, since returning its empty message would look like
    // success.
    if (kept.written && kept.message.empty()) return {};
    return kept.message.empty() ? "not saved and nothing told" : kept.message;
}

// The four values show up in order as data1 to data4 in the `after` text of the settings writer:
// 1, 1, 1, 0.
std::string saveSettings(const std::string& path) {
    const auto error = writeSettingsFile(QString::fromLocal8Bit(path.c_str()), {1, 1, 1, 0});
    return error ? error->toStdString() : std::string();
}

// In both entries `after` is longer than `before`, which the file size limit in the first FullDisk
// test relies on: the stage file grows by one byte, from "350" to "1513", the settings file by
// three whole lines. The settings text also holds a comment and a second section, so a save that
// drops what it does not own is caught.
const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"stage file", "a.ST2", boardText({"", "#@.S#"}) + "350\r\n", boardText({"", "#@.S#"}) + "1513\r\n", saveStage},
        {"settings file", "slidora.ini", "; mine\r\n[Setting]\r\ndata1=0\r\n\r\n[Other]\r\nk=v\r\n",
         "; mine\r\n[Setting]\r\ndata1=1\r\ndata2=1\r\ndata3=1\r\ndata4=0\r\n\r\n[Other]\r\nk=v\r\n", saveSettings},
    };
    return all;
}

// Directory iteration has no defined order, so the names are sorted before they are compared.
// Subfolders are listed too, by name, but not entered.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Puts an expected list in the order `entries` returns, so callers can append names as they come.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Follows symbolic links. The result starts zeroed, so if the call fails the caller compares zeros
// rather than leftover memory.
struct stat statOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// A scratch folder every user may write in.
struct SharedDir : TempDir {
    // The child may run as a user who does not own this folder, and creating or removing files in
    // it needs write permission on the folder itself. Setting the mode explicitly also keeps the
    // umask out of it.
    SharedDir() { fs::permissions(path(), fs::perms::all); }
    std::string file(const std::string& name) const { return (path() / name).string(); }
};

TEST(FullDisk, AFailedWriteKeepsTheOldFileWholeAndSaysWhy) {
    for (const Writer& w : writers())
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (linked ? ", hard-linked" : ""));
            SharedDir dir;
            const std::string path = dir.write(w.fileName, w.before);
            if (linked) { ASSERT_EQ(::link(path.c_str(), dir.file("second name").c_str()), 0); }
            // Room for the old content, not for the new, which is longer.
            const std::string told = inChild({.fileSizeLimit = static_cast<long>(w.before.size())},
                                             [&] { return w.save(path); });
            EXPECT_NE(told.find("ファイルが大きすぎます"), std::string::npos) << told;
            EXPECT_NE(told.find(path), std::string::npos) << told;
            EXPECT_EQ(readFile(path), w.before);
            // The full listing shows that the failed save left no extra file behind and that the
            // second name is still there.
            EXPECT_EQ(entries(dir.path()),
                      linked ? sorted({w.fileName, "second name"}) : std::vector<std::string>{w.fileName});
        }
}

TEST(FullDisk, OnAFullFileSystemTheOldFileStaysWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    for (const Writer& w : writers())
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (linked ? ", hard-linked" : ""));
            SharedDir dir;
            const std::string disk = dir.file("disk");
            fs::create_directory(disk);
            const std::string path = disk + "/" + w.fileName;
            // Everything happens in the child, which alone sees the mount.
            const std::string report = inChild({}, [&]() -> std::string {
                // A failed mount is reported with a fixed prefix, which the parent turns into a
                // skip. Any other early return, such as "no second link", lacks the texts expected
                // below and so fails the test.
                if (const std::string why = mountSmallTmpfs(disk, "16k"); !why.empty()) return "no tmpfs: " + why;
                // The stream is a temporary, closed at the end of this statement, so the content
                // is on the disk before it is linked and before the filler takes the remaining
                // room.
                std::ofstream(path, std::ios::binary) << w.before;
                if (linked && ::link(path.c_str(), (disk + "/second name").c_str()) != 0) return "no second link";
                std::ofstream filler(disk + "/filler", std::ios::binary);
                const std::string block(4096, 'x');
                // Flushing after each block makes a full disk show at once; otherwise the data
                // could wait in the stream's buffer and the loop would go on. It ends at the first
                // block that does not fit.
                while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
                }
                const std::string told = w.save(path);
                std::string files;
                for (const auto& name : entries(disk)) files += name + ";";
                // The result is read here and sent back as text because the parent cannot see the
                // mount. The file list comes last so that the parent can match it as the end of
                // the report, for example "files: a.ST2;filler;second name;", which leaves no
                // place for an unexpected name.
                return "told: " + told + "\ncontent kept: " + (readFile(path) == w.before ? "yes" : "no") +
                       "\nfiles: " + files;
            });
            if (report.starts_with("no tmpfs: ")) GTEST_SKIP() << report;
            EXPECT_NE(report.find("ディスクに空きがありません"), std::string::npos) << report;
            EXPECT_NE(report.find("content kept: yes"), std::string::npos) << report;
            std::string files = "files: ";
            for (const auto& name : sorted(linked ? std::vector<std::string>{w.fileName, "filler", "second name"}
                                                  : std::vector<std::string>{w.fileName, "filler"}))
                files += name + ";";
            EXPECT_TRUE(report.ends_with(files)) << report;
        }
}

struct OwnerCase {
    const char* name;
    const char* owner;  // the file's owner and group, by user name
    const char* group;
    mode_t mode;
    const char* saver;  // nullptr: root
    enum Link { None, Hard, Symbolic } link;
};

// The cases include ones where an ordinary user could not restore the ownership of a newly made
// file: "nobody" may not give a file to "daemon", nor to a group they are not in. There the owner
// and group checks fail if the save puts a new file of the saver's in place of the old one.
TEST(Ownership, ASaveKeepsOwnerGroupModeAndLinks) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as other users needs root";
    const OwnerCase cases[] = {
        {"root saves a player's file", "nobody", "nogroup", 0640, nullptr, OwnerCase::None},
        {"a player saves another player's shared file", "daemon", "daemon", 0666, "nobody", OwnerCase::None},
        {"the owner saves a file of a group they are not in", "nobody", "daemon", 0664, "nobody", OwnerCase::None},
        {"the owner saves their own file", "nobody", "nogroup", 0600, "nobody", OwnerCase::None},
        {"the owner saves a hard-linked file", "nobody", "nogroup", 0644, "nobody", OwnerCase::Hard},
        {"root saves a hard-linked file", "daemon", "daemon", 0604, nullptr, OwnerCase::Hard},
        {"root saves through a symbolic link", "daemon", "daemon", 0640, nullptr, OwnerCase::Symbolic},
        {"the owner saves through a symbolic link", "nobody", "nogroup", 0600, "nobody", OwnerCase::Symbolic},
    };
    for (const Writer& w : writers())
        for (const OwnerCase& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            SharedDir dir;
            const User owner = systemUser(c.owner);
            const group* g = ::getgrnam(c.group);
            ASSERT_NE(g, nullptr) << c.group;
            // From here on `group` hides the system's struct of that name, so the lookup above has
            // to come first.
            const gid_t group = g->gr_gid;
            // A symbolic link names the file from another folder.
            std::string real = dir.file(w.fileName);
            if (c.link == OwnerCase::Symbolic) {
                fs::create_directory(dir.path() / "real");
                fs::permissions(dir.path() / "real", fs::perms::all);
                real = dir.file(std::string("real/") + w.fileName);
            }
            std::ofstream(real, std::ios::binary) << w.before;
            ASSERT_EQ(::chown(real.c_str(), owner.uid, group), 0);
            // Set explicitly because the umask cuts the mode of a newly created file: with 022, a
            // wanted 0666 would come out as 0644.
            ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
            // `real` is the file whose owner and mode are checked, `path` the name handed to the
            // save. They differ just in the symbolic link cases.
            std::string path = real;
            if (c.link == OwnerCase::Hard) { ASSERT_EQ(::link(real.c_str(), dir.file("second name").c_str()), 0); }
            if (c.link == OwnerCase::Symbolic) {
                path = dir.file(w.fileName);
                ASSERT_EQ(::symlink(real.c_str(), path.c_str()), 0);
            }
            const User saver = c.saver ? systemUser(c.saver) : User{0, 0};

            EXPECT_EQ(inChild({.user = c.saver ? &saver : nullptr}, [&] { return w.save(path); }), "");
            const struct stat st = statOf(real);
            EXPECT_EQ(st.st_uid, owner.uid);
            EXPECT_EQ(st.st_gid, group);
            // The mask drops the file type bits, which st_mode also carries, and keeps the
            // permission, set-id and sticky bits.
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_EQ(readFile(path), w.after);
            std::vector<std::string> expected = {w.fileName};
            if (c.link == OwnerCase::Hard) {
                // Two links and one shared inode mean the save wrote into the existing file.
                // Renaming a new file over the name would leave "second name" on the old inode
                // with the old content.
                EXPECT_EQ(st.st_nlink, 2u);
                EXPECT_EQ(statOf(dir.file("second name")).st_ino, st.st_ino);
                expected.push_back("second name");
            }
            if (c.link == OwnerCase::Symbolic) {
                // lstat looks at the link itself. A save that replaced the link with a regular
                // file would pass the content check above but fail here.
                struct stat link {};
                ::lstat(path.c_str(), &link);
                EXPECT_TRUE(S_ISLNK(link.st_mode));
                expected.push_back("real");
            }
            // Nothing is left beside it: no temporary, no copy of the old content.
            EXPECT_EQ(entries(dir.path()), sorted(expected));
        }
}

// Three temporaries separate the two conditions for removal, age and lock: `stale` is old and
// unlocked, `justBegun` is new and unlocked, `underWay` is old but locked. Of these, just `stale`
// may go.
TEST(StaleTemporaries, ASuccessfulSaveRemovesThoseOfTheSameFileAndNothingElse) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        SharedDir dir;
        const std::string name = w.fileName;
        const std::string path = dir.write(name, w.before);
        const std::string stale = name + ".slidora-save-Ab12Cd";
        const std::vector<std::string> others = {
            name + ".slidora-save-Ab12C",     // not a name a save makes
            "b" + name + ".slidora-save-Ab12Cd",  // another file's
            name + ".Ab12Cd",                 // another program's
            name + ".slidora-backup-Qq11Qq",  // a copy of old content: never removed unasked
        };
        // Left by a save killed a while ago; and two of saves under way in other instances: one just
        // begun, one that has taken long but still holds its lock.
        const auto aWhileAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
        fs::last_write_time(dir.write(stale, "half a save"), aWhileAgo);
        const std::string justBegun = name + ".slidora-save-Jb12Jb", underWay = name + ".slidora-save-Uw12Uw";
        dir.write(justBegun, "being written");
        fs::last_write_time(dir.write(underWay, "being written"), aWhileAgo);
        // An flock belongs to this open file description, so it also stands against a separate
        // open in the same process, where the second save runs. It must stay open until both saves
        // are done, as closing it drops the lock.
        const int held = ::open(dir.file(underWay).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        for (const auto& other : others) dir.write(other, "keep me");
        fs::create_directory(dir.path() / (name + ".slidora-save-Zz99Zz"));  // not a file
        std::vector<std::string> kept = others;
        kept.push_back(name);
        kept.push_back(name + ".slidora-save-Zz99Zz");
        kept.push_back(justBegun);
        kept.push_back(underWay);

        // A failed save removes nothing.
        EXPECT_NE(inChild({.fileSizeLimit = 10}, [&] { return w.save(path); }), "");
        // After the failed save `stale` must still be there, beside everything that a successful
        // save keeps.
        std::vector<std::string> all = kept;
        all.push_back(stale);
        EXPECT_EQ(entries(dir.path()), sorted(all));

        EXPECT_EQ(w.save(path), "");
        EXPECT_EQ(readFile(path), w.after);
        EXPECT_EQ(entries(dir.path()), sorted(kept));
        for (const auto& other : others) EXPECT_EQ(readFile(dir.file(other)), "keep me") << other;
        ::close(held);
    }
}

}  // namespace
}  // namespace slidora::testing
