#include "file_size_limit.h"

#include <csignal>
#include <sys/resource.h>

namespace zova::test {

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        reason_ = "getrlimit(RLIMIT_FSIZE) failed";
        return;
    }
    // Only the soft limit is lowered, so that it can be raised again.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < bytes) {
        reason_ = "the hard file size limit is already below the test's";
        return;
    }
    // Past the limit the system sends SIGXFSZ, which would end the process;
    // ignored, the write fails with EFBIG instead.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    previousSoft_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::signal(SIGXFSZ, previousHandler_);
        reason_ = "setrlimit(RLIMIT_FSIZE) refused the limit";
        return;
    }
    active_ = true;
}

FileSizeLimit::~FileSizeLimit() {
    if (!active_) return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoft_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace zova::test
