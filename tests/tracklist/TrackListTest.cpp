// The "Circuits.bin" track list: name rules, the written bytes, and reading back.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"
#include "tracklist/TrackList.h"

namespace {

using test::Bytes;

// Length of the file in bytes, the same for short and overlong texts. The reader takes it as a
// minimum, as the tests with 4483 bytes and with 1000 extra bytes show.
constexpr std::size_t Size = 4484;

// Brings the encoder's std::string into the type the comparisons use. The iterators carry over the
// full size, zero bytes included.
Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A file image built by hand from the layout: plain record bytes, XOR applied from offset 4.
class Image {
public:
    // Every byte not set later stays zero and is stored as 0x50. The 1 at offset 0 completes the
    // start 01 00 00 00, without which the reader refuses the file.
    Image() : m_plain(Size, 0) { m_plain[0] = 1; }
    // Adds no zero after the text. A test can thus fill an area to its last byte and let it run
    // into the next one, as the test of the reader's limits does. Overlapping calls overwrite each
    // other in call order.
    Image& text(std::size_t offset, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            m_plain.at(offset + i) = static_cast<std::uint8_t>(text[i]);
        return *this;
    }
    // Sets one plain byte; pass the value before the XOR. at() throws for an offset outside the
    // image, so a wrong offset in a test cannot write past the buffer.
    Image& byte(std::size_t offset, std::uint8_t value) {
        m_plain.at(offset) = value;
        return *this;
    }
    // Writes the marker 3 together with the numbers, because the reader ignores them without it.
    // The length goes in low byte first, so 300 = 0x012C gives 0x2C at 132 and 0x01 at 133. The
    // bytes at 131, 134 and 135 keep their zeros.
    Image& numbers(std::uint8_t id1, std::uint8_t id2, std::uint16_t length, std::uint8_t laps,
                   std::uint8_t level) {
        return byte(128, 3)
            .byte(129, id1)
            .byte(130, id2)
            .byte(132, static_cast<std::uint8_t>(length & 0xFF))
            .byte(133, static_cast<std::uint8_t>(length >> 8))
            .byte(136, laps)
            .byte(137, level);
    }
    // Returns the bytes as they are in the file and leaves m_plain unencoded, so calling it twice
    // does not undo the XOR.
    Bytes stored() const {
        Bytes stored = m_plain;
        // Starting at 0 would turn the first byte into 0x51, a start that the reader refuses.
        for (std::size_t i = 4; i < stored.size(); ++i)
            stored[i] ^= 0x50;
        return stored;
    }

private:
    // Holds plain values throughout; the setters write to it and stored() encodes a copy.
    Bytes m_plain;
};

// Shared base for the writing tests. fileName is "alder" while the expected bytes say "Alder",
// which makes the encoder's normalizing part of each comparison. Tests that need picture names set
// them themselves.
tracklist::TrackRecord alderRecord() {
    tracklist::TrackRecord record;
    record.fileName = "alder";
    record.menuName = "Ridge";
    record.id1 = 1;
    record.id2 = 0;
    record.length = 2500;
    record.laps = 3;
    record.level = 2;
    return record;
}

// ---------------------------------------------------------------------------------------------
// Name rules

TEST(TrackListNames, NormalizeFileName) {
    // The cases include both sides of the letter ranges: @ and [ enclose A to Z, ` and { enclose a
    // to z, and none of them may change. The split literal keeps the C of "COLE" out of the hex
    // escape before it.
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
        EXPECT_EQ(tracklist::normalizeFileName(text), expected);
    }
}

// The stem is cut to six characters but not normalized, so "ABCDEF" keeps its capitals. An empty
// text is no error and leaves just the fixed parts, as in "sk__2.tga", where the two underscores
// meet.
TEST(TrackListNames, DeriveTgaNamesFromFirstSixCharactersAsTyped) {
    struct Case {
        std::string text, tga1, tga2, tga3;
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
        SCOPED_TRACE("text '" + c.text + "'");
        tracklist::TgaNames names = tracklist::deriveTgaNames(c.text);
        EXPECT_EQ(names.tga1, c.tga1);
        EXPECT_EQ(names.tga2, c.tga2);
        EXPECT_EQ(names.tga3, c.tga3);
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(TrackListWrite, AlderExampleGivesExactBytes) {
    test::TempFolder folder;
    // Goes through the file, so this covers the writer as well as the encoding behind it.
    tracklist::writeTrackList(folder.path("Circuits.bin"), alderRecord());
    Bytes stored = test::readBytes(folder.path("Circuits.bin"));

    // Ends the test on a wrong size, because the iterators and indexes below rely on all 4484
    // bytes being there.
    ASSERT_EQ(stored.size(), Size);
    // Offsets 0 to 3 show no XOR and offsets 4 to 9 do: 'A' is 0x41 and is stored as 0x11. The
    // closing 0x50 is an encoded zero.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 10),
              (Bytes{0x01, 0x00, 0x00, 0x00, 'A' ^ 0x50, 'l' ^ 0x50, 'd' ^ 0x50, 'e' ^ 0x50,
                     'r' ^ 0x50, 0x50}));
    EXPECT_EQ(Bytes(stored.begin() + 24, stored.begin() + 30),
              (Bytes{'R' ^ 0x50, 'i' ^ 0x50, 'd' ^ 0x50, 'g' ^ 0x50, 'e' ^ 0x50, 0x50}));
    EXPECT_EQ(stored[128], 0x53);
    EXPECT_EQ(stored[129], 0x51);
    // 2500 is 0x09C4: the low byte 0xC4 ^ 0x50 = 0x94 comes first, then the high byte 0x09 ^ 0x50
    // = 0x59.
    EXPECT_EQ(stored[132], 0x94);
    EXPECT_EQ(stored[133], 0x59);
    EXPECT_EQ(stored[136], 0x53);
    EXPECT_EQ(stored[137], 0x52);
    // Nothing follows the level at 137, so the rest must be encoded zeros. The first wrong offset
    // ends the loop.
    for (std::size_t i = 138; i < Size; ++i)
        ASSERT_EQ(stored[i], 0x50) << "offset " << i;

    // Repeats the check for the complete file, including the ranges skipped above, and ties Image
    // to the bytes written out by hand.
    Bytes expected = Image().text(4, "Alder").text(24, "Ridge").numbers(1, 0, 2500, 3, 2).stored();
    EXPECT_TRUE(test::bytesEqual(expected, stored));
    // Exactly one entry: no temporary or backup file may remain next to the list.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"Circuits.bin"}));
}

// Every field filled, as the tab writes it, and the first 138 bytes spelled out (each byte from
// offset 4 on already XOR 0x50); all the rest is 0x50.
TEST(TrackListWrite, EveryFieldGivesTheBytesSpelledOut) {
    tracklist::TrackRecord record;
    record.fileName = "alder";
    record.menuName = "Ridge";
    record.tga1 = "sm_Alder.tga";
    record.tga2 = "sk_Alder.tga";
    record.tga3 = "sk_Alder_2.tga";
    record.id1 = 2;
    record.id2 = 7;
    // Two different halves reveal the byte order: 0x34 ^ 0x50 = 0x64 comes at 132 and 0x12 ^ 0x50
    // = 0x42 at 133.
    record.length = 0x1234;
    record.laps = 5;
    record.level = 3;
    // "Alder" at 4, "Ridge" at 24, the picture names at 88, 101 and 114, then 3, the ID1 2, the
    // ID2 7, 0, the length 0x1234, 0 0, 5 laps and level 3.
    const Bytes start = {
        0x01, 0x00, 0x00, 0x00, 0x11, 0x3C, 0x34, 0x35, 0x22, 0x50, 0x50, 0x50, // 0
        0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, // 12
        0x02, 0x39, 0x34, 0x37, 0x35, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, // 24
        0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, // 36
        0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, // 48
        0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, // 60
        0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, // 72
        0x50, 0x50, 0x50, 0x50, 0x23, 0x3D, 0x0F, 0x11, 0x3C, 0x34, 0x35, 0x22, // 84
        0x7E, 0x24, 0x37, 0x31, 0x50, 0x23, 0x3B, 0x0F, 0x11, 0x3C, 0x34, 0x35, // 96
        0x22, 0x7E, 0x24, 0x37, 0x31, 0x50, 0x23, 0x3B, 0x0F, 0x11, 0x3C, 0x34, // 108
        0x35, 0x22, 0x0F, 0x62, 0x7E, 0x24, 0x37, 0x31, 0x53, 0x52, 0x57, 0x50, // 120
        0x64, 0x42, 0x50, 0x50, 0x55, 0x53,                                     // 132
    };
    Bytes expected = start;
    // The spelled-out part has 11 rows of 12 bytes and one of 6, 138 in all. The fill value is
    // 0x50 and not 0, because these bytes are already in their stored form.
    expected.resize(Size, 0x50);
    // The encoder and the file writer are held to the same bytes, so the writer may not alter
    // anything on the way to disk.
    EXPECT_TRUE(test::bytesEqual(expected, toBytes(tracklist::encodeTrackList(record))));
    test::TempFolder folder;
    tracklist::writeTrackList(folder.path("Circuits.bin"), record);
    EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(folder.path("Circuits.bin"))));
}

TEST(TrackListWrite, EncodeMatchesLayoutForEachField) {
    struct Case {
        const char* name;
        tracklist::TrackRecord record;
        Bytes expected;
    };
    // Takes any callable that edits a record. The record is local and returned by value, which
    // keeps the cases independent of each other.
    auto with = [](auto change) {
        tracklist::TrackRecord record = alderRecord();
        change(record);
        return record;
    };
    const Case cases[] = {
        {"empty file name leaves 4 to 23 zero",
         with([](tracklist::TrackRecord& r) { r.fileName = ""; }),
         Image().text(24, "Ridge").numbers(1, 0, 2500, 3, 2).stored()},
        {"file name cut to 8 characters",
         with([](tracklist::TrackRecord& r) { r.fileName = "mountainview"; }),
         Image().text(4, "Mountain").text(24, "Ridge").numbers(1, 0, 2500, 3, 2).stored()},
        {"picture names at 88, 101 and 114", with([](tracklist::TrackRecord& r) {
             // "sk_alder_2.tga" has exactly 14 characters and ends at 127, right before the
             // marker. It is the longest third name that is stored whole. The other two leave one
             // byte for their zero.
             r.tga1 = "sm_alder.tga";
             r.tga2 = "sk_alder.tga";
             r.tga3 = "sk_alder_2.tga";
         }),
         Image()
             .text(4, "Alder")
             .text(24, "Ridge")
             .text(88, "sm_alder.tga")
             .text(101, "sk_alder.tga")
             .text(114, "sk_alder_2.tga")
             .numbers(1, 0, 2500, 3, 2)
             .stored()},
        {"15-character third picture name loses its 15th character to the marker",
         with([](tracklist::TrackRecord& r) {
             // Six characters of stem are one too many for the third name: 15 characters from 114
             // on end at 128, and the marker 3 is written there afterwards.
             r.tga1 = "sm_Mounta.tga";
             r.tga2 = "sk_Mounta.tga";
             r.tga3 = "sk_Mounta_2.tga";
         }),
         Image()
             .text(4, "Alder")
             .text(24, "Ridge")
             .text(88, "sm_Mounta.tga")
             .text(101, "sk_Mounta.tga")
             .text(114, "sk_Mounta_2.tg")
             .numbers(1, 0, 2500, 3, 2)
             .stored()},
        {"a long menu name is overwritten by the first picture name",
         with([](tracklist::TrackRecord& r) {
             // The menu name covers 24 to 93 and so runs six bytes into the first picture name.
             // "t1" and its zero then replace 88 to 90, and the last three M remain, which shows
             // that the encoder does not clear the rest of the area.
             r.menuName = std::string(70, 'M');
             r.tga1 = "t1";
         }),
         Image()
             .text(4, "Alder")
             .text(24, std::string(64, 'M'))
             .text(88, "t1")
             .text(91, "MMM") // the menu name's end beyond the picture name's zero byte
             .numbers(1, 0, 2500, 3, 2)
             .stored()},
        {"a long third picture name never shows through the number fields",
         with([](tracklist::TrackRecord& r) { r.tga3 = std::string(24, 'x'); }),
         Image()
             .text(4, "Alder")
             .text(24, "Ridge")
             .text(114, std::string(14, 'x'))
             .numbers(1, 0, 2500, 3, 2)
             .stored()},
        {"numbers at their extremes", with([](tracklist::TrackRecord& r) {
             // The largest length, 65535, needs both bytes, and id2 and the laps use the full
             // range of theirs.
             r.id1 = 3;
             r.id2 = 255;
             r.length = 65535;
             r.laps = 255;
             r.level = 4;
         }),
         Image().text(4, "Alder").text(24, "Ridge").numbers(3, 255, 65535, 255, 4).stored()},
        {"numbers written as handed over, unchecked", with([](tracklist::TrackRecord& r) {
             // The ranges are the caller's concern: id1 = 0 is written although the reader then
             // returns no number fields. 0x0100 is stored with a plain 0x00 at 132 and 0x01 at
             // 133.
             r.id1 = 0;
             r.laps = 0;
             r.level = 9;
             r.length = 0x0100;
         }),
         Image().text(4, "Alder").text(24, "Ridge").numbers(0, 0, 256, 0, 9).stored()},
    };
    // The trace adds the case name to a failure, which would otherwise show just the loop's line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::bytesEqual(c.expected, toBytes(tracklist::encodeTrackList(c.record))));
    }
}

TEST(TrackListWrite, OverlongTextsStayInsideTheFile) {
    tracklist::TrackRecord record = alderRecord();
    // 114 + 5000 is 5114, beyond the 4484 bytes, so the encoder has to cut the text at the end of
    // the file.
    record.tga3 = std::string(5000, 'x');
    std::string image = tracklist::encodeTrackList(record);
    ASSERT_EQ(image.size(), Size);
    // The fixed fields are written after the texts.
    EXPECT_EQ(static_cast<std::uint8_t>(image[128]), 0x53);
    // Marker and level lie under the long text and still have their own values.
    EXPECT_EQ(static_cast<std::uint8_t>(image[137]), 0x52);
    // 'x' is 0x78 and is stored as 0x28. The text is not limited to its 14 bytes, so it reaches
    // the very last one.
    EXPECT_EQ(image[Size - 1], 'x' ^ 0x50);
}

TEST(TrackListWrite, ReplacesAnExistingLongerFile) {
    test::TempFolder folder;
    // The old file is longer and filled with a byte that differs from the 0x50 of an empty area,
    // so any remainder of it would change the size and the content.
    test::writeBytes(folder.path("Circuits.bin"), Bytes(9000, 0x33));
    tracklist::writeTrackList(folder.path("Circuits.bin"), alderRecord());
    EXPECT_TRUE(test::bytesEqual(toBytes(tracklist::encodeTrackList(alderRecord())),
                                 test::readBytes(folder.path("Circuits.bin"))));
}

// ---------------------------------------------------------------------------------------------
// Reading

class TrackListRead : public ::testing::Test {
protected:
    // Stores the bytes under the usual name and reads them back, which lets a test hand over
    // contents the writer would never produce. The optional is empty if the content is refused.
    std::optional<tracklist::TrackListContent> read(const Bytes& stored) {
        test::writeBytes(m_folder.path("Circuits.bin"), stored);
        return tracklist::readTrackList(m_folder.path("Circuits.bin"));
    }
    // Belongs to the fixture, which is built anew for each test, so every test starts with its own
    // folder.
    test::TempFolder m_folder;
};

TEST_F(TrackListRead, RoundTripKeepsEveryFieldAndAnyByte) {
    tracklist::TrackRecord record;
    // Has nothing in A to Z and begins with an accented letter, so normalizing does not touch it
    // and the result can be compared with the input.
    record.fileName = "\xE9t\xE9";
    // Exactly 10 characters, as many as the reader returns for a menu name. The bytes 0xFF, 0x80
    // and 0x01 must pass as they are, without any conversion of the text.
    record.menuName = "Caf\xE9 \xFF\x80\x01";
    tracklist::TgaNames names = tracklist::deriveTgaNames(record.fileName);
    record.tga1 = names.tga1;
    record.tga2 = names.tga2;
    record.tga3 = names.tga3;
    record.id1 = 2;
    // Values above 0x7F here and in the length would come back wrong if a byte were treated as
    // signed.
    record.id2 = 0xE9;
    record.length = 0xA50F;
    record.laps = 200;
    record.level = 3;
    tracklist::writeTrackList(m_folder.path("Circuits.bin"), record);

    auto outcome = tracklist::readTrackList(m_folder.path("Circuits.bin"));
    // The checks below dereference the optional, so the test has to end here if it is empty.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->fileName, "\xE9t\xE9");
    EXPECT_EQ(outcome->menuName, record.menuName);
    EXPECT_EQ(outcome->tga1, "sm_\xE9t\xE9.tga");
    EXPECT_EQ(outcome->tga2, "sk_\xE9t\xE9.tga");
    EXPECT_EQ(outcome->tga3, "sk_\xE9t\xE9_2.tga");
    ASSERT_TRUE(outcome->numberFields.has_value());
    EXPECT_EQ(outcome->numberFields->id1, 2);
    EXPECT_EQ(outcome->numberFields->id2, 0xE9);
    EXPECT_EQ(outcome->numberFields->length, 0xA50F);
    EXPECT_EQ(outcome->numberFields->laps, 200);
    EXPECT_EQ(outcome->numberFields->level, 3);
}

TEST_F(TrackListRead, FifteenCharacterThirdPictureNameComesBackAsFourteen) {
    tracklist::TrackRecord record = alderRecord();
    // Eight characters is the most a file name keeps, and the six used for the picture names are
    // the most that go into a stem.
    record.fileName = "Mountain";
    tracklist::TgaNames names = tracklist::deriveTgaNames("Mountain");
    record.tga1 = names.tga1;
    record.tga2 = names.tga2;
    record.tga3 = names.tga3;
    tracklist::writeTrackList(m_folder.path("Circuits.bin"), record);

    auto outcome = tracklist::readTrackList(m_folder.path("Circuits.bin"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->fileName, "Mountain");
    EXPECT_EQ(outcome->tga1, "sm_Mounta.tga");
    EXPECT_EQ(outcome->tga2, "sk_Mounta.tga");
    // The reader stops at 128, where the marker now stands, so it returns 14 characters. Code that
    // compares names after a round trip has to expect this.
    EXPECT_EQ(outcome->tga3, "sk_Mounta_2.tg");
    ASSERT_TRUE(outcome->numberFields.has_value());
    EXPECT_EQ(outcome->numberFields->length, 2500);
}

TEST_F(TrackListRead, TextsStopAtTheirLimits) {
    // No zero bytes anywhere in the text area: each text runs to its stop offset.
    Image image;
    // Each text is as long as its area, so the reader finds no zero to stop at and has to apply
    // its own limits.
    image.text(4, std::string(20, 'f'))
        .text(24, std::string(64, 'm'))
        .text(88, std::string(13, 'a'))
        .text(101, std::string(13, 'b'))
        .text(114, std::string(14, 'c'))
        .numbers(1, 7, 1234, 5, 4);
    auto outcome = read(image.stored());
    ASSERT_TRUE(outcome.has_value());
    // File and menu name end after 8 and 10 characters although 20 and 64 are stored. The picture
    // names use their whole areas of 13, 13 and 14 bytes.
    EXPECT_EQ(outcome->fileName, std::string(8, 'f'));
    EXPECT_EQ(outcome->menuName, std::string(10, 'm'));
    EXPECT_EQ(outcome->tga1, std::string(13, 'a'));
    EXPECT_EQ(outcome->tga2, std::string(13, 'b'));
    EXPECT_EQ(outcome->tga3, std::string(14, 'c'));
    ASSERT_TRUE(outcome->numberFields.has_value());
    // The numbers are unaffected: the last text ends at 127, one byte before the marker.
    EXPECT_EQ(outcome->numberFields->id2, 7);
    EXPECT_EQ(outcome->numberFields->length, 1234);
    EXPECT_EQ(outcome->numberFields->laps, 5);
    EXPECT_EQ(outcome->numberFields->level, 4);
}

TEST_F(TrackListRead, BadStartOrShortFileIsRejected) {
    Bytes good = Image().text(4, "Alder").numbers(1, 0, 2500, 3, 2).stored();
    struct Case {
        const char* name;
        Bytes stored;
    };
    // Works on a copy of the good bytes, so each case differs from a readable file in one place.
    auto changed = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    // All four start bytes count, the zeros as much as the 1. 0x50 as third byte is a zero stored
    // with the XOR, and 0x51 as first byte is such a 1; the start must be in clear. The size limit
    // is tested one byte below 4484.
    const Case cases[] = {
        {"4,483 bytes", Bytes(good.begin(), good.end() - 1)},
        {"empty", Bytes{}},
        {"4 bytes", Bytes{1, 0, 0, 0}},
        {"first byte 02", changed(0, 2)},
        {"first byte 00", changed(0, 0)},
        {"second byte 01", changed(1, 1)},
        {"third byte 01", changed(2, 1)},
        {"third byte 50", changed(2, 0x50)},
        {"fourth byte 01", changed(3, 1)},
        {"start stored with the XOR", changed(0, 0x51)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read(c.stored).has_value());
    }
}

TEST_F(TrackListRead, LongerFileIsReadFromItsFirstBytes) {
    Bytes stored = Image().text(4, "Alder").text(24, "Ridge").numbers(1, 0, 2500, 3, 2).stored();
    // The added bytes lie after the record and must have no effect on any field.
    stored.resize(Size + 1000, 0x02);
    auto outcome = read(stored);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->fileName, "Alder");
    EXPECT_EQ(outcome->menuName, "Ridge");
    ASSERT_TRUE(outcome->numberFields.has_value());
    EXPECT_EQ(outcome->numberFields->length, 2500);
}

TEST_F(TrackListRead, NumberFieldsNeedMarkerAndFirstId) {
    struct Case {
        std::uint8_t marker, id1;
        bool numbers;
    };
    // Marker 3 with id1 from 1 to 3 is the only accepted combination. 0 and 4 test the edges of
    // the id, and 2 and 0 test the marker with an id that is valid.
    const Case cases[] = {
        {3, 1, true},  {3, 2, true},    {3, 3, true},  {3, 0, false},
        {3, 4, false}, {3, 255, false}, {2, 1, false}, {0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "byte 128 = " << int(c.marker) << ", byte 129 = " << int(c.id1));
        Image image;
        // The order of the last two calls matters: numbers() writes the marker 3, and byte() then
        // replaces it with that of the case.
        image.text(4, "Alder")
            .text(24, "Ridge")
            .text(88, "one")
            .text(101, "two")
            .text(114, "three")
            .numbers(c.id1, 9, 300, 4, 3)
            .byte(128, c.marker);
        auto outcome = read(image.stored());
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->fileName, "Alder");
        EXPECT_EQ(outcome->menuName, "Ridge");
        EXPECT_EQ(outcome->tga1, "one");
        EXPECT_EQ(outcome->tga2, "two");
        EXPECT_EQ(outcome->tga3, "three");
        // A wrong marker or id costs just the numbers; the texts above are still returned.
        // Stopping on a mismatch also keeps the block below from using an empty optional.
        ASSERT_EQ(outcome->numberFields.has_value(), c.numbers);
        if (c.numbers) {
            EXPECT_EQ(outcome->numberFields->id1, c.id1);
            EXPECT_EQ(outcome->numberFields->id2, 9);
            EXPECT_EQ(outcome->numberFields->length, 300);
            EXPECT_EQ(outcome->numberFields->laps, 4);
            EXPECT_EQ(outcome->numberFields->level, 3);
        }
    }
}

TEST_F(TrackListRead, MissingFileRaisesFileNotFound) {
    try {
        tracklist::readTrackList(m_folder.path("missing.bin"));
        // Records a failure if no exception came. Without it, a read that merely returns an empty
        // result would pass.
        ADD_FAILURE() << "no error for a missing file";
    } catch (const platform::IoError& e) {
        // Compares the characters of the two C strings, not their addresses.
        EXPECT_STREQ(e.what(), "File not found");
    }
    // Looking for a missing file must not create it.
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(TrackListRead, ReadingLeavesTheFileUnchanged) {
    Bytes stored = Image().text(4, "Alder").numbers(1, 0, 2500, 3, 2).stored();
    test::writeBytes(m_folder.path("Circuits.bin"), stored);
    // With the file write-protected, the read must succeed without asking for write access, and
    // the comparison afterwards confirms that the bytes are the same.
    test::makeReadOnly(m_folder.path("Circuits.bin"));
    EXPECT_TRUE(tracklist::readTrackList(m_folder.path("Circuits.bin")).has_value());
    EXPECT_TRUE(test::bytesEqual(stored, test::readBytes(m_folder.path("Circuits.bin"))));
}

} // namespace
