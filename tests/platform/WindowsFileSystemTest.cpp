// The file layer against what only Windows has: the read-only attribute, files held open
// without sharing, UTF-16 names, long paths, both separators and drive letters, reserved device
// names and pipes, and the Windows error numbers. Real system calls, no mocks (run under Wine
// on Linux).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;
using Names = std::vector<std::string>;

// Runs the action and passes only if it throws an IoError whose text is exactly the expected one.
// A missing error is recorded as a non-fatal failure, so the rest of the test still runs. An
// exception of another type isn't caught here and fails the whole test.
template <typename Action> void expectIoError(Action&& action, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no error, expected \"" << text << "\"";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

// Makes test content in which each byte is the one before plus 7, modulo 256: seed 1 gives 1, 8,
// 15 and so on. Two seeds that differ give different bytes at every index, so old content can't be
// mistaken for new.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// Asks the system directly, not the file layer, so the layer's answers can be checked against it.
// On failure the call returns INVALID_FILE_ATTRIBUTES, which has every bit set and would make any
// single attribute look present, so the path must exist.
DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(test::windowsPath(path).c_str());
}

// Adds to the attributes already there, since SetFileAttributesW replaces the whole set. A failed
// ASSERT leaves only this helper; the calling test continues.
void addAttributes(const std::string& path, DWORD added) {
    ASSERT_TRUE(::SetFileAttributesW(test::windowsPath(path).c_str(), attributesOf(path) | added));
}

// Sorted names in a folder (given with a trailing separator or not).
Names entriesOf(std::string folder) {
    // The search pattern below brings its own separator, so trailing ones are removed first: both
    // "C:\x" and "C:\x\" end up as "C:\x\*".
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    Names names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((test::windowsPath(folder) + L"\\*").c_str(), &found);
    // A folder that can't be searched gives the same empty list as one without entries.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already delivered the first entry, so the body runs once before
    // FindNextFileW is asked for more.
    do {
        const std::wstring name = found.cFileName;
        // In a do-while loop, continue jumps to the condition, so skipping these two entries still
        // moves the search on.
        if (name == L"." || name == L"..")
            continue;
        // The first call only measures. With length -1 it counts the terminating zero too, so a
        // name of one "ü" needs 2 + 1 = 3 bytes. The second call fills the string of that size.
        std::string utf8(
            ::WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr),
            '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, nullptr);
        utf8.pop_back(); // the terminating zero
        names.push_back(utf8);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The system's order depends on the file system, so the names are sorted by their UTF-8 bytes,
    // the order in which the tests write or sort their expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Another program's handle on a file, with the sharing it allows others; closed at the end.
class HeldFile {
public:
    // OPEN_EXISTING means that a missing file is not created. The constructor doesn't throw when
    // the open fails, so tests check open() before relying on the hold. With sharing 0, further
    // opens for reading, writing or deleting fail with a sharing violation as long as this object
    // lives.
    HeldFile(const std::string& path, DWORD access, DWORD sharing)
        : m_handle(::CreateFileW(test::windowsPath(path).c_str(), access, sharing, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    // The object owns its handle; a copy would close the same handle a second time.
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool open() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// A folder path of more than `length` characters under `base`, made folder by folder.
std::string makeLongFolder(const std::string& base, std::size_t length) {
    std::string folder = base;
    // Each round adds 91 characters, 90 letters and a separator, until the path is longer than
    // asked. With a base of 40 and a length of 300 it grows to 131, 222 and then 313, so three
    // folders are made. The base must end with a separator, and so does the result.
    for (char letter = 'a'; folder.size() <= length; ++letter) {
        folder += std::string(90, letter) + "\\";
        // EXPECT is used because ASSERT returns without a value and can't be used in a function
        // that returns a string.
        EXPECT_TRUE(test::makeFolder(folder)) << folder;
    }
    return folder;
}

// ---------------------------------------------------------------------------------------------
// The read-only attribute

TEST(WindowsReadOnly, IsTheAttributeAndClearingLeavesTheOthers) {
    test::TempFolder folder;
    const std::string path = folder.path("f.bin");
    test::writeBytes(path, {1, 2});
    EXPECT_FALSE(platform::isReadOnly(path));
    // The hidden attribute is there as a witness: if clearing read-only reset the whole set
    // instead of one bit, the check on it below would fail.
    addAttributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(platform::isReadOnly(path));
    platform::clearReadOnly(path);
    EXPECT_FALSE(platform::isReadOnly(path));
    EXPECT_EQ(attributesOf(path) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u) << "only read-only is cleared";
    EXPECT_TRUE(test::bytesEqual({1, 2}, test::readBytes(path)));

    // A missing file in an existing folder and a missing folder give different texts: "missing" is
    // the first case, "none\missing" the second.
    expectIoError([&] { platform::isReadOnly(folder.path("missing")); }, "File not found");
    expectIoError([&] { platform::clearReadOnly(folder.path("missing")); }, "File not found");
    expectIoError([&] { platform::isReadOnly(folder.path("none\\missing")); }, "Invalid filename");
}

// Refused, the file stays as it was; overwritten, the new content has no read-only attribute
// and keeps the file's other attributes. (Under Wine as root the system itself would let the
// file be written: the refusal is the file layer's.)
TEST(WindowsReadOnly, RefusedUnlessOverwriteWhichReplacesAndClearsIt) {
    test::TempFolder folder;
    const std::string path = folder.path("locked.bin");
    const Bytes old = pattern(64, 1);
    test::writeBytes(path, old);
    addAttributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

    // The constructor alone must refuse, before any write or commit. The one-call form must refuse
    // in the same way.
    expectIoError([&] { platform::ReplacingFile file(path); }, "File access denied");
    expectIoError([&] { platform::replaceFile(path, pattern(10, 2)); }, "File access denied");
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(path)));
    EXPECT_TRUE(platform::isReadOnly(path));
    EXPECT_EQ(folder.entries(), (Names{"locked.bin"})) << "a temporary file was left";

    const Bytes content = pattern(3000, 3);
    platform::replaceFile(path, content, platform::ReadOnlyDestination::Overwrite);
    EXPECT_TRUE(test::bytesEqual(content, test::readBytes(path)));
    EXPECT_FALSE(platform::isReadOnly(path));
    EXPECT_NE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u) << "other attributes are kept";
    EXPECT_EQ(folder.entries(), (Names{"locked.bin"}));
}

// The replacement fails after the attribute was cleared for it (another program opened the
// file in the meantime): the old file is back as it was, attribute included.
TEST(WindowsReadOnly, FailedOverwriteKeepsTheAttribute) {
    test::TempFolder folder;
    const std::string path = folder.path("locked.bin");
    const Bytes old = pattern(64, 4);
    test::writeBytes(path, old);
    addAttributes(path, FILE_ATTRIBUTE_READONLY);
    try {
        // The flag lets the constructor accept the read-only file, so the failure provoked below
        // comes from the commit.
        platform::ReplacingFile file(path, platform::ReadOnlyDestination::Overwrite);
        file.write(pattern(500, 5));
        // The holder has to open after the ReplacingFile exists, otherwise the constructor would
        // already refuse. Being declared later, it is destroyed first when commit() throws, so the
        // file is free again by the time the checks after the try block read it.
        HeldFile holder(path, GENERIC_READ, 0);
        ASSERT_TRUE(holder.open());
        file.commit();
        ADD_FAILURE() << "a file held open without sharing was replaced";
    } catch (const platform::IoError& e) {
        // Any IoError is accepted; the test is about the state of the file afterwards, not the
        // error's number.
        SUCCEED() << e.what();
    }
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(path)));
    EXPECT_TRUE(platform::isReadOnly(path));
    EXPECT_EQ(folder.entries(), (Names{"locked.bin"})) << "a temporary file was left";
}

// ---------------------------------------------------------------------------------------------
// Files held open by another program

TEST(WindowsSharing, FileHeldWithoutSharingIsRefusedBeforeAnythingIsWritten) {
    // The third holder lets others read and write but leaves out FILE_SHARE_DELETE, so deleting or
    // renaming the file is what it blocks. The last one combines a hold with the read-only
    // attribute, which must survive the refusal.
    const struct {
        const char* name;
        DWORD access;
        DWORD sharing;
        bool readOnly;
    } holders[] = {
        {"reader sharing nothing", GENERIC_READ, 0, false},
        {"writer sharing nothing", GENERIC_WRITE, 0, false},
        {"reader sharing reading and writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
         false},
        {"reader sharing nothing, read-only file", GENERIC_READ, 0, true},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        // A new folder for each row keeps one holder's files out of the next row's listing.
        test::TempFolder folder;
        const std::string path = folder.path("held.bin");
        const Bytes old = pattern(100, 6);
        test::writeBytes(path, old);
        if (holder.readOnly)
            addAttributes(path, FILE_ATTRIBUTE_READONLY);
        {
            // The inner block closes this handle before the content is read back below; a reader
            // would otherwise be refused as well.
            HeldFile held(path, holder.access, holder.sharing);
            ASSERT_TRUE(held.open());
            try {
                // Overwrite is passed so that the attribute can't be the reason for refusing in
                // the read-only row: the error must be the sharing violation, not "File access
                // denied".
                platform::ReplacingFile file(path, platform::ReadOnlyDestination::Overwrite);
                ADD_FAILURE() << "a held file was taken for replacing";
            } catch (const platform::IoError& e) {
                EXPECT_STREQ(e.what(), "I/O error 32");
                EXPECT_EQ(e.errorCode(), ERROR_SHARING_VIOLATION);
            }
            // Checked while the file is still held, so a temporary file can't have been removed
            // only after the hold ended.
            EXPECT_EQ(folder.entries(), (Names{"held.bin"})) << "a temporary file was left";
        }
        EXPECT_TRUE(test::bytesEqual(old, test::readBytes(path)));
        EXPECT_EQ(platform::isReadOnly(path), holder.readOnly);
    }
}

// Reading shares the file fully: nobody else is hindered, and a file held open for writing by
// another program (sharing it) can still be read; one held without sharing cannot.
TEST(WindowsSharing, ReadingSharesAndIsRefusedOnlyByAHolderThatSharesNothing) {
    test::TempFolder folder;
    const std::string path = folder.path("f.bin");
    const Bytes content = pattern(40, 7);
    test::writeBytes(path, content);
    {
        // Sharing is checked both ways. The holder already has write access, so the layer's read
        // succeeds only if its own open allows others to write.
        HeldFile writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.open());
        EXPECT_TRUE(test::bytesEqual(content, platform::readFile(path).bytes));
    }
    {
        // The order is reversed here: the layer's handle comes first. The second open asks for
        // writing and deleting, which works only if InputFile shares both.
        platform::InputFile reading(path);
        HeldFile writer(path, GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        EXPECT_TRUE(writer.open()) << "an open for reading hinders another program";
    }
    HeldFile exclusive(path, GENERIC_READ, 0);
    ASSERT_TRUE(exclusive.open());
    expectIoError([&] { platform::readFile(path); }, "I/O error 32");
}

// ---------------------------------------------------------------------------------------------
// names and paths

TEST(WindowsPaths, NonAsciiNamesReadAndReplace) {
    test::TempFolder folder;
    const std::string sub = folder.path("Pistes \xC3\xA9t\xC3\xA9 \xC3\xBC"); // "Pistes été ü"
    ASSERT_TRUE(test::makeFolder(sub));
    // The split in the second name is needed: a hex escape takes in all hex digits that follow,
    // and the "b" and "e" of "ber" are hex digits, so in a single literal they would become part
    // of the escape.
    const std::string names[] = {
        "r\xC3\xA9sum\xC3\xA9.img", // "résumé.img"
        "\xC3\xBC"
        "ber.raw",                      // "über.raw"
        "\xE6\x97\xA5\xE6\x9C\xAC.bin", // "日本.bin"
        "\xF0\x9F\x8F\x81 flag.bin",    // outside the BMP: a surrogate pair
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = sub + "\\" + name;
        const Bytes first = pattern(300, 8);
        // The first call creates the file, the second replaces it with less content. Going from
        // 300 bytes to 20 would reveal a tail of the old content, in the bytes as well as in
        // sizeAtOpen().
        platform::replaceFile(path, first);
        EXPECT_TRUE(platform::fileExists(path));
        EXPECT_TRUE(test::bytesEqual(first, test::readBytes(path)));
        EXPECT_TRUE(test::bytesEqual(first, platform::readFile(path).bytes));
        const Bytes second = pattern(20, 9);
        platform::replaceFile(path, second);
        EXPECT_TRUE(test::bytesEqual(second, platform::readFile(path).bytes));
        auto opened = platform::InputFile::openIfExists(path);
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->sizeAtOpen(), 20);
    }
    // The listing comes straight from the wide system calls, so a name that the layer stored
    // wrongly but found again by the same wrong conversion would still show up here.
    Names expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(sub), expected) << "names stored as UTF-16 exactly";
}

// Longer than MAX_PATH: reading, replacing, refusing, attributes, written with either
// separator.
TEST(WindowsPaths, LongPathsWork) {
    test::TempFolder folder;
    // MAX_PATH is 260, so with more than 300 characters the folder alone is already over the
    // limit, before a file name is added.
    const std::string deep = makeLongFolder(folder.path(), 300);
    ASSERT_GT(deep.size(), 300u);
    // Every separator is changed, including those of the temporary folder itself, so the second
    // path below reaches the same deep folder purely with forward slashes.
    std::string slashed = deep;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const std::string paths[] = {deep + "track.img", slashed + "other.img",
                                 deep + "\xE6\x97\xA5\xE6\x9C\xAC.img"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // The missing file is asked for first, because a long path that isn't handled could also
        // look like "not found". The same calls must find the file once it has been written.
        EXPECT_FALSE(platform::fileExists(path));
        EXPECT_FALSE(platform::InputFile::openIfExists(path).has_value());
        expectIoError([&] { platform::readFile(path); }, "File not found");
        const Bytes first = pattern(1000, 10);
        platform::replaceFile(path, first);
        EXPECT_TRUE(platform::fileExists(path));
        EXPECT_TRUE(test::bytesEqual(first, platform::readFile(path).bytes));
        // The limit of 4 cuts the bytes that are returned, not the reported size: 4 bytes come
        // back while sizeAtOpen is still 1000.
        const platform::FileContents start = platform::readFile(path, 4);
        EXPECT_EQ(start.sizeAtOpen, 1000);
        EXPECT_TRUE(test::bytesEqual(Bytes(first.begin(), first.begin() + 4), start.bytes));
        platform::replaceFile(path, pattern(10, 11));
        EXPECT_TRUE(test::bytesEqual(pattern(10, 11), test::readBytes(path)));

        test::makeReadOnly(path);
        EXPECT_TRUE(platform::isReadOnly(path));
        expectIoError([&] { platform::replaceFile(path, pattern(5, 12)); }, "File access denied");
        platform::replaceFile(path, pattern(5, 12), platform::ReadOnlyDestination::Overwrite);
        EXPECT_FALSE(platform::isReadOnly(path));
        EXPECT_TRUE(test::bytesEqual(pattern(5, 12), test::readBytes(path)));
    }
    // The folder "none" was never made, so the parent is missing and the text is not "File not
    // found".
    expectIoError([&] { platform::replaceFile(deep + "none\\new.img", {1}); }, "Invalid filename");
    EXPECT_EQ(entriesOf(deep).size(), 3u) << "a temporary file was left";
}

TEST(WindowsPaths, BackslashesAndDriveLetters) {
    // The folder is everything up to and including the last separator of either kind, with the
    // spelling kept: "C:/Games\Tracks/ridge.img" gives "C:/Games\Tracks/". A bare name has no
    // separator and gives an empty string.
    const std::pair<std::string, std::string> folders[] = {
        {"C:\\Games\\Tracks\\ridge.img", "C:\\Games\\Tracks\\"},
        {"C:/Games\\Tracks/ridge.img", "C:/Games\\Tracks/"},
        {"C:\\ridge.img", "C:\\"},
        {"Tracks\\ridge.img", "Tracks\\"},
        {"\\\\server\\share\\ridge.img", "\\\\server\\share\\"},
        {"ridge.img", ""},
    };
    for (const auto& [path, folder] : folders)
        EXPECT_EQ(platform::folderOf(path), folder) << path;
    // Folder and extension are dropped in both cases. The all-capitals name comes back with only
    // its first letter large, while the lower-case name is left as it is.
    EXPECT_EQ(platform::applicationTitle("C:\\Program Files\\Quarnel\\QUARNEL.EXE"), "Quarnel");
    EXPECT_EQ(platform::applicationTitle("D:/tools\\quarnel-cli.exe"), "quarnel-cli");

    // A real file through the drive-letter path, written with either separator.
    test::TempFolder temp;
    std::string base = temp.path();
    // The length must be established first, since the next check looks at the second character.
    ASSERT_GE(base.size(), 3u);
    ASSERT_EQ(base[1], ':') << "the temporary folder has a drive letter";
    std::string forward = base;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    // Writing with one spelling and reading with the other, then the reverse, shows that both name
    // one file; the single entry in the listing confirms it.
    platform::replaceFile(base + "back.bin", {1, 2, 3});
    EXPECT_TRUE(test::bytesEqual({1, 2, 3}, platform::readFile(forward + "back.bin").bytes));
    platform::replaceFile(forward + "back.bin", {4});
    EXPECT_TRUE(test::bytesEqual({4}, platform::readFile(base + "back.bin").bytes));
    EXPECT_EQ(temp.entries(), (Names{"back.bin"}));

    // The program's folder: where the executable is, with a trailing separator.
    const std::string program = platform::programFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '\\');
    // This depends on the name of the test executable, so renaming it means changing this line
    // too.
    EXPECT_TRUE(platform::fileExists(program + "platform_tests.exe"));
}

// One file by its volume serial number and file index, whatever the spelling: letter case,
// either separator, ".\" and a hard link; a name where nothing is yet, in any case, in the same
// folder. Equal bytes in two files are not one file; a device is never.
TEST(WindowsPaths, SameFileByIdentity) {
    test::TempFolder temp;
    const std::string base = temp.path();
    std::string forward = base;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    test::writeBytes(base + "alder.img", {1, 2});
    test::writeBytes(base + "twin.img", {1, 2});
    // The link can be made only once alder.img exists. It gives the same file a second name,
    // whereas twin.img merely has the same bytes.
    ASSERT_TRUE(::CreateHardLinkW(test::windowsPath(base + "hard.img").c_str(),
                                  test::windowsPath(base + "alder.img").c_str(), nullptr));
    struct Row {
        std::string a, b;
        bool same;
    };
    // Nothing is ever created as new.img or other.img, so those rows are decided by folder and
    // name. The last row is false although the two names differ only in case, because a device
    // doesn't count as a file.
    const std::vector<Row> rows = {
        {base + "alder.img", forward + "ALDER.IMG", true},
        {base + "alder.img", base + ".\\alder.img", true},
        {base + "alder.img", base + "hard.img", true},
        {base + "alder.img", base + "twin.img", false},
        {base + "new.img", forward + "NEW.img", true},
        {base + "new.img", base + "other.img", false},
        {"NUL", "nul", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + " | " + row.b);
        // Each pair is asked in both orders, since the answer must not depend on which path comes
        // first.
        EXPECT_EQ(row.same, platform::sameFile(row.a, row.b));
        EXPECT_EQ(row.same, platform::sameFile(row.b, row.a));
    }
}

// ---------------------------------------------------------------------------------------------
// Devices and pipes

// A reserved device name as a destination is written in place: no file of that name appears,
// nothing is left beside it.
TEST(WindowsDevices, DeviceDestinationIsWrittenInPlace) {
    test::TempFolder folder;
    // The last two put the reserved name inside a folder, one of them with an extension, where an
    // ordinary file could otherwise appear.
    const std::string destinations[] = {"NUL", "nul", folder.path("NUL"), folder.path("nul.txt")};
    for (const std::string& path : destinations) {
        SCOPED_TRACE(path);
        // Both ways of writing are tried: the single call, then the object with its separate write
        // and commit.
        platform::replaceFile(path, pattern(5000, 13));
        platform::ReplacingFile file(path);
        file.write(pattern(10, 14));
        file.commit();
        EXPECT_TRUE(folder.entries().empty()) << "a file was made for a device";
    }
}

// A device or a pipe as a source: refused at once, without opening what could wait (a console
// waits for a key, a pipe for its writer).
TEST(WindowsDevices, DeviceAndPipeSourcesAreRefusedAtOnce) {
    test::TempFolder folder;
    // The process ID in the name keeps two test runs at the same time from using the same pipe.
    const std::wstring pipeName =
        L"\\\\.\\pipe\\quarnel-test-" + std::to_wstring(::GetCurrentProcessId());
    // The server end exists but never writes, so a reader that opened the pipe and read from it
    // would wait. That makes waiting visible in the time check.
    HANDLE server = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::string pipe = "\\\\.\\pipe\\quarnel-test-" + std::to_string(::GetCurrentProcessId());
    const std::string sources[] = {
        "NUL", "CON", "COM1", "LPT1", "aux.c", folder.path("nul.txt"), folder.path("con"), pipe};
    for (const std::string& path : sources) {
        SCOPED_TRACE(path);
        // The difference of two unsigned tick counts stays right even if the counter wraps in
        // between. The limit of 2000 milliseconds covers all five calls for one source together.
        const DWORD started = ::GetTickCount();
        // Opening and reading throw, while the "IfExists" forms and fileExists() treat a device or
        // pipe as no file at all and report no error.
        expectIoError([&] { platform::InputFile file(path); }, "Not a regular file");
        expectIoError([&] { platform::readFile(path); }, "Not a regular file");
        EXPECT_FALSE(platform::readFileIfExists(path, 16).has_value());
        EXPECT_FALSE(platform::InputFile::openIfExists(path).has_value());
        EXPECT_FALSE(platform::fileExists(path));
        EXPECT_LT(::GetTickCount() - started, 2000u) << "waited";
    }
    ::CloseHandle(server);
    EXPECT_TRUE(folder.entries().empty());
}

// A pipe as a destination is written in place, as a redirection writes it.
TEST(WindowsDevices, PipeDestinationIsWrittenInPlace) {
    const std::wstring name =
        L"\\\\.\\pipe\\quarnel-out-" + std::to_wstring(::GetCurrentProcessId());
    HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // The writer and the reader are the same thread, so the content has to fit in the pipe's
    // buffer: 1000 bytes against 65536. A write that had to wait for a reader would never return.
    const Bytes content = pattern(1000, 15);
    platform::replaceFile("\\\\.\\pipe\\quarnel-out-" + std::to_string(::GetCurrentProcessId()),
                          content);
    // The buffer is larger than the content, so extra bytes would be received and noticed. If the
    // read fails, got remains 0 and the comparison fails as well.
    Bytes received(2000);
    DWORD got = 0;
    EXPECT_TRUE(
        ::ReadFile(server, received.data(), static_cast<DWORD>(received.size()), &got, nullptr));
    received.resize(got);
    EXPECT_TRUE(test::bytesEqual(content, received));
    ::CloseHandle(server);
}

// ---------------------------------------------------------------------------------------------
// Error numbers

TEST(WindowsErrors, NumbersAndTexts) {
    // The flag matters in the second row: the same error number changes from "File not found" to
    // "Invalid filename" when the folder is what is missing. Numbers without a text of their own
    // appear as "I/O error" and the number, for example 112 for a full disk.
    const struct {
        int error;
        bool missingFolder;
        const char* text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, false, "File not found"},
        {ERROR_FILE_NOT_FOUND, true, "Invalid filename"},
        {ERROR_PATH_NOT_FOUND, false, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, false, "Too many open files"},
        {ERROR_ACCESS_DENIED, false, "File access denied"},
        {ERROR_SHARING_VIOLATION, false, "I/O error 32"},
        {ERROR_DISK_FULL, false, "I/O error 112"},
        {ERROR_INVALID_NAME, false, "I/O error 123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(platform::ioErrorText(c.error, c.missingFolder), c.text);
        // The exception must carry the same text as the function and keep the number unchanged,
        // even where the flag altered the text.
        platform::IoError error(c.error, c.missingFolder);
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.errorCode(), c.error);
    }
}

// What the system reports for real failures, with its own numbers.
TEST(WindowsErrors, RealFailuresCarryTheWindowsNumber) {
    test::TempFolder folder;
    test::writeBytes(folder.path("file.bin"), {1});
    ASSERT_TRUE(test::makeFolder(folder.path("sub")));
    // The third row opens a folder as if it were a file, which the system reports as access
    // denied, not as something missing.
    const struct {
        std::string path;
        int error;
        const char* text;
    } cases[] = {
        {folder.path("missing.bin"), ERROR_FILE_NOT_FOUND, "File not found"},
        {folder.path("no folder\\missing.bin"), ERROR_PATH_NOT_FOUND, "Invalid filename"},
        {folder.path("sub"), ERROR_ACCESS_DENIED, "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            platform::InputFile file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.errorCode(), c.error);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    expectIoError([&] { platform::replaceFile(folder.path("sub"), {1}); }, "File access denied");
    expectIoError([&] { platform::replaceFile(folder.path("no folder\\x.bin"), {1}); },
                  "Invalid filename");
    // Here the parent exists but is a file, so it can't contain anything; the expected text is the
    // same as for a missing folder.
    expectIoError([&] { platform::replaceFile(folder.path("file.bin\\x.bin"), {1}); },
                  "Invalid filename");
    // The three refused replacements must leave no trace: neither a temporary file nor a newly
    // made folder.
    EXPECT_EQ(folder.entries(), (Names{"file.bin", "sub"}));
}

} // namespace
