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

using windows::System_Path;

constexpr DWORD Share_All = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile call is asked for.
constexpr std::size_t Chunk = 1u << 30;
// The error number of a refusal that has a text of its own.
constexpr int Not_Regular_File_Error = ERROR_BAD_FILE_TYPE;

HANDLE As_Handle(File_Handle handle) { return reinterpret_cast<HANDLE>(handle); }
File_Handle From_Handle(HANDLE handle) { return reinterpret_cast<File_Handle>(handle); }

[[noreturn]] void Raise_Last_Error(const std::string& path) {
    Raise_Io_Error(static_cast<int>(::GetLastError()), path);
}

[[noreturn]] void Raise_Not_Regular_File() {
    throw IoError(Not_Regular_File_Error, Not_Regular_File_Text);
}

// True for a name that the system takes for a device (NUL, CON, COM1, LPT1, "nul.txt" on the
// versions of Windows that read it so), by the system's own rule, and for a path in the device
// namespace (\\.\pipe\name, \\.\COM1). Such a path is never a file: opening it reaches the
// device, and a pipe's instance is taken by every open.
bool Names_Device(const std::wstring& path) {
    if (path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0)
        return true;
    using Check = ULONG(WINAPI*)(PCWSTR);
    static const Check check = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        FARPROC found = ntdll ? ::GetProcAddress(ntdll, "RtlIsDosDeviceName_U") : nullptr;
        Check result = nullptr;
        static_assert(sizeof found == sizeof result);
        std::memcpy(&result, &found, sizeof result);
        return result;
    }();
    return !path.empty() && check != nullptr && check(path.c_str()) != 0;
}

// Opens an existing file for reading only, sharing it fully so that nobody else is hindered.
HANDLE Open_For_Reading(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, Share_All, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads until `count` bytes arrived or the file ended.
std::size_t Read_Up_To(HANDLE handle, const std::string& path, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min(count - done, Chunk));
        if (!::ReadFile(handle, bytes + done, asked, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
                break;
            Raise_Io_Error(static_cast<int>(error), path);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::int64_t Size_Of(HANDLE handle, const std::string& path) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size))
        Raise_Last_Error(path);
    return size.QuadPart;
}

// ---- Temporary files that an interruption must not leave behind -----------------------------
//
// The console control handler runs in a thread of its own, so it may wait for a lock: creators
// hold `creating` shared from the creation of a temporary file until it is registered, and the
// handler takes it exclusively, so that no temporary file exists unregistered while it looks.

shared::Temporary_Registry<wchar_t, 4096> temporary_slots;
SRWLOCK creating = SRWLOCK_INIT;

BOOL WINAPI Remove_Temporaries(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        ::AcquireSRWLockExclusive(&creating);
        // A temporary file is opened with FILE_SHARE_DELETE: it goes even while it is open.
        temporary_slots.Remove_All([](const wchar_t* path) { ::DeleteFileW(path); });
        ::ReleaseSRWLockExclusive(&creating);
        break;
    default:
        break;
    }
    // The next handler, in the end the system's, takes the event's usual course: the program
    // ends as it would have without this one.
    return FALSE;
}

class Creating_Temporary {
public:
    Creating_Temporary() { ::AcquireSRWLockShared(&creating); }
    ~Creating_Temporary() { ::ReleaseSRWLockShared(&creating); }
    Creating_Temporary(const Creating_Temporary&) = delete;
    Creating_Temporary& operator=(const Creating_Temporary&) = delete;
};

// The file that a symbolic link (or another reparse point) leads to, so that replacing a link
// replaces its target as on POSIX systems. The path itself when it cannot be followed.
std::string Follow_Links(const std::string& path, const std::wstring& wide) {
    HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, Share_All, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, target.data(),
                                               static_cast<DWORD>(target.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= target.size()) {
        target.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(handle, target.data(),
                                             static_cast<DWORD>(target.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= target.size())
        return path;
    target.resize(length);
    return windows::To_Utf8(target);
}

} // namespace

void Remove_Temporary_Files_On_Signals() {
    // A console that was told to ignore Ctrl-C (a process started in a new process group) keeps
    // ignoring it: the system then does not call the handler for it.
    ::SetConsoleCtrlHandler(Remove_Temporaries, TRUE);
}

bool File_Exists(const std::string& path) {
    const std::wstring wide = System_Path(path);
    if (wide.empty() || Names_Device(wide))
        return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Is_Read_Only(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(System_Path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        Raise_Last_Error(path);
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void Clear_Read_Only(const std::string& path) {
    const std::wstring wide = System_Path(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        Raise_Last_Error(path);
    const DWORD cleared = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    if (!::SetFileAttributesW(wide.c_str(), cleared != 0 ? cleared : FILE_ATTRIBUTE_NORMAL))
        Raise_Last_Error(path);
}

Input_File::Input_File(const std::string& path_) : path(path_) {
    const std::wstring wide = System_Path(path);
    // A device is refused without being opened: opening some of them can wait.
    if (Names_Device(wide))
        Raise_Not_Regular_File();
    HANDLE handle = Open_For_Reading(wide);
    if (handle == INVALID_HANDLE_VALUE)
        Raise_Last_Error(path);
    fd = From_Handle(handle);
    // A pipe or a device has no size to judge and may never end. (A folder is not opened at
    // all: "File access denied".)
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        fd = -1;
        Raise_Not_Regular_File();
    }
    try {
        size_at_open = Size_Of(handle, path);
    } catch (...) {
        ::CloseHandle(handle);
        fd = -1;
        throw;
    }
}

Input_File::Input_File(std::string path_, File_Handle fd_, std::int64_t size)
    : path(std::move(path_)), fd(fd_), size_at_open(size) {}

Input_File::Input_File(Input_File&& other) noexcept
    : path(std::move(other.path)), fd(std::exchange(other.fd, -1)),
      size_at_open(other.size_at_open), position(other.position) {}

std::optional<Input_File> Input_File::Open_If_Exists(const std::string& path) {
    const std::wstring wide = System_Path(path);
    if (wide.empty() || Names_Device(wide))
        return std::nullopt;
    HANDLE handle = Open_For_Reading(wide);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A failed open does not say whether the file is there: ask as File_Exists does.
        if (!File_Exists(path))
            return std::nullopt;
        Raise_Io_Error(static_cast<int>(error), path);
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(handle);
        Raise_Io_Error(static_cast<int>(error), path);
    }
    return Input_File(path, From_Handle(handle), size.QuadPart);
}

Input_File::~Input_File() {
    if (fd != -1)
        ::CloseHandle(As_Handle(fd));
}

std::int64_t Input_File::Size() const { return Size_Of(As_Handle(fd), path); }

std::size_t Input_File::Read(void* buffer, std::size_t count) {
    const std::size_t done = Read_Up_To(As_Handle(fd), path, buffer, count);
    position += static_cast<std::int64_t>(done);
    return done;
}

bool Input_File::Eof() const { return position >= Size(); }

Replacing_File::Replacing_File(const std::string& path, Read_Only_Destination read_only)
    : read_only_rule(read_only) {
    const std::wstring wide = System_Path(path);

    // What is there now: nothing, a disk file, a folder, or a device or a pipe. Opened only to
    // look, which no other program's sharing mode forbids.
    DWORD type = FILE_TYPE_DISK;
    DWORD attributes = 0;
    bool exists = false;
    if (Names_Device(wide)) {
        type = FILE_TYPE_CHAR;
        exists = true;
    } else {
        HANDLE look = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, Share_All, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (look == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND)
                Raise_Io_Error(static_cast<int>(error), path);
        } else {
            exists = true;
            type = ::GetFileType(look);
            BY_HANDLE_FILE_INFORMATION info{};
            if (type == FILE_TYPE_DISK && !::GetFileInformationByHandle(look, &info)) {
                const DWORD error = ::GetLastError();
                ::CloseHandle(look);
                Raise_Io_Error(static_cast<int>(error), path);
            }
            attributes = info.dwFileAttributes;
            ::CloseHandle(look);
        }
    }

    if (exists && type != FILE_TYPE_DISK) {
        // A device or a pipe is written in place, as a redirection writes it: replacing it with
        // a file would be wrong, and NUL cannot be replaced at all.
        destination = path;
        HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            Raise_Last_Error(path);
        if (::GetFileType(handle) == FILE_TYPE_DISK) {
            // It is a file after all: writing it in place would leave the end of its old content.
            ::CloseHandle(handle);
            throw IoError(ERROR_BAD_FILE_TYPE);
        }
        fd = From_Handle(handle);
        return;
    }

    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            Raise_Io_Error(ERROR_ACCESS_DENIED, path);
        // The attribute is read here, not left to the system: run as an administrator (or under
        // Wine as root) the system lets a read-only file be written.
        const bool read_only_file = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        if (read_only_file && read_only == Read_Only_Destination::Refuse)
            Raise_Io_Error(ERROR_ACCESS_DENIED, path);
        // The rights that the replacement needs, asked for now, before anything is written:
        // writing (or, for a read-only file to be overwritten, changing its attributes) and
        // renaming over it. A program holding the file open without sharing it gives "I/O
        // error 32" here, and nothing is written.
        const DWORD access =
            DELETE | (read_only_file ? FILE_WRITE_ATTRIBUTES : GENERIC_WRITE);
        HANDLE check = ::CreateFileW(wide.c_str(), access, Share_All, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (check == INVALID_HANDLE_VALUE)
            Raise_Last_Error(path);
        ::CloseHandle(check);
    }

    destination = exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                      ? Follow_Links(path, wide)
                      : path;
    const std::string prefix = shared::Temporary_Prefix(destination);
    {
        Creating_Temporary creating_now;
        DWORD error = 0;
        HANDLE handle = INVALID_HANDLE_VALUE;
        std::wstring wide_name;
        for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
            std::string name = prefix + shared::Random_Suffix();
            wide_name = System_Path(name);
            // FILE_SHARE_DELETE: the interruption handler may remove it while it is open.
            handle = ::CreateFileW(wide_name.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                temporary = std::move(name);
            else if ((error = ::GetLastError()) != ERROR_FILE_EXISTS &&
                     error != ERROR_ALREADY_EXISTS)
                break;
        }
        if (handle == INVALID_HANDLE_VALUE)
            Raise_Io_Error(static_cast<int>(error), destination);
        fd = From_Handle(handle);
        temporary_slot = temporary_slots.Add(wide_name);
    }

    // The replacement keeps the attributes that say how the file is shown and kept (hidden,
    // system, archive...), all but read-only.
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (exists && kept != 0) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = kept;
        if (!::SetFileInformationByHandle(As_Handle(fd), FileBasicInfo, &basic, sizeof basic)) {
            const DWORD error = ::GetLastError();
            Discard();
            Raise_Io_Error(static_cast<int>(error), destination);
        }
    }
}

Replacing_File::~Replacing_File() {
    if (!committed)
        Discard();
}

void Replacing_File::Discard() noexcept {
    if (fd != -1) {
        ::CloseHandle(As_Handle(fd));
        fd = -1;
    }
    if (!temporary.empty()) {
        ::DeleteFileW(System_Path(temporary).c_str());
        temporary.clear();
    }
    temporary_slots.Unregister(temporary_slot);
    temporary_slot = -1;
}

void Replacing_File::Write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD put = 0;
        const DWORD asked = static_cast<DWORD>(std::min(count - done, Chunk));
        if (!::WriteFile(As_Handle(fd), bytes + done, asked, &put, nullptr))
            Raise_Last_Error(destination);
        done += put;
    }
}

void Replacing_File::Commit() {
    HANDLE handle = As_Handle(fd);
    if (temporary.empty()) {
        // Written in place: a device or a pipe has nothing to flush or rename.
        fd = -1;
        if (!::CloseHandle(handle))
            Raise_Last_Error(destination);
        committed = true;
        return;
    }
    if (!::FlushFileBuffers(handle))
        Raise_Last_Error(destination);
    fd = -1;
    if (!::CloseHandle(handle))
        Raise_Last_Error(destination);

    // The system refuses to replace a read-only file: its attribute goes first where the caller
    // said so, and comes back if the replacement fails.
    const std::wstring wide_destination = System_Path(destination);
    const DWORD attributes = ::GetFileAttributesW(wide_destination.c_str());
    bool cleared = false;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        if (read_only_rule == Read_Only_Destination::Refuse)
            Raise_Io_Error(ERROR_ACCESS_DENIED, destination);
        const DWORD without = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        if (!::SetFileAttributesW(wide_destination.c_str(),
                                  without != 0 ? without : FILE_ATTRIBUTE_NORMAL))
            Raise_Last_Error(destination);
        cleared = true;
    }
    // One step, written through to the disk: the new name lasts as soon as this returns.
    if (!::MoveFileExW(System_Path(temporary).c_str(), wide_destination.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        if (cleared)
            ::SetFileAttributesW(wide_destination.c_str(), attributes);
        Raise_Io_Error(static_cast<int>(error), destination);
    }
    temporary.clear();
    temporary_slots.Unregister(temporary_slot);
    temporary_slot = -1;
    committed = true;
}

} // namespace platform
