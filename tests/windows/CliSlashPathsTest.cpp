// quarnel-cli.exe takes a word that starts with '/' as a file, never as a Windows-style option:
// a root-relative path written with '/' ("/data/alder.img" on the current drive) and, under Wine,
// a Unix path (Wine reads every path that starts with '/' so). Options start with '-' only, in
// every subcommand and for every option's value.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;
using test::CliResult;
using test::describe;
using test::runCli;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string utf8Of(const std::wstring& wide) {
    const std::u8string text = std::filesystem::path(wide).u8string();
    return std::string(text.begin(), text.end());
}

// The test's current folder for the lifetime of the object: quarnel-cli.exe, started from here,
// resolves a root-relative path on its drive.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder) {
        wchar_t previous[MAX_PATH + 1];
        const DWORD length = ::GetCurrentDirectoryW(MAX_PATH + 1, previous);
        m_previous.assign(previous, length <= MAX_PATH ? length : 0);
        if (!::SetCurrentDirectoryW(folder.c_str()))
            ADD_FAILURE() << "cannot enter " << utf8Of(folder);
    }
    ~CurrentFolder() {
        if (!m_previous.empty())
            ::SetCurrentDirectoryW(m_previous.c_str());
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring m_previous;
};

// The temporary folder's fixtures, named by `slashPath`: the path that the command line is given.
struct Fixtures {
    test::TempFolder folder;
    std::function<std::string(const std::string&)> slashPath;

    void write() {
        Bytes img = test::makeImgBytes(168, 9);
        const Bytes palette = test::makeDistinctPalette555();
        std::copy(palette.begin(), palette.end(), img.begin() + 60); // every colour in Palette.555
        test::writeBytes(folder.path("alder.img"), img);
        test::writeBytes(folder.path("Palette.555"), palette);
    }
};

struct Row {
    const char* what;
    std::vector<std::string> arguments; // "@NAME" is NAME in the temporary folder, as given
    std::vector<const char*> written;   // files the command makes in the temporary folder
    bool picture = false;               // needs the picture module
};

const Row Rows[] = {
    {"img-info", {"img-info", "@alder.img"}, {}},
    {"img-extract, every part",
     {"img-extract", "@alder.img", "--image", "@image.raw", "--palette", "@palette.raw", "--name1",
      "@name1.raw", "--name2", "@name2.raw"},
     {"image.raw", "palette.raw", "name1.raw", "name2.raw"}},
    {"img-extract, values joined",
     {"img-extract", "@alder.img", "--image=@joined.raw"},
     {"joined.raw"}},
    {"img-extract --output-dir",
     {"img-extract", "--raw", "--output-dir", "@parts", "@alder.img"},
     {"parts\\alder_image.raw", "parts\\alder_name2.raw"}},
    {"palette-extract",
     {"palette-extract", "@extracted.raw", "--palette-file", "@Palette.555"},
     {"extracted.raw"}},
    {"palette-create",
     {"palette-create", "@extracted.raw", "--palette-file", "@Made.555"},
     {"Made.555"}},
    {"img-compose",
     {"img-compose", "--image", "@image.raw", "--name1", "@name1.raw", "--name2", "@name2.raw",
      "--output", "@composed.img", "--palette-file", "@Palette.555"},
     {"composed.img"}},
    {"circuits-write",
     {"circuits-write", "@Circuits.bin", "--file-name", "alder", "--menu-name", "Ridge", "--id1",
      "1", "--id2", "0", "--length", "2500", "--laps", "3", "--level", "2"},
     {"Circuits.bin"}},
    {"circuits-read", {"circuits-read", "@Circuits.bin"}, {}},
    {"preview", {"preview", "@alder.img", "-o", "@preview.png"}, {"preview.png"}, true},
    {"palette-show",
     {"palette-show", "-o", "@palette.png", "--palette-file", "@Palette.555"},
     {"palette.png"},
     true},
};

// Runs every row in order (later rows read what earlier ones wrote).
void runRows(Fixtures& fixtures) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.what);
#ifndef QUARNEL_PICTURE_MODULE
        if (row.picture)
            continue;
#endif
        std::vector<std::string> arguments;
        for (const std::string& word : row.arguments) {
            const std::size_t at = word.find('@');
            arguments.push_back(at == std::string::npos
                                    ? word
                                    : word.substr(0, at) + fixtures.slashPath(word.substr(at + 1)));
        }
        const CliResult result = runCli(arguments);
        EXPECT_EQ(0, result.exit) << describe(result);
        for (const char* name : row.written)
            EXPECT_TRUE(test::exists(fixtures.folder.path(name))) << name;
    }
    EXPECT_TRUE(test::bytesEqual(test::readBytes(fixtures.folder.path("alder.img")),
                                 test::readBytes(fixtures.folder.path("composed.img"))));
}

// Wine's own function for the Linux name of a Windows path; none on Windows itself.
using UnixName = char*(CDECL*)(LPCWSTR);
UnixName wineUnixName() {
    return reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// "C:\users\...\quarnel-test-N\" as "/users/.../quarnel-test-N/", from the drive's root.
TEST(WindowsCliSlashPaths, RootRelativePathsWithSlashesAreFiles) {
    // Wine takes every path that starts with '/' for a Linux path, whatever the current drive
    // (quarnel-cli passes the path on as given): there the next test is the one that applies.
    if (wineUnixName())
        GTEST_SKIP() << "under Wine a path that starts with '/' is a Linux path";
    Fixtures fixtures;
    fixtures.write();
    const std::string folder = fixtures.folder.path();
    ASSERT_GT(folder.size(), 3u);
    ASSERT_EQ(':', folder[1]) << folder;
    std::string rootRelative = folder.substr(2);
    std::replace(rootRelative.begin(), rootRelative.end(), '\\', '/');
    fixtures.slashPath = [rootRelative](const std::string& name) { return rootRelative + name; };
    // The drive's root as the system writes it ("C:\", without the \\?\ prefix, which would
    // make the current folder one that no root-relative path starts from).
    CurrentFolder here(std::wstring{static_cast<wchar_t>(folder[0]), L':', L'\\'});
    runRows(fixtures);
}

// Under Wine a Unix path reaches the files through drive Z: (the Unix root), the current drive
// of a program started from a Unix shell.
TEST(WindowsCliSlashPaths, UnixPathsUnderWineAreFiles) {
    const UnixName unixName = wineUnixName();
    if (!unixName)
        GTEST_SKIP() << "not under Wine";
    Fixtures fixtures;
    fixtures.write();
    std::wstring folder = test::windowsPath(fixtures.folder.path());
    if (folder.rfind(L"\\\\?\\", 0) == 0)
        folder.erase(0, 4);
    char* unixFolder = unixName(folder.c_str());
    ASSERT_NE(nullptr, unixFolder);
    std::string base = unixFolder;
    ::HeapFree(::GetProcessHeap(), 0, unixFolder);
    if (base.empty() || base.back() != '/')
        base += '/';
    ASSERT_EQ('/', base.front()) << base;
    fixtures.slashPath = [base](const std::string& name) { return base + name; };
    CurrentFolder here(L"Z:\\");
    runRows(fixtures);
}

// A word that starts with '/' is never an option: "/version" and "/h" are files that are not
// there.
TEST(WindowsCliSlashPaths, SlashWordsAreNeverOptions) {
    for (const char* word : {"/version", "/h", "/help"}) {
        SCOPED_TRACE(word);
        const CliResult result = runCli({"img-info", word});
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ("result: 1\n", result.out);
        EXPECT_EQ(std::string(word) + ": Error : 1\n" + word + ": File not found.\n", result.err);
    }
    const CliResult alone = runCli({"/version"});
    EXPECT_EQ(2, alone.exit) << describe(alone);
    EXPECT_TRUE(contains(alone.err, "unknown subcommand '/version'")) << alone.err;
}

} // namespace
