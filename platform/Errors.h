// The two kinds of failure that operations raise instead of returning a result code:
// operating-system failures (IoError) and text that is not a whole number (ConvertError).
// Both carry the exact text that the window's error display and the command line show.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The user-facing text for an operating-system error number (errno on POSIX, GetLastError() on
// Windows). `missing_folder` tells an ENOENT (ERROR_FILE_NOT_FOUND) whose folder does not exist
// ("Invalid filename") from one whose file does not ("File not found").
std::string Io_Error_Text(int os_error, bool missing_folder = false);

// Texts for refusals that no operating-system error number names clearly.
inline constexpr const char* Not_Regular_File_Text = "Not a regular file";
inline constexpr const char* Pipe_Without_Reader_Text = "The pipe has no reader";

class IoError : public std::runtime_error {
public:
    IoError(int os_error, bool missing_folder = false)
        : std::runtime_error(Io_Error_Text(os_error, missing_folder)), error_code(os_error) {}
    // A failure with a text of its own (one of the texts above).
    IoError(int os_error, const char* text) : std::runtime_error(text), error_code(os_error) {}
    int Error_Code() const { return error_code; }

private:
    int error_code;
};

class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Throws IoError for `os_error`, deciding between "File not found" and "Invalid filename"
// by whether the folder part of `path` exists.
[[noreturn]] void Raise_Io_Error(int os_error, const std::string& path);

// Throws IoError for a file that ended before the bytes its size promised: it changed while
// it was read ("I/O error 5" on POSIX, the read fault's number on Windows).
[[noreturn]] void Raise_Short_Read();

// A whole number in decimal: optional leading blanks, an optional sign, digits, nothing after.
// Throws ConvertError "'<text>' is not a valid integer value" otherwise, or when it does not
// fit in 32 bits.
int Str_To_Int(const std::string& text);

// The error display's text: the message followed by "." unless it is empty or its last
// character sorts at or below ".".
std::string Error_Display_Text(const std::string& message);

// The error display's caption: the executable's file name without its folder, cut at its first
// ".", first character as stored and the rest in lower case ("Quarnel", "Quarnel-cli").
std::string Application_Title(const std::string& executable_path);

} // namespace platform
