#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Errors.h"

namespace platform {

namespace {

std::function<void(const std::string&)>& Read_Hook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// open(2) for reading, tried again when a signal interrupts it. -1 with errno set on failure.
int Open_For_Reading(const std::string& path, int extra_flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | extra_flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads until `count` bytes arrived or the file ended; the read hook runs first.
std::size_t Read_Up_To(int fd, const std::string& path, void* buffer, std::size_t count) {
    if (Read_Hook())
        Read_Hook()(path);
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Raise_Io_Error(errno, path);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::string Base_Name_Of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links so that replacing a link replaces the file it points to, not the link.
std::string Follow_Links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char target[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            Raise_Io_Error(errno, path);
        std::string next(target, static_cast<std::size_t>(length));
        path = (!next.empty() && next[0] == '/') ? next : Folder_Of(path) + next;
    }
    throw EInOutError(ELOOP);
}

mode_t Current_Umask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

std::string Folder_Of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool File_Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Is_Read_Only(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        Raise_Io_Error(errno, path);
    return (info.st_mode & S_IWUSR) == 0;
}

void Clear_Read_Only(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        Raise_Io_Error(errno, path);
    if (::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
        Raise_Io_Error(errno, path);
}

void Set_Read_Hook(std::function<void(const std::string& path)> hook) {
    Read_Hook() = std::move(hook);
}

Input_File::Input_File(const std::string& path_) : path(path_) {
    fd = Open_For_Reading(path, 0);
    if (fd < 0)
        Raise_Io_Error(errno, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        fd = -1;
        Raise_Io_Error(error, path);
    }
    size_at_open = static_cast<std::int64_t>(info.st_size);
}

Input_File::Input_File(std::string path_, int fd_, std::int64_t size)
    : path(std::move(path_)), fd(fd_), size_at_open(size) {}

Input_File::Input_File(Input_File&& other) noexcept
    : path(std::move(other.path)), fd(std::exchange(other.fd, -1)),
      size_at_open(other.size_at_open), position(other.position) {}

std::optional<Input_File> Input_File::Open_If_Exists(const std::string& path) {
    // Non-blocking, so that a pipe without a writer cannot stall the open; reads of a regular
    // file ignore the flag.
    const int fd = Open_For_Reading(path, O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A failed open does not say whether the file is there (no permission to search a
        // folder hides it; no permission to read it does not): ask as File_Exists does.
        if (!File_Exists(path))
            return std::nullopt;
        Raise_Io_Error(error, path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        Raise_Io_Error(error, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return Input_File(path, fd, static_cast<std::int64_t>(info.st_size));
}

Input_File::~Input_File() {
    if (fd >= 0)
        ::close(fd);
}

std::int64_t Input_File::Size() const {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        Raise_Io_Error(errno, path);
    return static_cast<std::int64_t>(info.st_size);
}

std::size_t Input_File::Read(void* buffer, std::size_t count) {
    const std::size_t done = Read_Up_To(fd, path, buffer, count);
    position += static_cast<std::int64_t>(done);
    return done;
}

bool Input_File::Eof() const {
    return position >= Size();
}

Replacing_File::Replacing_File(const std::string& path) : destination(Follow_Links(path)) {
    struct stat existing {};
    bool exists = ::stat(destination.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            Raise_Io_Error(EISDIR, destination);
        // Root ignores permission bits, so the read-only attribute is honoured here, whoever
        // runs the tool.
        if ((existing.st_mode & S_IWUSR) == 0)
            Raise_Io_Error(EACCES, destination);
    } else if (errno != ENOENT) {
        Raise_Io_Error(errno, destination);
    }

    std::string base = Base_Name_Of(destination).substr(0, 100);
    std::string pattern = Folder_Of(destination) + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        Raise_Io_Error(errno, destination);
    temporary.assign(name.data());

    mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~Current_Umask());
    if (exists && ::geteuid() == 0) {
        // Keeping the owner only works for root; anyone else keeps their own ownership.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        }
    }
    if (::fchmod(fd, mode) != 0) {
        int error = errno;
        Discard();
        Raise_Io_Error(error, destination);
    }
}

Replacing_File::~Replacing_File() {
    if (!committed)
        Discard();
}

void Replacing_File::Discard() noexcept {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}

void Replacing_File::Write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Raise_Io_Error(errno, destination);
        }
        done += static_cast<std::size_t>(put);
    }
}

void Replacing_File::Commit() {
    if (::fsync(fd) != 0)
        Raise_Io_Error(errno, destination);
    int closing = ::close(fd);
    fd = -1;
    if (closing != 0)
        Raise_Io_Error(errno, destination);
    if (::rename(temporary.c_str(), destination.c_str()) != 0)
        Raise_Io_Error(errno, destination);
    temporary.clear();
    committed = true;
}

void Replace_File(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    Replacing_File file(path);
    file.Write(bytes);
    file.Commit();
}

std::size_t Read_File_Start(const std::string& path, void* buffer, std::size_t count) {
    const int fd = Open_For_Reading(path, 0);
    if (fd < 0)
        Raise_Io_Error(errno, path);
    // No fstat: a folder opens, and its first read fails with the same error the constructor
    // of Input_File gives it.
    try {
        const std::size_t done = Read_Up_To(fd, path, buffer, count);
        ::close(fd);
        return done;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::vector<std::uint8_t> Read_File(const std::string& path, std::size_t limit) {
    Input_File file(path);
    std::vector<std::uint8_t> bytes;
    std::int64_t size = file.Size();
    std::size_t expected = size > 0 ? static_cast<std::size_t>(size) : 0;
    bytes.resize(std::min(expected, limit));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace platform
