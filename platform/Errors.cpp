// The error texts and conversions that need no system call; the rest is in posix/ and windows/.
#include "platform/Errors.h"

#include <cctype>
#include <climits>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"

namespace platform {

// Works in three steps: skip blanks, take one sign, then gather digits in a 64-bit value that is
// range-checked along the way. Only spaces count as blanks, so a leading tab fails, as does
// anything after the last digit, a space included.
int strToInt(const std::string& text) {
    // Always throws; the int return type only lets the callers write `return fail()`.
    auto fail = [&]() -> int { throw ConvertError("'" + text + "' is not a valid integer value"); };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Catches empty text, blanks alone and a lone sign.
    if (i == text.size())
        return fail();
    long long value = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c))
            return fail();
        value = value * 10 + (c - '0');
        // Stopping here keeps long digit strings from overflowing `value`. One more than INT_MAX
        // is let through because "-2147483648" is valid; the sign is applied only after the loop.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return fail();
    }
    if (negative)
        value = -value;
    // Refuses what the loop let through without a minus: "2147483648" fails here.
    if (value > INT_MAX || value < INT_MIN)
        return fail();
    return static_cast<int>(value);
}

namespace {

// Empty parts take their joining words with them: with no `expected` and no `remedy`, only the
// file and `found` remain.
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

// The base class is initialised before the members, so the text is composed while the parameters
// are still whole; only then are they moved from.
BadContent::BadContent(std::string file, std::string found, std::string expected,
                       std::string remedy)
    : std::runtime_error(badContentText(file, found, expected, remedy)), m_file(std::move(file)),
      m_found(std::move(found)), m_expected(std::move(expected)), m_remedy(std::move(remedy)) {}

// Builds a new object, because what() is fixed at construction and has to be composed again with
// the name.
BadContent BadContent::about(const std::string& file) const {
    return BadContent(file, m_found, m_expected, m_remedy);
}

namespace shared {

std::string noSpaceReason(const std::string& path) {
    return "No space is left on the device for '" + path + "': free some space and try again.";
}

std::string quotaReason(const std::string& path) {
    return "Your disk quota is used up, so '" + path + "' could not be written.";
}

// Tests the folder part one prefix at a time from the left, so the outermost missing folder is the
// one named. For "a/b/x.img" with only "a/" present, "a/" passes and "a/b/" is reported. Empty
// when each prefix exists or the path has no folder part.
std::string missingFolderReason(const std::string& path) {
    const std::string folder = folderOf(path);
    // A path that starts with two separators names a server and a share first (Windows'
    // \\server\share\), which are no folders to look for.
    std::size_t start = 0;
    if (folder.size() >= 2 && isFolderSeparator(folder[0]) && isFolderSeparator(folder[1])) {
        // Steps past the fourth separator: for "\\server\share\dir\" `start` becomes 15, the "d"
        // of "dir".
        for (int separators = 0; start < folder.size() && separators < 4; ++start)
            separators += isFolderSeparator(folder[start]) ? 1 : 0;
    }
    for (std::size_t at = start; at < folder.size(); ++at) {
        if (!isFolderSeparator(folder[at]))
            continue;
        const std::string prefix = folder.substr(0, at + 1);
        // The root, or a drive's root ("C:\"), is always there.
        if (prefix.find_first_not_of(FolderSeparators) == std::string::npos ||
            (prefix.size() == 3 && prefix[1] == ':') || folderExists(prefix))
            continue;
        // Without its trailing separator the name can also match a file, which tells a file in a
        // folder's place from nothing at all.
        const std::string named = prefix.substr(0, prefix.size() - 1);
        if (pathExists(named))
            return "'" + named + "' is a file, not a folder.";
        return "The folder '" + prefix + "' does not exist.";
    }
    return {};
}

std::string folderReason(const std::string& path) {
    if (path.empty() || !folderExists(path))
        return {};
    return "'" + path + "' is a folder, not a file.";
}

} // namespace shared

SameFileError::SameFileError(const std::string& destination, const std::string& other)
    : std::runtime_error("'" + destination + "' and '" + other +
                         "' are the same file: nothing was written.") {}

std::string readOnlyReason(const std::string& path) {
    return "'" + path + "' is read-only.";
}

std::string errorDisplayText(const std::string& message) {
    // The unsigned cast makes the bytes of non-ASCII UTF-8 letters sort above ".", so they get a
    // full stop. A closing ")" sorts below and gets none, while a digit does.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + ".";
}

// "/opt/QUARNEL-CLI.exe" becomes "QUARNEL-CLI" after both cuts, then "Quarnel-cli".
std::string applicationTitle(const std::string& executablePath) {
    std::string name = executablePath;
    std::size_t slash = name.find_last_of(shared::FolderSeparators);
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    // Starts at 1 to keep the first character, and does nothing for an empty name. std::tolower
    // needs a value in unsigned char's range, hence the inner cast.
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

} // namespace platform
