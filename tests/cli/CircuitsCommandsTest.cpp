// circuits-write and circuits-read: the round trip, accented names, the refusals that write
// nothing, and the files that are not track lists.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "tracklist/CircuitsBin.h"

namespace {

using test::Bytes;
using test::Run_Cli;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Numbers stay as text because they go straight into the argument list; the round trip parses them
// only to build the record it expects.
struct Track {
    // As typed on the command line, in UTF-8.
    std::string File_Name, Menu_Name, Id1, Id2, Length, Laps, Level;
    // The same names in the file's character set, and what circuits-read prints back.
    std::string File_Name_Bytes, Menu_Name_Bytes;
    // The complete output, compared exactly, so the order of the lines counts too.
    std::string Expected_Read;
};

// The order matters to the malformed command line test: the path is at index 1, the file name's
// value at index 3, and --level with its value comes last.
std::vector<std::string> Write_Arguments(const std::string& path, const Track& track) {
    return {"circuits-write", path,         "--file-name", track.File_Name, "--menu-name",
            track.Menu_Name,  "--id1",      track.Id1,     "--id2",         track.Id2,
            "--length",       track.Length, "--laps",      track.Laps,      "--level",
            track.Level};
}

// The values sit on the edges of what is accepted: laps 1 and 255, id2 0 and 255, length 0 and
// 65535, file names of 2 and 8 characters, menu names of 2 and 9. Reading back capitalises the
// file name (mountain gives Mountain, AB gives Ab), while the picture names keep the typed case
// and take only six characters of it. The literals are split after \xE9 because the following e
// would otherwise be read as another hex digit.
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

// Checks each track twice: the written file against the encoder's bytes and a few fixed offsets,
// then the printed text against a literal. The fixed offsets catch a layout change that the
// encoder and the reader would share.
TEST(CliCircuits, WriteThenReadRoundTrip) {
    for (const Track& track : Tracks) {
        SCOPED_TRACE(track.File_Name);
        test::Temp_Folder folder;
        const std::string path = folder.Path("Circuits.bin");
        test::Cli_Result written = Run_Cli(Write_Arguments(path, track));
        ASSERT_EQ(0, written.Exit) << Describe(written);
        EXPECT_EQ("", written.Out);
        EXPECT_EQ("", written.Err);

        // The bytes are those the writer stores for the record the window would build: the
        // picture names derived from the file name as typed.
        CircuitRecord record;
        record.File_Name = track.File_Name_Bytes;
        record.Menu_Name = track.Menu_Name_Bytes;
        TgaNames names = Derive_Tga_Names(track.File_Name_Bytes);
        record.Tga_1 = names.Tga_1;
        record.Tga_2 = names.Tga_2;
        record.Tga_3 = names.Tga_3;
        record.Id1 = static_cast<std::uint8_t>(std::stoi(track.Id1));
        record.Id2 = static_cast<std::uint8_t>(std::stoi(track.Id2));
        record.Length = static_cast<std::uint16_t>(std::stoi(track.Length));
        record.Laps = static_cast<std::uint8_t>(std::stoi(track.Laps));
        record.Level = static_cast<std::uint8_t>(std::stoi(track.Level));
        Bytes file = test::Read_Bytes(path);
        EXPECT_TRUE(test::Bytes_Equal(test::To_Bytes(Encode_Circuits_Bin(record)), file));
        // Must stop the test on failure, since the checks below index into the file.
        ASSERT_EQ(4484u, file.size());
        // These four bytes are stored plain; the single bytes checked after them are XORed with
        // 0x50.
        EXPECT_EQ((Bytes{1, 0, 0, 0}), Bytes(file.begin(), file.begin() + 4));
        // The cast keeps a byte above 0x7F from being sign-extended where char is signed. For M,
        // 0x4D ^ 0x50 gives 0x1D.
        EXPECT_EQ(static_cast<std::uint8_t>(track.Menu_Name_Bytes[0]) ^ 0x50, file[24]);
        EXPECT_EQ(record.Id1 ^ 0x50, file[129]);
        EXPECT_EQ(record.Level ^ 0x50, file[137]);

        test::Cli_Result read = Run_Cli({"circuits-read", path});
        EXPECT_EQ(0, read.Exit) << Describe(read);
        EXPECT_EQ(track.Expected_Read, read.Out);
        EXPECT_EQ("", read.Err);
    }
}

// Each case changes one value of a command line that is otherwise accepted, so the refusal can
// only come from that value.
TEST(CliCircuits, RefusedValuesWriteNothing) {
    struct Case {
        std::string Option; // the option whose value is replaced, and that the message names
        std::string Value;
    };
    // Many values lie one step outside a limit: laps 0 and 256, level 1 and 5, id1 0 and 4, length
    // 65536. The twenty nines exceed 64 bits and must be refused rather than wrap round, and
    // 000001 is refused although its value is 1.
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
    const Track& valid = Tracks[0];
    for (const Case& c : cases) {
        SCOPED_TRACE("--" + c.Option + " '" + c.Value + "'");
        test::Temp_Folder folder;
        const std::string path = folder.Path("Circuits.bin");
        std::vector<std::string> arguments = Write_Arguments(path, valid);
        // The value is the element after the option, so the option must be found before that
        // position is written to.
        auto at = std::find(arguments.begin(), arguments.end(), "--" + c.Option);
        ASSERT_NE(arguments.end(), at);
        *(at + 1) = c.Value;
        test::Cli_Result result = Run_Cli(arguments);
        EXPECT_EQ(2, result.Exit) << Describe(result);
        EXPECT_EQ("", result.Out);
        EXPECT_TRUE(Contains(result.Err, "--" + c.Option)) << result.Err;
        EXPECT_FALSE(test::Exists(path));
    }
}

// Covers faults in the shape of the command line. Unlike a refused value, each of these is also
// expected to print the usage line.
TEST(CliCircuits, MalformedCommandLinesWriteNothing) {
    test::Temp_Folder folder;
    const std::string path = folder.Path("Circuits.bin");
    std::vector<std::string> base = Write_Arguments(path, Tracks[0]);

    // Drops the last two elements, --level and its value.
    std::vector<std::string> missing_level(base.begin(), base.end() - 2);
    std::vector<std::string> repeated_laps = base;
    // The base already holds --laps 3, so the option now appears twice.
    repeated_laps.insert(repeated_laps.end(), {"--laps", "4"});
    std::vector<std::string> unknown_option = base;
    unknown_option.push_back("--colour");
    std::vector<std::string> invalid_utf8 = base;
    // Index 3 is the file name's value; the byte 0xFF never occurs in valid UTF-8.
    invalid_utf8[3] = "ab\xFF";
    std::vector<std::string> no_destination = base;
    // Removes the path, leaving only options and their values.
    no_destination.erase(no_destination.begin() + 1);

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {missing_level, "--level is required"},
        {repeated_laps, "--laps: At Most 1 required but received 2"},
        {unknown_option, "colour"},
        {invalid_utf8, "--file-name"},
        {no_destination, "OUT is required"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        test::Cli_Result result = Run_Cli(arguments);
        EXPECT_EQ(2, result.Exit) << Describe(result);
        EXPECT_TRUE(Contains(result.Err, message)) << result.Err;
        EXPECT_TRUE(Contains(result.Err, "Usage: quarnel-cli circuits-write")) << result.Err;
        // Looks at the whole folder, so a leftover under another name would fail too. The folder
        // is shared, so it must still be empty after each case.
        EXPECT_TRUE(folder.Entries().empty());
    }
}

TEST(CliCircuits, ReadRefusesWhatIsNotATrackList) {
    test::Temp_Folder folder;
    // A body byte of 0x50 decodes to zero, as 0x50 ^ 0x50 is 0. With the header set to 1, each bad
    // file below differs from this base in one respect: one byte too few, or a first byte of 2.
    Bytes valid(4484, 0x50);
    valid[0] = 1;
    valid[1] = valid[2] = valid[3] = 0;
    Bytes short_file(valid.begin(), valid.end() - 1);
    Bytes wrong_count = valid;
    wrong_count[0] = 2;
    test::Write_Bytes(folder.Path("short.bin"), short_file);
    test::Write_Bytes(folder.Path("count.bin"), wrong_count);
    for (const char* name : {"short.bin", "count.bin"}) {
        SCOPED_TRACE(name);
        test::Cli_Result result = Run_Cli({"circuits-read", folder.Path(name)});
        // A file that cannot be read as a track list exits with 1, whereas a refused command line
        // exits with 2.
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_EQ("", result.Out);
        EXPECT_TRUE(Contains(result.Err, "is not a track list")) << result.Err;
    }

    test::Cli_Result missing = Run_Cli({"circuits-read", folder.Path("missing.bin")});
    EXPECT_EQ(1, missing.Exit) << Describe(missing);
    EXPECT_EQ("", missing.Out);
    EXPECT_EQ("File not found.\n", missing.Err);
}

// An id1 outside 1 to 3 does not make the read fail: the five texts are still printed and the exit
// code stays 0. The output is compared whole, so a line from id1 to level would fail the test.
TEST(CliCircuits, ReadPrintsOnlyTheTextsWhenTheNumbersAreInvalid) {
    test::Temp_Folder folder;
    CircuitRecord record;
    record.File_Name = "Alder";
    record.Menu_Name = "Ridge";
    record.Tga_1 = "sm_Alder.tga";
    record.Tga_2 = "sk_Alder.tga";
    record.Tga_3 = "sk_Alder_2.tga";
    Bytes file = test::To_Bytes(Encode_Circuits_Bin(record));
    // Patched after encoding, at the offset where the round trip finds id1.
    file[129] = 0x54; // ID1 4
    test::Write_Bytes(folder.Path("Circuits.bin"), file);
    test::Cli_Result result = Run_Cli({"circuits-read", folder.Path("Circuits.bin")});
    EXPECT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ("file_name=Alder\nmenu_name=Ridge\ntga_1=sm_Alder.tga\ntga_2=sk_Alder.tga\n"
              "tga_3=sk_Alder_2.tga\n",
              result.Out);
}

// Control bytes are expected as \x and two hex digits, and a backslash is doubled so that a stored
// one cannot be mistaken for the start of an escape.
TEST(CliCircuits, ReadKeepsEveryTextOnItsLine) {
    test::Temp_Folder folder;
    CircuitRecord record;
    record.File_Name = "Ab";
    record.Menu_Name = "A\nlevel=4"; // a stored name must not be able to forge a line
    record.Tga_1 = "x\\y\x7F\x81z";
    Bytes file = test::To_Bytes(Encode_Circuits_Bin(record));
    test::Write_Bytes(folder.Path("Circuits.bin"), file);
    test::Cli_Result result = Run_Cli({"circuits-read", folder.Path("Circuits.bin")});
    EXPECT_EQ(0, result.Exit) << Describe(result);
    // The line breaks at both ends tie the match to a whole line, so the level=4 in the name must
    // remain part of the menu_name line.
    EXPECT_TRUE(Contains(result.Out, "\nmenu_name=A\\x0Alevel=4\n")) << result.Out;
    EXPECT_TRUE(Contains(result.Out, "\ntga_1=x\\\\y\\x7F\\x81z\n")) << result.Out;
}

} // namespace
