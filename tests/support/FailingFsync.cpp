/*
 * Redirects fsync through a process-wide error code that a FailingFsync object sets and clears;
 * zero passes calls to the real function.
 */
#include "support/FailingFsync.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>

extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd);

namespace {

std::atomic<int> failWith{0};
std::atomic<int> failed{0};

} // namespace

extern "C" int __wrap_fsync(int fd) {
    const int error = failWith.load();
    struct stat info {};
    if (error != 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        ++failed;
        errno = error;
        return -1;
    }
    return __real_fsync(fd);
}

namespace test {

FailingFsync::FailingFsync(int error) {
    // Reset before the error is armed, so that a failure on another thread is not wiped from the
    // count.
    failed = 0;
    failWith = error;
}

FailingFsync::~FailingFsync() {
    failWith = 0;
}

int FailingFsync::failures() const {
    return failed.load();
}

} // namespace test
