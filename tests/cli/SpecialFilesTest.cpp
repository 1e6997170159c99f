// quarnel-cli with devices and named pipes where files are expected: a destination that is not a
// regular file is written in place (so /dev/stdout and /dev/null work) and never replaced, and
// nothing ever waits for a pipe's other end. Each run goes through timeout(1), so that a wait
// fails the test instead of hanging it.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "tracklist/TrackList.h"

namespace {

using test::Bytes;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// quarnel-cli, ended after 20 seconds (exit 124) if it waits for ever.
test::CliResult runCliWithinTime(const std::vector<std::string>& arguments) {
    std::vector<std::string> timed{"20", test::cliPath()};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    return test::runProgram("/usr/bin/timeout", timed);
}

std::vector<std::string> circuitsWrite(const std::string& destination) {
    return {"circuits-write", destination, "--file-name", "alder", "--menu-name", "Ridge",
            "--id1",          "1",         "--id2",       "0",     "--length",    "2500",
            "--laps",         "3",         "--level",     "2"};
}

bool isFifo(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(CliSpecialFiles, StandardOutputAndNullDeviceAreWrittenInPlace) {
    // Standard output is the test's pipe: the track list arrives there, byte for byte.
    test::CliResult toStdout = runCliWithinTime(circuitsWrite("/dev/stdout"));
    ASSERT_EQ(0, toStdout.exit) << describe(toStdout);
    tracklist::TrackRecord record;
    record.fileName = "alder";
    record.menuName = "Ridge";
    record.tga1 = "sm_alder.tga";
    record.tga2 = "sk_alder.tga";
    record.tga3 = "sk_alder_2.tga";
    record.length = 2500;
    record.laps = 3;
    EXPECT_EQ(tracklist::encodeTrackList(record), toStdout.out);

    test::TempFolder folder;
    test::writeBytes(folder.path("track.img"), test::makeImgBytes(167, 8));
    test::CliResult toNull = runCliWithinTime({"img-extract", folder.path("track.img"), "--image",
                                               "/dev/null", "--palette", "/dev/null"});
    EXPECT_EQ(0, toNull.exit) << describe(toNull);
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(CliSpecialFiles, PipeWithoutReaderFailsAtOnceAndStaysAPipe) {
    test::TempFolder folder;
    const std::string pipe = folder.path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    test::CliResult result = runCliWithinTime(circuitsWrite(pipe));
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ(pipe + ": The pipe has no reader.\n", result.err);
    EXPECT_TRUE(isFifo(pipe));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"pipe"});
}

TEST(CliSpecialFiles, PipeOrDeviceAsSourceIsRefusedAtOnce) {
    test::TempFolder folder;
    const std::string pipe = folder.path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const Bytes palette = test::makeDistinctPalette555();
    test::writeBytes(folder.path("Palette.555"), palette);
    for (const std::string& source : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(source);
        const std::vector<std::string> commands[] = {
            {"circuits-read", source},
            {"palette-create", source, "--palette-file", folder.path("Palette.555")},
            {"palette-extract", folder.path("out.raw"), "--palette-file", source},
        };
        for (const auto& arguments : commands) {
            SCOPED_TRACE(arguments[0]);
            test::CliResult result = runCliWithinTime(arguments);
            EXPECT_EQ(1, result.exit) << describe(result);
            EXPECT_TRUE(contains(result.err, source + ": Not a regular file.")) << result.err;
        }
        // The IMG readers take a pipe or a device as no file at all, as they take a folder, and
        // say what it is.
        test::CliResult info = runCliWithinTime({"img-info", source});
        EXPECT_EQ(1, info.exit) << describe(info);
        EXPECT_EQ(source + ": Error : 1\n" + source + ": Not a regular file.\n", info.err);
    }
    EXPECT_TRUE(test::bytesEqual(palette, test::readBytes(folder.path("Palette.555"))));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"Palette.555", "pipe"}));
}

// Every command that writes a file, with that file going through a real pipe
// (`quarnel-cli ... --output /dev/stdout | cat > FILE`): the file arrives byte for byte as a
// command writing it to a regular file makes it, and every message that would have gone to
// standard output goes to standard error instead.
TEST(CliSpecialFiles, AFileThroughAPipeArrivesWhole) {
    test::TempFolder folder;
    Bytes img = test::makeImgBytes(168, 14);
    const Bytes palette = test::makeDistinctPalette555();
    std::copy(palette.begin(), palette.end(), img.begin() + 60); // every colour in Palette.555
    test::writeBytes(folder.path("track.img"), img);
    test::writeBytes(folder.path("Palette.555"), palette);
    ASSERT_EQ(0, test::runCli({"img-extract", folder.path("track.img"), "--image",
                               folder.path("image.raw"), "--palette", folder.path("palette.raw"),
                               "--name1", folder.path("n1.raw"), "--name2", folder.path("n2.raw")})
                     .exit);
    Bytes painted = test::readBytes(folder.path("image.raw"));
    painted[0] = 255, painted[1] = 1, painted[2] = 2; // one colour that is not in the palette
    test::writeBytes(folder.path("painted.raw"), painted);

    const std::string out = "@OUT";
    const std::vector<std::string> compose = {"img-compose",
                                              "--name1",
                                              folder.path("n1.raw"),
                                              "--name2",
                                              folder.path("n2.raw"),
                                              "--palette-file",
                                              folder.path("Palette.555"),
                                              "--output",
                                              out};
    auto with = [](std::vector<std::string> words, std::initializer_list<std::string> more) {
        words.insert(words.end(), more);
        return words;
    };
    const std::vector<std::string> commands[] = {
        circuitsWrite(out),
        with(compose, {"--image", folder.path("image.raw")}),
        with(compose, {"--image", folder.path("painted.raw"), "--remap", "nearest"}),
        {"img-extract", folder.path("track.img"), "--image", out},
        {"img-extract", folder.path("track.img"), "--name2", out},
        {"palette-extract", out, "--palette-file", folder.path("Palette.555")},
        {"palette-create", folder.path("palette.raw"), "--palette-file", out},
        {"preview", folder.path("track.img"), "-o", out},
        {"palette-show", "--palette-file", folder.path("Palette.555"), "--output", out},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1] + " " + command.back());
        auto aimedAt = [&command](const std::string& destination) {
            std::vector<std::string> words = command;
            for (std::string& word : words)
                word = word == "@OUT" ? destination : word;
            return words;
        };
        test::removeFile(folder.path("expected"));
        const test::CliResult direct = runCliWithinTime(aimedAt(folder.path("expected")));
        ASSERT_EQ(0, direct.exit) << describe(direct);

        std::vector<std::string> piped{
            "20",           "/bin/bash",
            "-c",           "set -o pipefail; out=$1; shift; \"$@\" | cat > \"$out\"",
            "bash",         folder.path("piped"),
            test::cliPath()};
        const std::vector<std::string> words = aimedAt("/dev/stdout");
        piped.insert(piped.end(), words.begin(), words.end());
        const test::CliResult throughPipe = test::runProgram("/usr/bin/timeout", piped);
        ASSERT_EQ(0, throughPipe.exit) << describe(throughPipe);
        EXPECT_EQ("", throughPipe.out);
        EXPECT_EQ(direct.out + direct.err, throughPipe.err);
        EXPECT_TRUE(test::bytesEqual(test::readBytes(folder.path("expected")),
                                     test::readBytes(folder.path("piped"))));
    }
}

} // namespace
