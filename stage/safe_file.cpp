#include "stage/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <random>
#include <system_error>

#include "stage/texts.h"

namespace slidora {

namespace {

constexpr std::string_view kSaveMark = ".slidora-save-";
constexpr std::string_view kBackupMark = ".slidora-backup-";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kRandomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

bool failErrno(std::string* reason, int error) { return fail(reason, systemReason(error)); }

std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return gameText("Files", "通常のファイルではありません（フォルダです）");
    if (S_ISFIFO(mode)) return gameText("Files", "通常のファイルではありません（名前付きパイプです）");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return gameText("Files", "通常のファイルではありません（デバイスです）");
    if (S_ISSOCK(mode)) return gameText("Files", "通常のファイルではありません（ソケットです）");
    return gameText("Files", "通常のファイルではありません");
}

std::string tooLarge(std::size_t maxBytes) {
    return withArguments(gameText("Files", "%1 バイトを超えています"), {std::to_string(maxBytes)});
}

void tell(ReadProblem* problem, ReadProblem what) {
    if (problem) *problem = what;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and says whether the system took it without error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads from the current position to the end, at most limit + 1 bytes, so a caller sees "more than limit".
int readToEnd(int fd, std::size_t limit, std::string* out) {
    char buffer[1 << 16];
    while (out->size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        out->append(buffer, static_cast<std::size_t>(n));
    }
    return 0;
}

int writeAllAt(int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return 0;
}

int syncAndClose(Descriptor& fd) {
    if (::fsync(fd.get()) != 0) return errno;
    if (!fd.close()) return errno;
    return 0;
}

// Makes a rename or a new name in the folder last through a crash; file systems that cannot are fine as they are.
void syncFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

std::string randomSuffix() {
    static thread_local std::mt19937 engine(
        std::random_device{}() ^ static_cast<unsigned>(::getpid()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::size_t> pick(0, kRandomAlphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < kRandomLength; ++i) text += kRandomAlphabet[pick(engine)];
    return text;
}

// The file a save writes: where it lies, and what it is now.
struct Target {
    std::string path;    // symbolic links followed
    std::string folder;  // for opening: "." for a bare name
    std::string prefix;  // what goes before a name beside the file: "" or "folder/"
    std::string name;
    bool exists = false;
    struct stat st {};
};

bool findTarget(const std::string& path, Target* t, std::string* reason, bool followLink = true) {
    t->path = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (!followLink) return fail(reason, gameText("Files", "通常のファイルではありません（シンボリックリンクです）"));
        // The link stays a link: the file it names is the one replaced.
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) return failErrno(reason, errno);
        t->path = real;
        std::free(real);
    }
    const std::size_t slash = t->path.rfind('/');
    t->name = slash == std::string::npos ? t->path : t->path.substr(slash + 1);
    t->prefix = slash == std::string::npos ? std::string() : t->path.substr(0, slash + 1);
    t->folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : t->path.substr(0, slash);
    if (t->name.empty() || t->name == "." || t->name == "..") return fail(reason, gameText("Files", "ファイル名がありません"));
    if ((followLink ? ::stat(t->path.c_str(), &t->st) : ::lstat(t->path.c_str(), &t->st)) == 0) {
        t->exists = true;
        if (!S_ISREG(t->st.st_mode)) return fail(reason, notRegular(t->st.st_mode));
    } else if (errno != ENOENT) {
        return failErrno(reason, errno);
    }
    return true;
}

// A new file beside the target, named NAME + mark + six random letters, opened for writing.
int createBeside(const Target& t, std::string_view mark, mode_t mode, std::string* created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *created = t.prefix + t.name + std::string(mark) + randomSuffix();
        const int fd = ::open(created->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Removes a file made for this save unless told it has found its place.
class Scratch {
public:
    explicit Scratch(std::string path) : path_(std::move(path)) {}
    ~Scratch() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    void keep() { path_.clear(); }

private:
    std::string path_;
};

// A new file beside the target holding content, synced; on failure nothing of it stays.
bool writeNewBeside(const Target& t, std::string_view mark, mode_t mode, std::string_view content, std::string* created,
                    std::string* reason) {
    Descriptor fd(createBeside(t, mark, mode, created));
    if (fd.get() < 0) return failErrno(reason, errno);
    Scratch file(*created);
    if (int e = writeAllAt(fd.get(), content, 0)) return failErrno(reason, e);
    if (int e = syncAndClose(fd)) return failErrno(reason, e);
    file.keep();
    return true;
}

// A temporary another instance is saving through right now is not stale: a save holds a lock on
// its temporary until the rename, and one made in the last minute may not hold it yet.
constexpr int kYoungTemporarySeconds = 60;

void removeStaleTemporaries(const Target& t) {
    DIR* folder = ::opendir(t.folder.c_str());
    if (!folder) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        if (!isSaveTemporaryOf(entry->d_name, t.name)) continue;
        Descriptor fd(::openat(::dirfd(folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < kYoungTemporarySeconds || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// The rewrite for files a rename would change: the old content first goes to a synced copy beside
// the file, so that whatever happens to the file itself, the old content is somewhere whole.
bool rewriteInPlace(const Target& t, std::string_view content, std::string* reason) {
    Descriptor file(::open(t.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return failErrno(reason, errno);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return failErrno(reason, errno);
    if (!S_ISREG(st.st_mode)) return fail(reason, notRegular(st.st_mode));

    std::string old;
    if (int e = readToEnd(file.get(), static_cast<std::size_t>(-1) - 1, &old)) return failErrno(reason, e);

    std::string backupPath;
    if (!writeNewBeside(t, kBackupMark, 0600, old, &backupPath, reason)) return false;
    Scratch backupFile(backupPath);
    syncFolder(t.folder);

    // Room first: on a full disk this fails before a byte of the old content is changed.
    if (content.size() > old.size()) {
        if (int e = ::posix_fallocate(file.get(), 0, static_cast<off_t>(content.size()))) {
            (void)!::ftruncate(file.get(), static_cast<off_t>(old.size()));
            return failErrno(reason, e);
        }
    }
    int e = writeAllAt(file.get(), content, 0);
    if (!e && ::ftruncate(file.get(), static_cast<off_t>(content.size())) != 0) e = errno;
    if (!e && ::fsync(file.get()) != 0) e = errno;
    if (e) {
        const bool restored = writeAllAt(file.get(), old, 0) == 0 &&
                              ::ftruncate(file.get(), static_cast<off_t>(old.size())) == 0 && ::fsync(file.get()) == 0;
        if (restored) return failErrno(reason, e);
        backupFile.keep();
        return fail(reason, withArguments(gameText("Files", "%1。元の内容は %2 に残してあります"),
                                          {systemReason(e), backupPath}));
    }
    // The new content is on disk; a failing close cannot take it back.
    file.close();
    return true;
}

bool replace(const std::string& path, std::string_view content, std::string* reason, bool followLink) {
    Target t;
    if (!findTarget(path, &t, reason, followLink)) return false;
    // A file the saver may not write stays as it is, even where the folder would allow a rename.
    if (t.exists && ::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return failErrno(reason, errno);
    if (t.exists && t.st.st_nlink > 1) {
        if (!rewriteInPlace(t, content, reason)) return false;
        removeStaleTemporaries(t);
        return true;
    }

    std::string tempPath;
    // Created private when it is to take the mode of a file already there; else as any new file.
    Descriptor temp(createBeside(t, kSaveMark, t.exists ? 0600 : 0666, &tempPath));
    if (temp.get() < 0) return failErrno(reason, errno);
    Scratch tempFile(tempPath);
    ::flock(temp.get(), LOCK_EX);  // held until the rename: another saver's clean-up leaves it alone
    if (t.exists) {
        struct stat st {};
        if (::fstat(temp.get(), &st) != 0) return failErrno(reason, errno);
        if ((st.st_uid != t.st.st_uid || st.st_gid != t.st.st_gid) &&
            ::fchown(temp.get(), t.st.st_uid, t.st.st_gid) != 0) {
            if (errno != EPERM) return failErrno(reason, errno);
            // Only the owner's own rewrite keeps an owner or group the saver cannot give.
            temp.close();
            ::unlink(tempPath.c_str());
            tempFile.keep();
            if (!rewriteInPlace(t, content, reason)) return false;
            removeStaleTemporaries(t);
            return true;
        }
        if (::fchmod(temp.get(), t.st.st_mode & 07777) != 0) return failErrno(reason, errno);
    }
    if (int e = writeAllAt(temp.get(), content, 0)) return failErrno(reason, e);
    if (::fsync(temp.get()) != 0) return failErrno(reason, errno);
    if (::rename(tempPath.c_str(), t.path.c_str()) != 0) return failErrno(reason, errno);
    tempFile.keep();
    // The content is synced and in place; a failing close cannot take it back.
    temp.close();
    syncFolder(t.folder);
    removeStaleTemporaries(t);
    return true;
}

}  // namespace

std::string systemReason(int error) {
    switch (error) {
    case ENOENT: return gameText("Files", "ファイルまたはフォルダがありません");
    case EACCES: return gameText("Files", "アクセスが許可されていません");
    case EPERM: return gameText("Files", "この操作は許可されていません");
    case EROFS: return gameText("Files", "読み取り専用のファイルシステムです");
    case ENOSPC: return gameText("Files", "ディスクに空きがありません");
    case EDQUOT: return gameText("Files", "ディスクの使用量の上限を超えました");
    case EFBIG: return gameText("Files", "ファイルが大きすぎます");
    case EISDIR: return gameText("Files", "フォルダです");
    case ENOTDIR: return gameText("Files", "フォルダではありません");
    case ENAMETOOLONG: return gameText("Files", "ファイル名が長すぎます");
    case ELOOP: return gameText("Files", "シンボリックリンクの階層が深すぎます");
    case EIO: return gameText("Files", "入出力エラーが起きました");
    case EMFILE: return gameText("Files", "開いているファイルが多すぎます");
    case ENFILE: return gameText("Files", "システム全体で開いているファイルが多すぎます");
    case ETXTBSY: return gameText("Files", "実行中のプログラムのファイルです");
    case EEXIST: return gameText("Files", "同じ名前のものがすでにあります");
    default: return std::system_category().message(error);
    }
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes, std::string* reason,
                                           ReadProblem* problem) {
    tell(problem, ReadProblem::Other);
    struct stat st {};
    // Looked at before it is opened: opening a FIFO or a device can wait, or do something.
    if (::stat(path.c_str(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT) tell(problem, ReadProblem::Missing);
        failErrno(reason, e);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(reason, notRegular(st.st_mode));
        return std::nullopt;
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        failErrno(reason, errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {  // swapped for something else since the look
        fail(reason, notRegular(st.st_mode));
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        tell(problem, ReadProblem::TooLarge);
        fail(reason, tooLarge(maxBytes));
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    if (int e = readToEnd(fd.get(), maxBytes, &bytes)) {
        failErrno(reason, e);
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {  // grew while it was read
        tell(problem, ReadProblem::TooLarge);
        fail(reason, tooLarge(maxBytes));
        return std::nullopt;
    }
    tell(problem, ReadProblem::None);
    return bytes;
}

bool namesStandardInputStream(const std::string& path) {
    struct stat input {}, named {};
    if (::fstat(STDIN_FILENO, &input) != 0 || S_ISREG(input.st_mode)) return false;
    return ::stat(path.c_str(), &named) == 0 && named.st_dev == input.st_dev && named.st_ino == input.st_ino;
}

std::optional<std::string> readStandardInput(std::size_t maxBytes, std::string* reason, ReadProblem* problem) {
    tell(problem, ReadProblem::Other);
    std::string bytes;
    if (int e = readToEnd(STDIN_FILENO, maxBytes, &bytes)) {
        failErrno(reason, e);
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        tell(problem, ReadProblem::TooLarge);
        fail(reason, tooLarge(maxBytes));
        return std::nullopt;
    }
    tell(problem, ReadProblem::None);
    return bytes;
}

bool replaceFileContent(const std::string& path, std::string_view content, std::string* reason) {
    return replace(path, content, reason, true);
}

bool replaceOwnFileContent(const std::string& path, std::string_view content, std::string* reason) {
    // The rename replaces a name, never what a link there points to, so a link that appears after
    // the look is replaced itself; the rewrite in place opens without following one.
    return replace(path, content, reason, false);
}

bool placeNewFile(const std::string& path, std::string_view content, std::string* reason, bool* alreadyThere) {
    if (alreadyThere) *alreadyThere = false;
    const auto taken = [&] {
        if (alreadyThere) *alreadyThere = true;
        return failErrno(reason, EEXIST);
    };
    Target t;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return taken();
    if (!findTarget(path, &t, reason)) return false;
    std::string tempPath;
    if (!writeNewBeside(t, kSaveMark, 0666, content, &tempPath, reason)) return false;
    Scratch tempFile(tempPath);
#ifdef __EMSCRIPTEN__
    // The browser's C library has neither renameat2 nor hard links (link fails with EMLINK). Its file
    // system lives in this page's memory and only this thread writes it, so no other writer can come
    // between the look and the rename.
    const int e = ::lstat(t.path.c_str(), &st) == 0 ? EEXIST : ::rename(tempPath.c_str(), t.path.c_str()) == 0 ? 0 : errno;
    if (e != 0) {
#else
    if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, t.path.c_str(), RENAME_NOREPLACE) != 0) {
        int e = errno;
        // Some file systems cannot rename without replacing; a hard link never replaces either.
        if (e == EINVAL || e == ENOSYS) e = ::link(tempPath.c_str(), t.path.c_str()) == 0 ? 0 : errno;
#endif
        if (e == EEXIST) return taken();
        if (e != 0) return failErrno(reason, e);
    } else {
        tempFile.keep();
    }
    syncFolder(t.folder);
    return true;
}

FolderLock::FolderLock(const std::string& filePath) {
    const std::size_t slash = filePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : filePath.substr(0, slash);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

bool makePrivateFolder(const std::string& path) {
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        if (::mkdir(path.substr(0, end).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isSaveTemporaryOf(std::string_view entry, std::string_view fileName) {
    if (entry.size() != fileName.size() + kSaveMark.size() + kRandomLength) return false;
    if (entry.substr(0, fileName.size()) != fileName) return false;
    if (entry.substr(fileName.size(), kSaveMark.size()) != kSaveMark) return false;
    for (char c : entry.substr(fileName.size() + kSaveMark.size()))
        if (kRandomAlphabet.find(c) == std::string_view::npos) return false;
    return true;
}

}  // namespace slidora
