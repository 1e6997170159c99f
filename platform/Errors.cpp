#include "platform/Errors.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace platform {

std::string Io_Error_Text(int os_error, bool missing_folder) {
    switch (os_error) {
    case ENOENT:
        return missing_folder ? "Invalid filename" : "File not found";
    case ENOTDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(os_error);
    }
}

[[noreturn]] void Raise_Io_Error(int os_error, const std::string& path) {
    bool missing_folder = false;
    if (os_error == ENOENT) {
        std::string folder = Folder_Of(path);
        if (!folder.empty()) {
            struct stat info {};
            missing_folder = ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
        }
    }
    throw EInOutError(os_error, missing_folder);
}

int Str_To_Int(const std::string& text) {
    auto fail = [&]() -> int {
        throw EConvertError("'" + text + "' is not a valid integer value");
    };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return fail();
    long long value = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c))
            return fail();
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return fail();
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return fail();
    return static_cast<int>(value);
}

std::string Error_Display_Text(const std::string& message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + ".";
}

std::string Application_Title(const std::string& executable_path) {
    std::string name = executable_path;
    std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

} // namespace platform
