/*
 * Gives tests real folders and files to work on, written twice: with POSIX and std::filesystem
 * calls, and with the wide Windows API. Helpers that set up a fixture throw std::runtime_error or
 * a filesystem error when they fail, while makeFolder and removeFile report through their result.
 * On Windows a UTF-8 path goes through windowsPath before it reaches the system. Forked children,
 * for tests that change the state of the whole process, exist on POSIX alone.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test {

namespace fs = std::filesystem;

#ifndef _WIN32
TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quarnel-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer that ends in a
    // null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = std::string(name.data()) + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Give back write permission first, so that read-only subfolders can be removed too.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator opens a subfolder when it is incremented, after this body has run, so the
        // permissions added here already let it descend. Links are left out because
        // fs::permissions follows them and would change a target that may lie outside the folder.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ignored);
}

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets a test compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

#else
TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    // A result above MAX_PATH is the size the buffer would have needed, not the length of a path.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary folder");
    std::mt19937 generator{std::random_device{}()};
    // CreateDirectoryW fails on a name that exists, so success means the folder is new. A name
    // already taken gets another random number, up to 100 attempts; a different error ends the
    // loop at once, since a new name would not help.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name =
            std::wstring(base, length) + L"quarnel-test-" + std::to_wstring(generator());
        if (::CreateDirectoryW(name.c_str(), nullptr)) {
            const std::u8string utf8 = std::filesystem::path(name).u8string();
            m_path.assign(utf8.begin(), utf8.end());
            m_path += "\\";
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("CreateDirectoryW failed");
}

namespace {
// Removes a folder and everything in it, read-only files included.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // Depth first, because RemoveDirectoryW takes only an empty folder. Attributes are reset
        // before each removal, as Windows refuses to delete a read-only file.
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring entry = folder + L"\\" + name;
            ::SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(entry);
            else
                ::DeleteFileW(entry.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}
} // namespace

TempFolder::~TempFolder() {
    std::wstring folder = windowsPath(m_path);
    // m_path ends in a separator and removeTree adds its own. Under the long-path prefix Windows
    // does not collapse doubled separators, so the last one has to go.
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    removeTree(folder);
}

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((windowsPath(m_path) + L"*").c_str(), &found);
    // A folder that cannot be listed gives an empty list here, where the POSIX version throws.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::u8string utf8 = std::filesystem::path(name).u8string();
        names.emplace_back(utf8.begin(), utf8.end());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

#endif

#ifndef _WIN32
void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // This also catches a failed open, since writing to a stream that did not open leaves it in a
    // failed state.
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void makeReadOnly(const std::string& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool makeFolder(const std::string& path) {
    // Makes one level only: the parent must exist, and a folder already there gives false.
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

#else
std::wstring windowsPath(const std::string& path) {
    const std::u8string utf8(path.begin(), path.end());
    std::wstring wide = std::filesystem::path(utf8).wstring();
    // Must come before the prefix is added: with it, Windows no longer turns '/' into a separator.
    // For example, "C:/a/b" becomes "C:\a\b" here and then gets the prefix. Relative and network
    // paths fail the drive test below and stay without it.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\')
        wide = L"\\\\?\\" + wide;
    return wide;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    HANDLE file = ::CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write fixture " + path);
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    ::CloseHandle(file);
    if (!ok)
        throw std::runtime_error("cannot write fixture " + path);
}

Bytes readBytes(const std::string& path) {
    HANDLE file = ::CreateFileW(windowsPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot read " + path);
    Bytes bytes;
    unsigned char buffer[65536];
    DWORD got = 0;
    // A successful read of zero bytes marks the end of the file.
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    ::CloseHandle(file);
    return bytes;
}

bool exists(const std::string& path) {
    return ::GetFileAttributesW(windowsPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void makeReadOnly(const std::string& path) {
    const std::wstring wide = windowsPath(path);
    // The present attributes are read first so that the read-only flag is added to them rather
    // than replacing them.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !::SetFileAttributesW(wide.c_str(), attributes | FILE_ATTRIBUTE_READONLY))
        throw std::runtime_error("cannot make " + path + " read-only");
}

bool makeFolder(const std::string& path) {
    return ::CreateDirectoryW(windowsPath(path).c_str(), nullptr) != 0;
}

bool removeFile(const std::string& path) {
    return ::DeleteFileW(windowsPath(path).c_str()) != 0;
}

#endif

::testing::AssertionResult bytesEqual(const Bytes& expected, const Bytes& actual) {
    // The comparison stops at the shorter size, as std::mismatch would otherwise read past the end
    // of a shorter `actual`. With 3 bytes expected and the first 2 of them present, `common` and
    // `at` are both 2, the sizes differ, and the message says equal over the first 2 bytes.
    std::size_t common = std::min(expected.size(), actual.size());
    auto mismatch = std::mismatch(expected.begin(), expected.begin() + static_cast<long>(common),
                                  actual.begin());
    std::size_t at = static_cast<std::size_t>(mismatch.first - expected.begin());
    if (at == common && expected.size() == actual.size())
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "sizes " << expected.size() << " (expected) and " << actual.size() << " (actual)";
    if (at < common)
        out << "; first difference at offset " << at << ": expected 0x" << std::hex
            << int(expected[at]) << ", actual 0x" << int(actual[at]);
    else
        out << "; equal over the first " << common << " bytes";
    return ::testing::AssertionFailure() << out.str();
}

#ifndef _WIN32
// The child works on a copy of the process, so what `body` changes in memory, googletest failures
// included, never reaches the parent; it has to report through its status, of which the system
// keeps the low 8 bits. A failed fork gives -1, an escaped exception 99, and death by signal 9
// gives 137.
int runInChild(const std::function<int()>& body) {
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
            status = 99;
        }
        // _exit skips the exit handlers and static destructors inherited from the parent, and with
        // them the flushing of stdio, which is therefore done by hand.
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

bool leaveRootInChild() {
    if (!runningAsRoot())
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    // The order matters: dropping the extra groups and changing the group both need root, so the
    // user changes last. The && chain stops at the first step that fails, which may leave the
    // child partly changed.
    return nobody != nullptr && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
           ::setuid(nobody->pw_uid) == 0;
}

#else
bool runningAsRoot() {
    return false;
}
#endif

} // namespace test
