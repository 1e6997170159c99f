// How the program tells what went wrong. Three kinds, each shown by the window and printed by
// quarnel-cli in the same words:
//
// - Result codes (img/Results.h): the numbers the window shows in a step's field ("Error : 2")
//   and quarnel-cli prints, each with its own name; the operations return them.
// - Bad content (BadContent, below): a file that could be read but does not hold what the
//   operation takes (a wrong size, a picture of another format, a damaged PNG, an editor's palette
//   of 255 colours), with what was found, what was expected and what to do. Thrown where the
//   operation refuses the file; carried beside a result code where the answer is a code, so
//   that the code stays as people know it and the reason follows it.
// - Operating-system failures (IoError) and text that is not a whole number (ConvertError):
//   thrown, and caught in two places only, the window's error display and quarnel-cli's main.
//   Each carries the exact text that both show.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

// The user-facing text for an operating-system error number (errno on POSIX, GetLastError() on
// Windows). `missingFolder` tells an ENOENT (ERROR_FILE_NOT_FOUND) whose folder does not exist
// ("Invalid filename") from one whose file does not ("File not found").
std::string ioErrorText(int osError, bool missingFolder = false);

// Texts for refusals that no operating-system error number names clearly.
inline constexpr const char* NotRegularFileText = "Not a regular file";
inline constexpr const char* PipeWithoutReaderText = "The pipe has no reader";

class IoError : public std::runtime_error {
public:
    IoError(int osError, bool missingFolder = false)
        : std::runtime_error(ioErrorText(osError, missingFolder)), m_errorCode(osError) {}
    // A failure with a text of its own (one of the texts above).
    IoError(int osError, const char* text) : std::runtime_error(text), m_errorCode(osError) {}
    int errorCode() const { return m_errorCode; }

    // The file the failure is about, as the file layer was given it; empty when it is not known.
    // The text stays the error display's own: whoever prints it may put the path before it.
    const std::string& path() const { return m_path; }
    IoError& about(const std::string& path) {
        m_path = path;
        return *this;
    }

    // Why, in words, where the text alone does not say: "No space is left on the device for
    // 'x.img'.", "The folder 'tracks/' does not exist.", "'parts' is a folder, not a file.". A
    // whole sentence with its full stop, shown after the text (a line after it, or below it in
    // the error display); empty when there is nothing to add.
    const std::string& reason() const { return m_reason; }
    IoError& because(std::string reason) {
        m_reason = std::move(reason);
        return *this;
    }

private:
    int m_errorCode;
    std::string m_path;
    std::string m_reason;
};

// A destination that is the same file as one of the command's sources or other destinations:
// refused before anything is written (refuseSameFile).
class SameFileError : public std::runtime_error {
public:
    SameFileError(const std::string& destination, const std::string& other);
};

class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& message) : std::runtime_error(message) {}
};

// A file that does not hold what the operation takes. Each part is a phrase: `found` what the
// file is ("is 3467 bytes", "is a BMP picture"), `expected` what it should be ("a raw name image
// is 3468 to 3470 bytes"; may be empty), `remedy` what to do ("save it as PNG or raw RGB first";
// may be empty). what() joins them after the file's name, the way people read it:
// "'painted.bmp' is a BMP picture; save it as PNG or raw RGB first" or "'n.raw' is 3467 bytes,
// but a raw name image is 3468 to 3470 bytes". Whoever shows it adds the full stop
// (errorDisplayText). The core judges bytes without knowing their file's name: it leaves `file`
// empty ("The file is ..."), and whoever read the file names it with about().
class BadContent : public std::runtime_error {
public:
    BadContent(std::string file, std::string found, std::string expected = {},
               std::string remedy = {});

    const std::string& file() const { return m_file; }
    const std::string& found() const { return m_found; }
    const std::string& expected() const { return m_expected; }
    const std::string& remedy() const { return m_remedy; }

    // The same about `file`.
    BadContent about(const std::string& file) const;

    friend bool operator==(const BadContent& a, const BadContent& b) {
        return a.m_file == b.m_file && a.m_found == b.m_found && a.m_expected == b.m_expected &&
               a.m_remedy == b.m_remedy;
    }

private:
    std::string m_file;
    std::string m_found;
    std::string m_expected;
    std::string m_remedy;
};

// Throws IoError for `osError` about `path`, deciding between "File not found" and "Invalid
// filename" by whether the folder part of `path` exists, with the reason that ioFailureReason
// gives.
[[noreturn]] void raiseIoError(int osError, const std::string& path);

// The reason, in words, for a failure `osError` about `path`, looking at what is there now:
// no space left on the device, the first folder of the path that does not exist (or is a
// file), a folder given where a file was wanted. Empty for any other cause. Never throws.
std::string ioFailureReason(int osError, const std::string& path);

// The reason for an existing file refused because its read-only attribute is set:
// "'x.img' is read-only."
std::string readOnlyReason(const std::string& path);

// Throws IoError "File not found" about `path`, with the system's own number for it.
[[noreturn]] void raiseFileNotFound(const std::string& path);

// "File not found", the text of the system's own number for it, for a step that reports a
// missing file by its result code and says why beside it.
std::string fileNotFoundText();

// Throws IoError for a file that ended before the bytes its size promised: it changed while
// it was read ("I/O error 5" on POSIX, the read fault's number on Windows).
[[noreturn]] void raiseShortRead();

// A whole number in decimal: optional leading blanks, an optional sign, digits, nothing after.
// Throws ConvertError "'<text>' is not a valid integer value" otherwise, or when it does not
// fit in 32 bits.
int strToInt(const std::string& text);

// The error display's text: the message followed by "." unless it is empty or its last
// character sorts at or below ".".
std::string errorDisplayText(const std::string& message);

// The error display's caption: the executable's file name without its folder, cut at its first
// ".", first character as stored and the rest in lower case ("Quarnel", "Quarnel-cli").
std::string applicationTitle(const std::string& executablePath);

} // namespace platform
