// The file layer on POSIX systems.
#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystemShared.h"

namespace platform {

namespace {

// open(2), tried again when a signal interrupts it. -1 with errno set on failure.
int Open_Retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opening for reading never waits: not for a pipe's writer, not for a device.
int Open_For_Reading(const std::string& path) {
    return Open_Retrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

// Reads until `count` bytes arrived or the file ended.
std::size_t Read_Up_To(int fd, const std::string& path, void* buffer, std::size_t count) {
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
    throw IoError(ELOOP);
}

// Refuses an existing destination that the caller may not write, before anything is written.
void Check_May_Write(const std::string& path, const struct stat& existing,
                     Read_Only_Destination read_only) {
    const bool read_only_attribute = (existing.st_mode & S_IWUSR) == 0;
    const uid_t caller = ::geteuid();
    if (caller == 0) {
        // Root may write anything, so the owner's write permission stands in for the read-only
        // attribute.
        if (read_only_attribute && read_only == Read_Only_Destination::Refuse)
            Raise_Io_Error(EACCES, path);
        return;
    }
    // The owner may always clear the attribute of their own file.
    if (read_only_attribute && read_only == Read_Only_Destination::Overwrite &&
        existing.st_uid == caller)
        return;
    // A writable folder would let anyone rename over any file in it: the file itself decides.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        Raise_Io_Error(errno, path);
}

// ---- Temporary files that a fatal signal must not leave behind ------------------------------
//
// The handler may only use what is async-signal-safe: fixed slots in static memory, lock-free
// atomics and unlink(2).

shared::Temporary_Registry<char, PATH_MAX> temporary_slots;

const int Fatal_Signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void Remove_Temporaries_And_Die(int signal_number) {
    const int saved = errno;
    temporary_slots.Remove_All([](const char* path) { ::unlink(path); });
    errno = saved;
    // The handler was installed with SA_RESETHAND: the signal, raised again, takes its default
    // course as soon as this handler returns.
    ::raise(signal_number);
}

// Blocks the fatal signals while it lives, so that a temporary file is never created without
// being registered.
class Fatal_Signals_Blocked {
public:
    Fatal_Signals_Blocked() {
        sigset_t fatal;
        sigemptyset(&fatal);
        for (int signal_number : Fatal_Signals)
            sigaddset(&fatal, signal_number);
        ::pthread_sigmask(SIG_BLOCK, &fatal, &previous);
    }
    ~Fatal_Signals_Blocked() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    Fatal_Signals_Blocked(const Fatal_Signals_Blocked&) = delete;
    Fatal_Signals_Blocked& operator=(const Fatal_Signals_Blocked&) = delete;

private:
    sigset_t previous;
};

// Flushes a folder, so that a name just put in it survives a power cut. A folder that cannot be
// opened for reading (no permission to list it) is left to the system.
void Flush_Folder_Of(const std::string& path) {
    const std::string folder = Folder_Of(path);
    const int fd = Open_Retrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    const int flushed = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder at all; that is no failure of this write.
    if (flushed != 0 && error != EINVAL && error != EROFS)
        Raise_Io_Error(error, path);
}

} // namespace

void Remove_Temporary_Files_On_Signals() {
    for (int signal_number : Fatal_Signals) {
        struct sigaction current {};
        ::sigaction(signal_number, nullptr, &current);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = Remove_Temporaries_And_Die;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal_number, &action, nullptr);
    }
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

Input_File::Input_File(const std::string& path_) : path(path_) {
    fd = Open_For_Reading(path);
    if (fd < 0)
        Raise_Io_Error(errno, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        fd = -1;
        Raise_Io_Error(error, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        fd = -1;
        if (S_ISDIR(info.st_mode))
            Raise_Io_Error(EISDIR, path);
        // A pipe or a device has no size to judge and may never end.
        throw IoError(EINVAL, Not_Regular_File_Text);
    }
    size_at_open = static_cast<std::int64_t>(info.st_size);
}

Input_File::Input_File(std::string path_, File_Handle fd_, std::int64_t size)
    : path(std::move(path_)), fd(fd_), size_at_open(size) {}

Input_File::Input_File(Input_File&& other) noexcept
    : path(std::move(other.path)), fd(std::exchange(other.fd, -1)),
      size_at_open(other.size_at_open), position(other.position) {}

std::optional<Input_File> Input_File::Open_If_Exists(const std::string& path) {
    const int fd = Open_For_Reading(path);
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

Replacing_File::Replacing_File(const std::string& path, Read_Only_Destination read_only) {
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        Raise_Io_Error(errno, path);
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            Raise_Io_Error(EISDIR, path);
        Check_May_Write(path, existing, read_only);
    }

    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe is written in place, as a shell redirection writes it: renaming a
        // file over it would replace /dev/null itself.
        destination = path;
        fd = Open_Retrying(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENXIO && S_ISFIFO(existing.st_mode))
                throw IoError(ENXIO, Pipe_Without_Reader_Text);
            Raise_Io_Error(errno, path);
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode)) {
            // It became a regular file after it was looked at: writing it in place would leave
            // the end of its old content.
            const int error = S_ISREG(opened.st_mode) ? EAGAIN : errno;
            Discard();
            Raise_Io_Error(error, path);
        }
        // From here on the writes wait for a slow reader, as any writer to a pipe does.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            Discard();
            Raise_Io_Error(error, path);
        }
        return;
    }

    destination = Follow_Links(path);
    const std::string prefix = shared::Temporary_Prefix(destination);
    {
        Fatal_Signals_Blocked blocked;
        int error = 0;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            std::string name = prefix + shared::Random_Suffix();
            // Mode 0666: the system applies the umask (and a folder's default permissions) to a
            // new file itself.
            fd = Open_Retrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd >= 0)
                temporary = std::move(name);
            else if ((error = errno) != EEXIST)
                break;
        }
        if (fd < 0)
            Raise_Io_Error(error, destination);
        temporary_slot = temporary_slots.Add(temporary);
    }

    if (exists) {
        // The replacement keeps the file's owner where the caller may give it: root keeps
        // both, anyone else at least the group. Before fchmod, which a change of owner resets.
        const uid_t owner = ::geteuid() == 0 ? existing.st_uid : static_cast<uid_t>(-1);
        if (::fchown(fd, owner, existing.st_gid) != 0) {
        }
        mode_t mode = existing.st_mode & 07777;
        if (read_only == Read_Only_Destination::Overwrite)
            mode |= S_IWUSR;
        if (::fchmod(fd, mode) != 0) {
            const int error = errno;
            Discard();
            Raise_Io_Error(error, destination);
        }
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
    temporary_slots.Unregister(temporary_slot);
    temporary_slot = -1;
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
    if (temporary.empty()) {
        // Written in place: a pipe or a device has nothing to flush or rename.
        const int closing = ::close(fd);
        fd = -1;
        if (closing != 0)
            Raise_Io_Error(errno, destination);
        committed = true;
        return;
    }
    if (::fsync(fd) != 0)
        Raise_Io_Error(errno, destination);
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0)
        Raise_Io_Error(errno, destination);
    if (::rename(temporary.c_str(), destination.c_str()) != 0)
        Raise_Io_Error(errno, destination);
    temporary.clear();
    temporary_slots.Unregister(temporary_slot);
    temporary_slot = -1;
    committed = true;
    Flush_Folder_Of(destination);
}

} // namespace platform
