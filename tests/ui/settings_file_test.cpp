#include "ui/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace slidora {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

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
        if (c.expected < 0)
            EXPECT_FALSE(value.has_value()) << '"' << c.text << '"';
        else
            EXPECT_EQ(value, std::optional<std::uint8_t>(static_cast<std::uint8_t>(c.expected))) << '"' << c.text << '"';
    }
}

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
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("slidora.ini"));
        QFile::remove(path);
        if (c.contents) writeAll(path, c.contents);
        const SettingsFileContents read = readSettingsFile(path);
        EXPECT_EQ(read.choices, c.choices) << c.name;
        EXPECT_EQ(read.version, QString::fromUtf8(c.version)) << c.name;
    }
}

TEST(SettingsFileWrite, UpdatesTheChoicesAndKeepsEverythingElse) {
    const struct {
        const char* name;
        const char* before;  // nullptr: no file yet
        const char* after;
    } cases[] = {
        {"creates a missing file", nullptr, "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"keeps sections, keys, comments and order",
         "; settings of the game\n\n[Window]\nx=10\n\n; ours\n[Setting]\n; the version\nversion=3.5\ndata2=7\nextra=keep me\n\n[Last]\nz=\x82\xa0\n",
         "; settings of the game\n\n\n[Window]\nx=10\n\n\n; ours\n[Setting]\n\n; the version\nversion=3.5\ndata2=0\nextra=keep "
         "me\ndata1=1\ndata3=255\ndata4=0\n\n\n[Last]\nz=\x82\xa0\n"},
        {"keeps a comment after the last key", "[Setting]\ndata1=0\n; written by hand\n",
         "[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n\n; written by hand\n"},
        {"keeps a file of comments only once", "; nothing here yet\n",
         "; nothing here yet\n\n\n[Setting]\ndata1=1\ndata2=0\ndata3=255\ndata4=0\n"},
        {"keeps the section's spelling", "[SETTING]\nData1=0\n", "[SETTING]\nData1=1\ndata2=0\ndata3=255\ndata4=0\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SettingChoices choices{1, 0, 255, 0};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("slidora.ini"));
        QFile::remove(path);
        if (c.before) writeAll(path, c.before);
        EXPECT_EQ(writeSettingsFile(path, choices), std::nullopt) << c.name;
        EXPECT_EQ(readAll(path).toStdString(), std::string(c.after)) << c.name;
        EXPECT_EQ(readSettingsFile(path).choices, choices) << c.name;
        // Writing again changes nothing: no comment or blank line piles up.
        writeSettingsFile(path, choices);
        EXPECT_EQ(readAll(path).toStdString(), std::string(c.after)) << c.name << " (second write)";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("slidora.ini")}) << c.name;
    }
}

// Root ignores permissions, so the write is tried as nobody when the tests run as root.
TEST(SettingsFileWrite, ReadOnlyPlaceFailsWithThePathAndLeavesTheFileAlone) {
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
    ASSERT_TRUE(QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    // A copy nobody may run, wherever the build folder is.
    const QString program = top.filePath(QStringLiteral("ui_tests"));
    if (root) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    }

    const QByteArray before = "; keep\n[Setting]\ndata1=0\n[Other]\nk=v\n";
    for (const auto& c : cases) {
        const QString folder = top.filePath(QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/slidora.ini");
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
            child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                    QStringLiteral("--clear-groups"), program,
                                                    QStringLiteral("--write-settings"), path});
            ASSERT_TRUE(child.waitForFinished(60000)) << "setpriv did not run: " << child.errorString().toStdString();
            ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
            outcome = QString::fromUtf8(child.readAllStandardOutput());
        } else {
            const auto error = writeSettingsFile(path, {1, 1, 1, 0});
            outcome = error ? QStringLiteral("ERROR ") + *error : QStringLiteral("OK");
        }
        EXPECT_EQ(outcome, QStringLiteral("ERROR %1 に書き込めません\nPermission denied").arg(path)) << c.name;
        EXPECT_EQ(readAll(path), before) << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("slidora.ini")}) << c.name;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

}  // namespace
}  // namespace slidora
