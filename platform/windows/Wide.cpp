/*
 * Converts text between UTF-8 and UTF-16 and prepares long paths for the Windows file functions.
 * Both conversions call the system twice, first to measure and then to fill a string of exactly
 * that size. The path function builds on the first conversion and falls back to the plain wide
 * path when the system cannot make it absolute.
 */
#include "platform/windows/Wide.h"

#include <windows.h>

namespace platform::windows {

namespace {

// Directories have a lower limit than files (MAX_PATH less room for an 8.3 name): below it,
// every function takes the path as it is.
constexpr std::size_t ClassicLimit = MAX_PATH - 12;

bool startsWith(const std::wstring& text, const wchar_t* start) {
    // Searching backwards from position 0 can only match at the start, so the rest of the text is
    // not scanned.
    return text.rfind(start, 0) == 0;
}

} // namespace

std::wstring toWide(const std::string& utf8) {
    if (utf8.empty())
        return std::wstring();
    const int size = static_cast<int>(utf8.size());
    // With an explicit size the count includes no terminator, so the string needs no trimming
    // afterwards.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string toUtf8(const std::wstring& wide) {
    if (wide.empty())
        return std::string();
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string toUtf8(const wchar_t* wide) {
    return wide ? toUtf8(std::wstring(wide)) : std::string();
}

std::wstring systemPath(const std::string& path) {
    std::wstring wide = toWide(path);
    if (wide.size() < ClassicLimit || startsWith(wide, L"\\\\?\\") || startsWith(wide, L"\\\\.\\"))
        return wide;
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // On success the length leaves out the terminator and is below needed; a value at or above it
    // means the buffer no longer fits, for instance after a change of current folder.
    if (length == 0 || length >= needed)
        return wide;
    full.resize(length);
    if (startsWith(full, L"\\\\.\\")) // a device
        return full;
    // Only the two leading backslashes are dropped: \\server\share\a becomes
    // \\?\UNC\server\share\a.
    if (startsWith(full, L"\\\\")) // \\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 2 && full[1] == L':')
        return L"\\\\?\\" + full;
    return full;
}

} // namespace platform::windows
