/*
 * Pins down where the settings file and the stage list's cache live, how settings text is parsed,
 * and which bytes a save may change. Most tests put an exact file into a temporary folder with
 * writeAll, run the write under test, then compare the raw bytes from readAll and the parsed
 * values from readSettingsFile. Work that needs processes of its own runs in forked children that
 * hand their result back as text for the parent to assert on. The permission test, when run as
 * root, starts a copy of this very program with --write-settings and compares what it prints.
 */
#include "platform/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <vector>

#include <string>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/files/in_child.h"
#include "ui/stage_catalog.h"

namespace slidora {
namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// can never pass for an empty one in a comparison.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves this helper but not the test that called it, and it is why the helper
// returns void. The file is closed, and so flushed, when the QFile goes out of scope, before the
// caller reads the path again.
void writeAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// What follows the last dot of the file name is replaced, so slidora.bin.old becomes
// slidora.bin.ini. A dot in a folder name (v3.1) does not count, nor does the leading dot of
// .slidora, which is part of the name and gets .ini appended.
TEST(SettingsFilePath, ReplacesTheExtensionOfTheExecutableOnly) {
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"/opt/slidora/slidora", "/opt/slidora/slidora.ini"},
        {"/opt/slidora/slidora.exe", "/opt/slidora/slidora.ini"},
        {"/opt/slidora/slidora.bin.old", "/opt/slidora/slidora.bin.ini"},
        {"/opt/v3.1/slidora", "/opt/v3.1/slidora.ini"},
        {"/opt/game/.slidora", "/opt/game/.slidora.ini"},
        {"slidora", "slidora.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsFilePathFor(QString::fromUtf8(c.executable)), QString::fromUtf8(c.settings)) << c.executable;
}

// The stage list's cache stays where the settings stay: in a checkout or a portable copy beside
// the program, so that deleting the folder removes the game; installed, in the player's cache folder.
TEST(SettingsFilePath, TheStageListsCacheStaysWhereTheSettingsStay) {
    QTemporaryDir portable;
    ASSERT_TRUE(portable.isValid());
    QFile marker(portable.filePath("slidora-portable"));  // the player's word that this copy is portable
    // Opening for writing creates the marker with nothing in it: its presence alone has to be
    // enough.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    EXPECT_EQ(provenBestCachePathFor(portable.filePath("slidora")), portable.filePath("slidora-proven-best.tsv"));
    // No marker can lie beside a program in a folder that does not exist, so this path has to be
    // taken for an installed copy.
    const QString installed = provenBestCachePathFor(QStringLiteral("/nonexistent-slidora-prefix/bin/slidora"));
    EXPECT_EQ(installed, QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("proven-best.tsv"));
}

// Values are read as whole numbers first and then cut to a byte: 300 = 256 + 44 gives 44, and -1
// gives 255. Decimal text must fit a signed 32-bit number, so 2147483648 is refused while
// -2147483648 is read and leaves a low byte of 0; hex goes up to 0xFFFFFFFF and takes no sign
// after the 0x. A leading zero does not mean octal: "010" is 10. Blanks around the number are
// dropped, but blanks or letters within it make the text unreadable.
TEST(SettingsNumber, DecimalOrHexKeepingTheLowByte) {
    const struct {
        const char* text;
        int expected;  // -1: unreadable
    } cases[] = {
        {"0", 0},         {"1", 1},          {"255", 255},     {"300", 44},          {"256", 0},
        {"-1", 255},      {"+7", 7},         {"0x10", 16},     {"0X1f", 31},         {"0xFFFFFFFF", 255},
        {" 12 ", 12},     {"010", 10},       {"", -1},         {"abc", -1},          {"12abc", -1},
        {"0x", -1},       {"0x-1", -1},      {"1.5", -1},      {"2147483648", -1},   {"0x100000000", -1},
        {"-2147483648", 0}, {"1 2", -1},
    };
    for (const auto& c : cases) {
        const auto value = parseSettingNumber(c.text);
        // A negative expectation can stand for "unreadable" because every readable result lies in
        // 0 to 255, the text "-1" included.
        if (c.expected < 0)
            EXPECT_FALSE(value.has_value()) << '"' << c.text << '"';
        else
            EXPECT_EQ(value, std::optional<std::uint8_t>(static_cast<std::uint8_t>(c.expected))) << '"' << c.text << '"';
    }
}

// Each key falls back on its own: with data1=on and data4=off both are unreadable, giving 0 and 1,
// the defaults of those two keys. A version that is present but empty stays empty, unlike a
// missing one, which reads as "3". Sections whose names differ only in case count as one, so the
// first data1 wins even when the second stands under a later [setting].
TEST(SettingsFileRead, DefaultsFillEverythingMissingOrUnreadable) {
    const struct {
        const char* name;
        const char* contents;  // nullptr: no file at all
        SettingChoices choices;
        const char* version;
    } cases[] = {
        {"no file", nullptr, {0, 0, 0, 1}, "3"},
        {"empty file", "", {0, 0, 0, 1}, "3"},
        {"other section only", "[Other]\ndata1=1\n", {0, 0, 0, 1}, "3"},
        {"all keys", "[Setting]\ndata1=1\ndata2=1\ndata3=1\ndata4=0\nversion=3.1\n", {1, 1, 1, 0}, "3.1"},
        {"some keys missing", "[Setting]\ndata3=1\n", {0, 0, 1, 1}, "3"},
        {"hex and low byte", "[Setting]\ndata1=0x10\ndata2=300\ndata3=-1\ndata4=0X02\n", {16, 44, 255, 2}, "3"},
        {"text is no number", "[Setting]\ndata1=on\ndata4=off\n", {0, 0, 0, 1}, "3"},
        {"names ignore case, blanks trimmed", "[setting]\r\nDATA1 = 1\r\nVersion = 4 beta \r\n", {1, 0, 0, 1}, "4 beta"},
        {"empty version stays empty", "[Setting]\nversion=\n", {0, 0, 0, 1}, ""},
        {"UTF-8 version with BOM", "\xEF\xBB\xBF[Setting]\nversion=三\n", {0, 0, 0, 1}, "三"},
        {"comments and junk lines", "; hi\n[Setting]\n# note\ngarbage\ndata2=1\n", {0, 1, 0, 1}, "3"},
        {"the first of duplicate keys counts", "[Setting]\ndata1=1\nversion=a\n[setting]\ndata1=0\nversion=b\n", {1, 0, 0, 1},
         "a"},
        {"a broken header starts no section", "[Setting\ndata1=1\n", {0, 0, 0, 1}, "3"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("slidora.ini"));
        // All cases share one path, so the file of the case before has to go first; otherwise a
        // case without a file would read its predecessor's.
        QFile::remove(path);
        // An empty string is not a null pointer: "" creates an empty file, nullptr leaves none.
        if (c.contents) writeAll(path, c.contents);
        const SettingsFileContents read = readSettingsFile(path);
        EXPECT_EQ(read.choices, c.choices) << c.name;
        EXPECT_EQ(read.version, QString::fromUtf8(c.version)) << c.name;
    }
}

// The game owns data1..data4 of section "Setting"; every other line keeps its bytes.
// Runs each function in a process of its own, all at once, as instances of the game; what each
// returned ("" when all was well, else what went wrong).
std::vector<std::string> inProcessesAtOnce(const std::vector<std::function<std::string()>>& work) {
    std::vector<std::pair<pid_t, int>> children;
    // All children are started before any of them is waited for, which is what makes their work
    // overlap. Each one has a copy of the parent's memory, so a gtest failure recorded inside it
    // would be lost with it: the functions must report trouble in the string they return.
    for (const auto& fn : work) {
        int fds[2];
        // The pipe has to exist before the fork, so that child and parent each hold both ends and
        // can close the one they do not use.
        if (::pipe(fds) != 0) return {"pipe failed"};
        const pid_t pid = ::fork();
        // In the child, the alarm ends a function that hangs after 60 seconds, and the parent then
        // reports the signal. Leaving through _exit keeps the child from running the rest of the
        // test program, its exit handlers and a second flush of output buffered before the fork.
        if (pid == 0) {
            ::close(fds[0]);
            ::alarm(60);
            const std::string answer = fn();
            [[maybe_unused]] const auto written = ::write(fds[1], answer.data(), answer.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent has just closed its write end. Without that the read loop below would never
        // see the end of the data, and children forked later would inherit the end as well and
        // hold it open.
        children.emplace_back(pid, fds[0]);
    }
    std::vector<std::string> answers;
    // Answers are collected in the order of the work, whichever child finishes first. The pipe is
    // drained before waitpid, since a child with an answer larger than the pipe holds would block
    // in write and never exit.
    for (const auto& [pid, fd] : children) {
        std::string answer;
        char buffer[256];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that gets to the end of its function exits normally, so the other branch means a
        // crash or the alarm. Whatever it had written is then replaced by the signal's number.
        answers.push_back(WIFEXITED(status) ? answer : "the instance was killed by signal " + std::to_string(WTERMSIG(status)));
    }
    return answers;
}

// Two instances saving the settings at the same moment: each save keeps the other's lines (the
// zoom one of them chose, someone's section), and the file reads whole after every save.
TEST(SettingsFileWrite, TwoInstancesSavingAtOnceLoseNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("slidora.ini"));
    writeAll(path, "[Mine]\nnote=keep\n");
    // The two sets differ in all four values, so a file mixing lines of both saves equals neither.
    const SettingChoices first{1, 0, 255, 0}, second{0, 1, 0, 255};
    constexpr int kSaves = 150;
    // Either set is accepted, because the other instance may have saved between this one's write
    // and its read. The two reads here may also see different saves, and each must be whole by
    // itself.
    const auto check = [&](int round) -> std::string {
        const QByteArray text = readAll(path);
        const SettingsFileContents read = readSettingsFile(path);
        if (!text.startsWith("[Mine]\nnote=keep\n")) return "round " + std::to_string(round) + ": " + text.toStdString();
        if (!(read.choices == first) && !(read.choices == second)) return "mixed choices: " + text.toStdString();
        return {};
    };
    const auto answers = inProcessesAtOnce({
        [&] {
            for (int i = 0; i < kSaves; ++i) {
                // The zoom runs through 1, 2, 3, 4 and never takes 0, which would be the automatic
                // one. The last round, i = 149, writes 1 + 149 % 4 = 2, and that is the zoom
                // expected once both instances are done.
                if (const auto error = writeSettingsFile(path, first, DisplayChoices{1 + i % 4, languageEnglish}))
                    return error->toStdString();
                if (std::string wrong = check(i); !wrong.empty()) return wrong;
            }
            return std::string();
        },
        [&] {
            for (int i = 0; i < kSaves; ++i) {
                // No display choices are passed here, so the zoom and language lines must be
                // carried over from the file. A save built on an outdated reading would put back
                // an older zoom or drop the line.
                if (const auto error = writeSettingsFile(path, second)) return error->toStdString();
                if (std::string wrong = check(i); !wrong.empty()) return wrong;
            }
            return std::string();
        },
    });
    EXPECT_EQ(answers, (std::vector<std::string>{"", ""}));
    // Run by the parent after both children have ended, so it judges the final file; kSaves merely
    // labels the round in a failure.
    EXPECT_EQ(check(kSaves), "");
    // The first instance's last zoom stands, whoever saved last.
    EXPECT_EQ(readSettingsFile(path).zoom, 1 + (kSaves - 1) % 4);
    EXPECT_EQ(readSettingsFile(path).language, languageEnglish);
    // A temporary file left beside the settings under a visible name would appear here as a second
    // entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("slidora.ini")});
}

// The stage list's cache from two instances at once: every answer either stored is in the file.
TEST(ProvenBestCacheFile, TwoInstancesStoringAtOnceLoseNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Nothing here creates the folder "cache": the first store has to make it, and its permissions
    // are checked at the end.
    const QString path = dir.filePath(QStringLiteral("cache/proven-best.tsv"));
    constexpr int kStores = 100;
    // Keys are 16 characters long: the instance's letter, then the number padded with zeros to 15
    // digits. For n = 42 that is 13 zeros and "42". The letter keeps the two instances' keys
    // apart, so neither may overwrite an answer of the other.
    const auto key = [](char instance, int n) {
        std::string text = std::to_string(n);
        return std::string(1, instance) + std::string(15 - text.size(), '0') + text;
    };
    // The returned function runs after storeAll has returned, so the letter is captured by value.
    // The path and the key function belong to the test and outlive the children's work, so
    // references do for them.
    const auto storeAll = [&](char instance) {
        return [&, instance] {
            ProvenBestCache cache(path);  // each instance reads the file once, at its start
            // The cache in memory was loaded at the start and may lack what the other instance has
            // stored since. Writing out just that memory would drop those answers, so each store
            // has to take in what the file holds by then.
            for (int n = 0; n < kStores; ++n) {
                QString error;
                if (!cache.store(key(instance, n), {n, true}, &error)) return error.toStdString();
            }
            return std::string();
        };
    };
    EXPECT_EQ(inProcessesAtOnce({storeAll('a'), storeAll('b')}), (std::vector<std::string>{"", ""}));
    const ProvenBestCache after(path);
    for (const char instance : {'a', 'b'})
        for (int n = 0; n < kStores; ++n) {
            // The score equals the number in the key, so an answer filed under another number's
            // key would show.
            const auto found = after.find(key(instance, n));
            ASSERT_TRUE(found) << key(instance, n);
            EXPECT_EQ(found->score, n);
        }
    // With 100 stores in each instance that makes 201 line breaks; an answer written twice would
    // raise the count.
    EXPECT_EQ(readAll(path).count('\n'), 1 + 2 * kStores);  // the heading and one line each: nothing else
    // Private to the player, as the other folders of the game.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("cache"))).constData(), &st), 0);
    // The mask keeps the bits of group and others: 0700 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

// The table fixes where lines go. A key already in the section is set in place, in each of its
// duplicates and in a second section of the same name. Missing keys follow the section's last key,
// or its header when it has none, and so stand before trailing comments and blank lines; with the
// section given twice they go into the first. A file without the section gets one at its end. Thus
// a section with only data4 is followed by data1, data2 and data3, not sorted.
TEST(SettingsFileWrite, ChangesOnlyItsOwnLines) {
    // Around the values the bytes stay: the BOM, the file's own line endings (new lines take CR LF
    // where the file uses it), a key's spelling and the blanks about its equals sign. Blanks after
    // a value go with the old value, so "  Data1 = 0  " becomes "  Data1 = 1". Text that is not
    // UTF-8 must pass through untouched, which a decode and encode of the whole file would not
    // manage.
    const struct {
        const char* name;
        const char* before;  // nullptr: no file yet
        const char* after;
    } cases[] = {
        {"creates a missing file", nullptr, "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"fills an empty file", "", "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"keeps sections, keys, comments and order",
         "; settings of the game\n\n[Window]\nx=10\n\n; ours\n[Setting]\n; the version\nversion=3.5\ndata2=7\nextra=keep me\n\n[Last]\nz=1\n",
         "; settings of the game\n\n[Window]\nx=10\n\n; ours\n[Setting]\n; the version\nversion=3.5\ndata2=0\nextra=keep "
         "me\ndata1=1\ndata3=255\ndata4=0\n\n[Last]\nz=1\n"},
        {"a key without a value", "[Setting]\nunknown=keep me\nflag\ndata1=0\n",
         "[Setting]\nunknown=keep me\nflag\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"a broken header is no section", "[Setting\nnext=line\n[Other]\nk=v\n",
         "[Setting\nnext=line\n[Other]\nk=v\n[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"a comment after the last key", "[Setting]\ndata1=0\n; written by hand\n",
         "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n; written by hand\n"},
        {"comments that look like keys", "[Setting]\n;data1=5\n# data2=6\n",
         "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n;data1=5\n# data2=6\n"},
        {"a file of comments only", "; nothing here yet\n",
         "; nothing here yet\n[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"blank lines", "\n\n[Setting]\n\ndata1=0\n\n\n[Other]\n", "\n\n[Setting]\n\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n\n\n[Other]\n"},
        {"UTF-8 BOM and CR LF", "\xEF\xBB\xBF[Setting]\r\ndata1=0\r\n",
         "\xEF\xBB\xBF[Setting]\r\ndata1=1\r\ndata2=0\r\ndata3=255\r\ndata4=0\r\n"},
        {"CR LF without our section", "[Other]\r\nk=v\r\n", "[Other]\r\nk=v\r\n[Setting]\r\ndata1=1\r\ndata2=0\r\ndata3=255\r\ndata4=0\r\n"},
        {"no final line break", "[Setting]\ndata4=1", "[Setting]\ndata4=0\ndata1=1\ndata2=0\ndata3=255\n"},
        {"duplicate keys", "[Setting]\ndata1=0\ndata1=9\ndata2=0\ndata3=0\ndata4=1\n",
         "[Setting]\ndata1=1\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"our section twice", "[Setting]\ndata1=0\n[Other]\nk=v\n[setting]\ndata2=5\n",
         "[Setting]\ndata1=1\ndata3=255\ndata4=0\n[Other]\nk=v\n[setting]\ndata2=0\n"},
        {"our keys in other sections", "[Other]\ndata1=7\n[Setting]\n", "[Other]\ndata1=7\n[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"Shift-JIS values", "[Setting]\nname=\x83\x58\x83\x89\x83\x43\x83\x68 \x82\xa0\ndata1=0\n[\x90\xdd\x92\xe8]\nk=\x95\x5c\n",
         "[Setting]\nname=\x83\x58\x83\x89\x83\x43\x83\x68 \x82\xa0\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n[\x90\xdd\x92\xe8]\nk=\x95\x5c\n"},
        {"spelling and blanks of our keys", "[SETTING]\r\n  Data1 = 0  \r\nDATA2\t=\t1\r\n",
         "[SETTING]\r\n  Data1 = 1\r\nDATA2\t=\t0\r\ndata3=255\r\ndata4=0\r\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // data1 and data4 are set away from their defaults of 0 and 1, so values read back cannot come
    // from the fallback, and 255 is the largest a byte holds.
    const SettingChoices choices{1, 0, 255, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("slidora.ini"));
        QFile::remove(path);
        if (c.before) writeAll(path, c.before);
        EXPECT_EQ(writeSettingsFile(path, choices), std::nullopt);
        EXPECT_EQ(readAll(path).toStdString(), std::string(c.after));
        // Reading back also covers the files with duplicates and with two sections, where the
        // first occurrence counts and every occurrence must have been set.
        EXPECT_EQ(readSettingsFile(path).choices, choices);
        // Writing again changes nothing: no line piles up.
        writeSettingsFile(path, choices);
        EXPECT_EQ(readAll(path).toStdString(), std::string(c.after)) << "(second write)";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("slidora.ini")});
    }
}

// The display zoom: "zoom" in the same section, 0 (automatic) to 4. Automatic is the default and
// adds no key to a file that has none, so a player who never chose a zoom keeps the file as it was.
TEST(SettingsFileDisplayChoices, ReadWriteAndRoundTrip) {
    // A display key is written when it differs from automatic or already has a line; going back to
    // automatic sets that line to 0 and does not remove it. New ones come after data4, zoom before
    // language. An existing zoom line counts as a key of the section, so the missing data lines
    // are put after it. The braces give the zoom first, then the language.
    const struct {
        const char* name;
        const char* before;      // nullptr: no file yet
        DisplayChoices readBefore;  // what `before` holds
        DisplayChoices write;
        const char* after;
    } cases[] = {
        {"automatic adds nothing to a new file", nullptr, {}, {}, "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"a chosen zoom goes after data4", nullptr, {}, {3, 0}, "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\nzoom=3\n"},
        {"automatic over a chosen zoom", "[Setting]\nZoom = 2\n; mine\n", {2, 0}, {},
         "[Setting]\nZoom = 0\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n; mine\n"},
        {"hex is read like the other keys", "[Setting]\nzoom=0x4\n", {4, 0}, {4, 0}, "[Setting]\nzoom=4\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"out of range reads as automatic", "[Setting]\nzoom=5\n", {}, {1, 0}, "[Setting]\nzoom=1\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"a negative zoom reads as automatic", "[Setting]\nzoom=-1\n", {}, {2, 0}, "[Setting]\nzoom=2\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"text reads as automatic", "[Setting]\nzoom=big\n", {}, {}, "[Setting]\nzoom=0\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"only in our section", "[Other]\nzoom=2\n", {}, {1, 0}, "[Other]\nzoom=2\n[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\nzoom=1\n"},
        {"a chosen language goes last", nullptr, {}, {0, languageEnglish},
         "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\nlanguage=2\n"},
        {"both chosen", nullptr, {}, {2, languageJapanese},
         "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\nzoom=2\nlanguage=1\n"},
        {"automatic over a chosen language", "[Setting]\nLanguage=2\nzoom=3\n", {3, languageEnglish}, {3, 0},
         "[Setting]\nLanguage=0\nzoom=3\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"an unknown language reads as automatic", "[Setting]\nlanguage=3\n", {}, {0, languageJapanese},
         "[Setting]\nlanguage=1\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        // Whole numbers: no byte of a larger one stands for a choice (260 = 256 + 4, 257 = 256 + 1).
        {"a zoom beyond a byte reads as automatic", "[Setting]\nzoom=260\n", {}, {2, 0},
         "[Setting]\nzoom=2\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"a language beyond a byte reads as automatic", "[Setting]\nlanguage=257\n", {}, {0, languageEnglish},
         "[Setting]\nlanguage=2\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"a hex zoom beyond a byte reads as automatic", "[Setting]\nzoom=0x103\n", {}, {}, "[Setting]\nzoom=0\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SettingChoices choices{1, 0, 255, 0};
    // The file's contents and DisplayChoices are different types, so both are reduced to a pair of
    // zoom and language that can be compared.
    const auto display = [](const SettingsFileContents& read) { return std::pair(read.zoom, read.language); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("slidora.ini"));
        QFile::remove(path);
        if (c.before) writeAll(path, c.before);
        EXPECT_EQ(display(readSettingsFile(path)), std::pair(c.readBefore.zoom, c.readBefore.language));
        // Passing default choices is not the same as passing none: {} turns an existing "Zoom = 2"
        // into "Zoom = 0", whereas the later call without the argument must leave such a line
        // alone.
        EXPECT_EQ(writeSettingsFile(path, choices, c.write), std::nullopt);
        EXPECT_EQ(readAll(path).toStdString(), std::string(c.after));
        EXPECT_EQ(display(readSettingsFile(path)), std::pair(c.write.zoom, c.write.language));
        EXPECT_EQ(readSettingsFile(path).choices, choices);
        // Without display choices to write their keys stay as they are.
        writeSettingsFile(path, choices);
        EXPECT_EQ(readAll(path).toStdString(), std::string(c.after)) << "(written without display choices)";
    }
}

// The slide speed ("speed", 0 to 2) and the chosen keys ("keyUp" ... "keyPause", a key's name) are
// lines of their own: written only once chosen, read back, and every other line keeps its bytes.
TEST(SettingsFileSpeedAndKeys, ChosenOnesAreNewLinesAndTheRestKeepsItsBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("slidora.ini"));
    const SettingChoices choices{0, 0, 1, 0};
    // The keyUp under [Other] must be neither read nor set, and the CR LF endings must carry over
    // to the new lines.
    const char* const before = "; my notes\r\n[Setting]\r\ndata1=0\r\ndata2=0\r\ndata3=1\r\ndata4=0\r\n\r\n[Other]\r\nkeyUp=Q\r\n";
    writeAll(path, before);
    // Entries of keys that are not set here stay empty, and an empty one adds no line: of all the
    // keys only keyUp and keyRetry may appear.
    DisplayChoices display;
    display.slideSpeed = slideSpeedInstant;
    display.keys[0] = "Z";       // up, where an AZERTY player's W is
    display.keys[6] = "F5";      // retry
    ASSERT_EQ(writeSettingsFile(path, choices, display), std::nullopt);
    // The new lines come right after data4, before the blank line that parts the two sections.
    EXPECT_EQ(readAll(path).toStdString(),
              "; my notes\r\n[Setting]\r\ndata1=0\r\ndata2=0\r\ndata3=1\r\ndata4=0\r\nspeed=2\r\nkeyUp=Z\r\nkeyRetry=F5\r\n"
              "\r\n[Other]\r\nkeyUp=Q\r\n");
    const SettingsFileContents read = readSettingsFile(path);
    EXPECT_EQ(read.slideSpeed, slideSpeedInstant);
    EXPECT_EQ(read.keys, display.keys);
    EXPECT_EQ(read.choices, choices);

    // Back to the defaults: the keys already there are set, nothing is added.
    ASSERT_EQ(writeSettingsFile(path, choices, DisplayChoices{}), std::nullopt);
    EXPECT_EQ(readAll(path).toStdString(),
              "; my notes\r\n[Setting]\r\ndata1=0\r\ndata2=0\r\ndata3=1\r\ndata4=0\r\nspeed=0\r\nkeyUp=\r\nkeyRetry=\r\n"
              "\r\n[Other]\r\nkeyUp=Q\r\n");
    // The lines are still there but empty, and an empty name has to read as no choice at all.
    EXPECT_EQ(readSettingsFile(path).keys, ChosenKeys{});

    // What cannot be a choice reads as the default.
    writeAll(path, QByteArray("[Setting]\nspeed=3\nkeyHint=") + QByteArray(40, 'x') + "\nkeyPause= P \n");
    // 3 is one past the highest speed, so it falls back to normal and is not cut to 2. The key
    // name of 40 characters is dropped whole rather than shortened, while " P " loses its blanks
    // and remains a choice.
    const SettingsFileContents odd = readSettingsFile(path);
    EXPECT_EQ(odd.slideSpeed, slideSpeedNormal);
    EXPECT_EQ(odd.keys[5], "");
    EXPECT_EQ(odd.keys[7], "P");
}

// What is not a regular settings file of a sane size is never read, nor waited on, nor written.
TEST(SettingsFile, AnythingButARegularFileGivesTheDefaultsAndIsNotWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    // Opening a named pipe for reading normally waits until someone writes, so a plain open would
    // hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.ini"));
    // The settings path is a link to a device whose data never ends: what counts is the target,
    // not the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    // The file starts with a valid data1=1, so reading just its beginning would show up as a
    // choice other than the default. Its size is 2097173 bytes, about twice the limit of 1048576
    // named in the error.
    QByteArray big("[Setting]\ndata1=1\n");
    big += "; " + QByteArray(2 << 20, 'x') + "\n";
    writeAll(huge, big);
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkdir(folder));

    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {fifo, "通常のファイルではありません（名前付きパイプです）"},
        {zero, "通常のファイルではありません（デバイスです）"},
        {huge, "1048576 バイトを超えています"},
        {folder, "通常のファイルではありません（フォルダです）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Both calls run in a child with a limit of 30 seconds, so that one waiting on the pipe or
        // reading the device without end fails its case and does not stall the whole run.
        const std::string report = testing::inChild({.hangSeconds = 30}, [&] {
            const SettingsFileContents read = readSettingsFile(c.path);
            const auto error = writeSettingsFile(c.path, {1, 1, 1, 0});
            // The choices to be written differ from the defaults in all four values, and the read
            // comes first, so "defaults" speaks for the file as it was found.
            return std::string(read.choices == SettingChoices{} && read.version == QStringLiteral("3") ? "defaults"
                                                                                                      : "read something") +
                   "\n" + (error ? error->toStdString() : "written");
        });
        // The report has to be three parts: the word for the read, the line with the path, and the
        // reason. A write that went through would end in "written" instead.
        EXPECT_EQ(report, "defaults\n" + c.path.toStdString() + " に書き込めません\n" + c.reason);
    }
    // A save that puts a new file in place of the old one would have turned the pipe or the link
    // into a regular file, even without ever opening it.
    EXPECT_EQ(QFileInfo(fifo).isFile(), false);
    EXPECT_EQ(QFileInfo(zero).symLinkTarget(), QStringLiteral("/dev/zero"));
    EXPECT_EQ(QFileInfo(huge).size(), big.size());
}

// Root ignores permissions, so the write is tried as nobody when the tests run as root.
TEST(SettingsFileWrite, ReadOnlyPlaceFailsWithThePathAndLeavesTheFileAlone) {
    // The two cases catch opposite ways of saving. Replacing a file needs rights on its folder
    // alone, so it could get past a read-only file; writing in place needs rights on the file
    // alone, so it could get past a read-only folder. Both must be refused with the same message.
    const struct {
        const char* name;
        QFile::Permissions folder;
        QFile::Permissions file;
    } cases[] = {
        {"read-only folder", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther},
        {"read-only file", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther |
                               QFile::ExeOther,
         QFile::ReadOwner | QFile::ReadOther},
    };
    const bool root = geteuid() == 0;
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    // A QTemporaryDir is open to its owner alone. The other user must be able to pass through it
    // to reach the program and the settings, hence read and execute for others.
    ASSERT_TRUE(QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    // A copy nobody may run, wherever the build folder is.
    const QString program = top.filePath(QStringLiteral("ui_tests"));
    if (root) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    }

    const QByteArray before = "; keep\n[Setting]\ndata1=0\n[Other]\nk=v\n";
    for (const auto& c : cases) {
        // Each case gets a folder named after it, such as "read-only-folder", so the permissions
        // of one do not carry over to the next.
        const QString folder = top.filePath(QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/slidora.ini");
        // The order matters: the file is written while both it and the folder still allow it, and
        // the folder is closed last.
        writeAll(path, before);
        ASSERT_TRUE(QFile::setPermissions(path, c.file));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));

        QString outcome;
        if (root) {
            QProcess child;
            // The leak checker cannot run under a changed user in every container.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            child.setProcessEnvironment(environment);
            // 65534 is the customary number of the user nobody. Clearing the groups matters too,
            // because the child would otherwise keep root's supplementary groups and any access
            // they give.
            child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                    QStringLiteral("--clear-groups"), program,
                                                    QStringLiteral("--write-settings"), path});
            ASSERT_TRUE(child.waitForFinished(60000)) << "setpriv did not run: " << child.errorString().toStdString();
            // The program exits with 0 whether or not the settings could be written, so another
            // code means that the run itself went wrong, not that the write was refused.
            ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
            outcome = QString::fromUtf8(child.readAllStandardOutput());
        } else {
            const auto error = writeSettingsFile(path, {1, 1, 1, 0});
            // Same form as the text the child prints, so one expectation serves both ways of
            // running.
            outcome = error ? QStringLiteral("ERROR ") + *error : QStringLiteral("OK");
        }
        // The second line is the system's reason, the same in both cases although a different
        // object refuses the access.
        EXPECT_EQ(outcome, QStringLiteral("ERROR %1 に書き込めません\nアクセスが許可されていません").arg(path)) << c.name;
        EXPECT_EQ(readAll(path), before) << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("slidora.ini")}) << c.name;
        // Without write permission on the folder, an ordinary user could not delete the file in
        // it, and the temporary folder would be left behind.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

}  // namespace
}  // namespace slidora

namespace slidora {
namespace {

// The recent folders are lines of their own ("recentFolder1" ... with "recentStage1" ...): most
// recent first, each folder once, at most eight; every other line keeps its bytes, and places no
// longer used are emptied, never removed.
TEST(SettingsFileRecentFolders, KeptAsNewLinesWithEveryOtherLineIntact) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("slidora.ini"));
    const char* const before = "; my notes\r\n[Setting]\r\ndata1=0\r\ndata2=0\r\ndata3=0\r\ndata4=1\r\nkeyUp=Z\r\n\r\n[Other]\r\nrecentFolder1=theirs\r\n";
    writeAll(path, before);
    std::vector<RecentFolder> folders;
    // Each call puts its folder in front, so the one added second ends up in place 1 and /packs/雪
    // in place 2.
    folders = withRecentFolder(folders, {QStringLiteral("/packs/雪"), QStringLiteral("03.ST2")});
    folders = withRecentFolder(folders, {QStringLiteral("/home/me/stages"), {}});
    ASSERT_EQ(writeRecentFolders(path, folders), std::nullopt);
    // Place 1 has no stage and no stage line to reset, so no recentStage1 is added. The
    // recentFolder1 under [Other] stays as it is.
    EXPECT_EQ(readAll(path).toStdString(),
              "; my notes\r\n[Setting]\r\ndata1=0\r\ndata2=0\r\ndata3=0\r\ndata4=1\r\nkeyUp=Z\r\nrecentFolder1=/home/me/stages\r\nrecentFolder2=/packs/雪\r\n"
              "recentStage2=03.ST2\r\n\r\n[Other]\r\nrecentFolder1=theirs\r\n");
    const SettingsFileContents read = readSettingsFile(path);
    EXPECT_EQ(read.recentFolders, folders);
    EXPECT_EQ(read.keys[0], "Z");

    // The settings dialog's save keeps them; the folder opened again goes first, with its stage.
    ASSERT_EQ(writeSettingsFile(path, SettingChoices{}), std::nullopt);
    folders = withRecentFolder(read.recentFolders, {QStringLiteral("/packs/雪"), QStringLiteral("04.ST2")});
    // Just one of the two folders is passed on, so place 2 is no longer used and both of its lines
    // have to be emptied.
    ASSERT_EQ(writeRecentFolders(path, {folders[0]}), std::nullopt);
    // recentFolder1 is set where it stands, but recentStage1 had no line yet and is added after
    // the section's last key. That puts it below recentStage2: the number in the name ties a stage
    // to its folder, not the position in the file.
    EXPECT_EQ(readAll(path).toStdString(),
              "; my notes\r\n[Setting]\r\ndata1=0\r\ndata2=0\r\ndata3=0\r\ndata4=1\r\nkeyUp=Z\r\nrecentFolder1=/packs/雪\r\nrecentFolder2=\r\n"
              "recentStage2=\r\nrecentStage1=04.ST2\r\n\r\n[Other]\r\nrecentFolder1=theirs\r\n");
    EXPECT_EQ(readSettingsFile(path).recentFolders, (std::vector<RecentFolder>{{QStringLiteral("/packs/雪"), QStringLiteral("04.ST2")}}));
}

TEST(SettingsFileRecentFolders, EightAtMostEachOnceAndOnlyWhatALineCanHold) {
    std::vector<RecentFolder> folders;
    // Ten folders go in one after the other. The ninth and tenth push out the oldest, /f1 and /f2,
    // leaving /f10 down to /f3.
    for (int i = 1; i <= 10; ++i) folders = withRecentFolder(folders, {QStringLiteral("/f%1").arg(i), {}});
    ASSERT_EQ(folders.size(), 8u);
    EXPECT_EQ(folders.front().folder, QStringLiteral("/f10"));
    EXPECT_EQ(folders.back().folder, QStringLiteral("/f3"));
    // /f5 was at index 5 and moves to the front, so /f10 to /f6 shift to 1 to 5, while /f4 and /f3
    // keep 6 and 7.
    folders = withRecentFolder(folders, {QStringLiteral("/f5"), {}});
    EXPECT_EQ(folders.size(), 8u);
    EXPECT_EQ(folders[0].folder, QStringLiteral("/f5"));
    EXPECT_EQ(folders[6].folder, QStringLiteral("/f4")) << "the others move down, none repeated";
    // None of these would come back from a line as it went in: a line break would split it, a
    // leading blank would be trimmed, an empty text marks an unused place, and 5000 characters are
    // over the length allowed. The list must come back unchanged.
    for (const QString& odd : {QStringLiteral("/a\nb"), QStringLiteral(" /lead"), QStringLiteral("/a\rb"), QString(), QString(5000, QLatin1Char('x'))})
        EXPECT_EQ(withRecentFolder(folders, {odd, {}}), folders) << odd.left(20).toStdString();

    // Read back, the first line of a folder counts, blank places are skipped.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("slidora.ini"));
    // Place 1 is blank and skipped, place 4 repeats /b and is dropped, place 5 is found despite
    // its capitals, and 9 is beyond the eight places. That leaves /b, /a and /c, with the stage of
    // place 3 still attached to /a after the gap closes.
    writeAll(path, "[Setting]\nrecentFolder2=/b\nrecentFolder1=\nrecentFolder3=/a\nrecentStage3=x.ST2\nrecentFolder4=/b\n"
                   "RECENTFOLDER5=/c\nrecentFolder9=/ignored\n");
    EXPECT_EQ(readSettingsFile(path).recentFolders,
              (std::vector<RecentFolder>{{QStringLiteral("/b"), {}}, {QStringLiteral("/a"), QStringLiteral("x.ST2")}, {QStringLiteral("/c"), {}}}));
}

}  // namespace
}  // namespace slidora
