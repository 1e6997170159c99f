// Colour conversions and the "Palette.555" file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/TextFunc.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;

std::string Triple_Text(const TRgb_Triple& t) {
    return "(" + std::to_string(t.Red) + ", " + std::to_string(t.Green) + ", " +
           std::to_string(t.Blue) + ")";
}

// ---------------------------------------------------------------------------------------------
// Conversions

struct Pack_Case {
    std::uint8_t Rgb[3];
    // The expected word, with red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4.
    std::uint16_t Word;
};

TEST(Colour555, PacksTripleByTruncatingEachChannel) {
    // {249, 6, 135} shows the channels cut separately: 249 >> 3 is 31, 6 >> 3 is 0 and 135 >> 3 is
    // 16, which gives 0x7C00 + 0x10 = 0x7C10.
    const Pack_Case cases[] = {
        {{255, 255, 255}, 0x7FFF}, {{7, 7, 7}, 0x0000},    {{0, 0, 0}, 0x0000},
        {{8, 16, 24}, 0x0443},     {{255, 0, 0}, 0x7C00},  {{0, 255, 0}, 0x03E0},
        {{0, 0, 255}, 0x001F},     {{15, 15, 15}, 0x0421}, {{0x80, 0x40, 0x20}, 0x4104},
        {{7, 0, 0}, 0x0000},       {{0, 7, 0}, 0x0000},    {{0, 0, 7}, 0x0000},
        {{249, 6, 135}, 0x7C10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "rgb " << int(c.Rgb[0]) << ", " << int(c.Rgb[1]) << ", " << int(c.Rgb[2]));
        EXPECT_EQ(Rgb_To_Color555(c.Rgb), c.Word);
    }
}

TEST(Colour555, UnpacksWordAsFiveBitValuesTimesEight) {
    // The single-channel words 0x7C00, 0x03E0 and 0x001F would expose swapped channels, which
    // white and black cannot do.
    const std::pair<std::uint16_t, TRgb_Triple> cases[] = {
        {0x7FFF, {248, 248, 248}}, {0x8000, {0, 0, 0}},   {0xFFFF, {248, 248, 248}},
        {0x0443, {8, 16, 24}},     {0x7C00, {248, 0, 0}}, {0x03E0, {0, 248, 0}},
        {0x001F, {0, 0, 248}},     {0x0001, {0, 0, 8}},   {0x8443, {8, 16, 24}},
        {0x0000, {0, 0, 0}},
    };
    for (const auto& [word, triple] : cases) {
        SCOPED_TRACE(::testing::Message() << "word 0x" << std::hex << word);
        TRgb_Triple got = Color555_To_Rgb(word);
        EXPECT_EQ(got, triple) << Triple_Text(got);
    }
}

TEST(Colour555, EveryWordRoundTripsAndBit15IsIgnored) {
    for (std::uint32_t w = 0; w < 0x8000; ++w) {
        auto word = static_cast<std::uint16_t>(w);
        TRgb_Triple triple = Color555_To_Rgb(word);
        // Rgb_To_Color555 takes three bytes in red, green, blue order, so the triple's fields are
        // laid out that way before packing.
        const std::uint8_t rgb[3] = {triple.Red, triple.Green, triple.Blue};
        // ASSERT leaves the test at the first bad word, so one broken shift does not report
        // thousands of failures.
        ASSERT_EQ(Rgb_To_Color555(rgb), word) << "word " << w;
        ASSERT_EQ(Color555_To_Rgb(static_cast<std::uint16_t>(word | 0x8000)), triple)
            << "word " << w;
        ASSERT_EQ(triple.Red & 7, 0);
        ASSERT_EQ(triple.Green & 7, 0);
        ASSERT_EQ(triple.Blue & 7, 0);
    }
}

TEST(Colour555, EveryTripleComesBackWithLowBitsCleared) {
    long mismatches = 0;
    std::string first;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(r),
                                             static_cast<std::uint8_t>(g),
                                             static_cast<std::uint8_t>(b)};
                std::uint16_t word = Rgb_To_Color555(rgb);
                TRgb_Triple back = Color555_To_Rgb(word);
                // Packing must leave bit 15 clear, and unpacking must return the channel without
                // its low three bits: 249 becomes 31, then 248.
                bool ok = (word & 0x8000) == 0 && back.Red == (r & 0xF8) &&
                          back.Green == (g & 0xF8) && back.Blue == (b & 0xF8);
                if (!ok && mismatches++ == 0)
                    first = std::to_string(r) + ", " + std::to_string(g) + ", " +
                            std::to_string(b) + " -> " + Triple_Text(back);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

// ---------------------------------------------------------------------------------------------
// Palette file

// A raw palette whose 256 triples differ, starting with white.
Bytes Make_Raw_Palette() {
    Bytes raw(768);
    // Red alone makes the triples differ, since 255 - i has no repeats over 256 entries. The extra
    // 3 in blue is left out at entry 0 so that it stays white; entry 1 is 254, 218, 151.
    for (std::size_t i = 0; i < 256; ++i) {
        raw[3 * i] = static_cast<std::uint8_t>(255 - i);
        raw[3 * i + 1] = static_cast<std::uint8_t>(255 - ((i * 37) & 0xFF));
        raw[3 * i + 2] = static_cast<std::uint8_t>(255 - ((i * 101 + 3 * (i != 0)) & 0xFF));
    }
    return raw;
}

// The palette file that a raw palette becomes, spelled out from the word layout.
Bytes Expected_Palette_555(const Bytes& raw) {
    Bytes words(512);
    for (std::size_t i = 0; i < 256; ++i) {
        // Worked out here without Rgb_To_Color555, so a fault there cannot also alter the expected
        // bytes. For 254, 218, 151 the channels are 31, 27 and 18, giving 0x7C00 + 0x0360 + 0x12 =
        // 0x7F72.
        unsigned word =
            ((raw[3 * i] >> 3) << 10) | ((raw[3 * i + 1] >> 3) << 5) | (raw[3 * i + 2] >> 3);
        test::Put_U16(words, 2 * i, static_cast<std::uint16_t>(word));
    }
    return words;
}

// The raw palette that a palette file becomes: each channel's 5 bits times 8.
Bytes Expected_Raw(const Bytes& words) {
    Bytes raw(768);
    for (std::size_t i = 0; i < 256; ++i) {
        unsigned word = test::Get_U16(words, 2 * i);
        // The mask with 31 also removes bit 15, which the shift by 10 leaves just above red:
        // 0xFFFF gives 248 and 0x8000 gives 0.
        raw[3 * i] = static_cast<std::uint8_t>(((word >> 10) & 31) * 8);
        raw[3 * i + 1] = static_cast<std::uint8_t>(((word >> 5) & 31) * 8);
        raw[3 * i + 2] = static_cast<std::uint8_t>((word & 31) * 8);
    }
    return raw;
}

// Filler whose bytes step by 7 and wrap at 256, so Pattern(512, 1) starts 1, 8, 15. Different
// seeds keep an old palette distinguishable from a source, and size 0 gives an empty file.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// Gives the palette tests a folder of their own through scope, and resets the two settings that
// live outside the fixture: the palette path and the read hook. GoogleTest builds a new fixture
// for each test, but that alone would not undo those settings.
class PaletteFile : public ::testing::Test {
protected:
    void SetUp() override { Set_Palette_555_Path(""); }
    void TearDown() override {
        Set_Palette_555_Path("");
        // The hook may hold references to the fixture and to a test's locals, so it must not
        // outlive them. Clearing it here also covers a test that leaves early, before its own
        // reset.
        platform::Set_Read_Hook({});
    }

    // Asks scope and not Palette_555_Path(), so it still names the default place after a test has
    // set another path.
    std::string Palette() const { return scope.Palette_Path(); }
    std::string Path(const std::string& name) const { return scope.Folder().Path(name); }
    // Compared with whole lists, so a leftover or unexpected file fails a test, and so does a
    // different order: "Palette.555" comes before "in.raw".
    std::vector<std::string> Entries() const { return scope.Folder().Entries(); }

    test::Program_Folder_Scope scope;
};

TEST_F(PaletteFile, PathIsInProgramFolderUnlessSet) {
    EXPECT_EQ(Palette_555_Path(), Palette());
    Set_Palette_555_Path(Path("other.555"));
    EXPECT_EQ(Palette_555_Path(), Path("other.555"));
    // Clearing the path must bring back the default, which SetUp and TearDown rely on.
    Set_Palette_555_Path("");
    EXPECT_EQ(Palette_555_Path(), Palette());
}

TEST_F(PaletteFile, CreateConvertsRawPaletteToWords) {
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create_Palette_555(Path("in.raw"));

    Bytes written = test::Read_Bytes(Palette());
    ASSERT_EQ(written.size(), 512u);
    // White is 0x7FFF, stored low byte first. These two bytes pin the byte order without the help
    // of Put_U16.
    EXPECT_EQ(written[0], 0xFF); // white
    EXPECT_EQ(written[1], 0x7F);
    EXPECT_TRUE(test::Bytes_Equal(Expected_Palette_555(raw), written));
    EXPECT_TRUE(test::Bytes_Equal(raw, test::Read_Bytes(Path("in.raw")))) << "source changed";
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Palette.555", "in.raw"}));
}

TEST_F(PaletteFile, CreateReplacesAnExistingPalette) {
    // The old palette has the same 512 bytes in length as the new one, so only its contents can
    // show that it was replaced.
    test::Write_Bytes(Palette(), Pattern(512, 1));
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create_Palette_555(Path("in.raw"));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Palette_555(raw), test::Read_Bytes(Palette())));
}

TEST_F(PaletteFile, CreateThenExtractClearsLowThreeBits) {
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create_Palette_555(Path("in.raw"));
    Extract_Palette_555(Path("out.raw"));

    Bytes expected = raw;
    // Packing shifts three bits out and unpacking multiplies by 8, which equals this mask: 218
    // becomes 27, then 216, and 218 & 0xF8 is 216.
    for (auto& b : expected)
        b &= 0xF8;
    EXPECT_TRUE(test::Bytes_Equal(expected, test::Read_Bytes(Path("out.raw"))));
}

TEST_F(PaletteFile, ExtractConvertsWordsAndIgnoresBit15) {
    Bytes words = test::Make_Distinct_Palette_555();
    // Offsets count bytes, two to a word: 0, 2 and 510 are entries 0, 1 and 255. They cover both
    // ends of the file and bit 15 with and without colour bits.
    test::Put_U16(words, 0, 0xFFFF);
    test::Put_U16(words, 2, 0x8000);
    test::Put_U16(words, 510, 0x0443);
    test::Write_Bytes(Palette(), words);

    Extract_Palette_555(Path("out.raw"));
    Bytes raw = test::Read_Bytes(Path("out.raw"));
    ASSERT_EQ(raw.size(), 768u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 6), (Bytes{248, 248, 248, 0, 0, 0}));
    EXPECT_EQ(Bytes(raw.end() - 3, raw.end()), (Bytes{8, 16, 24}));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Raw(words), raw));
    EXPECT_TRUE(test::Bytes_Equal(words, test::Read_Bytes(Palette()))) << "palette changed";
}

TEST_F(PaletteFile, CreateIgnoresSourceOfWrongSize) {
    // 767 and 769 lie on either side of the one size accepted, 768. 1536 is a whole multiple of it
    // and 3 is one full triple, so neither may pass as a palette.
    const std::size_t sizes[] = {0, 3, 767, 769, 1536};
    for (bool palette_exists : {true, false}) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE(::testing::Message() << "source of " << size << " bytes, palette "
                                              << (palette_exists ? "present" : "absent"));
            Bytes old = Pattern(512, 9);
            // The absent half runs second, so its first pass has a palette to delete. Later passes
            // find none, and the failed std::remove does not matter.
            if (palette_exists)
                test::Write_Bytes(Palette(), old);
            else
                std::remove(Palette().c_str());
            test::Write_Bytes(Path("in.raw"), Pattern(size, 3));

            Create_Palette_555(Path("in.raw"));
            // A source of the wrong size raises no error: an old palette keeps its bytes, and a
            // missing one is not created.
            if (palette_exists)
                EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(Palette())));
            else
                EXPECT_FALSE(test::Exists(Palette()));
            std::vector<std::string> expected{"in.raw"};
            if (palette_exists)
                expected.insert(expected.begin(), "Palette.555");
            EXPECT_EQ(Entries(), expected);
        }
    }
}

TEST_F(PaletteFile, CreateIgnoresSourceThatChangesSizeWhileRead) {
    Bytes old = Pattern(512, 9);
    test::Write_Bytes(Palette(), old);
    test::Write_Bytes(Path("in.raw"), Make_Raw_Palette());
    // After the size was taken and before the bytes are read, the source grows by one byte.
    platform::Set_Read_Hook([&](const std::string& path) {
        // The hook receives the path being read, and other files must stay as they are.
        if (path == Path("in.raw")) {
            // The first 768 of the 769 bytes are still a good raw palette, so code that read just
            // those would convert them. The old palette surviving shows that the extra byte was
            // noticed.
            Bytes grown = Make_Raw_Palette();
            grown.push_back(0);
            test::Write_Bytes(path, grown);
        }
    });
    Create_Palette_555(Path("in.raw"));
    platform::Set_Read_Hook({});
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(Palette())));
}

TEST_F(PaletteFile, ExtractOfPaletteOfWrongSizeGivesEmptyFile) {
    // 510 is one word short, 511 ends in half a word, 513 has one byte too many and 1024 is twice
    // the right size. Unlike creation, extraction still writes its destination here, leaving it
    // empty.
    const std::size_t sizes[] = {0, 2, 510, 511, 513, 1024};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(::testing::Message() << "palette of " << size << " bytes");
        Bytes palette = Pattern(size, 5);
        test::Write_Bytes(Palette(), palette);
        test::Write_Bytes(Path("out.raw"), Pattern(100, 1)); // replaced, not appended to

        Extract_Palette_555(Path("out.raw"));
        EXPECT_TRUE(test::Bytes_Equal({}, test::Read_Bytes(Path("out.raw"))));
        EXPECT_TRUE(test::Bytes_Equal(palette, test::Read_Bytes(Palette())));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"Palette.555", "out.raw"}));
    }
}

TEST_F(PaletteFile, ExtractOntoPaletteItselfReadsItFirst) {
    Bytes words = test::Make_Distinct_Palette_555();
    test::Write_Bytes(Palette(), words);
    // Source and destination are one file, so emptying it before the words were read would lose
    // them. Its 512 bytes become 768, after which it no longer has the size of a palette file.
    Extract_Palette_555(Palette());
    EXPECT_TRUE(test::Bytes_Equal(Expected_Raw(words), test::Read_Bytes(Palette())));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Palette.555"}));
}

TEST_F(PaletteFile, MissingFilesRaiseFileNotFoundAndCreateNothing) {
    // Create: the source is missing, with and without a palette already there.
    try {
        Create_Palette_555(Path("missing.raw"));
        // Reached only when the call returns normally; without it, a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no error for a missing source";
    } catch (const platform::EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_FALSE(test::Exists(Palette()));

    Bytes old = Pattern(512, 4);
    test::Write_Bytes(Palette(), old);
    // A failed open of the source must come before any change to the palette, so the old bytes are
    // compared next.
    EXPECT_THROW(Create_Palette_555(Path("missing.raw")), platform::EInOutError);
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(Palette())));

    // Extract: the palette is missing; the destination is not created.
    std::remove(Palette().c_str());
    try {
        Extract_Palette_555(Path("out.raw"));
        ADD_FAILURE() << "no error for a missing palette";
    } catch (const platform::EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // The old palette was removed above, so an empty folder shows that the failed extraction left
    // no out.raw behind.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(PaletteFile, SetPathIsUsedByBothConversions) {
    Set_Palette_555_Path(Path("elsewhere.555"));
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create_Palette_555(Path("in.raw"));
    // Palette() still names the default place, so this shows that the set path replaces it and
    // that no second copy is written.
    EXPECT_FALSE(test::Exists(Palette()));
    EXPECT_TRUE(
        test::Bytes_Equal(Expected_Palette_555(raw), test::Read_Bytes(Path("elsewhere.555"))));

    Extract_Palette_555(Path("out.raw"));
    // The expected bytes go through both helpers, raw to words and back, since the file at the set
    // path was itself made from raw.
    EXPECT_TRUE(test::Bytes_Equal(Expected_Raw(Expected_Palette_555(raw)),
                                  test::Read_Bytes(Path("out.raw"))));
}

} // namespace
