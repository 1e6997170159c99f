// quarnel-cli with devices and named pipes where files are expected: a destination that is not a
// regular file is written in place (so /dev/stdout and /dev/null work) and never replaced, and
// nothing ever waits for a pipe's other end. Each run goes through timeout(1), so that a wait
// fails the test instead of hanging it.
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "tracklist/CircuitsBin.h"

namespace {

using test::Bytes;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// quarnel-cli, ended after 20 seconds (exit 124) if it waits for ever.
test::Cli_Result Run_Cli_Within_Time(const std::vector<std::string>& arguments) {
    std::vector<std::string> timed{"20", QUARNEL_CLI_PATH};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    return test::Run_Program("/usr/bin/timeout", timed);
}

std::vector<std::string> Circuits_Write(const std::string& destination) {
    return {"circuits-write", destination, "--file-name", "alder", "--menu-name", "Ridge",
            "--id1",          "1",         "--id2",       "0",     "--length",    "2500",
            "--laps",         "3",         "--level",     "2"};
}

bool Is_Fifo(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(CliSpecialFiles, StandardOutputAndNullDeviceAreWrittenInPlace) {
    // Standard output is the test's pipe: the track list arrives there, byte for byte.
    test::Cli_Result to_stdout = Run_Cli_Within_Time(Circuits_Write("/dev/stdout"));
    ASSERT_EQ(0, to_stdout.Exit) << Describe(to_stdout);
    CircuitRecord record;
    record.File_Name = "alder";
    record.Menu_Name = "Ridge";
    record.Tga_1 = "sm_alder.tga";
    record.Tga_2 = "sk_alder.tga";
    record.Tga_3 = "sk_alder_2.tga";
    record.Length = 2500;
    record.Laps = 3;
    EXPECT_EQ(Encode_Circuits_Bin(record), to_stdout.Out);

    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("track.img"), test::Make_Img_Bytes(167, 8));
    test::Cli_Result to_null = Run_Cli_Within_Time(
        {"img-extract", folder.Path("track.img"), "--image", "/dev/null", "--palette", "/dev/null"});
    EXPECT_EQ(0, to_null.Exit) << Describe(to_null);
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(CliSpecialFiles, PipeWithoutReaderFailsAtOnceAndStaysAPipe) {
    test::Temp_Folder folder;
    const std::string pipe = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    test::Cli_Result result = Run_Cli_Within_Time(Circuits_Write(pipe));
    EXPECT_EQ(1, result.Exit) << Describe(result);
    EXPECT_EQ("The pipe has no reader.\n", result.Err);
    EXPECT_TRUE(Is_Fifo(pipe));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pipe"});
}

TEST(CliSpecialFiles, PipeOrDeviceAsSourceIsRefusedAtOnce) {
    test::Temp_Folder folder;
    const std::string pipe = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const Bytes palette = test::Make_Distinct_Palette_555();
    test::Write_Bytes(folder.Path("Palette.555"), palette);
    for (const std::string& source : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(source);
        const std::vector<std::string> commands[] = {
            {"circuits-read", source},
            {"palette-create", source, "--palette-file", folder.Path("Palette.555")},
            {"palette-extract", folder.Path("out.raw"), "--palette-file", source},
        };
        for (const auto& arguments : commands) {
            SCOPED_TRACE(arguments[0]);
            test::Cli_Result result = Run_Cli_Within_Time(arguments);
            EXPECT_EQ(1, result.Exit) << Describe(result);
            EXPECT_TRUE(Contains(result.Err, "Not a regular file.")) << result.Err;
        }
        // The IMG readers take a pipe or a device as no file at all, as they take a folder.
        test::Cli_Result info = Run_Cli_Within_Time({"img-info", source});
        EXPECT_EQ(1, info.Exit) << Describe(info);
        EXPECT_EQ("Error : 1\n", info.Err);
    }
    EXPECT_TRUE(test::Bytes_Equal(palette, test::Read_Bytes(folder.Path("Palette.555"))));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Palette.555", "pipe"}));
}

} // namespace
