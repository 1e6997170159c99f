// The "Palette.555" file: its reader, and its conversions to and from a raw palette.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/PaletteFile.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;

// A raw palette whose 256 triples differ, starting with white.
Bytes Make_Raw_Palette() {
    Bytes raw(768);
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
        raw[3 * i] = static_cast<std::uint8_t>(((word >> 10) & 31) * 8);
        raw[3 * i + 1] = static_cast<std::uint8_t>(((word >> 5) & 31) * 8);
        raw[3 * i + 2] = static_cast<std::uint8_t>((word & 31) * 8);
    }
    return raw;
}

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

class PaletteFile : public ::testing::Test {
protected:
    std::string Palette() const { return folder.Path("Palette.555"); }
    std::string Path(const std::string& name) const { return folder.Path(name); }
    std::vector<std::string> Entries() const { return folder.Entries(); }

    // The two conversions with the palette where this test keeps it.
    void Create(const std::string& source) { Create_Palette_555(source, Palette()); }
    void Extract(const std::string& destination) { Extract_Palette_555(Palette(), destination); }

    test::Temp_Folder folder;
};

TEST_F(PaletteFile, PathIsInTheFolderGiven) {
    EXPECT_EQ(Palette_555_Path(folder.Path()), Palette());
    EXPECT_EQ(Palette_555_Path("/opt/quarnel/"), "/opt/quarnel/Palette.555");
}

TEST_F(PaletteFile, CreateConvertsRawPaletteToWords) {
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create(Path("in.raw"));

    Bytes written = test::Read_Bytes(Palette());
    ASSERT_EQ(written.size(), 512u);
    EXPECT_EQ(written[0], 0xFF); // white
    EXPECT_EQ(written[1], 0x7F);
    EXPECT_TRUE(test::Bytes_Equal(Expected_Palette_555(raw), written));
    EXPECT_TRUE(test::Bytes_Equal(raw, test::Read_Bytes(Path("in.raw")))) << "source changed";
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Palette.555", "in.raw"}));
}

TEST_F(PaletteFile, CreateReplacesAnExistingPalette) {
    test::Write_Bytes(Palette(), Pattern(512, 1));
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create(Path("in.raw"));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Palette_555(raw), test::Read_Bytes(Palette())));
}

TEST_F(PaletteFile, CreateThenExtractClearsLowThreeBits) {
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create(Path("in.raw"));
    Extract(Path("out.raw"));

    Bytes expected = raw;
    for (auto& b : expected)
        b &= 0xF8;
    EXPECT_TRUE(test::Bytes_Equal(expected, test::Read_Bytes(Path("out.raw"))));
}

TEST_F(PaletteFile, ExtractConvertsWordsAndIgnoresBit15) {
    Bytes words = test::Make_Distinct_Palette_555();
    test::Put_U16(words, 0, 0xFFFF);
    test::Put_U16(words, 2, 0x8000);
    test::Put_U16(words, 510, 0x0443);
    test::Write_Bytes(Palette(), words);

    Extract(Path("out.raw"));
    Bytes raw = test::Read_Bytes(Path("out.raw"));
    ASSERT_EQ(raw.size(), 768u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 6), (Bytes{248, 248, 248, 0, 0, 0}));
    EXPECT_EQ(Bytes(raw.end() - 3, raw.end()), (Bytes{8, 16, 24}));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Raw(words), raw));
    EXPECT_TRUE(test::Bytes_Equal(words, test::Read_Bytes(Palette()))) << "palette changed";
}

TEST_F(PaletteFile, CreateIgnoresSourceOfWrongSize) {
    const std::size_t sizes[] = {0, 3, 767, 769, 1536};
    for (bool palette_exists : {true, false}) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE(::testing::Message() << "source of " << size << " bytes, palette "
                                              << (palette_exists ? "present" : "absent"));
            Bytes old = Pattern(512, 9);
            if (palette_exists)
                test::Write_Bytes(Palette(), old);
            else
                std::remove(Palette().c_str());
            test::Write_Bytes(Path("in.raw"), Pattern(size, 3));

            Create(Path("in.raw"));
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

// A source that grew or shrank after its size was taken is no raw palette: only 768 bytes that
// arrived from a file of 768 bytes convert.
TEST(PaletteFromRaw, NeedsAsManyBytesAsTheSizePromised) {
    const Bytes raw = Make_Raw_Palette();
    Bytes grown = raw;
    grown.push_back(0);
    const Bytes shrunk(raw.begin(), raw.end() - 1);
    EXPECT_FALSE(Palette_555_From_Raw(grown, 768)) << "grew while it was read";
    EXPECT_FALSE(Palette_555_From_Raw(shrunk, 768)) << "shrank while it was read";
    EXPECT_FALSE(Palette_555_From_Raw(raw, 769));
    EXPECT_FALSE(Palette_555_From_Raw(raw, 767));
    const auto words = Palette_555_From_Raw(raw, 768);
    ASSERT_TRUE(words);
    EXPECT_TRUE(test::Bytes_Equal(Expected_Palette_555(raw), *words));
}

// What the reader brought: the first 513 bytes at most, the size at the open, and the words.
TEST_F(PaletteFile, ReaderKeepsTheFirstBytesAndTheSize) {
    const std::size_t sizes[] = {0, 1, 511, 512, 513, 600};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const Bytes bytes = Pattern(size, 11);
        test::Write_Bytes(Palette(), bytes);
        const Palette_555_Contents contents = Read_Palette_555(Palette());
        EXPECT_EQ(contents.Count, std::min<std::size_t>(size, 513));
        EXPECT_EQ(contents.File_Size, static_cast<std::int64_t>(size));
        EXPECT_EQ(contents.Complete(), size >= 512);
        EXPECT_EQ(contents.Exact(), size == 512);
        const Palette_Words words = contents.Words();
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint16_t expected =
                2 * i + 1 < size ? test::Get_U16(bytes, 2 * i) : std::uint16_t{0};
            ASSERT_EQ(words[i], expected) << "word " << i;
        }
    }
}

TEST_F(PaletteFile, ExtractOfPaletteOfWrongSizeGivesEmptyFile) {
    const std::size_t sizes[] = {0, 2, 510, 511, 513, 1024};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(::testing::Message() << "palette of " << size << " bytes");
        Bytes palette = Pattern(size, 5);
        test::Write_Bytes(Palette(), palette);
        test::Write_Bytes(Path("out.raw"), Pattern(100, 1)); // replaced, not appended to

        Extract(Path("out.raw"));
        EXPECT_TRUE(test::Bytes_Equal({}, test::Read_Bytes(Path("out.raw"))));
        EXPECT_TRUE(test::Bytes_Equal(palette, test::Read_Bytes(Palette())));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"Palette.555", "out.raw"}));
    }
}

TEST_F(PaletteFile, ExtractOntoPaletteItselfReadsItFirst) {
    Bytes words = test::Make_Distinct_Palette_555();
    test::Write_Bytes(Palette(), words);
    Extract(Palette());
    EXPECT_TRUE(test::Bytes_Equal(Expected_Raw(words), test::Read_Bytes(Palette())));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Palette.555"}));
}

TEST_F(PaletteFile, MissingFilesRaiseFileNotFoundAndCreateNothing) {
    // Create: the source is missing, with and without a palette already there.
    try {
        Create(Path("missing.raw"));
        ADD_FAILURE() << "no error for a missing source";
    } catch (const platform::IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_FALSE(test::Exists(Palette()));

    Bytes old = Pattern(512, 4);
    test::Write_Bytes(Palette(), old);
    EXPECT_THROW(Create(Path("missing.raw")), platform::IoError);
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(Palette())));

    // Extract: the palette is missing; the destination is not created.
    std::remove(Palette().c_str());
    try {
        Extract(Path("out.raw"));
        ADD_FAILURE() << "no error for a missing palette";
    } catch (const platform::IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(PaletteFile, GivenPathIsUsedByBothConversions) {
    Bytes raw = Make_Raw_Palette();
    test::Write_Bytes(Path("in.raw"), raw);
    Create_Palette_555(Path("in.raw"), Path("elsewhere.555"));
    EXPECT_FALSE(test::Exists(Palette()));
    EXPECT_TRUE(
        test::Bytes_Equal(Expected_Palette_555(raw), test::Read_Bytes(Path("elsewhere.555"))));

    Extract_Palette_555(Path("elsewhere.555"), Path("out.raw"));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Raw(Expected_Palette_555(raw)),
                                  test::Read_Bytes(Path("out.raw"))));
}

} // namespace
