#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

namespace fs = std::filesystem;

Temp_Folder::Temp_Folder() {
    std::string pattern = (fs::temp_directory_path() / "quarnel-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = std::string(name.data()) + "/";
}

Temp_Folder::~Temp_Folder() {
    std::error_code ignored;
    // Give back write permission first, so that read-only subfolders can be removed too.
    for (auto it = fs::recursive_directory_iterator(path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path, ignored);
}

std::vector<std::string> Temp_Folder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Write_Bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

Bytes Read_Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void Make_Read_Only(const std::string& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

::testing::AssertionResult Bytes_Equal(const Bytes& expected, const Bytes& actual) {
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

void Put_U16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t Get_U16(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

std::vector<std::uint16_t> Img_Header_Template(int height) {
    auto b = static_cast<std::uint16_t>(288 * height);
    std::vector<std::uint16_t> words(30, 0);
    words[0] = 3;
    words[2] = static_cast<std::uint16_t>(b + 4624);
    words[4] = 1;
    words[6] = 288;
    words[7] = static_cast<std::uint16_t>(height);
    words[14] = 68;
    words[15] = 17;
    words[16] = 1;
    words[18] = b;
    words[20] = 0xFFFF;
    words[22] = 68;
    words[23] = 17;
    words[24] = 2;
    words[26] = static_cast<std::uint16_t>(b + 2312);
    words[28] = 0xFFFF;
    return words;
}

Bytes Make_Img_Bytes(int height, std::uint32_t seed) {
    Bytes bytes(static_cast<std::size_t>(288 * height + 5196), 0);
    auto header = Img_Header_Template(height);
    for (std::size_t i = 0; i < header.size(); ++i)
        Put_U16(bytes, 2 * i, header[i]);
    std::uint32_t state = seed ? seed : 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (std::size_t i = 0; i < 256; ++i)
        Put_U16(bytes, 60 + 2 * i, static_cast<std::uint16_t>(next() & 0x7FFF));
    std::size_t pixels = static_cast<std::size_t>(288 * height);
    for (std::size_t i = 0; i < pixels; ++i)
        bytes[572 + i] = static_cast<std::uint8_t>(next());
    for (std::size_t i = 0; i < 2 * 1156; ++i)
        Put_U16(bytes, 572 + pixels + 2 * i, static_cast<std::uint16_t>(next() & 0x7FFF));
    return bytes;
}

Bytes Make_Distinct_Palette_555() {
    Bytes bytes(512, 0);
    for (std::size_t i = 0; i < 256; ++i) {
        // Spread over the colour cube so that every entry is distinct and non-zero.
        auto word = static_cast<std::uint16_t>(((i * 97 + 13) % 0x7FFF) + 1);
        Put_U16(bytes, 2 * i, word);
    }
    return bytes;
}

int Run_In_Child(const std::function<int()>& body) {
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
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool Running_As_Root() {
    return ::geteuid() == 0;
}

bool Leave_Root_In_Child() {
    if (!Running_As_Root())
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
           ::setuid(nobody->pw_uid) == 0;
}

} // namespace test
