/*
 * Gives fuzz targets throwaway files and whole-file byte access. The first call that needs a path
 * creates one folder for the process, and later calls reuse it. Failed opens and writes abort the
 * run through FUZZ_CHECK, while sizeOf reports failure in its result.
 */
#include "FuzzSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

namespace {

std::string makeScratchFolder() {
    const char* base = "/dev/shm";
    // Falls back to TMPDIR, then /tmp, unless the base is an existing directory this process may
    // write to.
    struct stat info {};
    if (::stat(base, &info) != 0 || !S_ISDIR(info.st_mode) || ::access(base, W_OK) != 0)
        base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string pattern = std::string(base) + "/quarnel-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return std::string(name.data()) + "/";
}

void removeScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

} // namespace

const std::string& scratchFolder() {
    static const std::string Folder = [] { return makeScratchFolder(); }();
    // Registered after Folder is built, so the handler runs before Folder is destroyed and can
    // still read the path.
    static const bool Cleanup = (std::atexit(removeScratchFolder), true);
    (void)Cleanup;
    return Folder;
}

std::string scratch(const std::string& name) {
    return scratchFolder() + name;
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0);
    std::size_t done = 0;
    while (done < size) {
        // write may accept fewer bytes than asked, so the loop resumes at data + done.
        ssize_t put = ::write(fd, data + done, size - done);
        FUZZ_CHECK(put > 0);
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
}

Bytes readBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    Bytes bytes;
    std::uint8_t block[65536];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    ::close(fd);
    return bytes;
}

long long sizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

void remove(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace fuzz
