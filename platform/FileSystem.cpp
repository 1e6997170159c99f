// The parts of the file layer that need no system call; the rest is in posix/ and windows/.
#include "platform/FileSystem.h"

#include <algorithm>
#include <random>
#include <utility>

#include "platform/FileSystemShared.h"

namespace platform {

namespace shared {

std::function<void(const std::string&)>& Read_Hook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::string Base_Name_Of(const std::string& path) {
    std::size_t slash = path.find_last_of(Folder_Separators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Cut_Utf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t size = limit;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return text.substr(0, size);
}

std::string Random_Suffix() {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = Letters[pick(generator)];
    return suffix;
}

std::string Temporary_Prefix(const std::string& destination) {
    return Folder_Of(destination) + "." + Cut_Utf8(Base_Name_Of(destination), 100) + ".";
}

} // namespace shared

std::string Folder_Of(const std::string& path) {
    std::size_t slash = path.find_last_of(shared::Folder_Separators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void Set_Read_Hook(std::function<void(const std::string& path)> hook) {
    shared::Read_Hook() = std::move(hook);
}

void Replace_File(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  Read_Only_Destination read_only) {
    Replacing_File file(path, read_only);
    file.Write(bytes);
    file.Commit();
}

std::vector<std::uint8_t> Read_File(const std::string& path, std::size_t limit) {
    Input_File file(path);
    std::vector<std::uint8_t> bytes;
    std::int64_t size = file.Size();
    std::size_t expected = size > 0 ? static_cast<std::size_t>(size) : 0;
    bytes.resize(std::min(expected, limit));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace platform
