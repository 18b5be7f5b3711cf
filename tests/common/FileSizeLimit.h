#pragma once

// Runs a piece of work in a child process whose files may not grow past a number of bytes, as a
// full disk or a quota would stop them. SIGXFSZ is ignored, so a write past the limit fails with
// an error instead of killing the child. The work's result is the child's exit code (0 to 98);
// 99 means the limit could not be set, -1 that the child did not exit normally.

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace filesizelimit {

inline int runUnderFileSizeLimit(rlim_t maxBytes, const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (maxBytes != 0) {
            const rlimit limit{maxBytes, maxBytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                ::_exit(99);
        }
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace filesizelimit
