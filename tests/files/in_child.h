#pragma once

// Runs part of a test in a forked child process: as another user (root ignores permissions, so
// permission and ownership cases drop to a real unprivileged one), with a file size limit (a disk
// that fills up), or in a mount namespace of its own; killed when it hangs.

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace slidora::testing {

struct User {
    uid_t uid;
    gid_t gid;
};

// A user of the system that the test can become; nobody and daemon are on every Debian system.
inline User systemUser(const char* name) {
    const passwd* p = ::getpwnam(name);
    return p ? User{p->pw_uid, p->pw_gid} : User{static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
}

struct ChildSetup {
    const User* user = nullptr;   // become this user first; nullptr: stay
    long fileSizeLimit = -1;      // bytes; a longer write fails with EFBIG (SIGXFSZ is ignored)
    unsigned hangSeconds = 60;    // SIGALRM ends a child that waits for ever
};

// What fn returned in the child, or how the child ended when it did not return.
inline std::string inChild(const ChildSetup& setup, const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(setup.hangSeconds);
        std::string answer;
        if (setup.fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) answer = std::string("setrlimit: ") + std::strerror(errno);
        }
        if (answer.empty() && setup.user &&
            (::setgroups(0, nullptr) != 0 || ::setgid(setup.user->gid) != 0 || ::setuid(setup.user->uid) != 0))
            answer = std::string("cannot become user ") + std::to_string(setup.user->uid) + ": " + std::strerror(errno);
        if (answer.empty()) answer = fn();
        for (std::size_t done = 0; done < answer.size();) {
            const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        std::_Exit(0);  // no exit handlers: the parent's test state belongs to the parent
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "the child was killed by signal " + std::to_string(WTERMSIG(status)) +
               (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
    return answer;
}

// Mounts a small tmpfs over folder in a mount namespace of the calling process only (a forked
// child), so it vanishes with it. Returns why it could not.
inline std::string mountSmallTmpfs(const std::string& folder, const char* size) {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mount --make-rprivate: ") + std::strerror(errno);
    const std::string options = std::string("size=") + size + ",mode=0777";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
    return {};
}

}  // namespace slidora::testing
