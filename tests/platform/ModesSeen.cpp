// Every fchmod of the platform tests goes through here first (-Wl,--wrap=fchmod in
// tests/platform/CMakeLists.txt), so that a test sees the mode a file had before the file layer
// changed it: the mode it was created with.
#include <sys/stat.h>

#include <atomic>

extern "C" int __real_fchmod(int fd, mode_t mode);
extern "C" int __wrap_fchmod(int fd, mode_t mode);

namespace test {

std::atomic<int> modeBeforeFirstFchmod{-1};

} // namespace test

extern "C" int __wrap_fchmod(int fd, mode_t mode) {
    struct stat info {};
    int unset = -1;
    if (::fstat(fd, &info) == 0)
        test::modeBeforeFirstFchmod.compare_exchange_strong(unset,
                                                            static_cast<int>(info.st_mode & 07777));
    return __real_fchmod(fd, mode);
}
