// The two kinds of failure that operations raise instead of returning a result code:
// operating-system failures (IoError) and text that is not a whole number (ConvertError).
// Both carry the exact text that the window's error display and the command line show.
#pragma once

#include <stdexcept>
#include <string>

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

private:
    int m_errorCode;
    std::string m_path;
};

class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Throws IoError for `osError` about `path`, deciding between "File not found" and "Invalid
// filename" by whether the folder part of `path` exists.
[[noreturn]] void raiseIoError(int osError, const std::string& path);

// Throws IoError "File not found" about `path`, with the system's own number for it.
[[noreturn]] void raiseFileNotFound(const std::string& path);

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
