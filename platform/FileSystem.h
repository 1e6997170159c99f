// The file layer: the only code that talks to the operating system about files.
// Every failure throws platform::EInOutError carrying the OS error number. Reading fewer bytes
// than asked for, or reaching the end of a file, is never an error: callers judge the counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// True only for an existing regular file (a folder is not a file). Never throws.
bool File_Exists(const std::string& path);

// The read-only attribute; on POSIX the owner's write permission. Throws on a missing file.
bool Is_Read_Only(const std::string& path);
// Removes the read-only attribute and nothing else. Throws on failure.
void Clear_Read_Only(const std::string& path);

// A file opened for reading only. Closed by the destructor.
class Input_File {
public:
    // Throws EInOutError when the file cannot be opened.
    explicit Input_File(const std::string& path);
    // Opens `path` when File_Exists(path) holds; returns nothing where it would not (nothing
    // there, a folder, a pipe or a device: none of them is opened in a way that could block).
    // Throws EInOutError where an existing regular file cannot be opened. One system call fewer
    // than File_Exists followed by the constructor, and no gap between the look and the open.
    static std::optional<Input_File> Open_If_Exists(const std::string& path);
    ~Input_File();
    Input_File(Input_File&& other) noexcept;
    Input_File(const Input_File&) = delete;
    Input_File& operator=(const Input_File&) = delete;
    Input_File& operator=(Input_File&&) = delete;

    // Current size of the file in bytes.
    std::int64_t Size() const;
    // The size the file had when it was opened, without asking the system again.
    std::int64_t Size_At_Open() const { return size_at_open; }
    // Reads up to `count` bytes; returns how many were read (fewer only at the end of the file).
    // Throws EInOutError on a read failure.
    std::size_t Read(void* buffer, std::size_t count);
    // True when the read position is at or past the file's current size.
    bool Eof() const;
    const std::string& Path() const { return path; }

private:
    Input_File(std::string path, int fd, std::int64_t size_at_open);

    std::string path;
    int fd = -1;
    std::int64_t size_at_open = 0;
    std::int64_t position = 0;
};

// Test seam: called with the file's path before every Input_File::Read, so that a test can
// change a file between two reads of it. Pass an empty function to remove it.
void Set_Read_Hook(std::function<void(const std::string& path)> hook);

// Replaces a file only once its whole new content is written: the bytes go to a temporary file
// in the destination's folder, which Commit() flushes and renames over the destination. If the
// object is destroyed without Commit(), or any step fails, the destination is untouched and the
// temporary file is removed.
//
// The constructor refuses a read-only destination ("File access denied") and a destination in a
// missing folder ("Invalid filename"), both before anything is written. A destination that is a
// symbolic link replaces the file it points to; an existing destination keeps its permissions.
class Replacing_File {
public:
    explicit Replacing_File(const std::string& path);
    ~Replacing_File();
    Replacing_File(const Replacing_File&) = delete;
    Replacing_File& operator=(const Replacing_File&) = delete;

    // Writes all `count` bytes or throws EInOutError (a full disk gives "I/O error 28").
    void Write(const void* buffer, std::size_t count);
    void Write(const std::vector<std::uint8_t>& bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes the content to disk and puts it in place of the destination. Throws on failure,
    // leaving the destination as it was.
    void Commit();

private:
    void Discard() noexcept;

    std::string destination; // after following symbolic links
    std::string temporary;
    int fd = -1;
    bool committed = false;
};

// Writes `bytes` as the whole new content of `path` through a Replacing_File.
void Replace_File(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads the first `count` bytes of a file (fewer when it is shorter) into `buffer` and returns
// how many arrived. Throws EInOutError as opening and reading an Input_File would (a folder gives
// "File access denied"); one system call fewer.
std::size_t Read_File_Start(const std::string& path, void* buffer, std::size_t count);

// Reads a whole file (at most `limit` bytes). Throws EInOutError when it cannot be opened.
std::vector<std::uint8_t> Read_File(const std::string& path,
                                    std::size_t limit = static_cast<std::size_t>(-1));

// The folder part of a path, with its trailing separator; empty when the path has none.
std::string Folder_Of(const std::string& path);

} // namespace platform
