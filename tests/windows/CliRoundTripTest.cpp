// quarnel-cli.exe end to end on Windows: started as a Windows program starts another (a UTF-16
// command line through CreateProcessW), its output captured in files, byte for byte.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;

struct CliResult {
    DWORD exit = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

std::wstring wide(const std::string& utf8) {
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                          CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

// One argument quoted so that CommandLineToArgvW (and the C runtime) give it back unchanged.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        quoted.push_back(*it);
    }
    quoted.push_back(L'"');
    return quoted;
}

HANDLE inheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(test::windowsPath(path).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// quarnel-cli.exe, built beside this test's folder.
std::string cliPath() { return platform::programFolder() + QUARNEL_CLI_RELATIVE_PATH; }

CliResult runCli(const std::vector<std::string>& arguments) {
    test::TempFolder capture;
    const std::string outPath = capture.path("stdout");
    const std::string errPath = capture.path("stderr");
    std::wstring commandLine = quoted(wide(cliPath()));
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(wide(argument));

    HANDLE out = inheritableFile(outPath);
    HANDLE err = inheritableFile(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring program = wide(cliPath());
    const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(out);
    ::CloseHandle(err);
    CliResult result;
    if (!started) {
        ADD_FAILURE() << "cannot start " << cliPath() << ": error " << ::GetLastError();
        return result;
    }
    ::WaitForSingleObject(process.hProcess, 120000);
    ::GetExitCodeProcess(process.hProcess, &result.exit);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    const Bytes outBytes = test::readBytes(outPath);
    const Bytes errBytes = test::readBytes(errPath);
    result.out.assign(outBytes.begin(), outBytes.end());
    result.err.assign(errBytes.begin(), errBytes.end());
    return result;
}

std::string describe(const CliResult& result) {
    return "exit " + std::to_string(result.exit) + "\nout: " + result.out + "\nerr: " + result.err;
}

// An IMG whose palette is the distinct Palette.555, so that every colour of its circuit image
// is in the palette that palette-create makes from its own palette.
Bytes imgWithDistinctPalette(int height, std::uint32_t seed) {
    Bytes img = test::makeImgBytes(height, seed);
    const Bytes palette = test::makeDistinctPalette555();
    std::copy(palette.begin(), palette.end(), img.begin() + 60);
    return img;
}

// IMG to raw files and back, every name accented (and one in Japanese), the folder too: the
// rebuilt IMG is the original byte for byte, and the paths printed are the UTF-8 given.
TEST(WindowsCli, ImgRoundTripThroughRawFilesWithAccentedNames) {
    test::TempFolder temp;
    const std::string folder = temp.path("Pistes \xC3\xA9t\xC3\xA9"); // "Pistes été"
    ASSERT_TRUE(test::makeFolder(folder));
    const auto path = [&](const std::string& name) { return folder + "\\" + name; };
    const std::string source = path("Cr\xC3\xAAte \xE6\x97\xA5\xE6\x9C\xAC.img"); // "Crête 日本.img"
    const Bytes original = imgWithDistinctPalette(169, 21);
    test::writeBytes(source, original);

    const CliResult extracted =
        runCli({"img-extract", source, "--image", path("image \xC3\xA9.raw"), "--palette",
                 path("palette \xC3\xA9.raw"), "--name1", path("nom \xC3\xA9.raw"), "--name2",
                 path("nom \xC3\xA9 miroir.raw")});
    ASSERT_EQ(extracted.exit, 0u) << describe(extracted);
    EXPECT_EQ(test::readBytes(path("image \xC3\xA9.raw")).size(), 288u * 169u * 3u);

    const CliResult palette = runCli({"palette-create", path("palette \xC3\xA9.raw"),
                                        "--palette-file", path("Palette \xC3\xA9.555")});
    ASSERT_EQ(palette.exit, 0u) << describe(palette);

    const std::string rebuilt = path("reconstruit \xC3\xA9.img");
    const CliResult composed =
        runCli({"img-compose", "--image", path("image \xC3\xA9.raw"), "--name1",
                 path("nom \xC3\xA9.raw"), "--name2", path("nom \xC3\xA9 miroir.raw"), "--output",
                 rebuilt, "--palette-file", path("Palette \xC3\xA9.555")});
    ASSERT_EQ(composed.exit, 0u) << describe(composed);
    EXPECT_EQ(composed.out, "Circuit Image succesfully loaded\n") << "no \\r added";
    EXPECT_TRUE(test::bytesEqual(original, test::readBytes(rebuilt)));

    const CliResult info = runCli({"img-info", source, rebuilt});
    EXPECT_EQ(info.exit, 0u) << describe(info);
    EXPECT_EQ(info.out, "file: " + source + "\nresult: 0\nwidth: 288\nheight: 169\n" +
                            "file: " + rebuilt + "\nresult: 0\nwidth: 288\nheight: 169\n");
}

// Several IMG files into a folder: the folder and the parts' names keep their accents.
TEST(WindowsCli, ExtractsIntoAnAccentedFolder) {
    test::TempFolder temp;
    const std::string source = temp.path("r\xC3\xA9sum\xC3\xA9.img"); // "résumé.img"
    test::writeBytes(source, test::makeImgBytes(167, 5));
    const std::string folder = temp.path("sortie \xC3\xA9"); // "sortie é"
    const CliResult result = runCli({"img-extract", "--raw", "--output-dir", folder, source});
    ASSERT_EQ(result.exit, 0u) << describe(result);
    for (const char* part : {"_image", "_palette", "_name1", "_name2"}) {
        const std::string path = folder + "/r\xC3\xA9sum\xC3\xA9" + part + ".raw";
        EXPECT_TRUE(test::exists(path)) << path;
    }
    EXPECT_EQ(test::readBytes(folder + "/r\xC3\xA9sum\xC3\xA9_image.raw").size(),
              288u * 167u * 3u);
}

// Without the Qt module (no Qt for Windows in this build) a PNG fails with one message that says
// what is missing; raw files work all the same. Failures keep the exit codes of every system.
TEST(WindowsCli, PngWithoutTheQtModuleAndExitCodes) {
    test::TempFolder folder;
    const std::string source = folder.path("track.img");
    test::writeBytes(source, test::makeImgBytes(167, 3));

    const CliResult png = runCli({"img-extract", source, "--image", folder.path("image.png")});
    EXPECT_EQ(png.exit, 1u) << describe(png);
    EXPECT_NE(png.err.find("PNG files and pictures need '"), std::string::npos) << png.err;
    EXPECT_NE(png.err.find("libquarnel-cli-qt.dll', which could not be loaded (the Qt module, "
                           "or a Qt DLL that it needs, is not there)"),
              std::string::npos)
        << png.err;
    EXPECT_FALSE(test::exists(folder.path("image.png")));

    const CliResult raw = runCli({"img-extract", source, "--image", folder.path("image.raw")});
    EXPECT_EQ(raw.exit, 0u) << describe(raw);
    EXPECT_TRUE(test::exists(folder.path("image.raw")));

    const CliResult missing = runCli({"img-info", folder.path("missing.img")});
    EXPECT_EQ(missing.exit, 1u) << describe(missing);
    const CliResult usage = runCli({"img-info", "--no-such-option"});
    EXPECT_EQ(usage.exit, 2u) << describe(usage);
}

// Text fields reach the program in UTF-8 and leave it so: an accented track name through
// Circuits.bin and back.
TEST(WindowsCli, AccentedFieldsRoundTripThroughCircuitsBin) {
    test::TempFolder folder;
    const std::string file = folder.path("Circuits.bin");
    const CliResult written =
        runCli({"circuits-write", file, "--file-name", "alder", "--menu-name",
                 "Cr\xC3\xAAte \xC3\xA9t\xC3\xA9", "--id1", "1", "--id2", "0", "--length", "2500",
                 "--laps", "3", "--level", "2"});
    ASSERT_EQ(written.exit, 0u) << describe(written);
    const CliResult read = runCli({"circuits-read", file});
    EXPECT_EQ(read.exit, 0u) << describe(read);
    EXPECT_NE(read.out.find("\nmenu_name=Cr\xC3\xAAte \xC3\xA9t\xC3\xA9\n"), std::string::npos)
        << read.out;
}

} // namespace
