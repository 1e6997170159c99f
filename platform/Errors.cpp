// The error texts and conversions that need no system call; the rest is in posix/ and windows/.
#include "platform/Errors.h"

#include <cctype>
#include <climits>
#include <utility>

#include "platform/FileSystemShared.h"

namespace platform {

int strToInt(const std::string& text) {
    auto fail = [&]() -> int { throw ConvertError("'" + text + "' is not a valid integer value"); };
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

namespace {

std::string badContentText(const std::string& file, const std::string& found,
                           const std::string& expected, const std::string& remedy) {
    std::string text = file.empty() ? "The file " + found : "'" + file + "' " + found;
    if (!expected.empty())
        text += ", but " + expected;
    if (!remedy.empty())
        text += "; " + remedy;
    return text;
}

} // namespace

BadContent::BadContent(std::string file, std::string found, std::string expected,
                       std::string remedy)
    : std::runtime_error(badContentText(file, found, expected, remedy)), m_file(std::move(file)),
      m_found(std::move(found)), m_expected(std::move(expected)), m_remedy(std::move(remedy)) {}

BadContent BadContent::about(const std::string& file) const {
    return BadContent(file, m_found, m_expected, m_remedy);
}

SameFileError::SameFileError(const std::string& destination, const std::string& other)
    : std::runtime_error("'" + destination + "' and '" + other +
                         "' are the same file: nothing was written.") {}

std::string errorDisplayText(const std::string& message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + ".";
}

std::string applicationTitle(const std::string& executablePath) {
    std::string name = executablePath;
    std::size_t slash = name.find_last_of(shared::FolderSeparators);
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
