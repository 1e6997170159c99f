// circuits-write and circuits-read: the round trip, accented names, the refusals that write
// nothing, and the files that are not track lists.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "tracklist/TrackList.h"

namespace {

using test::Bytes;
using test::runCli;

// Checks circuits-write and circuits-read against each other and against the track list encoder
// that is called directly. A table of valid tracks drives the round trip, and its first row is
// also the starting point for the refused command lines, each of which changes that row in one
// respect. The refusal tests look at the exit code, the message and whether a file appeared. The
// reading tests build files byte by byte or through the encoder, and then damage them or fill them
// with awkward text.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Track {
    // As typed on the command line, in UTF-8.
    std::string fileName, menuName, id1, id2, length, laps, level;
    // The same names in the file's character set, and what circuits-read prints back.
    std::string fileNameBytes, menuNameBytes;
    std::string expectedRead;
};

// Other tests rely on this order: the path is at index 1, the file name's value at index 3, the
// level and its value come last, and each value directly follows its option.
std::vector<std::string> writeArguments(const std::string& path, const Track& track) {
    return {"circuits-write", path,           "--file-name", track.fileName,
            "--menu-name",    track.menuName, "--id1",       track.id1,
            "--id2",          track.id2,      "--length",    track.length,
            "--laps",         track.laps,     "--level",     track.level};
}

// The literals are split after \xE9 because a following e or 2 would be read as more hex digits.
// The rows also reach the limits, such as laps 1 and 255 or length 0 and 65535. "mountain" gives
// picture names from its first six letters, and tga_3 ends in ".tg" at 14 characters. "AB" is
// printed as "Ab", but its picture names keep the capitals.
const Track Tracks[] = {
    {"mountain", "Mont\u00e9e", "2", "17", "2500", "3", "4", "mountain",
     "Mont\xE9"
     "e",
     "file_name=Mountain\nmenu_name=Mont\u00e9e\ntga_1=sm_mounta.tga\ntga_2=sk_mounta.tga\n"
     "tga_3=sk_mounta_2.tg\nid1=2\nid2=17\nlength=2500\nlaps=3\nlevel=4\n"},
    {"\u00c9p\u00e9e2", "Ab", "1", "0", "0", "255", "2",
     "\xC9p\xE9"
     "e2",
     "Ab",
     "file_name=\u00c9p\u00e9e2\nmenu_name=Ab\ntga_1=sm_\u00c9p\u00e9e2.tga\n"
     "tga_2=sk_\u00c9p\u00e9e2.tga\ntga_3=sk_\u00c9p\u00e9e2_2.tga\nid1=1\nid2=0\nlength=0\n"
     "laps=255\nlevel=2\n"},
    {"AB", "Le Mans 2", "3", "255", "65535", "1", "3", "AB", "Le Mans 2",
     "file_name=Ab\nmenu_name=Le Mans 2\ntga_1=sm_AB.tga\ntga_2=sk_AB.tga\ntga_3=sk_AB_2.tga\n"
     "id1=3\nid2=255\nlength=65535\nlaps=1\nlevel=3\n"},
};

TEST(CliCircuits, WriteThenReadRoundTrip) {
    for (const Track& track : Tracks) {
        SCOPED_TRACE(track.fileName);
        test::TempFolder folder;
        const std::string path = folder.path("Circuits.bin");
        test::CliResult written = runCli(writeArguments(path, track));
        ASSERT_EQ(0, written.exit) << describe(written);
        EXPECT_EQ("", written.out);
        EXPECT_EQ("", written.err);

        // The bytes are those the writer stores for the record the window would build: the
        // picture names derived from the file name as typed.
        tracklist::TrackRecord record;
        // The record needs the names in the file's character set; the UTF-8 form would store two
        // bytes for each accented letter.
        record.fileName = track.fileNameBytes;
        record.menuName = track.menuNameBytes;
        tracklist::TgaNames names = tracklist::deriveTgaNames(track.fileNameBytes);
        record.tga1 = names.tga1;
        record.tga2 = names.tga2;
        record.tga3 = names.tga3;
        record.id1 = static_cast<std::uint8_t>(std::stoi(track.id1));
        record.id2 = static_cast<std::uint8_t>(std::stoi(track.id2));
        record.length = static_cast<std::uint16_t>(std::stoi(track.length));
        record.laps = static_cast<std::uint8_t>(std::stoi(track.laps));
        record.level = static_cast<std::uint8_t>(std::stoi(track.level));
        Bytes file = test::readBytes(path);
        EXPECT_TRUE(test::bytesEqual(test::toBytes(tracklist::encodeTrackList(record)), file));
        // The size is asserted first because the checks below index up to byte 137.
        ASSERT_EQ(4484u, file.size());
        EXPECT_EQ((Bytes{1, 0, 0, 0}), Bytes(file.begin(), file.begin() + 4));
        // Values are stored XORed with 0x50, while the four bytes at the start are plain. The M of
        // the first row, 0x4D, becomes 0x1D at byte 24, and its level 4 becomes 0x54 at byte 137.
        // The cast keeps a character above 0x7F from turning negative where char is signed.
        EXPECT_EQ(static_cast<std::uint8_t>(track.menuNameBytes[0]) ^ 0x50, file[24]);
        EXPECT_EQ(record.id1 ^ 0x50, file[129]);
        EXPECT_EQ(record.level ^ 0x50, file[137]);

        test::CliResult read = runCli({"circuits-read", path});
        EXPECT_EQ(0, read.exit) << describe(read);
        EXPECT_EQ(track.expectedRead, read.out);
        EXPECT_EQ("", read.err);
    }
}

TEST(CliCircuits, RefusedValuesWriteNothing) {
    struct Case {
        std::string option; // the option whose value is replaced, and that the message names
        std::string value;
    };
    // Many values lie just outside a limit that the table of valid tracks reaches: nine letters
    // where "mountain" has eight, ten where "Le Mans 2" has nine. "000001" is refused although it
    // stands for 1, and the row of twenty nines is too large even for a 64-bit integer.
    const Case cases[] = {
        {"laps", "0"},
        {"laps", "256"},
        {"laps", "-1"},
        {"laps", "3x"},
        {"laps", ""},
        {"level", "1"},
        {"level", "5"},
        {"id1", "0"},
        {"id1", "4"},
        {"id2", "256"},
        {"id2", "99999999999999999999"},
        {"length", "65536"},
        {"length", "000001"},
        {"length", "12a"},
        {"length", "-5"},
        {"file-name", "a"},
        {"file-name", "abcdefghi"},
        {"file-name", "1abc"},
        {"file-name", "ab-c"},
        {"file-name", "ab c"},
        {"file-name", "ab\u20ac"},   // the euro sign is in the set but is no letter
        {"file-name", "\u03a9mega"}, // not in the set at all
        {"menu-name", "M"},
        {"menu-name", "Abcdefghij"},
        {"menu-name", "1Menu"},
        {"menu-name", " Menu"},
        {"menu-name", "Me_nu"},
        {"menu-name", "Me\tnu"},
        {"menu-name", "Caf\u00e9\u2603"},
    };
    // All other values stay valid, so the refusal can only come from the one replaced.
    const Track& valid = Tracks[0];
    for (const Case& c : cases) {
        SCOPED_TRACE("--" + c.option + " '" + c.value + "'");
        test::TempFolder folder;
        const std::string path = folder.path("Circuits.bin");
        std::vector<std::string> arguments = writeArguments(path, valid);
        auto at = std::find(arguments.begin(), arguments.end(), "--" + c.option);
        // Without this stop, an option name missing from the arguments would make the next line
        // write past the end of the vector.
        ASSERT_NE(arguments.end(), at);
        *(at + 1) = c.value;
        test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        EXPECT_EQ("", result.out);
        EXPECT_TRUE(contains(result.err, "--" + c.option)) << result.err;
        EXPECT_FALSE(test::exists(path));
    }
}

TEST(CliCircuits, MalformedCommandLinesWriteNothing) {
    test::TempFolder folder;
    const std::string path = folder.path("Circuits.bin");
    std::vector<std::string> base = writeArguments(path, Tracks[0]);

    // Dropping two words removes --level together with its value; dropping one would leave an
    // option without a value.
    std::vector<std::string> missingLevel(base.begin(), base.end() - 2);
    std::vector<std::string> repeatedLaps = base;
    repeatedLaps.insert(repeatedLaps.end(), {"--laps", "4"});
    std::vector<std::string> unknownOption = base;
    unknownOption.push_back("--colour");
    std::vector<std::string> invalidUtf8 = base;
    // The byte FF never occurs in UTF-8, so this value cannot be converted at all.
    invalidUtf8[3] = "ab\xFF";
    std::vector<std::string> noDestination = base;
    noDestination.erase(noDestination.begin() + 1);

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {missingLevel, "--level is required"},
        {repeatedLaps, "--laps is given more than once: give it once"},
        {unknownOption, "'--colour' is not an option of circuits-write: run 'quarnel-cli help "
                        "circuits-write' for its options"},
        {invalidUtf8, "--file-name"},
        {noDestination, "OUT is required"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        EXPECT_TRUE(contains(result.err, message)) << result.err;
        EXPECT_TRUE(contains(result.err, "Usage: quarnel-cli circuits-write")) << result.err;
        // One folder serves all the cases, since none of them may leave anything in it.
        EXPECT_TRUE(folder.entries().empty());
    }
}

TEST(CliCircuits, ReadRefusesWhatIsNotATrackList) {
    test::TempFolder folder;
    // 0x50 is how a zero is stored, so this is a blank record of the right size behind a plain
    // count of 1. Each bad file departs from it in one way: 4483 bytes instead of 4484, or a count
    // of 2.
    Bytes valid(4484, 0x50);
    valid[0] = 1;
    valid[1] = valid[2] = valid[3] = 0;
    Bytes shortFile(valid.begin(), valid.end() - 1);
    Bytes wrongCount = valid;
    wrongCount[0] = 2;
    test::writeBytes(folder.path("short.bin"), shortFile);
    test::writeBytes(folder.path("count.bin"), wrongCount);
    for (const char* name : {"short.bin", "count.bin"}) {
        SCOPED_TRACE(name);
        test::CliResult result = runCli({"circuits-read", folder.path(name)});
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ("", result.out);
        EXPECT_TRUE(contains(result.err, "is not a track list")) << result.err;
    }

    test::CliResult missing = runCli({"circuits-read", folder.path("missing.bin")});
    EXPECT_EQ(1, missing.exit) << describe(missing);
    EXPECT_EQ("", missing.out);
    EXPECT_EQ(folder.path("missing.bin") + ": File not found.\n", missing.err);
}

TEST(CliCircuits, ReadPrintsOnlyTheTextsWhenTheNumbersAreInvalid) {
    test::TempFolder folder;
    tracklist::TrackRecord record;
    record.fileName = "Alder";
    record.menuName = "Ridge";
    record.tga1 = "sm_Alder.tga";
    record.tga2 = "sk_Alder.tga";
    record.tga3 = "sk_Alder_2.tga";
    Bytes file = test::toBytes(tracklist::encodeTrackList(record));
    // 0x54 is 4 XOR 0x50, one above the highest ID1 that circuits-write accepts. The read still
    // succeeds with exit code 0, but prints the five texts and none of the number lines.
    file[129] = 0x54; // ID1 4
    test::writeBytes(folder.path("Circuits.bin"), file);
    test::CliResult result = runCli({"circuits-read", folder.path("Circuits.bin")});
    EXPECT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ("file_name=Alder\nmenu_name=Ridge\ntga_1=sm_Alder.tga\ntga_2=sk_Alder.tga\n"
              "tga_3=sk_Alder_2.tga\n",
              result.out);
}

TEST(CliCircuits, ReadKeepsEveryTextOnItsLine) {
    test::TempFolder folder;
    tracklist::TrackRecord record;
    record.fileName = "Ab";
    record.menuName = "A\nlevel=4"; // a stored name must not be able to forge a line
    // This holds one backslash and two bytes that are printed as \x7F and \x81. The backslash
    // itself is printed doubled, so stored text that looks like an escape can be told from a real
    // one.
    record.tga1 = "x\\y\x7F\x81z";
    Bytes file = test::toBytes(tracklist::encodeTrackList(record));
    test::writeBytes(folder.path("Circuits.bin"), file);
    test::CliResult result = runCli({"circuits-read", folder.path("Circuits.bin")});
    EXPECT_EQ(0, result.exit) << describe(result);
    // The newline at the front of the expected text requires the entry to start its own line, and
    // the stored newline must come out as the four characters \x0A.
    EXPECT_TRUE(contains(result.out, "\nmenu_name=A\\x0Alevel=4\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "\ntga_1=x\\\\y\\x7F\\x81z\n")) << result.out;
}

} // namespace
