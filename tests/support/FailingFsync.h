// Flushes to disk that fail on demand, for tests of what a writer does when the system cannot
// put a file's content on disk (a disk error, a quota or a full disk found only then). The test
// program is linked with -Wl,--wrap=fsync (quarnel_wrap_fsync in tests/CMakeLists.txt), so that
// every call of fsync in it, the file layer's included, goes through FailingFsync.cpp. POSIX
// only.
#pragma once

namespace test {

// While it lives, every fsync of a regular file fails with `error` and flushes nothing; a
// folder's is flushed as ever. Not nested.
class FailingFsync {
public:
    explicit FailingFsync(int error);
    ~FailingFsync();
    FailingFsync(const FailingFsync&) = delete;
    FailingFsync& operator=(const FailingFsync&) = delete;

    // How many calls failed so far.
    int failures() const;
};

} // namespace test
