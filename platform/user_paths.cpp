#include "platform/user_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/safe_file.h"
#include "game/stage_file.h"
#include "platform/app_info.h"

namespace slidora {
namespace {

constexpr std::size_t kMaxMarkerBytes = 4096;

QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

bool isWritableFolder(const QString& path) {
    return isFolder(path) && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

QString reasonFor(int error) { return QString::fromStdString(systemReason(error)); }

// The checkout a build tree belongs to, named in a file at the top of the build tree.
QString checkoutOf(const QString& programFolder) {
    QDir dir(programFolder);
    for (int level = 0; level < 4; ++level) {
        const auto text = readRegularFile(QFile::encodeName(dir.filePath(QStringLiteral("slidora-checkout"))).toStdString(),
                                          kMaxMarkerBytes, nullptr);
        if (text) {
            const QString source = QString::fromStdString(*text).section(QLatin1Char('\n'), 0, 0).trimmed();
            if (QDir::isAbsolutePath(source) && isFolder(source + QStringLiteral("/stages"))) return source;
        }
        if (!dir.cdUp()) break;
    }
    return {};
}

QString existingFile(const QString& path) { return QFileInfo(path).isFile() ? absolute(path) : QString(); }

QString xdgFolder(const char* variable, const char* underHome) {
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome);
}

QString ownStagesFolder() { return dataHome() + QStringLiteral("/slidora/stages"); }

// Creates the folder and any missing parent, private to the player as the XDG rules ask.
bool makeFolder(const QString& path, int* error) {
    const std::string full = QFile::encodeName(QDir::cleanPath(path)).toStdString();
    for (std::size_t end = 1; end <= full.size(); ++end) {
        if (end < full.size() && full[end] != '/') continue;
        if (::mkdir(full.substr(0, end).c_str(), 0700) != 0 && errno != EEXIST) {
            *error = errno;
            return false;
        }
    }
    if (!isFolder(path)) {
        *error = ENOTDIR;
        return false;
    }
    return true;
}

QString cannotWrite(const QString& path, const QString& reason) {
    return QCoreApplication::translate("Files", "%1 に書き込めません: %2").arg(path, reason);
}

}  // namespace

ShippedFiles findShippedFiles(const QString& programFolder) {
    const QDir program(programFolder);
    if (isFolder(program.filePath(QStringLiteral("stages"))))
        return {absolute(program.filePath(QStringLiteral("stages"))), existingFile(program.filePath(QStringLiteral("README.md")))};
    const QString installed = program.filePath(QLatin1String(kProgramToData) + QStringLiteral("/stages"));
    if (isFolder(installed))
        return {absolute(installed), existingFile(program.filePath(QLatin1String(kProgramToDoc) + QStringLiteral("/README.md")))};
    if (const QString source = checkoutOf(programFolder); !source.isEmpty())
        return {absolute(source + QStringLiteral("/stages")), existingFile(source + QStringLiteral("/README.md"))};
    return {};
}

ShippedFiles shippedFiles() { return findShippedFiles(QCoreApplication::applicationDirPath()); }

QString configHome() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
QString dataHome() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

QString settingsFileFor(const QString& besideProgram) {
    const QFileInfo beside(besideProgram);
    if (beside.exists() || isWritableFolder(beside.absolutePath())) return besideProgram;
    return configHome() + QStringLiteral("/slidora/slidora.ini");
}

QString chooseSettingsFile(const QString& besideProgram) {
    const QString file = settingsFileFor(besideProgram);
    int ignored = 0;
    // A folder that cannot be made shows when the settings are saved.
    if (file != besideProgram) makeFolder(QFileInfo(file).path(), &ignored);
    return file;
}

QString playerStagesFolder(const QString& shippedStages) {
    if (shippedStages.isEmpty() || isWritableFolder(shippedStages)) return shippedStages;
    const QString own = ownStagesFolder();
    return isFolder(own) ? own : shippedStages;
}

QStringList copyMissingStages(const QString& shippedStages) {
    QStringList problems;
    if (shippedStages.isEmpty() || isWritableFolder(shippedStages)) return problems;
    const QString own = ownStagesFolder();
    int error = 0;
    if (!makeFolder(own, &error)) return {cannotWrite(own, reasonFor(error))};
    const QDir shipped(shippedStages);
    for (const QString& name : shipped.entryList({QStringLiteral("*.ST2"), QStringLiteral("index.tsv")}, QDir::Files | QDir::Readable,
                                                 QDir::Name | QDir::IgnoreCase)) {
        const QString target = own + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(target).constData(), &st) == 0 || errno != ENOENT) continue;
        std::string reason;
        const auto data = readRegularFile(QFile::encodeName(shipped.filePath(name)).toStdString(), kMaxStageFileBytes, &reason);
        if (!data) {
            problems << QStringLiteral("%1: %2").arg(shipped.filePath(name), QString::fromStdString(reason));
            continue;
        }
        // A file that appeared meanwhile is the player's own.
        bool alreadyThere = false;
        if (!placeNewFile(QFile::encodeName(target).toStdString(), *data, &reason, &alreadyThere) && !alreadyThere)
            problems << cannotWrite(target, QString::fromStdString(reason));
    }
    return problems;
}

QString stageToPlay(const QString& path, const QString& shippedStages, const QString& playerFolder) {
    if (shippedStages.isEmpty() || playerFolder.isEmpty()) return path;
    const QFileInfo given(path);
    const QString folder = QFileInfo(given.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || folder != QFileInfo(shippedStages).canonicalFilePath()) return path;
    if (folder == QFileInfo(playerFolder).canonicalFilePath()) return path;
    const QString copy = playerFolder + QLatin1Char('/') + given.fileName();
    return QFileInfo(copy).isFile() ? copy : path;
}

}  // namespace slidora
