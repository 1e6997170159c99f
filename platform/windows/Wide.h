// Paths and texts at the Windows system boundary: UTF-8 in the program, UTF-16 for the system.
// Internal to platform/.
#pragma once

#include <string>

namespace platform::windows {

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);
std::string toUtf8(const wchar_t* wide);

// A UTF-8 path as the wide-character file functions take it. Either separator may be used. A
// path too long for the classic limit (MAX_PATH) is made absolute and given the \\?\ prefix,
// which lifts the limit but also turns off the system's own tidying ('/' to '\', "." and "..").
std::wstring systemPath(const std::string& path);

} // namespace platform::windows
