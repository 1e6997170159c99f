// The parts of the file layer that need no system call; the rest is in posix/ and windows/.
#include "platform/FileSystem.h"

#include <algorithm>
#include <random>
#include <utility>

#include "platform/FileSystemShared.h"

namespace platform {

namespace shared {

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

void Replace_File(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  Read_Only_Destination read_only) {
    Replacing_File file(path, read_only);
    file.Write(bytes);
    file.Commit();
}

namespace {

File_Contents Read_Up_To_Limit(Input_File& file, std::size_t limit) {
    File_Contents contents;
    contents.Size_At_Open = file.Size_At_Open();
    const std::int64_t size = std::max<std::int64_t>(contents.Size_At_Open, 0);
    // One byte more than the size, when the limit allows it, shows a file that grew meanwhile.
    const std::size_t wanted = static_cast<std::uint64_t>(size) < limit
                                   ? static_cast<std::size_t>(size) + 1
                                   : limit;
    contents.Bytes.resize(wanted);
    contents.Bytes.resize(file.Read(contents.Bytes.data(), wanted));
    return contents;
}

} // namespace

File_Contents Read_File(const std::string& path, std::size_t limit) {
    Input_File file(path);
    return Read_Up_To_Limit(file, limit);
}

std::optional<File_Contents> Read_File_If_Exists(const std::string& path, std::size_t limit) {
    auto file = Input_File::Open_If_Exists(path);
    if (!file)
        return std::nullopt;
    return Read_Up_To_Limit(*file, limit);
}

} // namespace platform
