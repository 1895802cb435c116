#pragma once

// Reading and replacing small files so that nothing hangs and nothing is lost.
// Paths are byte strings as the system takes them; nothing here decodes them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace slidora {

// The reasons below are game texts, in the player's language. A caller that words a case its own
// way asks what went wrong here, never the reason's text.
enum class ReadProblem {
    None,
    Missing,   // the file is not there
    TooLarge,  // more than the limit
    Other,
};

// Why a system call failed, for the player: the errors met when reading or saving are game texts;
// any other is the system's own text.
std::string systemReason(int error);

// The whole content of a regular file of at most maxBytes. A folder, FIFO, device or socket is
// refused without being read or waited on, and so is a larger file. On failure reason holds why,
// and problem (when given) what kind of failure it was.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes, std::string* reason,
                                           ReadProblem* problem = nullptr);

// Whether path names this process's standard input while that is a pipe or another stream that
// is no regular file (e.g. /dev/stdin with a stage piped in).
bool namesStandardInputStream(const std::string& path);
// Reads the standard input to its end, at most maxBytes, once: a second read finds it empty.
std::optional<std::string> readStandardInput(std::size_t maxBytes, std::string* reason,
                                             ReadProblem* problem = nullptr);

// Replaces the content of a file (or creates it), for files small enough to hold in memory.
// Every step is checked, and at every moment the file holds its old content or its new content whole:
//  - the new content goes to a temporary beside the file (NAME.slidora-save-XXXXXX), is synced, takes
//    the file's owner, group and mode, and is renamed over the file;
//  - where a rename would lose something (more than one hard link, or an owner or group the saver
//    cannot give), the file is rewritten in place, after a synced copy of the old content was put
//    beside it (NAME.slidora-backup-XXXXXX); the copy goes once the new content is synced, and stays,
//    named in reason, if the old content could not be put back after a failure;
//  - a symbolic link is followed to its file and stays a link; anything that is not a regular file
//    is refused.
// After a successful save, temporaries that an interrupted save of the same file left are removed.
bool replaceFileContent(const std::string& path, std::string_view content, std::string* reason);

// The same for the files the game alone keeps beside a stage (kept copies of unsaved changes,
// replays): a symbolic link at path is refused, never written through, so that such a link cannot
// make the game overwrite the file it points to.
bool replaceOwnFileContent(const std::string& path, std::string_view content, std::string* reason);

// Creates a file that is not there yet, never replacing anything: the content is written and synced
// under a temporary beside it (as for a save), then given its name only if the name is still free.
// On failure reason holds why; alreadyThere, when given, tells that something took the name first.
bool placeNewFile(const std::string& path, std::string_view content, std::string* reason,
                  bool* alreadyThere = nullptr);

// An exclusive lock on the folder of a file while the object lives, for a save that reads the file,
// merges and writes it back: two instances of the game doing so at once take turns, and neither
// loses what the other wrote. A folder that cannot be locked (not there yet, or a file system
// without locks) does not stop the save.
class FolderLock {
public:
    explicit FolderLock(const std::string& filePath);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// Creates a folder and any missing parent, each private to the player (mode 700 less the umask),
// as the folders of a player's settings, data and cache are to be. True when it is a folder now.
bool makePrivateFolder(const std::string& path);

// Whether a folder entry is a temporary that a save of the file named fileName leaves when killed.
bool isSaveTemporaryOf(std::string_view entry, std::string_view fileName);

}  // namespace slidora
