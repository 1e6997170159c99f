// The file layer: the only code that talks to the operating system about files.
// Every failure throws platform::IoError carrying the OS error number. Reading fewer bytes
// than asked for, or reaching the end of a file, is never an error: callers judge the counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// An open file as the system names it: a file descriptor on POSIX, a HANDLE on Windows; -1 for
// none (INVALID_HANDLE_VALUE on Windows).
#ifdef _WIN32
using FileHandle = std::intptr_t;
#else
using FileHandle = int;
#endif

// The path that names the standard streams, as command-line tools take it: readFile and
// readFileIfExists read standard input to its end, a ReplacingFile writes standard output in
// place. A file of that name is reached as "./-". No other function gives it a meaning.
inline constexpr const char* StandardStream = "-";

// True only for an existing regular file (a folder is not a file). Never throws.
bool fileExists(const std::string& path);

// True when anything is at `path`: a file, a folder, a device, a pipe (on Windows also a reserved
// device name). Never throws.
bool pathExists(const std::string& path);

// The read-only attribute; on POSIX the owner's write permission. Throws on a missing file.
// Root ignores permission bits, so the file layer reads this attribute itself wherever it must
// refuse a read-only file.
bool isReadOnly(const std::string& path);
// Removes the read-only attribute and nothing else. Throws on failure.
void clearReadOnly(const std::string& path);

// A file opened for reading only. Closed by the destructor.
class InputFile {
public:
    // Throws IoError when the file cannot be opened, and for anything but a regular file
    // ("File access denied" for a folder, "Not a regular file" for a pipe, a device or a
    // socket): the open never waits for a pipe's writer or a device.
    explicit InputFile(const std::string& path);
    // Opens `path` when fileExists(path) holds; returns nothing where it would not (nothing
    // there, a folder, a pipe or a device: none of them is opened in a way that could block).
    // Throws IoError where an existing regular file cannot be opened. One system call fewer
    // than fileExists followed by the constructor, and no gap between the look and the open.
    static std::optional<InputFile> openIfExists(const std::string& path);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    // Current size of the file in bytes.
    std::int64_t size() const;
    // The size the file had when it was opened, without asking the system again.
    std::int64_t sizeAtOpen() const { return m_sizeAtOpen; }
    // Reads up to `count` bytes; returns how many were read (fewer only at the end of the file).
    // Throws IoError on a read failure.
    std::size_t read(void* buffer, std::size_t count);
    // True when the read position is at or past the file's current size.
    bool eof() const;
    const std::string& path() const { return m_path; }

private:
    InputFile(std::string path, FileHandle fd, std::int64_t sizeAtOpen);

    std::string m_path;
    FileHandle m_fd = -1;
    std::int64_t m_sizeAtOpen = 0;
    std::int64_t m_position = 0;
};

// What a writer does with an existing destination whose read-only attribute is set.
enum class ReadOnlyDestination {
    Refuse,   // "File access denied", before anything is written
    Overwrite // the new content replaces it and has the attribute cleared; on any failure the
              // old file stays as it was, attribute included
};

// Replaces a file only once its whole new content is written: the bytes go to a temporary file
// in the destination's folder, which Commit() flushes and renames over the destination, then the
// folder is flushed so that the new name lasts too. If the object is destroyed without Commit(),
// or any step fails, the destination is untouched and the temporary file is removed (also when
// a program that called removeTemporaryFilesOnSignals() is interrupted or killed by
// SIGINT, SIGTERM or SIGHUP; on Windows by Ctrl-C, Ctrl-Break or the closing of its console).
// On Windows the rename is one write-through MoveFileExW, which also makes the name last.
//
// The constructor refuses, before anything is written: a destination in a missing folder
// ("Invalid filename"); a folder ("File access denied"); an existing file that the caller may
// not write ("File access denied": another user's file is never replaced, whoever owns the
// folder; for root, who ignores permission bits, a file whose read-only attribute is set,
// unless `readOnly` says Overwrite). On Windows the read-only attribute is always read by the
// file layer itself, and a file that another program holds open without sharing it is refused
// too ("I/O error 32").
//
// A destination that is a symbolic link replaces the file it points to; an existing destination
// keeps its permissions, set-user-id and set-group-id included (and, for root, its owner; for
// others, its group where they may). On
// Windows it keeps its hidden, system and archive attributes; its security settings are the
// folder's defaults, as for any new file there.
//
// A destination that exists and is not a regular file (a device such as /dev/null, a named pipe,
// /dev/stdout) is written in place, as a shell redirection would, never replaced: there is then
// no temporary file, and a failure leaves what was written. Opening it never waits: a pipe that
// nothing reads from fails at once with "The pipe has no reader". On Windows the reserved device
// names (NUL, CON, COM1, "nul.txt" where the system reads it so) and \\.\ paths are such
// destinations.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path,
                           ReadOnlyDestination readOnly = ReadOnlyDestination::Refuse);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Writes all `count` bytes or throws IoError (a full disk gives "I/O error 28").
    void write(const void* buffer, std::size_t count);
    void write(const std::vector<std::uint8_t>& bytes) { write(bytes.data(), bytes.size()); }
    // Flushes the content to disk and puts it in place of the destination. Throws on failure,
    // leaving the destination as it was.
    void commit();

private:
    void discard() noexcept;

    std::string m_destination; // after following symbolic links
    std::string m_temporary;   // empty when writing in place
    int m_temporarySlot = -1;  // where the signal handler finds `temporary`
    FileHandle m_fd = -1;
    bool m_committed = false;
#ifdef _WIN32
    ReadOnlyDestination m_readOnlyRule = ReadOnlyDestination::Refuse; // applied at Commit()
#else
    std::optional<unsigned> m_keptMode; // the replaced file's mode, set whole at Commit()
#endif
};

// Makes SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break and the closing of the
// console) remove the temporary files of every ReplacingFile still open before the program dies
// of the signal as it would have without this. Call once, early in main().
void removeTemporaryFilesOnSignals();

// Writes `bytes` as the whole new content of `path` through a ReplacingFile.
void replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                 ReadOnlyDestination readOnly = ReadOnlyDestination::Refuse);

// What one read of a whole file brought: the bytes that arrived (never more than the limit asked
// for) and the size the file had when it was opened. The two differ when the file is longer than
// the limit, or changed while it was read; the caller judges which matters.
struct FileContents {
    std::vector<std::uint8_t> bytes;
    std::int64_t sizeAtOpen = 0;
};

// Reads a file from its start, at most `limit` bytes; StandardStream reads standard input (its
// sizeAtOpen is what arrived, one byte past the limit at most). Throws IoError as the constructor
// of InputFile does (a folder, a pipe or a device is refused) and when a read fails.
FileContents readFile(const std::string& path, std::size_t limit = static_cast<std::size_t>(-1));

// The same for a file that fileExists accepts; nothing, without an error, where it would not
// (nothing there, a folder, a pipe, a device). Throws IoError where an existing regular file
// cannot be opened or read.
std::optional<FileContents> readFileIfExists(const std::string& path, std::size_t limit);

// The folder part of a path, with its trailing separator; empty when the path has none.
std::string folderOf(const std::string& path);

// `name` in `folder`: the two joined by '/', which every system takes, unless `folder` is empty
// or already ends in a separator ('/', and on Windows '\' too).
std::string pathIn(const std::string& folder, const std::string& name);

// The last part of a path without its last extension: "ridge.v2" for "tracks/ridge.v2.img". A
// name whose only dot is its first character (".hidden") is kept whole.
std::string nameWithoutExtension(const std::string& path);

// Which file a path names, whatever its spelling: for an existing regular file its identity
// (device and inode on POSIX, volume serial number and file index on Windows), so that hard
// links, symbolic links and "./" give the same; for a path where nothing is yet, its folder's
// identity and its name (on Windows in lower case, as the system compares names). Two paths
// name one file when their identities are equal.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::string name; // empty for an existing file
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`; nothing for a folder, a device, a pipe, StandardStream and
// a path whose folder cannot be looked at: writing to one of them twice loses no file. Never
// throws.
std::optional<FileIdentity> fileIdentity(const std::string& path);

// True when `a` and `b` name one file (fileIdentity). Never throws.
bool sameFile(const std::string& a, const std::string& b);

// Refuses to write `destination` over a file that the same command reads or writes too, as cp
// refuses: throws SameFileError "'out.img' and 'alder.png' are the same file: nothing was
// written." for the first of `others` that is the same file as `destination`. Empty paths in
// `others` are passed over.
void refuseSameFile(const std::string& destination, const std::vector<std::string>& others);

// True only for an existing folder (an empty `folder` is the current one). Never throws.
bool folderExists(const std::string& folder);

// True when `folder` is an existing folder in which the caller may create a file, by the rule
// the writers meet: on POSIX write and search permission for the effective user (root may write
// in any folder but one on a read-only file system); on Windows a temporary file is created
// there and removed at once. An empty `folder` is the current one. Never throws.
bool folderWritable(const std::string& folder);

// Who may use the folders that makeFolders makes (on POSIX; Windows gives every new folder its
// parent's settings).
enum class NewFolders {
    OwnerOnly, // mode 0700 before the umask, as the XDG base directories ask of a data folder
    Usual      // mode 0777 before the umask, as mkdir(1) makes them
};

// Makes `folder` and each missing folder above it. Folders that exist are left as they are.
// Throws IoError naming the first folder that could not be made. Whether `folder` is a folder
// at the end (a file of that name stops nothing here) is for folderExists to tell.
void makeFolders(const std::string& folder, NewFolders access = NewFolders::OwnerOnly);

} // namespace platform
