// The "Circuits.bin" track list: name rules, the written bytes, and reading back.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"
#include "tracklist/CircuitsBin.h"

namespace {

using test::Bytes;

// The file has this fixed length whatever the texts hold. Bytes 0 to 3 are 01 00 00 00 in clear.
// The file name starts at 4, the menu name at 24, the picture names at 88, 101 and 114, and the
// number fields fill 128 to 137. The rest is zero, which is stored as 0x50.
constexpr std::size_t Size = 4484;

// Copies by range, so zero bytes inside an encoded image are kept instead of ending the text.
Bytes To_Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A file image built by hand from the layout: plain record bytes, XOR applied from offset 4.
class Image {
public:
    // Starts as an all-zero record with the start bytes 01 00 00 00, so a test sets just the
    // fields it cares about and the zeros after each text are already there.
    Image() : plain(Size, 0) { plain[0] = 1; }
    // Writes the characters without a closing zero; that zero comes from the initial fill, unless
    // an earlier call has put something there. Calls take effect in order, so a later one
    // overwrites an earlier one. at() throws if a text would run past the image.
    Image& Text(std::size_t offset, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            plain.at(offset + i) = static_cast<std::uint8_t>(text[i]);
        return *this;
    }
    Image& Byte(std::size_t offset, std::uint8_t value) {
        plain.at(offset) = value;
        return *this;
    }
    // Also sets the marker 3 at 128, so a test that wants another marker must call Byte(128, ...)
    // afterwards. The length is stored low byte first: 2500 is 0x09C4, giving 0xC4 at 132 and 0x09
    // at 133. Bytes 131, 134 and 135 are not touched.
    Image& Numbers(std::uint8_t id1, std::uint8_t id2, std::uint16_t length, std::uint8_t laps,
                   std::uint8_t level) {
        return Byte(128, 3)
            .Byte(129, id1)
            .Byte(130, id2)
            .Byte(132, static_cast<std::uint8_t>(length & 0xFF))
            .Byte(133, static_cast<std::uint8_t>(length >> 8))
            .Byte(136, laps)
            .Byte(137, level);
    }
    // Encodes a copy, so the image itself stays plain and can still be changed.
    Bytes Stored() const {
        Bytes stored = plain;
        // The first four bytes stay in clear. From offset 4 on a zero becomes 0x50, and the low
        // length byte 0xC4 of 2500 becomes 0x94.
        for (std::size_t i = 4; i < stored.size(); ++i)
            stored[i] ^= 0x50;
        return stored;
    }

private:
    // The record before the XOR; Stored() is the place where it is encoded.
    Bytes plain;
};

// The file name is in lower case on purpose: the expected images hold "Alder", so each test that
// uses this record also checks that the encoder normalizes the name. The picture names are not
// set, and the expected images have zeros there.
CircuitRecord Alder_Record() {
    CircuitRecord record;
    record.File_Name = "alder";
    record.Menu_Name = "Ridge";
    record.Id1 = 1;
    record.Id2 = 0;
    record.Length = 2500;
    record.Laps = 3;
    record.Level = 2;
    return record;
}

// ---------------------------------------------------------------------------------------------
// Name rules

TEST(CircuitsBinNames, NormalizeFileName) {
    // "\xE9" and "COLE" are separate literals because a hex escape takes in every hex digit that
    // follows; written together, the C would become part of the escape. "x\xC9Y" needs no split,
    // as Y is not a hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"mYTRACK", "Mytrack"},
        {"ab", "Ab"},
        {"a", "A"},
        {"", ""},
        {"mountain", "Mountain"},
        {"ABCDEFGHIJ", "Abcdefgh"}, // at most 8 characters
        {"\xE9"
         "COLE",
         "\xE9"
         "cole"},             // accented first letter unchanged
        {"x\xC9Y", "X\xC9y"}, // only A to Z change case
        {"1TRACK", "1track"},
        {"Z9Z9", "Z9z9"},
        {"@[`{", "@[`{"}, // neighbours of the letter ranges
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("text '" + text + "'");
        EXPECT_EQ(Normalize_File_Name(text), expected);
    }
}

// Unlike the file name, the stem keeps its case: "mountain" gives "mounta", not "Mounta". With six
// characters the first two names have 3 + 6 + 4 = 13 characters and just fill their 13 bytes in
// the file, while the third has 3 + 6 + 6 = 15 for 14 bytes.
TEST(CircuitsBinNames, DeriveTgaNamesFromFirstSixCharactersAsTyped) {
    struct Case {
        std::string Text, Tga_1, Tga_2, Tga_3;
    };
    const Case cases[] = {
        {"Mountain", "sm_Mounta.tga", "sk_Mounta.tga", "sk_Mounta_2.tga"},
        {"ab", "sm_ab.tga", "sk_ab.tga", "sk_ab_2.tga"},
        {"", "sm_.tga", "sk_.tga", "sk__2.tga"},
        {"mountain", "sm_mounta.tga", "sk_mounta.tga", "sk_mounta_2.tga"},
        {"ABCDEF", "sm_ABCDEF.tga", "sk_ABCDEF.tga", "sk_ABCDEF_2.tga"},
        {"\xE9t\xE9", "sm_\xE9t\xE9.tga", "sk_\xE9t\xE9.tga", "sk_\xE9t\xE9_2.tga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text '" + c.Text + "'");
        TgaNames names = Derive_Tga_Names(c.Text);
        EXPECT_EQ(names.Tga_1, c.Tga_1);
        EXPECT_EQ(names.Tga_2, c.Tga_2);
        EXPECT_EQ(names.Tga_3, c.Tga_3);
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(CircuitsBinWrite, AlderExampleGivesExactBytes) {
    test::Temp_Folder folder;
    Write_Circuits_Bin(folder.Path("Circuits.bin"), Alder_Record());
    Bytes stored = test::Read_Bytes(folder.Path("Circuits.bin"));

    ASSERT_EQ(stored.size(), Size);
    // The four start bytes are in clear, then comes "Alder" with the XOR. The last 0x50 is the
    // zero that ends the name.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 10),
              (Bytes{0x01, 0x00, 0x00, 0x00, 'A' ^ 0x50, 'l' ^ 0x50, 'd' ^ 0x50, 'e' ^ 0x50,
                     'r' ^ 0x50, 0x50}));
    EXPECT_EQ(Bytes(stored.begin() + 24, stored.begin() + 30),
              (Bytes{'R' ^ 0x50, 'i' ^ 0x50, 'd' ^ 0x50, 'g' ^ 0x50, 'e' ^ 0x50, 0x50}));
    // The marker 3 gives 3 ^ 0x50 = 0x53 and the first id 1 gives 0x51. The length 2500 = 0x09C4
    // gives 0x94 and then 0x59, the laps 0x53 and the level 0x52.
    EXPECT_EQ(stored[128], 0x53);
    EXPECT_EQ(stored[129], 0x51);
    EXPECT_EQ(stored[132], 0x94);
    EXPECT_EQ(stored[133], 0x59);
    EXPECT_EQ(stored[136], 0x53);
    EXPECT_EQ(stored[137], 0x52);
    // An assertion rather than an expectation, so a wrong tail stops at its first bad offset
    // instead of reporting up to 4346 of them.
    for (std::size_t i = 138; i < Size; ++i)
        ASSERT_EQ(stored[i], 0x50) << "offset " << i;

    // The comparison of the whole file also covers the bytes not looked at above, such as the
    // unset picture names and the gaps at 131, 134 and 135.
    Bytes expected = Image().Text(4, "Alder").Text(24, "Ridge").Numbers(1, 0, 2500, 3, 2).Stored();
    EXPECT_TRUE(test::Bytes_Equal(expected, stored));
    // The writer may leave nothing else in the folder, such as a temporary file or a backup.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Circuits.bin"}));
}

// Compares the encoder's result in memory with an image built independently by Image, so a failure
// here points to the layout and not to file access.
TEST(CircuitsBinWrite, EncodeMatchesLayoutForEachField) {
    struct Case {
        const char* Name;
        CircuitRecord Record;
        Bytes Expected;
    };
    // Each case starts from a new Alder record and applies its own change to it, so no case sees
    // the change of another.
    auto with = [](auto change) {
        CircuitRecord record = Alder_Record();
        change(record);
        return record;
    };
    const Case cases[] = {
        {"empty file name leaves 4 to 23 zero", with([](CircuitRecord& r) { r.File_Name = ""; }),
         Image().Text(24, "Ridge").Numbers(1, 0, 2500, 3, 2).Stored()},
        {"file name cut to 8 characters",
         with([](CircuitRecord& r) { r.File_Name = "mountainview"; }),
         Image().Text(4, "Mountain").Text(24, "Ridge").Numbers(1, 0, 2500, 3, 2).Stored()},
        {"picture names at 88, 101 and 114", with([](CircuitRecord& r) {
             // The first two names have 12 characters, so a zero follows them at 100 and 113. The
             // third has 14 and fills 114 to 127, with no zero between it and the marker. Lower
             // case stays as given, since picture names are not normalized.
             r.Tga_1 = "sm_alder.tga";
             r.Tga_2 = "sk_alder.tga";
             r.Tga_3 = "sk_alder_2.tga";
         }),
         Image()
             .Text(4, "Alder")
             .Text(24, "Ridge")
             .Text(88, "sm_alder.tga")
             .Text(101, "sk_alder.tga")
             .Text(114, "sk_alder_2.tga")
             .Numbers(1, 0, 2500, 3, 2)
             .Stored()},
        {"15-character third picture name loses its 15th character to the marker",
         with([](CircuitRecord& r) {
             // The 13-character names fill 88 to 100 and 101 to 113 to the last byte. The third
             // would reach from 114 to 128, where the marker replaces its final a.
             r.Tga_1 = "sm_Mounta.tga";
             r.Tga_2 = "sk_Mounta.tga";
             r.Tga_3 = "sk_Mounta_2.tga";
         }),
         Image()
             .Text(4, "Alder")
             .Text(24, "Ridge")
             .Text(88, "sm_Mounta.tga")
             .Text(101, "sk_Mounta.tga")
             .Text(114, "sk_Mounta_2.tg")
             .Numbers(1, 0, 2500, 3, 2)
             .Stored()},
        {"a long menu name is overwritten by the first picture name", with([](CircuitRecord& r) {
             // 70 characters from 24 on reach offset 93. The picture name is written later and
             // puts "t1" at 88 and 89 and its zero at 90, so the M at 91, 92 and 93 survive.
             // Writing the texts in another order would give other bytes.
             r.Menu_Name = std::string(70, 'M');
             r.Tga_1 = "t1";
         }),
         Image()
             .Text(4, "Alder")
             .Text(24, std::string(64, 'M'))
             .Text(88, "t1")
             .Text(91, "MMM") // the menu name's end beyond the picture name's zero byte
             .Numbers(1, 0, 2500, 3, 2)
             .Stored()},
        {"a long third picture name never shows through the number fields",
         with([](CircuitRecord& r) { r.Tga_3 = std::string(24, 'x'); }),
         Image()
             .Text(4, "Alder")
             .Text(24, "Ridge")
             .Text(114, std::string(14, 'x'))
             .Numbers(1, 0, 2500, 3, 2)
             .Stored()},
        {"numbers at their extremes", with([](CircuitRecord& r) {
             // 65535 fills both length bytes with 0xFF, and the ids and the level sit at the top
             // of what the reader is shown to accept or pass on.
             r.Id1 = 3;
             r.Id2 = 255;
             r.Length = 65535;
             r.Laps = 255;
             r.Level = 4;
         }),
         Image().Text(4, "Alder").Text(24, "Ridge").Numbers(3, 255, 65535, 255, 4).Stored()},
        {"numbers written as handed over, unchecked", with([](CircuitRecord& r) {
             // The encoder does not check ranges: a first id of 0, which the reader refuses, is
             // still written. The length 0x0100 has different halves, 0x00 at 132 and 0x01 at 133,
             // so swapped bytes would show.
             r.Id1 = 0;
             r.Laps = 0;
             r.Level = 9;
             r.Length = 0x0100;
         }),
         Image().Text(4, "Alder").Text(24, "Ridge").Numbers(0, 0, 256, 0, 9).Stored()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(test::Bytes_Equal(c.Expected, To_Bytes(Encode_Circuits_Bin(c.Record))));
    }
}

TEST(CircuitsBinWrite, OverlongTextsStayInsideTheFile) {
    CircuitRecord record = Alder_Record();
    // From offset 114 this text would reach far beyond the 4484 bytes, and on its way it covers
    // the number fields as well.
    record.Tga_3 = std::string(5000, 'x');
    std::string image = Encode_Circuits_Bin(record);
    ASSERT_EQ(image.size(), Size);
    // The fixed fields are written after the texts.
    EXPECT_EQ(static_cast<std::uint8_t>(image[128]), 0x53);
    EXPECT_EQ(static_cast<std::uint8_t>(image[137]), 0x52);
    // The text is cut by the end of the file and not by its own 14 bytes, so its characters, 0x78
    // ^ 0x50 = 0x28, still fill the last byte.
    EXPECT_EQ(image[Size - 1], 'x' ^ 0x50);
}

TEST(CircuitsBinWrite, ReplacesAnExistingLongerFile) {
    test::Temp_Folder folder;
    // If the writer did not shorten the old file, 9000 - 4484 = 4516 bytes of 0x33 would be left
    // after the new ones.
    test::Write_Bytes(folder.Path("Circuits.bin"), Bytes(9000, 0x33));
    Write_Circuits_Bin(folder.Path("Circuits.bin"), Alder_Record());
    EXPECT_TRUE(test::Bytes_Equal(To_Bytes(Encode_Circuits_Bin(Alder_Record())),
                                  test::Read_Bytes(folder.Path("Circuits.bin"))));
}

// ---------------------------------------------------------------------------------------------
// Reading

class CircuitsBinRead : public ::testing::Test {
protected:
    // Goes through a real file, so the reader's size check sees the stored length. An empty result
    // means that the content was refused; a missing file is reported by an exception instead.
    std::optional<CircuitReadOutcome> Read(const Bytes& stored) {
        test::Write_Bytes(folder.Path("Circuits.bin"), stored);
        return Read_Circuits_Bin(folder.Path("Circuits.bin"));
    }
    // The test framework builds a new fixture for each test, so tests do not see each other's
    // files.
    test::Temp_Folder folder;
};

TEST_F(CircuitsBinRead, RoundTripKeepsEveryFieldAndAnyByte) {
    CircuitRecord record;
    // Normalizing leaves this name as it is, because the accented letter is outside A to Z and the
    // t is already in lower case. It can therefore come back unchanged.
    record.File_Name = "\xE9t\xE9";
    record.Menu_Name = "Caf\xE9 \xFF\x80\x01";
    TgaNames names = Derive_Tga_Names(record.File_Name);
    record.Tga_1 = names.Tga_1;
    record.Tga_2 = names.Tga_2;
    record.Tga_3 = names.Tga_3;
    record.Id1 = 2;
    // A value above 0x7F would show a sign extension, and the two different halves of the length,
    // 0xA5 and 0x0F, would show swapped bytes.
    record.Id2 = 0xE9;
    record.Length = 0xA50F;
    record.Laps = 200;
    record.Level = 3;
    Write_Circuits_Bin(folder.Path("Circuits.bin"), record);

    auto outcome = Read_Circuits_Bin(folder.Path("Circuits.bin"));
    // Must stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->File_Name, "\xE9t\xE9");
    EXPECT_EQ(outcome->Menu_Name, record.Menu_Name);
    EXPECT_EQ(outcome->Tga_1, "sm_\xE9t\xE9.tga");
    EXPECT_EQ(outcome->Tga_2, "sk_\xE9t\xE9.tga");
    EXPECT_EQ(outcome->Tga_3, "sk_\xE9t\xE9_2.tga");
    ASSERT_TRUE(outcome->Number_Fields.has_value());
    EXPECT_EQ(outcome->Number_Fields->Id1, 2);
    EXPECT_EQ(outcome->Number_Fields->Id2, 0xE9);
    EXPECT_EQ(outcome->Number_Fields->Length, 0xA50F);
    EXPECT_EQ(outcome->Number_Fields->Laps, 200);
    EXPECT_EQ(outcome->Number_Fields->Level, 3);
}

TEST_F(CircuitsBinRead, FifteenCharacterThirdPictureNameComesBackAsFourteen) {
    CircuitRecord record = Alder_Record();
    record.File_Name = "Mountain";
    TgaNames names = Derive_Tga_Names("Mountain");
    record.Tga_1 = names.Tga_1;
    record.Tga_2 = names.Tga_2;
    record.Tga_3 = names.Tga_3;
    Write_Circuits_Bin(folder.Path("Circuits.bin"), record);

    auto outcome = Read_Circuits_Bin(folder.Path("Circuits.bin"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->File_Name, "Mountain");
    EXPECT_EQ(outcome->Tga_1, "sm_Mounta.tga");
    EXPECT_EQ(outcome->Tga_2, "sk_Mounta.tga");
    // The marker took the place of the 15th character at 128, and the reader stops before that
    // offset, so the final a is lost for good.
    EXPECT_EQ(outcome->Tga_3, "sk_Mounta_2.tg");
    ASSERT_TRUE(outcome->Number_Fields.has_value());
    // The numbers are still found because the marker is written over the name and not the name
    // over the marker.
    EXPECT_EQ(outcome->Number_Fields->Length, 2500);
}

TEST_F(CircuitsBinRead, TextsStopAtTheirLimits) {
    // No zero bytes anywhere in the text area: each text runs to its stop offset.
    Image image;
    // Every text fills its area to the last byte: 4 to 23, 24 to 87, 88 to 100, 101 to 113 and 114
    // to 127.
    image.Text(4, std::string(20, 'f'))
        .Text(24, std::string(64, 'm'))
        .Text(88, std::string(13, 'a'))
        .Text(101, std::string(13, 'b'))
        .Text(114, std::string(14, 'c'))
        .Numbers(1, 7, 1234, 5, 4);
    auto outcome = Read(image.Stored());
    ASSERT_TRUE(outcome.has_value());
    // The two names have limits of their own, 8 and 10 characters, well below the 20 and 64 bytes
    // they have in the file. The picture names end where the next field begins.
    EXPECT_EQ(outcome->File_Name, std::string(8, 'f'));
    EXPECT_EQ(outcome->Menu_Name, std::string(10, 'm'));
    EXPECT_EQ(outcome->Tga_1, std::string(13, 'a'));
    EXPECT_EQ(outcome->Tga_2, std::string(13, 'b'));
    EXPECT_EQ(outcome->Tga_3, std::string(14, 'c'));
    ASSERT_TRUE(outcome->Number_Fields.has_value());
    EXPECT_EQ(outcome->Number_Fields->Id2, 7);
    EXPECT_EQ(outcome->Number_Fields->Length, 1234);
    EXPECT_EQ(outcome->Number_Fields->Laps, 5);
    EXPECT_EQ(outcome->Number_Fields->Level, 4);
}

TEST_F(CircuitsBinRead, BadStartOrShortFileIsRejected) {
    Bytes good = Image().Text(4, "Alder").Numbers(1, 0, 2500, 3, 2).Stored();
    struct Case {
        const char* Name;
        Bytes Stored;
    };
    // Changes one byte in a copy of the good file, so that byte alone is the reason for the
    // refusal.
    auto changed = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    // One byte less than 4484 is already too short, and "4 bytes" has the right start but nothing
    // after it. 0x51 is 1 ^ 0x50, the first byte of a file encoded from offset 0 instead of 4.
    const Case cases[] = {
        {"4,483 bytes", Bytes(good.begin(), good.end() - 1)},
        {"empty", Bytes{}},
        {"4 bytes", Bytes{1, 0, 0, 0}},
        {"first byte 02", changed(0, 2)},
        {"first byte 00", changed(0, 0)},
        {"second byte 01", changed(1, 1)},
        {"fourth byte 01", changed(3, 1)},
        {"start stored with the XOR", changed(0, 0x51)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(Read(c.Stored).has_value());
    }
}

TEST_F(CircuitsBinRead, LongerFileIsReadFromItsFirstBytes) {
    Bytes stored = Image().Text(4, "Alder").Text(24, "Ridge").Numbers(1, 0, 2500, 3, 2).Stored();
    // The length is a minimum and not an exact match: the extra bytes are ignored.
    stored.resize(Size + 1000, 0x02);
    auto outcome = Read(stored);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->File_Name, "Alder");
    EXPECT_EQ(outcome->Menu_Name, "Ridge");
    ASSERT_TRUE(outcome->Number_Fields.has_value());
    EXPECT_EQ(outcome->Number_Fields->Length, 2500);
}

TEST_F(CircuitsBinRead, NumberFieldsNeedMarkerAndFirstId) {
    struct Case {
        std::uint8_t Marker, Id1;
        bool Numbers;
    };
    // The first id has to be 1, 2 or 3, tested just below and above that range. The last two cases
    // have a valid id, so the marker alone makes them fail.
    const Case cases[] = {
        {3, 1, true},  {3, 2, true},    {3, 3, true},  {3, 0, false},
        {3, 4, false}, {3, 255, false}, {2, 1, false}, {0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "byte 128 = " << int(c.Marker) << ", byte 129 = " << int(c.Id1));
        Image image;
        // Byte(128, ...) has to come after Numbers, which would otherwise put the marker back to
        // 3.
        image.Text(4, "Alder")
            .Text(24, "Ridge")
            .Text(88, "one")
            .Text(101, "two")
            .Text(114, "three")
            .Numbers(c.Id1, 9, 300, 4, 3)
            .Byte(128, c.Marker);
        auto outcome = Read(image.Stored());
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->File_Name, "Alder");
        EXPECT_EQ(outcome->Menu_Name, "Ridge");
        EXPECT_EQ(outcome->Tga_1, "one");
        EXPECT_EQ(outcome->Tga_2, "two");
        EXPECT_EQ(outcome->Tga_3, "three");
        // The texts are returned even when the numbers are not. The values are looked at just when
        // they are expected, because the optional is empty otherwise.
        ASSERT_EQ(outcome->Number_Fields.has_value(), c.Numbers);
        if (c.Numbers) {
            EXPECT_EQ(outcome->Number_Fields->Id1, c.Id1);
            EXPECT_EQ(outcome->Number_Fields->Id2, 9);
            EXPECT_EQ(outcome->Number_Fields->Length, 300);
            EXPECT_EQ(outcome->Number_Fields->Laps, 4);
            EXPECT_EQ(outcome->Number_Fields->Level, 3);
        }
    }
}

TEST_F(CircuitsBinRead, MissingFileRaisesFileNotFound) {
    try {
        Read_Circuits_Bin(folder.Path("missing.bin"));
        // Reached only if the read returns normally. An exception of another type is not caught
        // here and fails the test in the framework.
        ADD_FAILURE() << "no error for a missing file";
    } catch (const platform::IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // A failed read must not create the file it was looking for.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(CircuitsBinRead, ReadingLeavesTheFileUnchanged) {
    Bytes stored = Image().Text(4, "Alder").Numbers(1, 0, 2500, 3, 2).Stored();
    test::Write_Bytes(folder.Path("Circuits.bin"), stored);
    // Write protection goes on before the read, so reading has to work without write access.
    test::Make_Read_Only(folder.Path("Circuits.bin"));
    EXPECT_TRUE(Read_Circuits_Bin(folder.Path("Circuits.bin")).has_value());
    EXPECT_TRUE(test::Bytes_Equal(stored, test::Read_Bytes(folder.Path("Circuits.bin"))));
}

} // namespace
