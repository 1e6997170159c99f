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

template <typename Action> void Expect_Io_Error(Action&& action, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no error, expected \"" << text << "\"";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

DWORD Attributes_Of(const std::string& path) {
    return ::GetFileAttributesW(test::Windows_Path(path).c_str());
}

void Add_Attributes(const std::string& path, DWORD added) {
    ASSERT_TRUE(::SetFileAttributesW(test::Windows_Path(path).c_str(),
                                     Attributes_Of(path) | added));
}

// Sorted names in a folder (given with a trailing separator or not).
Names Entries_Of(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    Names names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((test::Windows_Path(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::string utf8(::WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0,
                                               nullptr, nullptr),
                         '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, nullptr);
        utf8.pop_back(); // the terminating zero
        names.push_back(utf8);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Another program's handle on a file, with the sharing it allows others; closed at the end.
class Held_File {
public:
    Held_File(const std::string& path, DWORD access, DWORD sharing)
        : handle(::CreateFileW(test::Windows_Path(path).c_str(), access, sharing, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Held_File() {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    Held_File(const Held_File&) = delete;
    Held_File& operator=(const Held_File&) = delete;
    bool Open() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

// A folder path of more than `length` characters under `base`, made folder by folder.
std::string Make_Long_Folder(const std::string& base, std::size_t length) {
    std::string folder = base;
    for (char letter = 'a'; folder.size() <= length; ++letter) {
        folder += std::string(90, letter) + "\\";
        EXPECT_TRUE(test::Make_Folder(folder)) << folder;
    }
    return folder;
}

// ---------------------------------------------------------------------------------------------
// The read-only attribute

TEST(WindowsReadOnly, IsTheAttributeAndClearingLeavesTheOthers) {
    test::Temp_Folder folder;
    const std::string path = folder.Path("f.bin");
    test::Write_Bytes(path, {1, 2});
    EXPECT_FALSE(platform::Is_Read_Only(path));
    Add_Attributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(platform::Is_Read_Only(path));
    platform::Clear_Read_Only(path);
    EXPECT_FALSE(platform::Is_Read_Only(path));
    EXPECT_EQ(Attributes_Of(path) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(Attributes_Of(path) & FILE_ATTRIBUTE_HIDDEN, 0u) << "only read-only is cleared";
    EXPECT_TRUE(test::Bytes_Equal({1, 2}, test::Read_Bytes(path)));

    Expect_Io_Error([&] { platform::Is_Read_Only(folder.Path("missing")); }, "File not found");
    Expect_Io_Error([&] { platform::Clear_Read_Only(folder.Path("missing")); },
                    "File not found");
    Expect_Io_Error([&] { platform::Is_Read_Only(folder.Path("none\\missing")); },
                    "Invalid filename");
}

// Refused, the file stays as it was; overwritten, the new content has no read-only attribute
// and keeps the file's other attributes. (Under Wine as root the system itself would let the
// file be written: the refusal is the file layer's.)
TEST(WindowsReadOnly, RefusedUnlessOverwriteWhichReplacesAndClearsIt) {
    test::Temp_Folder folder;
    const std::string path = folder.Path("locked.bin");
    const Bytes old = Pattern(64, 1);
    test::Write_Bytes(path, old);
    Add_Attributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

    Expect_Io_Error([&] { platform::Replacing_File file(path); }, "File access denied");
    Expect_Io_Error([&] { platform::Replace_File(path, Pattern(10, 2)); }, "File access denied");
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(path)));
    EXPECT_TRUE(platform::Is_Read_Only(path));
    EXPECT_EQ(folder.Entries(), (Names{"locked.bin"})) << "a temporary file was left";

    const Bytes content = Pattern(3000, 3);
    platform::Replace_File(path, content, platform::Read_Only_Destination::Overwrite);
    EXPECT_TRUE(test::Bytes_Equal(content, test::Read_Bytes(path)));
    EXPECT_FALSE(platform::Is_Read_Only(path));
    EXPECT_NE(Attributes_Of(path) & FILE_ATTRIBUTE_HIDDEN, 0u) << "other attributes are kept";
    EXPECT_EQ(folder.Entries(), (Names{"locked.bin"}));
}

// The replacement fails after the attribute was cleared for it (another program opened the
// file in the meantime): the old file is back as it was, attribute included.
TEST(WindowsReadOnly, FailedOverwriteKeepsTheAttribute) {
    test::Temp_Folder folder;
    const std::string path = folder.Path("locked.bin");
    const Bytes old = Pattern(64, 4);
    test::Write_Bytes(path, old);
    Add_Attributes(path, FILE_ATTRIBUTE_READONLY);
    try {
        platform::Replacing_File file(path, platform::Read_Only_Destination::Overwrite);
        file.Write(Pattern(500, 5));
        Held_File holder(path, GENERIC_READ, 0);
        ASSERT_TRUE(holder.Open());
        file.Commit();
        ADD_FAILURE() << "a file held open without sharing was replaced";
    } catch (const platform::IoError& e) {
        SUCCEED() << e.what();
    }
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(path)));
    EXPECT_TRUE(platform::Is_Read_Only(path));
    EXPECT_EQ(folder.Entries(), (Names{"locked.bin"})) << "a temporary file was left";
}

// ---------------------------------------------------------------------------------------------
// Files held open by another program

TEST(WindowsSharing, FileHeldWithoutSharingIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* Name;
        DWORD Access;
        DWORD Sharing;
        bool Read_Only;
    } holders[] = {
        {"reader sharing nothing", GENERIC_READ, 0, false},
        {"writer sharing nothing", GENERIC_WRITE, 0, false},
        {"reader sharing reading and writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
         false},
        {"reader sharing nothing, read-only file", GENERIC_READ, 0, true},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.Name);
        test::Temp_Folder folder;
        const std::string path = folder.Path("held.bin");
        const Bytes old = Pattern(100, 6);
        test::Write_Bytes(path, old);
        if (holder.Read_Only)
            Add_Attributes(path, FILE_ATTRIBUTE_READONLY);
        {
            Held_File held(path, holder.Access, holder.Sharing);
            ASSERT_TRUE(held.Open());
            try {
                platform::Replacing_File file(path, platform::Read_Only_Destination::Overwrite);
                ADD_FAILURE() << "a held file was taken for replacing";
            } catch (const platform::IoError& e) {
                EXPECT_STREQ(e.what(), "I/O error 32");
                EXPECT_EQ(e.Error_Code(), ERROR_SHARING_VIOLATION);
            }
            EXPECT_EQ(folder.Entries(), (Names{"held.bin"})) << "a temporary file was left";
        }
        EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(path)));
        EXPECT_EQ(platform::Is_Read_Only(path), holder.Read_Only);
    }
}

// Reading shares the file fully: nobody else is hindered, and a file held open for writing by
// another program (sharing it) can still be read; one held without sharing cannot.
TEST(WindowsSharing, ReadingSharesAndIsRefusedOnlyByAHolderThatSharesNothing) {
    test::Temp_Folder folder;
    const std::string path = folder.Path("f.bin");
    const Bytes content = Pattern(40, 7);
    test::Write_Bytes(path, content);
    {
        Held_File writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.Open());
        EXPECT_TRUE(test::Bytes_Equal(content, platform::Read_File(path).Bytes));
    }
    {
        platform::Input_File reading(path);
        Held_File writer(path, GENERIC_WRITE | DELETE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        EXPECT_TRUE(writer.Open()) << "an open for reading hinders another program";
    }
    Held_File exclusive(path, GENERIC_READ, 0);
    ASSERT_TRUE(exclusive.Open());
    Expect_Io_Error([&] { platform::Read_File(path); }, "I/O error 32");
}

// ---------------------------------------------------------------------------------------------
// Names and paths

TEST(WindowsPaths, NonAsciiNamesReadAndReplace) {
    test::Temp_Folder folder;
    const std::string sub = folder.Path("Pistes \xC3\xA9t\xC3\xA9 \xC3\xBC"); // "Pistes été ü"
    ASSERT_TRUE(test::Make_Folder(sub));
    const std::string names[] = {
        "r\xC3\xA9sum\xC3\xA9.img",                 // "résumé.img"
        "\xC3\xBC" "ber.raw",                       // "über.raw"
        "\xE6\x97\xA5\xE6\x9C\xAC.bin",             // "日本.bin"
        "\xF0\x9F\x8F\x81 flag.bin",                // outside the BMP: a surrogate pair
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = sub + "\\" + name;
        const Bytes first = Pattern(300, 8);
        platform::Replace_File(path, first);
        EXPECT_TRUE(platform::File_Exists(path));
        EXPECT_TRUE(test::Bytes_Equal(first, test::Read_Bytes(path)));
        EXPECT_TRUE(test::Bytes_Equal(first, platform::Read_File(path).Bytes));
        const Bytes second = Pattern(20, 9);
        platform::Replace_File(path, second);
        EXPECT_TRUE(test::Bytes_Equal(second, platform::Read_File(path).Bytes));
        auto opened = platform::Input_File::Open_If_Exists(path);
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->Size_At_Open(), 20);
    }
    Names expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries_Of(sub), expected) << "names stored as UTF-16 exactly";
}

// Longer than MAX_PATH: reading, replacing, refusing, attributes, written with either
// separator.
TEST(WindowsPaths, LongPathsWork) {
    test::Temp_Folder folder;
    const std::string deep = Make_Long_Folder(folder.Path(), 300);
    ASSERT_GT(deep.size(), 300u);
    std::string slashed = deep;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const std::string paths[] = {deep + "track.img", slashed + "other.img",
                                 deep + "\xE6\x97\xA5\xE6\x9C\xAC.img"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform::File_Exists(path));
        EXPECT_FALSE(platform::Input_File::Open_If_Exists(path).has_value());
        Expect_Io_Error([&] { platform::Read_File(path); }, "File not found");
        const Bytes first = Pattern(1000, 10);
        platform::Replace_File(path, first);
        EXPECT_TRUE(platform::File_Exists(path));
        EXPECT_TRUE(test::Bytes_Equal(first, platform::Read_File(path).Bytes));
        const platform::File_Contents start = platform::Read_File(path, 4);
        EXPECT_EQ(start.Size_At_Open, 1000);
        EXPECT_TRUE(test::Bytes_Equal(Bytes(first.begin(), first.begin() + 4), start.Bytes));
        platform::Replace_File(path, Pattern(10, 11));
        EXPECT_TRUE(test::Bytes_Equal(Pattern(10, 11), test::Read_Bytes(path)));

        test::Make_Read_Only(path);
        EXPECT_TRUE(platform::Is_Read_Only(path));
        Expect_Io_Error([&] { platform::Replace_File(path, Pattern(5, 12)); },
                        "File access denied");
        platform::Replace_File(path, Pattern(5, 12), platform::Read_Only_Destination::Overwrite);
        EXPECT_FALSE(platform::Is_Read_Only(path));
        EXPECT_TRUE(test::Bytes_Equal(Pattern(5, 12), test::Read_Bytes(path)));
    }
    Expect_Io_Error([&] { platform::Replace_File(deep + "none\\new.img", {1}); },
                    "Invalid filename");
    EXPECT_EQ(Entries_Of(deep).size(), 3u) << "a temporary file was left";
}

TEST(WindowsPaths, BackslashesAndDriveLetters) {
    const std::pair<std::string, std::string> folders[] = {
        {"C:\\Games\\Tracks\\ridge.img", "C:\\Games\\Tracks\\"},
        {"C:/Games\\Tracks/ridge.img", "C:/Games\\Tracks/"},
        {"C:\\ridge.img", "C:\\"},
        {"Tracks\\ridge.img", "Tracks\\"},
        {"\\\\server\\share\\ridge.img", "\\\\server\\share\\"},
        {"ridge.img", ""},
    };
    for (const auto& [path, folder] : folders)
        EXPECT_EQ(platform::Folder_Of(path), folder) << path;
    EXPECT_EQ(platform::Application_Title("C:\\Program Files\\Quarnel\\QUARNEL.EXE"), "Quarnel");
    EXPECT_EQ(platform::Application_Title("D:/tools\\quarnel-cli.exe"), "quarnel-cli");

    // A real file through the drive-letter path, written with either separator.
    test::Temp_Folder temp;
    std::string base = temp.Path();
    ASSERT_GE(base.size(), 3u);
    ASSERT_EQ(base[1], ':') << "the temporary folder has a drive letter";
    std::string forward = base;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    platform::Replace_File(base + "back.bin", {1, 2, 3});
    EXPECT_TRUE(test::Bytes_Equal({1, 2, 3}, platform::Read_File(forward + "back.bin").Bytes));
    platform::Replace_File(forward + "back.bin", {4});
    EXPECT_TRUE(test::Bytes_Equal({4}, platform::Read_File(base + "back.bin").Bytes));
    EXPECT_EQ(temp.Entries(), (Names{"back.bin"}));

    // The program's folder: where the executable is, with a trailing separator.
    const std::string program = platform::Program_Folder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '\\');
    EXPECT_TRUE(platform::File_Exists(program + "platform_tests.exe"));
    platform::Set_Program_Folder("C:\\Games");
    EXPECT_EQ(platform::Program_Folder(), "C:\\Games\\");
    platform::Set_Program_Folder("");
    EXPECT_EQ(platform::Program_Folder(), program);
}

// ---------------------------------------------------------------------------------------------
// Devices and pipes

// A reserved device name as a destination is written in place: no file of that name appears,
// nothing is left beside it.
TEST(WindowsDevices, DeviceDestinationIsWrittenInPlace) {
    test::Temp_Folder folder;
    const std::string destinations[] = {"NUL", "nul", folder.Path("NUL"), folder.Path("nul.txt")};
    for (const std::string& path : destinations) {
        SCOPED_TRACE(path);
        platform::Replace_File(path, Pattern(5000, 13));
        platform::Replacing_File file(path);
        file.Write(Pattern(10, 14));
        file.Commit();
        EXPECT_TRUE(folder.Entries().empty()) << "a file was made for a device";
    }
}

// A device or a pipe as a source: refused at once, without opening what could wait (a console
// waits for a key, a pipe for its writer).
TEST(WindowsDevices, DeviceAndPipeSourcesAreRefusedAtOnce) {
    test::Temp_Folder folder;
    const std::wstring pipe_name =
        L"\\\\.\\pipe\\quarnel-test-" + std::to_wstring(::GetCurrentProcessId());
    HANDLE server = ::CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::string pipe = "\\\\.\\pipe\\quarnel-test-" + std::to_string(::GetCurrentProcessId());
    const std::string sources[] = {"NUL", "CON", "COM1", "LPT1", "aux.c",
                                   folder.Path("nul.txt"), folder.Path("con"), pipe};
    for (const std::string& path : sources) {
        SCOPED_TRACE(path);
        const DWORD started = ::GetTickCount();
        Expect_Io_Error([&] { platform::Input_File file(path); }, "Not a regular file");
        Expect_Io_Error([&] { platform::Read_File(path); }, "Not a regular file");
        EXPECT_FALSE(platform::Read_File_If_Exists(path, 16).has_value());
        EXPECT_FALSE(platform::Input_File::Open_If_Exists(path).has_value());
        EXPECT_FALSE(platform::File_Exists(path));
        EXPECT_LT(::GetTickCount() - started, 2000u) << "waited";
    }
    ::CloseHandle(server);
    EXPECT_TRUE(folder.Entries().empty());
}

// A pipe as a destination is written in place, as a redirection writes it.
TEST(WindowsDevices, PipeDestinationIsWrittenInPlace) {
    const std::wstring name =
        L"\\\\.\\pipe\\quarnel-out-" + std::to_wstring(::GetCurrentProcessId());
    HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const Bytes content = Pattern(1000, 15);
    platform::Replace_File("\\\\.\\pipe\\quarnel-out-" + std::to_string(::GetCurrentProcessId()),
                           content);
    Bytes received(2000);
    DWORD got = 0;
    EXPECT_TRUE(::ReadFile(server, received.data(), static_cast<DWORD>(received.size()), &got,
                           nullptr));
    received.resize(got);
    EXPECT_TRUE(test::Bytes_Equal(content, received));
    ::CloseHandle(server);
}

// ---------------------------------------------------------------------------------------------
// Error numbers

TEST(WindowsErrors, NumbersAndTexts) {
    const struct {
        int Error;
        bool Missing_Folder;
        const char* Text;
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
        SCOPED_TRACE(c.Error);
        EXPECT_EQ(platform::Io_Error_Text(c.Error, c.Missing_Folder), c.Text);
        platform::IoError error(c.Error, c.Missing_Folder);
        EXPECT_STREQ(error.what(), c.Text);
        EXPECT_EQ(error.Error_Code(), c.Error);
    }
}

// What the system reports for real failures, with its own numbers.
TEST(WindowsErrors, RealFailuresCarryTheWindowsNumber) {
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("file.bin"), {1});
    ASSERT_TRUE(test::Make_Folder(folder.Path("sub")));
    const struct {
        std::string Path;
        int Error;
        const char* Text;
    } cases[] = {
        {folder.Path("missing.bin"), ERROR_FILE_NOT_FOUND, "File not found"},
        {folder.Path("no folder\\missing.bin"), ERROR_PATH_NOT_FOUND, "Invalid filename"},
        {folder.Path("sub"), ERROR_ACCESS_DENIED, "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        try {
            platform::Input_File file(c.Path);
            ADD_FAILURE() << "opened";
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.Error_Code(), c.Error);
            EXPECT_STREQ(e.what(), c.Text);
        }
    }
    Expect_Io_Error([&] { platform::Replace_File(folder.Path("sub"), {1}); },
                    "File access denied");
    Expect_Io_Error([&] { platform::Replace_File(folder.Path("no folder\\x.bin"), {1}); },
                    "Invalid filename");
    Expect_Io_Error([&] { platform::Replace_File(folder.Path("file.bin\\x.bin"), {1}); },
                    "Invalid filename");
    EXPECT_EQ(folder.Entries(), (Names{"file.bin", "sub"}));
}

} // namespace
