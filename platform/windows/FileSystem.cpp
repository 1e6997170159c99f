// The file layer on Windows. Paths are UTF-8 in the program and UTF-16 at the system; error
// numbers are GetLastError()'s.
#include "platform/FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystemShared.h"
#include "platform/windows/Wide.h"

namespace platform {

namespace {

using windows::systemPath;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile call is asked for.
constexpr std::size_t Chunk = 1u << 30;
// The error number of a refusal that has a text of its own.
constexpr int NotRegularFileError = ERROR_BAD_FILE_TYPE;

HANDLE asHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}
FileHandle fromHandle(HANDLE handle) {
    return reinterpret_cast<FileHandle>(handle);
}

[[noreturn]] void raiseLastError(const std::string& path) {
    raiseIoError(static_cast<int>(::GetLastError()), path);
}

[[noreturn]] void raiseNotRegularFile(const std::string& path) {
    throw IoError(NotRegularFileError, NotRegularFileText).about(path);
}

// True for a name that the system takes for a device (NUL, CON, COM1, LPT1, "nul.txt" on the
// versions of Windows that read it so), by the system's own rule, and for a path in the device
// namespace (\\.\pipe\name, \\.\COM1). Such a path is never a file: opening it reaches the
// device, and a pipe's instance is taken by every open.
bool namesDevice(const std::wstring& path) {
    if (path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0)
        return true;
    using Check = ULONG(WINAPI*)(PCWSTR);
    static const Check IsDosDeviceName = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        FARPROC found = ntdll ? ::GetProcAddress(ntdll, "RtlIsDosDeviceName_U") : nullptr;
        Check result = nullptr;
        static_assert(sizeof found == sizeof result);
        std::memcpy(&result, &found, sizeof result);
        return result;
    }();
    return !path.empty() && IsDosDeviceName != nullptr && IsDosDeviceName(path.c_str()) != 0;
}

// Opens an existing file for reading only, sharing it fully so that nobody else is hindered.
HANDLE openForReading(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads until `count` bytes arrived or the file ended.
std::size_t readUpTo(HANDLE handle, const std::string& path, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min(count - done, Chunk));
        if (!::ReadFile(handle, bytes + done, asked, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
                break;
            raiseIoError(static_cast<int>(error), path);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::int64_t sizeOf(HANDLE handle, const std::string& path) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size))
        raiseLastError(path);
    return size.QuadPart;
}

// ---- Temporary files that an interruption must not leave behind -----------------------------
//
// The console control handler runs in a thread of its own, so it may wait for a lock: creators
// hold `creating` shared from the creation of a temporary file until it is registered, and the
// handler takes it exclusively, so that no temporary file exists unregistered while it looks.

shared::TemporaryRegistry<wchar_t, 4096> temporarySlots;
SRWLOCK creating = SRWLOCK_INIT;

BOOL WINAPI removeTemporaries(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        ::AcquireSRWLockExclusive(&creating);
        // A temporary file is opened with FILE_SHARE_DELETE: it goes even while it is open.
        temporarySlots.removeAll([](const wchar_t* path) { ::DeleteFileW(path); });
        ::ReleaseSRWLockExclusive(&creating);
        break;
    default:
        break;
    }
    // The next handler, in the end the system's, takes the event's usual course: the program
    // ends as it would have without this one.
    return FALSE;
}

class CreatingTemporary {
public:
    CreatingTemporary() { ::AcquireSRWLockShared(&creating); }
    ~CreatingTemporary() { ::ReleaseSRWLockShared(&creating); }
    CreatingTemporary(const CreatingTemporary&) = delete;
    CreatingTemporary& operator=(const CreatingTemporary&) = delete;
};

// The file that a symbolic link (or another reparse point) leads to, so that replacing a link
// replaces its target as on POSIX systems. The path itself when it cannot be followed.
std::string followLinks(const std::string& path, const std::wstring& wide) {
    HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= target.size()) {
        target.resize(length + 1);
        length =
            ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= target.size())
        return path;
    target.resize(length);
    return windows::toUtf8(target);
}

// What is at a destination before it is replaced.
struct Destination {
    bool exists = false;
    DWORD type = FILE_TYPE_DISK; // a device's or a pipe's type is another
    DWORD attributes = 0;        // a disk file's or a folder's
};

// What is there now: nothing, a disk file, a folder, or a device or a pipe. Opened only to look,
// which no other program's sharing mode forbids.
Destination lookAtDestination(const std::string& path, const std::wstring& wide) {
    Destination destination;
    if (namesDevice(wide)) {
        destination.exists = true;
        destination.type = FILE_TYPE_CHAR;
        return destination;
    }
    HANDLE look = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (look == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            raiseIoError(static_cast<int>(error), path);
        return destination;
    }
    destination.exists = true;
    destination.type = ::GetFileType(look);
    BY_HANDLE_FILE_INFORMATION info{};
    if (destination.type == FILE_TYPE_DISK && !::GetFileInformationByHandle(look, &info)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(look);
        raiseIoError(static_cast<int>(error), path);
    }
    destination.attributes = info.dwFileAttributes;
    ::CloseHandle(look);
    return destination;
}

// Opens a device or a pipe to be written in place, as a redirection writes it: replacing it with
// a file would be wrong, and NUL cannot be replaced at all.
HANDLE openInPlace(const std::string& path, const std::wstring& wide) {
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        raiseLastError(path);
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
        // It is a file after all: writing it in place would leave the end of its old content.
        ::CloseHandle(handle);
        throw IoError(ERROR_BAD_FILE_TYPE);
    }
    return handle;
}

// Refuses an existing disk file or folder that cannot be replaced, before anything is written:
// a folder, a read-only file unless it is to be overwritten, a file whose rights the replacement
// lacks or that another program holds.
void checkMayReplace(const std::string& path, const std::wstring& wide, DWORD attributes,
                     ReadOnlyDestination readOnly) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        raiseIoError(ERROR_ACCESS_DENIED, path);
    // The attribute is read here, not left to the system: run as an administrator (or under
    // Wine as root) the system lets a read-only file be written.
    const bool readOnlyFile = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnlyFile && readOnly == ReadOnlyDestination::Refuse)
        throw IoError(ERROR_ACCESS_DENIED).about(path).because(readOnlyReason(path));
    // The rights that the replacement needs, asked for now: writing (or, for a read-only file
    // to be overwritten, changing its attributes) and renaming over it. A program holding the
    // file open without sharing it gives "I/O error 32" here.
    const DWORD access = DELETE | (readOnlyFile ? FILE_WRITE_ATTRIBUTES : GENERIC_WRITE);
    HANDLE check = ::CreateFileW(wide.c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (check == INVALID_HANDLE_VALUE)
        raiseLastError(path);
    ::CloseHandle(check);
}

// A temporary file, open for writing, and where the interruption handler finds its name.
struct Temporary {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string path;
    int slot = -1;
};

// Creates a temporary file of a new name beside `destination`, registered for the interruption
// handler before it may look.
Temporary createTemporary(const std::string& destination) {
    CreatingTemporary creatingNow;
    Temporary temporary;
    std::wstring wideName;
    const shared::NewlyNamed created = shared::createWithNewName(
        shared::temporaryPrefix(destination),
        [&](const std::string& name) {
            wideName = systemPath(name);
            // FILE_SHARE_DELETE: the interruption handler may remove it while it is open.
            temporary.handle =
                ::CreateFileW(wideName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            return temporary.handle != INVALID_HANDLE_VALUE ? 0
                                                            : static_cast<int>(::GetLastError());
        },
        [](int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; });
    if (created.name.empty())
        raiseIoError(created.error, destination);
    temporary.path = created.name;
    temporary.slot = temporarySlots.add(wideName);
    return temporary;
}

// Gives the replacement the attributes that say how the file is shown and kept (hidden, system,
// archive...), all but read-only. ERROR_SUCCESS, or the system's error.
DWORD keepShownAttributes(HANDLE temporary, DWORD attributes) {
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept == 0)
        return ERROR_SUCCESS;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = kept;
    if (!::SetFileInformationByHandle(temporary, FileBasicInfo, &basic, sizeof basic))
        return ::GetLastError();
    return ERROR_SUCCESS;
}

} // namespace

void removeTemporaryFilesOnSignals() {
    // A console that was told to ignore Ctrl-C (a process started in a new process group) keeps
    // ignoring it: the system then does not call the handler for it.
    ::SetConsoleCtrlHandler(removeTemporaries, TRUE);
}

bool fileExists(const std::string& path) {
    const std::wstring wide = systemPath(path);
    if (wide.empty() || namesDevice(wide))
        return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool pathExists(const std::string& path) {
    const std::wstring wide = systemPath(path);
    if (wide.empty())
        return false;
    return namesDevice(wide) || ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace shared {

std::size_t readStandardInput(void* buffer, std::size_t count) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 20));
        if (!::ReadFile(input, bytes + done, asked, &got, nullptr)) {
            // The writing end of a pipe closed: the end of the input.
            if (::GetLastError() == ERROR_BROKEN_PIPE)
                break;
            raiseLastError(StandardStream);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

IdentityAt identityAt(const std::string& path) {
    // A path in the device namespace (\\.\pipe\name) is no file, and opening it could take
    // a pipe's instance.
    if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0)
        return {IdentityAt::Kind::Other};
    // Opened for no access at all: nothing is read, nobody is hindered; a folder needs the
    // backup flag to be opened.
    const HANDLE handle = ::CreateFileW(
        systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                    ? IdentityAt::Kind::Nothing
                    : IdentityAt::Kind::Other};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    IdentityAt found{IdentityAt::Kind::Other};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info)) {
        found.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                         ? IdentityAt::Kind::Folder
                         : IdentityAt::Kind::File;
        found.device = info.dwVolumeSerialNumber;
        found.index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
    ::CloseHandle(handle);
    return found;
}

} // namespace shared

bool folderExists(const std::string& folder) {
    const DWORD attributes =
        ::GetFileAttributesW(systemPath(folder.empty() ? std::string(".\\") : folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool folderWritable(const std::string& folder) {
    // Rights on a Windows folder come from its access list, its owner's privileges and the
    // read-only volumes: creating a file is the one test that asks all of them.
    const std::string base = folder.empty() ? std::string(".\\") : folder;
    if (!folderExists(base))
        return false;
    const bool separated = shared::isFolderSeparator(base.back());
    const std::string prefix = base + (separated ? "" : "\\") + ".quarnel-write-check.";
    for (int attempt = 0; attempt < 10; ++attempt) {
        const HANDLE handle = ::CreateFileW(
            systemPath(prefix + shared::randomSuffix()).c_str(), GENERIC_WRITE, 0, nullptr,
            CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

void makeFolders(const std::string& folder, NewFolders) {
    // Each part of the path in turn, from the top. A drive ("C:") or a share's name cannot be
    // made and need not be: whether the whole path is a folder at the end decides, and the last
    // part that failed is named.
    DWORD lastError = ERROR_SUCCESS;
    std::string failed;
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && !shared::isFolderSeparator(folder[end]))
            continue;
        const std::string part = folder.substr(0, end);
        if (shared::isFolderSeparator(part.back()))
            continue;
        if (::CreateDirectoryW(systemPath(part).c_str(), nullptr) ||
            ::GetLastError() == ERROR_ALREADY_EXISTS)
            continue;
        lastError = ::GetLastError();
        failed = part;
    }
    if (folderExists(folder))
        return;
    raiseIoError(static_cast<int>(lastError == ERROR_SUCCESS ? ERROR_PATH_NOT_FOUND : lastError),
                 failed.empty() ? folder : failed);
}

bool isReadOnly(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        raiseLastError(path);
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void clearReadOnly(const std::string& path) {
    const std::wstring wide = systemPath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        raiseLastError(path);
    const DWORD cleared = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    if (!::SetFileAttributesW(wide.c_str(), cleared != 0 ? cleared : FILE_ATTRIBUTE_NORMAL))
        raiseLastError(path);
}

InputFile::InputFile(const std::string& path) : m_path(path) {
    const std::wstring wide = systemPath(path);
    // A device is refused without being opened: opening some of them can wait.
    if (namesDevice(wide))
        raiseNotRegularFile(path);
    HANDLE handle = openForReading(wide);
    if (handle == INVALID_HANDLE_VALUE)
        raiseLastError(path);
    m_fd = fromHandle(handle);
    // A pipe or a device has no size to judge and may never end. (A folder is not opened at
    // all: "File access denied".)
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        m_fd = -1;
        raiseNotRegularFile(path);
    }
    try {
        m_sizeAtOpen = sizeOf(handle, path);
    } catch (...) {
        ::CloseHandle(handle);
        m_fd = -1;
        throw;
    }
}

InputFile::InputFile(std::string path, FileHandle mFd, std::int64_t sizeAtOpen)
    : m_path(std::move(path)), m_fd(mFd), m_sizeAtOpen(sizeAtOpen) {}

InputFile::InputFile(InputFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_sizeAtOpen(other.m_sizeAtOpen), m_position(other.m_position) {}

std::optional<InputFile> InputFile::openIfExists(const std::string& path) {
    const std::wstring wide = systemPath(path);
    if (wide.empty() || namesDevice(wide))
        return std::nullopt;
    HANDLE handle = openForReading(wide);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A failed open does not say whether the file is there: ask as fileExists does.
        if (!fileExists(path))
            return std::nullopt;
        raiseIoError(static_cast<int>(error), path);
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(handle);
        raiseIoError(static_cast<int>(error), path);
    }
    return InputFile(path, fromHandle(handle), size.QuadPart);
}

InputFile::~InputFile() {
    if (m_fd != -1)
        ::CloseHandle(asHandle(m_fd));
}

std::int64_t InputFile::size() const {
    return sizeOf(asHandle(m_fd), m_path);
}

std::size_t InputFile::read(void* buffer, std::size_t count) {
    const std::size_t done = readUpTo(asHandle(m_fd), m_path, buffer, count);
    m_position += static_cast<std::int64_t>(done);
    return done;
}

bool InputFile::eof() const {
    return m_position >= size();
}

ReplacingFile::ReplacingFile(const std::string& path, ReadOnlyDestination readOnly)
    : m_readOnlyRule(readOnly) {
    if (path == StandardStream) {
        // Written in place; the copy is closed at commit, standard output stays open.
        m_destination = path;
        HANDLE copy = INVALID_HANDLE_VALUE;
        if (!::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_OUTPUT_HANDLE),
                               ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            raiseLastError(path);
        m_fd = fromHandle(copy);
        return;
    }
    const std::wstring wide = systemPath(path);
    const Destination existing = lookAtDestination(path, wide);
    if (existing.exists && existing.type != FILE_TYPE_DISK) {
        m_destination = path;
        m_fd = fromHandle(openInPlace(path, wide));
        return;
    }
    if (existing.exists)
        checkMayReplace(path, wide, existing.attributes, readOnly);
    m_destination = existing.exists && (existing.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                        ? followLinks(path, wide)
                        : path;
    Temporary temporary = createTemporary(m_destination);
    m_fd = fromHandle(temporary.handle);
    m_temporary = std::move(temporary.path);
    m_temporarySlot = temporary.slot;
    if (existing.exists) {
        const DWORD error = keepShownAttributes(temporary.handle, existing.attributes);
        if (error != ERROR_SUCCESS) {
            discard();
            raiseIoError(static_cast<int>(error), m_destination);
        }
    }
}

ReplacingFile::~ReplacingFile() {
    if (!m_committed)
        discard();
}

void ReplacingFile::discard() noexcept {
    if (m_fd != -1) {
        ::CloseHandle(asHandle(m_fd));
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::DeleteFileW(systemPath(m_temporary).c_str());
        m_temporary.clear();
    }
    temporarySlots.unregister(m_temporarySlot);
    m_temporarySlot = -1;
}

void ReplacingFile::write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD put = 0;
        const DWORD asked = static_cast<DWORD>(std::min(count - done, Chunk));
        if (!::WriteFile(asHandle(m_fd), bytes + done, asked, &put, nullptr))
            raiseLastError(m_destination);
        done += put;
    }
}

void ReplacingFile::commit() {
    HANDLE handle = asHandle(m_fd);
    if (m_temporary.empty()) {
        // Written in place: a device or a pipe has nothing to flush or rename.
        m_fd = -1;
        if (!::CloseHandle(handle))
            raiseLastError(m_destination);
        m_committed = true;
        return;
    }
    if (!::FlushFileBuffers(handle))
        raiseLastError(m_destination);
    m_fd = -1;
    if (!::CloseHandle(handle))
        raiseLastError(m_destination);

    // The system refuses to replace a read-only file: its attribute goes first where the caller
    // said so, and comes back if the replacement fails.
    const std::wstring wideDestination = systemPath(m_destination);
    const DWORD attributes = ::GetFileAttributesW(wideDestination.c_str());
    bool cleared = false;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        if (m_readOnlyRule == ReadOnlyDestination::Refuse)
            throw IoError(ERROR_ACCESS_DENIED)
                .about(m_destination)
                .because(readOnlyReason(m_destination));
        const DWORD without = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        if (!::SetFileAttributesW(wideDestination.c_str(),
                                  without != 0 ? without : FILE_ATTRIBUTE_NORMAL))
            raiseLastError(m_destination);
        cleared = true;
    }
    // One step, written through to the disk: the new name lasts as soon as this returns.
    if (!::MoveFileExW(systemPath(m_temporary).c_str(), wideDestination.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        if (cleared)
            ::SetFileAttributesW(wideDestination.c_str(), attributes);
        raiseIoError(static_cast<int>(error), m_destination);
    }
    m_temporary.clear();
    temporarySlots.unregister(m_temporarySlot);
    m_temporarySlot = -1;
    m_committed = true;
}

} // namespace platform
