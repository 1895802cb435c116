#include "platform/user_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app_info.h"

namespace slidora {
namespace {

constexpr off_t kMaxStageBytes = 1 << 20;  // far beyond any stage, as the stage reader allows
constexpr off_t kMaxMarkerBytes = 4096;

QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

bool isWritableFolder(const QString& path) {
    return isFolder(path) && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

QString reasonFor(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A small regular file read whole; nothing for anything else.
std::string readSmallFile(const QString& path, off_t limit, int* error) {
    *error = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *error = errno;
        return {};
    }
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) != 0) *error = errno;
    else if (!S_ISREG(st.st_mode)) *error = EINVAL;
    else if (st.st_size > limit) *error = EFBIG;
    else {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) *error = errno;
            if (n <= 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            if (static_cast<off_t>(data.size()) > limit) {
                *error = EFBIG;
                break;
            }
        }
    }
    ::close(fd);
    return *error ? std::string() : data;
}

// The checkout a build tree belongs to, named in a file at the top of the build tree.
QString checkoutOf(const QString& programFolder) {
    QDir dir(programFolder);
    for (int level = 0; level < 4; ++level) {
        int error = 0;
        const std::string text = readSmallFile(dir.filePath(QStringLiteral("slidora-checkout")), kMaxMarkerBytes, &error);
        if (!error) {
            const QString source = QString::fromUtf8(text).section(QLatin1Char('\n'), 0, 0).trimmed();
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

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Places `data` at `target` only if nothing is there: written whole under a temporary name, then
// renamed without replacing. Returns 0, or the reason it failed; a file that appeared meanwhile
// counts as done, since it is the player's.
int placeNewFile(const QString& target, const std::string& data) {
    const QFileInfo info(target);
    int fd = -1;
    QByteArray temp;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.%1.%2-%3.tmp")
                                                           .arg(info.fileName())
                                                           .arg(::getpid())
                                                           .arg(attempt));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    int error = 0;
    if (!writeAll(fd, data) || ::fsync(fd) != 0) error = errno ? errno : EIO;
    if (::close(fd) != 0 && !error) error = errno;
    const QByteArray to = QFile::encodeName(target);
    if (!error && ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        error = errno;
        // Some file systems cannot rename without replacing; a hard link never replaces either.
        if (error == EINVAL || error == ENOSYS) error = ::link(temp.constData(), to.constData()) == 0 ? 0 : errno;
        if (error == EEXIST) error = 0;
    }
    ::unlink(temp.constData());  // gone already after a rename
    return error;
}

void syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

QString cannotWrite(const QString& path, int error) {
    return QStringLiteral("%1 に書き込めません: %2").arg(path, reasonFor(error));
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

QString chooseSettingsFile(const QString& besideProgram) {
    const QFileInfo beside(besideProgram);
    if (beside.exists() || isWritableFolder(beside.absolutePath())) return besideProgram;
    const QString folder = configHome() + QStringLiteral("/slidora");
    int ignored = 0;
    makeFolder(folder, &ignored);  // a folder that cannot be made shows when the settings are saved
    return folder + QStringLiteral("/slidora.ini");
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
    if (!makeFolder(own, &error)) return {cannotWrite(own, error)};
    bool copied = false;
    const QDir shipped(shippedStages);
    for (const QString& name : shipped.entryList({QStringLiteral("*.ST2"), QStringLiteral("index.tsv")}, QDir::Files | QDir::Readable,
                                                 QDir::Name | QDir::IgnoreCase)) {
        const QString target = own + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(target).constData(), &st) == 0 || errno != ENOENT) continue;
        const std::string data = readSmallFile(shipped.filePath(name), kMaxStageBytes, &error);
        if (error) {
            problems << QStringLiteral("%1: %2").arg(shipped.filePath(name), reasonFor(error));
            continue;
        }
        if ((error = placeNewFile(target, data)) != 0) problems << cannotWrite(target, error);
        else copied = true;
    }
    if (copied) syncFolder(own);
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
