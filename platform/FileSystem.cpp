// The parts of the file layer that need no system call; the rest is in posix/ and windows/.
#include "platform/FileSystem.h"

#include <algorithm>
#include <random>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystemShared.h"

namespace platform {

namespace shared {

std::string baseNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of(FolderSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string cutUtf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t size = limit;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return text.substr(0, size);
}

std::string randomSuffix() {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Kept: one generator a thread is a source of names, not a cache of results: nothing a call
    // returns depends on an earlier call (a name that is taken is simply tried again), and it
    // spares each name a read of the system's randomness and keeps threads from sharing it.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = Letters[pick(generator)];
    return suffix;
}

std::string temporaryPrefix(const std::string& destination) {
    return folderOf(destination) + "." + cutUtf8(baseNameOf(destination), 100) + ".";
}

} // namespace shared

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of(shared::FolderSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    using Kind = shared::IdentityAt::Kind;
    if (path == StandardStream)
        return std::nullopt;
    const shared::IdentityAt found = shared::identityAt(path);
    if (found.kind == Kind::File)
        return FileIdentity{found.device, found.index, {}};
    std::string name = shared::baseNameOf(path);
    if (found.kind != Kind::Nothing || name.empty())
        return std::nullopt;
    const std::string folder = folderOf(path);
    const shared::IdentityAt where = shared::identityAt(folder.empty() ? std::string(".") : folder);
    if (where.kind != Kind::Folder)
        return std::nullopt;
#ifdef _WIN32
    // Windows finds "Alder.IMG" under the name "alder.img".
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
#endif
    return FileIdentity{where.device, where.index, std::move(name)};
}

bool sameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = fileIdentity(a);
    return first && first == fileIdentity(b);
}

void refuseSameFile(const std::string& destination, const std::vector<std::string>& others) {
    const std::optional<FileIdentity> written = fileIdentity(destination);
    if (!written)
        return;
    for (const std::string& other : others) {
        if (!other.empty() && fileIdentity(other) == written)
            throw SameFileError(destination, other);
    }
}

void replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                 ReadOnlyDestination readOnly) {
    ReplacingFile file(path, readOnly);
    file.write(bytes);
    file.commit();
}

namespace {

FileContents readUpToLimit(InputFile& file, std::size_t limit) {
    FileContents contents;
    contents.sizeAtOpen = file.sizeAtOpen();
    const std::int64_t size = std::max<std::int64_t>(contents.sizeAtOpen, 0);
    // One byte more than the size, when the limit allows it, shows a file that grew meanwhile.
    const std::size_t wanted =
        static_cast<std::uint64_t>(size) < limit ? static_cast<std::size_t>(size) + 1 : limit;
    contents.bytes.resize(wanted);
    contents.bytes.resize(file.read(contents.bytes.data(), wanted));
    return contents;
}

// Standard input to its end, or one byte past `limit`, which shows an input longer than that.
FileContents readStandardInputUpTo(std::size_t limit) {
    FileContents contents;
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
        const std::size_t room = contents.bytes.size() < limit
                                     ? std::min(chunk.size(), limit - contents.bytes.size())
                                     : 1;
        const std::size_t got = shared::readStandardInput(chunk.data(), room);
        contents.sizeAtOpen += static_cast<std::int64_t>(got);
        if (got == 0 || contents.bytes.size() >= limit)
            break;
        contents.bytes.insert(contents.bytes.end(), chunk.begin(),
                              chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return contents;
}

} // namespace

std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty() || shared::isFolderSeparator(folder.back()))
        return folder + name;
    return folder + '/' + name;
}

std::string nameWithoutExtension(const std::string& path) {
    const std::string name = shared::baseNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name == "..")
        return name;
    return name.substr(0, dot);
}

FileContents readFile(const std::string& path, std::size_t limit) {
    if (path == StandardStream)
        return readStandardInputUpTo(limit);
    InputFile file(path);
    return readUpToLimit(file, limit);
}

std::optional<FileContents> readFileIfExists(const std::string& path, std::size_t limit) {
    if (path == StandardStream)
        return readStandardInputUpTo(limit);
    auto file = InputFile::openIfExists(path);
    if (!file)
        return std::nullopt;
    return readUpToLimit(*file, limit);
}

} // namespace platform
