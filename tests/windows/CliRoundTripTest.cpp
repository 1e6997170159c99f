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

struct Cli_Result {
    DWORD Exit = 0xFFFFFFFF;
    std::string Out;
    std::string Err;
};

std::wstring Wide(const std::string& utf8) {
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                          CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

// One argument quoted so that CommandLineToArgvW (and the C runtime) give it back unchanged.
std::wstring Quoted(const std::wstring& argument) {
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

HANDLE Inheritable_File(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(test::Windows_Path(path).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// quarnel-cli.exe, built beside this test's folder.
std::string Cli_Path() { return platform::Program_Folder() + QUARNEL_CLI_RELATIVE_PATH; }

Cli_Result Run_Cli(const std::vector<std::string>& arguments) {
    test::Temp_Folder capture;
    const std::string out_path = capture.Path("stdout");
    const std::string err_path = capture.Path("stderr");
    std::wstring command_line = Quoted(Wide(Cli_Path()));
    for (const std::string& argument : arguments)
        command_line += L" " + Quoted(Wide(argument));

    HANDLE out = Inheritable_File(out_path);
    HANDLE err = Inheritable_File(err_path);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring program = Wide(Cli_Path());
    const BOOL started = ::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(out);
    ::CloseHandle(err);
    Cli_Result result;
    if (!started) {
        ADD_FAILURE() << "cannot start " << Cli_Path() << ": error " << ::GetLastError();
        return result;
    }
    ::WaitForSingleObject(process.hProcess, 120000);
    ::GetExitCodeProcess(process.hProcess, &result.Exit);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    const Bytes out_bytes = test::Read_Bytes(out_path);
    const Bytes err_bytes = test::Read_Bytes(err_path);
    result.Out.assign(out_bytes.begin(), out_bytes.end());
    result.Err.assign(err_bytes.begin(), err_bytes.end());
    return result;
}

std::string Describe(const Cli_Result& result) {
    return "exit " + std::to_string(result.Exit) + "\nout: " + result.Out + "\nerr: " + result.Err;
}

// An IMG whose palette is the distinct Palette.555, so that every colour of its circuit image
// is in the palette that palette-create makes from its own palette.
Bytes Img_With_Distinct_Palette(int height, std::uint32_t seed) {
    Bytes img = test::Make_Img_Bytes(height, seed);
    const Bytes palette = test::Make_Distinct_Palette_555();
    std::copy(palette.begin(), palette.end(), img.begin() + 60);
    return img;
}

// IMG to raw files and back, every name accented (and one in Japanese), the folder too: the
// rebuilt IMG is the original byte for byte, and the paths printed are the UTF-8 given.
TEST(WindowsCli, ImgRoundTripThroughRawFilesWithAccentedNames) {
    test::Temp_Folder temp;
    const std::string folder = temp.Path("Pistes \xC3\xA9t\xC3\xA9"); // "Pistes été"
    ASSERT_TRUE(test::Make_Folder(folder));
    const auto path = [&](const std::string& name) { return folder + "\\" + name; };
    const std::string source = path("Cr\xC3\xAAte \xE6\x97\xA5\xE6\x9C\xAC.img"); // "Crête 日本.img"
    const Bytes original = Img_With_Distinct_Palette(169, 21);
    test::Write_Bytes(source, original);

    const Cli_Result extracted =
        Run_Cli({"img-extract", source, "--image", path("image \xC3\xA9.raw"), "--palette",
                 path("palette \xC3\xA9.raw"), "--name1", path("nom \xC3\xA9.raw"), "--name2",
                 path("nom \xC3\xA9 miroir.raw")});
    ASSERT_EQ(extracted.Exit, 0u) << Describe(extracted);
    EXPECT_EQ(test::Read_Bytes(path("image \xC3\xA9.raw")).size(), 288u * 169u * 3u);

    const Cli_Result palette = Run_Cli({"palette-create", path("palette \xC3\xA9.raw"),
                                        "--palette-file", path("Palette \xC3\xA9.555")});
    ASSERT_EQ(palette.Exit, 0u) << Describe(palette);

    const std::string rebuilt = path("reconstruit \xC3\xA9.img");
    const Cli_Result composed =
        Run_Cli({"img-compose", "--image", path("image \xC3\xA9.raw"), "--name1",
                 path("nom \xC3\xA9.raw"), "--name2", path("nom \xC3\xA9 miroir.raw"), "--output",
                 rebuilt, "--palette-file", path("Palette \xC3\xA9.555")});
    ASSERT_EQ(composed.Exit, 0u) << Describe(composed);
    EXPECT_EQ(composed.Out, "Circuit Image succesfully loaded\n") << "no \\r added";
    EXPECT_TRUE(test::Bytes_Equal(original, test::Read_Bytes(rebuilt)));

    const Cli_Result info = Run_Cli({"img-info", source, rebuilt});
    EXPECT_EQ(info.Exit, 0u) << Describe(info);
    EXPECT_EQ(info.Out, "file: " + source + "\nresult: 0\nwidth: 288\nheight: 169\n" +
                            "file: " + rebuilt + "\nresult: 0\nwidth: 288\nheight: 169\n");
}

// Several IMG files into a folder: the folder and the parts' names keep their accents.
TEST(WindowsCli, ExtractsIntoAnAccentedFolder) {
    test::Temp_Folder temp;
    const std::string source = temp.Path("r\xC3\xA9sum\xC3\xA9.img"); // "résumé.img"
    test::Write_Bytes(source, test::Make_Img_Bytes(167, 5));
    const std::string folder = temp.Path("sortie \xC3\xA9"); // "sortie é"
    const Cli_Result result = Run_Cli({"img-extract", "--raw", "--output-dir", folder, source});
    ASSERT_EQ(result.Exit, 0u) << Describe(result);
    for (const char* part : {"_image", "_palette", "_name1", "_name2"}) {
        const std::string path = folder + "/r\xC3\xA9sum\xC3\xA9" + part + ".raw";
        EXPECT_TRUE(test::Exists(path)) << path;
    }
    EXPECT_EQ(test::Read_Bytes(folder + "/r\xC3\xA9sum\xC3\xA9_image.raw").size(),
              288u * 167u * 3u);
}

// Without the Qt module (no Qt for Windows in this build) a PNG fails with one message that says
// what is missing; raw files work all the same. Failures keep the exit codes of every system.
TEST(WindowsCli, PngWithoutTheQtModuleAndExitCodes) {
    test::Temp_Folder folder;
    const std::string source = folder.Path("track.img");
    test::Write_Bytes(source, test::Make_Img_Bytes(167, 3));

    const Cli_Result png = Run_Cli({"img-extract", source, "--image", folder.Path("image.png")});
    EXPECT_EQ(png.Exit, 1u) << Describe(png);
    EXPECT_NE(png.Err.find("PNG files and pictures need '"), std::string::npos) << png.Err;
    EXPECT_NE(png.Err.find("libquarnel-cli-qt.dll', which could not be loaded (the Qt module, "
                           "or a Qt DLL that it needs, is not there)"),
              std::string::npos)
        << png.Err;
    EXPECT_FALSE(test::Exists(folder.Path("image.png")));

    const Cli_Result raw = Run_Cli({"img-extract", source, "--image", folder.Path("image.raw")});
    EXPECT_EQ(raw.Exit, 0u) << Describe(raw);
    EXPECT_TRUE(test::Exists(folder.Path("image.raw")));

    const Cli_Result missing = Run_Cli({"img-info", folder.Path("missing.img")});
    EXPECT_EQ(missing.Exit, 1u) << Describe(missing);
    const Cli_Result usage = Run_Cli({"img-info", "--no-such-option"});
    EXPECT_EQ(usage.Exit, 2u) << Describe(usage);
}

// Text fields reach the program in UTF-8 and leave it so: an accented track name through
// Circuits.bin and back.
TEST(WindowsCli, AccentedFieldsRoundTripThroughCircuitsBin) {
    test::Temp_Folder folder;
    const std::string file = folder.Path("Circuits.bin");
    const Cli_Result written =
        Run_Cli({"circuits-write", file, "--file-name", "alder", "--menu-name",
                 "Cr\xC3\xAAte \xC3\xA9t\xC3\xA9", "--id1", "1", "--id2", "0", "--length", "2500",
                 "--laps", "3", "--level", "2"});
    ASSERT_EQ(written.Exit, 0u) << Describe(written);
    const Cli_Result read = Run_Cli({"circuits-read", file});
    EXPECT_EQ(read.Exit, 0u) << Describe(read);
    EXPECT_NE(read.Out.find("\nmenu_name=Cr\xC3\xAAte \xC3\xA9t\xC3\xA9\n"), std::string::npos)
        << read.Out;
}

} // namespace
