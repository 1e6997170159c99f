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
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystemShared.h"

namespace platform {

namespace {

// open(2), tried again when a signal interrupts it. -1 with errno set on failure.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opening for reading never waits: not for a pipe's writer, not for a device.
int openForReading(const std::string& path) {
    return openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

// Reads until `count` bytes arrived or the file ended.
std::size_t readUpTo(int fd, const std::string& path, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            raiseIoError(errno, path);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Follows symbolic links so that replacing a link replaces the file it points to, not the link.
std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char target[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            raiseIoError(errno, path);
        std::string next(target, static_cast<std::size_t>(length));
        path = (!next.empty() && next[0] == '/') ? next : folderOf(path) + next;
    }
    throw IoError(ELOOP).about(path);
}

// Refuses a read-only destination, saying so.
[[noreturn]] void refuseReadOnly(const std::string& path) {
    throw IoError(EACCES).about(path).because(readOnlyReason(path));
}

// Refuses an existing destination that the caller may not write, before anything is written.
void checkMayWrite(const std::string& path, const struct stat& existing,
                   ReadOnlyDestination readOnly) {
    const bool readOnlyAttribute = (existing.st_mode & S_IWUSR) == 0;
    const uid_t caller = ::geteuid();
    if (caller == 0) {
        // Root may write anything, so the owner's write permission stands in for the read-only
        // attribute.
        if (readOnlyAttribute && readOnly == ReadOnlyDestination::Refuse)
            refuseReadOnly(path);
        return;
    }
    // The owner may always clear the attribute of their own file.
    if (readOnlyAttribute && readOnly == ReadOnlyDestination::Overwrite &&
        existing.st_uid == caller)
        return;
    // A writable folder would let anyone rename over any file in it: the file itself decides.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        // Their own file that is read-only is said to be; another user's is not theirs to write.
        if (errno == EACCES && readOnlyAttribute && existing.st_uid == caller)
            refuseReadOnly(path);
        raiseIoError(errno, path);
    }
}

// ---- Temporary files that a fatal signal must not leave behind ------------------------------
//
// The handler may only use what is async-signal-safe: fixed slots in static memory, lock-free
// atomics and unlink(2).

shared::TemporaryRegistry<char, PATH_MAX> temporarySlots;

const int FatalSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporariesAndDie(int signalNumber) {
    const int saved = errno;
    temporarySlots.removeAll([](const char* path) { ::unlink(path); });
    errno = saved;
    // The handler was installed with SA_RESETHAND: the signal, raised again, takes its default
    // course as soon as this handler returns.
    ::raise(signalNumber);
}

// Blocks the fatal signals while it lives, so that a temporary file is never created without
// being registered.
class FatalSignalsBlocked {
public:
    FatalSignalsBlocked() {
        sigset_t fatal;
        sigemptyset(&fatal);
        for (int signalNumber : FatalSignals)
            sigaddset(&fatal, signalNumber);
        ::pthread_sigmask(SIG_BLOCK, &fatal, &m_previous);
    }
    ~FatalSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    FatalSignalsBlocked(const FatalSignalsBlocked&) = delete;
    FatalSignalsBlocked& operator=(const FatalSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

// Flushes a folder, so that a name just put in it survives a power cut. A folder that cannot be
// opened for reading (no permission to list it) is left to the system.
void flushFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = openRetrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    const int flushed = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder at all; that is no failure of this write.
    if (flushed != 0 && error != EINVAL && error != EROFS)
        raiseIoError(error, path);
}

// What is at the destination, symbolic links followed: nothing, or what stat(2) tells of it.
// Refuses a folder, and an existing file that the caller may not write.
std::optional<struct stat> checkDestination(const std::string& path, ReadOnlyDestination readOnly) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            raiseIoError(errno, path);
        return std::nullopt;
    }
    if (S_ISDIR(existing.st_mode))
        raiseIoError(EISDIR, path);
    checkMayWrite(path, existing, readOnly);
    return existing;
}

// Opens a device or a pipe to be written in place, as a shell redirection writes it: renaming a
// file over it would replace /dev/null itself. The open never waits for a pipe's reader.
int openInPlace(const std::string& path, const struct stat& existing) {
    const int fd = openRetrying(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(existing.st_mode))
            throw IoError(ENXIO, PipeWithoutReaderText).about(path);
        raiseIoError(errno, path);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode)) {
        // It became a regular file after it was looked at: writing it in place would leave the
        // end of its old content.
        const int error = S_ISREG(opened.st_mode) ? EAGAIN : errno;
        ::close(fd);
        raiseIoError(error, path);
    }
    // From here on the writes wait for a slow reader, as any writer to a pipe does.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        raiseIoError(error, path);
    }
    return fd;
}

// A temporary file, open for writing, and where the signal handler finds its name.
struct Temporary {
    int fd = -1;
    std::string path;
    int slot = -1;
};

// Creates a temporary file of a new name beside `destination`, registered for the signal
// handler before a fatal signal can end the program. One that replaces an existing file is
// created open to its owner alone: the old file's permissions follow, and until then nobody
// else may open it (an open made in that moment would see the new content later).
Temporary createTemporary(const std::string& destination, bool replacesExisting) {
    FatalSignalsBlocked blocked;
    Temporary temporary;
    const shared::NewlyNamed created = shared::createWithNewName(
        shared::temporaryPrefix(destination),
        [&](const std::string& name) {
            // A new file: mode 0666, to which the system applies the umask (and a folder's
            // default permissions) itself.
            const mode_t mode = replacesExisting ? 0600 : 0666;
            temporary.fd = openRetrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
            return temporary.fd >= 0 ? 0 : errno;
        },
        [](int error) { return error == EEXIST; });
    if (created.name.empty())
        raiseIoError(created.error, destination);
    temporary.path = created.name;
    temporary.slot = temporarySlots.add(temporary.path);
    return temporary;
}

// The replacement keeps the file's owner where the caller may give it: root keeps both, anyone
// else at least the group. Before the mode is set, which a change of owner resets.
void keepOwner(int fd, const struct stat& existing) {
    const uid_t owner = ::geteuid() == 0 ? existing.st_uid : static_cast<uid_t>(-1);
    if (::fchown(fd, owner, existing.st_gid) != 0) {
        // Kept: not an error. A user outside the file's group may not give it that group; the
        // replacement then has the user's own, as any new file of theirs would.
    }
}

// The mode of the file replaced, with the owner's write permission when a read-only file is
// overwritten.
mode_t keptMode(const struct stat& existing, ReadOnlyDestination readOnly) {
    const mode_t mode = existing.st_mode & 07777;
    return readOnly == ReadOnlyDestination::Overwrite ? mode | S_IWUSR : mode;
}

} // namespace

void removeTemporaryFilesOnSignals() {
    for (int signalNumber : FatalSignals) {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

namespace shared {

std::size_t readStandardInput(void* buffer, std::size_t count) {
    return readUpTo(STDIN_FILENO, StandardStream, buffer, count);
}

IdentityAt identityAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {errno == ENOENT ? IdentityAt::Kind::Nothing : IdentityAt::Kind::Other};
    const IdentityAt::Kind kind = S_ISREG(info.st_mode)   ? IdentityAt::Kind::File
                                  : S_ISDIR(info.st_mode) ? IdentityAt::Kind::Folder
                                                          : IdentityAt::Kind::Other;
    return {kind, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace shared

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool folderExists(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool folderWritable(const std::string& folder) {
    const std::string path = folder.empty() ? "." : folder;
    if (!folderExists(path))
        return false;
    // With the effective ids, as open(2) checks them when the temporary file is created; the
    // system answers for root too (any folder, but not on a read-only file system).
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void makeFolders(const std::string& folder, NewFolders access) {
    const mode_t mode = access == NewFolders::OwnerOnly ? 0700 : 0777;
    // Each part of the path in turn, from the top: "/a", "/a/b", "/a/b/c".
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/')
            continue;
        const std::string part = folder.substr(0, end);
        if (part.back() == '/')
            continue;
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            raiseIoError(errno, part);
    }
}

bool isReadOnly(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        raiseIoError(errno, path);
    return (info.st_mode & S_IWUSR) == 0;
}

void clearReadOnly(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        raiseIoError(errno, path);
    if (::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
        raiseIoError(errno, path);
}

InputFile::InputFile(const std::string& path) : m_path(path) {
    m_fd = openForReading(m_path);
    if (m_fd < 0)
        raiseIoError(errno, m_path);
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        raiseIoError(error, m_path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        if (S_ISDIR(info.st_mode))
            raiseIoError(EISDIR, m_path);
        // A pipe or a device has no size to judge and may never end.
        throw IoError(EINVAL, NotRegularFileText).about(m_path);
    }
    m_sizeAtOpen = static_cast<std::int64_t>(info.st_size);
}

InputFile::InputFile(std::string path, FileHandle fd, std::int64_t size)
    : m_path(std::move(path)), m_fd(fd), m_sizeAtOpen(size) {}

InputFile::InputFile(InputFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_sizeAtOpen(other.m_sizeAtOpen), m_position(other.m_position) {}

std::optional<InputFile> InputFile::openIfExists(const std::string& path) {
    const int fd = openForReading(path);
    if (fd < 0) {
        const int error = errno;
        // A failed open does not say whether the file is there (no permission to search a
        // folder hides it; no permission to read it does not): ask as fileExists does.
        if (!fileExists(path))
            return std::nullopt;
        raiseIoError(error, path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        raiseIoError(error, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return InputFile(path, fd, static_cast<std::int64_t>(info.st_size));
}

InputFile::~InputFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::int64_t InputFile::size() const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        raiseIoError(errno, m_path);
    return static_cast<std::int64_t>(info.st_size);
}

std::size_t InputFile::read(void* buffer, std::size_t count) {
    const std::size_t done = readUpTo(m_fd, m_path, buffer, count);
    m_position += static_cast<std::int64_t>(done);
    return done;
}

bool InputFile::eof() const {
    return m_position >= size();
}

ReplacingFile::ReplacingFile(const std::string& path, ReadOnlyDestination readOnly) {
    if (path == StandardStream) {
        // Written in place; the copy is closed at commit, standard output stays open.
        m_destination = path;
        m_fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            raiseIoError(errno, path);
        return;
    }
    const std::optional<struct stat> existing = checkDestination(path, readOnly);
    if (existing && !S_ISREG(existing->st_mode)) {
        m_destination = path;
        m_fd = openInPlace(path, *existing);
        return;
    }
    m_destination = followLinks(path);
    Temporary temporary = createTemporary(m_destination, existing.has_value());
    m_fd = temporary.fd;
    m_temporary = std::move(temporary.path);
    m_temporarySlot = temporary.slot;
    if (existing) {
        keepOwner(m_fd, *existing);
        m_keptMode = keptMode(*existing, readOnly);
        // The old file's permissions from the start, so that the new content is never open to
        // more people than the old was. Set-user-id and set-group-id wait for commit(): a write
        // by anyone but root clears them.
        if (::fchmod(m_fd, *m_keptMode & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0) {
            const int error = errno;
            discard();
            raiseIoError(error, m_destination);
        }
    }
}

ReplacingFile::~ReplacingFile() {
    if (!m_committed)
        discard();
}

void ReplacingFile::discard() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    temporarySlots.unregister(m_temporarySlot);
    m_temporarySlot = -1;
}

void ReplacingFile::write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(m_fd, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            raiseIoError(errno, m_destination);
        }
        done += static_cast<std::size_t>(put);
    }
}

void ReplacingFile::commit() {
    if (m_temporary.empty()) {
        // Written in place: a pipe or a device has nothing to flush or rename.
        const int closing = ::close(m_fd);
        m_fd = -1;
        if (closing != 0)
            raiseIoError(errno, m_destination);
        m_committed = true;
        return;
    }
    // The whole mode once the content is written, before the flush that makes it last.
    if (m_keptMode && ::fchmod(m_fd, static_cast<mode_t>(*m_keptMode)) != 0)
        raiseIoError(errno, m_destination);
    if (::fsync(m_fd) != 0)
        raiseIoError(errno, m_destination);
    const int closing = ::close(m_fd);
    m_fd = -1;
    if (closing != 0)
        raiseIoError(errno, m_destination);
    if (::rename(m_temporary.c_str(), m_destination.c_str()) != 0)
        raiseIoError(errno, m_destination);
    m_temporary.clear();
    temporarySlots.unregister(m_temporarySlot);
    m_temporarySlot = -1;
    m_committed = true;
    flushFolderOf(m_destination);
}

} // namespace platform
