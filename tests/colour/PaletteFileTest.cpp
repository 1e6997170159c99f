// The "Palette.555" file: its reader, and its conversions to and from a raw palette.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/PaletteFile.h"
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;

// A raw palette whose 256 triples differ, starting with white.
Bytes makeRawPalette() {
    Bytes raw(768);
    for (std::size_t i = 0; i < 256; ++i) {
        raw[3 * i] = static_cast<std::uint8_t>(255 - i);
        raw[3 * i + 1] = static_cast<std::uint8_t>(255 - ((i * 37) & 0xFF));
        raw[3 * i + 2] = static_cast<std::uint8_t>(255 - ((i * 101 + 3 * (i != 0)) & 0xFF));
    }
    return raw;
}

// The palette file that a raw palette becomes, spelled out from the word layout.
Bytes expectedPalette555(const Bytes& raw) {
    Bytes words(512);
    for (std::size_t i = 0; i < 256; ++i) {
        unsigned word =
            ((raw[3 * i] >> 3) << 10) | ((raw[3 * i + 1] >> 3) << 5) | (raw[3 * i + 2] >> 3);
        test::putU16(words, 2 * i, static_cast<std::uint16_t>(word));
    }
    return words;
}

// The raw palette that a palette file becomes: each channel's 5 bits times 8.
Bytes expectedRaw(const Bytes& words) {
    Bytes raw(768);
    for (std::size_t i = 0; i < 256; ++i) {
        unsigned word = test::getU16(words, 2 * i);
        raw[3 * i] = static_cast<std::uint8_t>(((word >> 10) & 31) * 8);
        raw[3 * i + 1] = static_cast<std::uint8_t>(((word >> 5) & 31) * 8);
        raw[3 * i + 2] = static_cast<std::uint8_t>((word & 31) * 8);
    }
    return raw;
}

Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

class PaletteFile : public ::testing::Test {
protected:
    std::string palettePath() const { return m_folder.path("Palette.555"); }
    std::string path(const std::string& name) const { return m_folder.path(name); }
    std::vector<std::string> entries() const { return m_folder.entries(); }

    // The two conversions with the palette where this test keeps it.
    void create(const std::string& source) {
        pictures::createPalette555(source, palettePath(), pictures::WrongSizeRaw::ConvertsNothing);
    }
    void extract(const std::string& destination) {
        pictures::extractPalette555(palettePath(), destination, pictures::FileKind::Raw,
                                    pictures::WrongSizeRaw::ConvertsNothing);
    }

    test::TempFolder m_folder;
};

TEST_F(PaletteFile, PathIsInTheFolderGiven) {
    EXPECT_EQ(colour::palette555Path(m_folder.path()), palettePath());
    EXPECT_EQ(colour::palette555Path("/opt/quarnel/"), "/opt/quarnel/Palette.555");
}

TEST_F(PaletteFile, CreateConvertsRawPaletteToWords) {
    Bytes raw = makeRawPalette();
    test::writeBytes(path("in.raw"), raw);
    create(path("in.raw"));

    Bytes written = test::readBytes(palettePath());
    ASSERT_EQ(written.size(), 512u);
    EXPECT_EQ(written[0], 0xFF); // white
    EXPECT_EQ(written[1], 0x7F);
    EXPECT_TRUE(test::bytesEqual(expectedPalette555(raw), written));
    EXPECT_TRUE(test::bytesEqual(raw, test::readBytes(path("in.raw")))) << "source changed";
    EXPECT_EQ(entries(), (std::vector<std::string>{"Palette.555", "in.raw"}));
}

// Bytes in the order given, then `zeros` zero bytes, then `tail`.
Bytes spelled(const Bytes& head, std::size_t zeros, const Bytes& tail = {}) {
    Bytes bytes = head;
    bytes.resize(head.size() + zeros, 0);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// A few entries worked out by hand from the word layout (red in bits 10 to 14, green 5 to 9,
// blue 0 to 4, each channel's low three bits dropped; stored low byte first), both ways, in
// memory and through files.
TEST_F(PaletteFile, BothConversionsGiveTheBytesWorkedOutByHand) {
    const Bytes raw = spelled(
        {
            255, 255, 255, // 0x7FFF
            8, 16, 24,     // 0x0443
            7, 7, 7,       // 0x0000
            128, 64, 32,   // 0x4104
            249, 6, 135,   // 0x7C10
        },
        768 - 15 - 3, {1, 2, 255}); // 0x001F
    const Bytes words = spelled({0xFF, 0x7F, 0x43, 0x04, 0x00, 0x00, 0x04, 0x41, 0x10, 0x7C},
                                512 - 10 - 2, {0x1F, 0x00});
    const auto made = colour::palette555FromRaw(raw, 768);
    ASSERT_TRUE(made);
    EXPECT_TRUE(test::bytesEqual(words, *made));
    test::writeBytes(path("in.raw"), raw);
    create(path("in.raw"));
    EXPECT_TRUE(test::bytesEqual(words, test::readBytes(palettePath())));

    // Bit 15 is ignored; each channel comes back as its five bits times 8.
    const Bytes stored = spelled(
        {0xFF, 0x7F, 0x00, 0x80, 0x43, 0x04, 0xFF, 0xFF, 0x10, 0x7C, 0x01, 0x00, 0xE0, 0x03},
        512 - 14 - 2, {0x1F, 0x00});
    const Bytes back = spelled(
        {
            248, 248, 248, // 0x7FFF
            0,   0,   0,   // 0x8000
            8,   16,  24,  // 0x0443
            248, 248, 248, // 0xFFFF
            248, 0,   128, // 0x7C10
            0,   0,   8,   // 0x0001
            0,   248, 0,   // 0x03E0
        },
        768 - 21 - 3, {0, 0, 248}); // 0x001F
    EXPECT_TRUE(test::bytesEqual(
        back, colour::rawFromPalette(colour::palette555FromBytes(stored, 512).words())));
    test::writeBytes(palettePath(), stored);
    extract(path("out.raw"));
    EXPECT_TRUE(test::bytesEqual(back, test::readBytes(path("out.raw"))));
}

TEST_F(PaletteFile, CreateReplacesAnExistingPalette) {
    test::writeBytes(palettePath(), pattern(512, 1));
    Bytes raw = makeRawPalette();
    test::writeBytes(path("in.raw"), raw);
    create(path("in.raw"));
    EXPECT_TRUE(test::bytesEqual(expectedPalette555(raw), test::readBytes(palettePath())));
}

TEST_F(PaletteFile, CreateThenExtractClearsLowThreeBits) {
    Bytes raw = makeRawPalette();
    test::writeBytes(path("in.raw"), raw);
    create(path("in.raw"));
    extract(path("out.raw"));

    Bytes expected = raw;
    for (auto& b : expected)
        b &= 0xF8;
    EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(path("out.raw"))));
}

TEST_F(PaletteFile, ExtractConvertsWordsAndIgnoresBit15) {
    Bytes words = test::makeDistinctPalette555();
    test::putU16(words, 0, 0xFFFF);
    test::putU16(words, 2, 0x8000);
    test::putU16(words, 510, 0x0443);
    test::writeBytes(palettePath(), words);

    extract(path("out.raw"));
    Bytes raw = test::readBytes(path("out.raw"));
    ASSERT_EQ(raw.size(), 768u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 6), (Bytes{248, 248, 248, 0, 0, 0}));
    EXPECT_EQ(Bytes(raw.end() - 3, raw.end()), (Bytes{8, 16, 24}));
    EXPECT_TRUE(test::bytesEqual(expectedRaw(words), raw));
    EXPECT_TRUE(test::bytesEqual(words, test::readBytes(palettePath()))) << "palette changed";
}

TEST_F(PaletteFile, CreateIgnoresSourceOfWrongSize) {
    const std::size_t sizes[] = {0, 3, 767, 769, 1536};
    for (bool paletteExists : {true, false}) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE(::testing::Message() << "source of " << size << " bytes, palette "
                                              << (paletteExists ? "present" : "absent"));
            Bytes old = pattern(512, 9);
            if (paletteExists)
                test::writeBytes(palettePath(), old);
            else
                std::remove(palettePath().c_str());
            test::writeBytes(path("in.raw"), pattern(size, 3));

            create(path("in.raw"));
            if (paletteExists)
                EXPECT_TRUE(test::bytesEqual(old, test::readBytes(palettePath())));
            else
                EXPECT_FALSE(test::exists(palettePath()));
            std::vector<std::string> expected{"in.raw"};
            if (paletteExists)
                expected.insert(expected.begin(), "Palette.555");
            EXPECT_EQ(entries(), expected);
        }
    }
}

// A source that grew or shrank after its size was taken is no raw palette: only 768 bytes that
// arrived from a file of 768 bytes convert.
// The palette runs up to and including the first zero entry after entry 0; a word with only
// bit 15 set is not zero, wherever it stands.
TEST(UsableEntries, EndAtTheFirstZeroAfterEntryZero) {
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, std::uint16_t>> words; // over a palette of 1s
        std::int32_t expected;
    } cases[] = {
        {"no zero", {}, 256},
        {"entry 1 zero", {{1, 0}}, 2},
        {"entry 0 zero does not count", {{0, 0}, {100, 0}}, 101},
        {"entry 254 zero", {{254, 0}}, 255},
        {"entry 255 zero", {{255, 0}}, 255},
        {"entry 255 0x8000", {{255, 0x8000}}, 256},
        {"entry 100 0x8000, entry 200 zero", {{100, 0x8000}, {200, 0}}, 201},
        {"entry 1 0x8000, entry 2 zero", {{1, 0x8000}, {2, 0}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        colour::PaletteWords palette{};
        palette.fill(1);
        for (const auto& [entry, word] : c.words)
            palette[entry] = word;
        EXPECT_EQ(c.expected, colour::usableEntries(palette));
    }
    colour::PaletteWords allBit15{};
    allBit15.fill(0x8000);
    EXPECT_EQ(256, colour::usableEntries(allBit15));
}

// What a picture can use, said from the palette: the black entry that ends the entries and the
// colours held twice, each with the entry that a pixel of it takes.
TEST(PaletteUseLines, SayTheEndAndTheColoursHeldTwice) {
    // Distinct non-zero words: entry i holds 0x0400 + i (R:8, G and B from i).
    const auto distinct = [] {
        colour::PaletteWords palette{};
        for (std::size_t i = 0; i < 256; ++i)
            palette[i] = static_cast<std::uint16_t>(0x0400 + i);
        return palette;
    };
    struct Row {
        const char* what;
        colour::PaletteWords palette;
        std::vector<std::string> lines;
    };
    colour::PaletteWords endsAt40 = distinct();
    endsAt40[40] = 0;
    endsAt40[200] = 0;
    colour::PaletteWords endsAt254 = distinct();
    endsAt254[254] = 0;
    colour::PaletteWords lastIsBlack = distinct();
    lastIsBlack[255] = 0;
    colour::PaletteWords repeats = distinct();
    repeats[0] = 0x0405;  // the colour of entry 5
    repeats[9] = 0x8405;  // the same colour with bit 15 set
    repeats[30] = 0x0403; // the colour of entry 3
    repeats[250] = 0;     // black, after the entries used
    colour::PaletteWords blackTwice = distinct();
    blackTwice[0] = 0;
    blackTwice[7] = 0;
    const std::vector<Row> rows = {
        {"no black entry",
         distinct(),
         {"A picture can use all 256 entries: none after entry 0 is black (0)."}},
        {"black at 40",
         endsAt40,
         {"A picture can use entries 0 to 40: entry 40 is black (0), which ends the entries a "
          "picture may use, so entries 41 to 255 are never used."}},
        {"black at 254",
         endsAt254,
         {"A picture can use entries 0 to 254: entry 254 is black (0), which ends the entries a "
          "picture may use, so entry 255 is never used."}},
        {"black at 255",
         lastIsBlack,
         {"A picture can use entries 0 to 254: entry 255 is black (0), which a picture may not "
          "use."}},
        {"colours held twice",
         repeats,
         {"A picture can use entries 0 to 250: entry 250 is black (0), which ends the entries a "
          "picture may use, so entries 251 to 255 are never used.",
          "Entries 0, 5 and 9 hold the same colour R:8 G:0 B:40: a picture's pixel of that colour "
          "takes entry 0.",
          "Entries 3 and 30 hold the same colour R:8 G:0 B:24: a picture's pixel of that colour "
          "takes entry 3."}},
        {"black at 0 and 7",
         blackTwice,
         {"A picture can use entries 0 to 7: entry 7 is black (0), which ends the entries a "
          "picture may use, so entries 8 to 255 are never used.",
          "Entries 0 and 7 hold the same colour R:0 G:0 B:0: a picture's pixel of that colour "
          "takes entry 0."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.lines, colour::paletteUseLines(row.palette));
    }
}

TEST(PaletteFromRaw, NeedsAsManyBytesAsTheSizePromised) {
    const Bytes raw = makeRawPalette();
    Bytes grown = raw;
    grown.push_back(0);
    const Bytes shrunk(raw.begin(), raw.end() - 1);
    EXPECT_FALSE(colour::palette555FromRaw(grown, 768)) << "grew while it was read";
    EXPECT_FALSE(colour::palette555FromRaw(shrunk, 768)) << "shrank while it was read";
    EXPECT_FALSE(colour::palette555FromRaw(raw, 769));
    EXPECT_FALSE(colour::palette555FromRaw(raw, 767));
    const auto words = colour::palette555FromRaw(raw, 768);
    ASSERT_TRUE(words);
    EXPECT_TRUE(test::bytesEqual(expectedPalette555(raw), *words));
}

// What the reader brought: the first 513 bytes at most, the size at the open, and the words.
TEST_F(PaletteFile, ReaderKeepsTheFirstBytesAndTheSize) {
    const std::size_t sizes[] = {0, 1, 511, 512, 513, 600};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const Bytes bytes = pattern(size, 11);
        test::writeBytes(palettePath(), bytes);
        const colour::Palette555Contents contents = pictures::readPalette555(palettePath());
        EXPECT_EQ(contents.count, std::min<std::size_t>(size, 513));
        EXPECT_EQ(contents.fileSize, static_cast<std::int64_t>(size));
        EXPECT_EQ(contents.complete(), size >= 512);
        EXPECT_EQ(contents.exact(), size == 512);
        const colour::PaletteWords words = contents.words();
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint16_t expected =
                2 * i + 1 < size ? test::getU16(bytes, 2 * i) : std::uint16_t{0};
            ASSERT_EQ(words[i], expected) << "word " << i;
        }
    }
}

TEST_F(PaletteFile, ExtractOfPaletteOfWrongSizeGivesEmptyFile) {
    const std::size_t sizes[] = {0, 2, 510, 511, 513, 1024};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(::testing::Message() << "palette of " << size << " bytes");
        Bytes palette = pattern(size, 5);
        test::writeBytes(palettePath(), palette);
        test::writeBytes(path("out.raw"), pattern(100, 1)); // replaced, not appended to

        extract(path("out.raw"));
        EXPECT_TRUE(test::bytesEqual({}, test::readBytes(path("out.raw"))));
        EXPECT_TRUE(test::bytesEqual(palette, test::readBytes(palettePath())));
        EXPECT_EQ(entries(), (std::vector<std::string>{"Palette.555", "out.raw"}));
    }
}

TEST_F(PaletteFile, ExtractOntoPaletteItselfReadsItFirst) {
    Bytes words = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), words);
    extract(palettePath());
    EXPECT_TRUE(test::bytesEqual(expectedRaw(words), test::readBytes(palettePath())));
    EXPECT_EQ(entries(), (std::vector<std::string>{"Palette.555"}));
}

TEST_F(PaletteFile, MissingFilesRaiseFileNotFoundAndCreateNothing) {
    // Create: the source is missing, with and without a palette already there.
    try {
        create(path("missing.raw"));
        ADD_FAILURE() << "no error for a missing source";
    } catch (const platform::IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_FALSE(test::exists(palettePath()));

    Bytes old = pattern(512, 4);
    test::writeBytes(palettePath(), old);
    EXPECT_THROW(create(path("missing.raw")), platform::IoError);
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(palettePath())));

    // Extract: the palette is missing; the destination is not created.
    std::remove(palettePath().c_str());
    try {
        extract(path("out.raw"));
        ADD_FAILURE() << "no error for a missing palette";
    } catch (const platform::IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(PaletteFile, GivenPathIsUsedByBothConversions) {
    Bytes raw = makeRawPalette();
    test::writeBytes(path("in.raw"), raw);
    pictures::createPalette555(path("in.raw"), path("elsewhere.555"),
                               pictures::WrongSizeRaw::ConvertsNothing);
    EXPECT_FALSE(test::exists(palettePath()));
    EXPECT_TRUE(test::bytesEqual(expectedPalette555(raw), test::readBytes(path("elsewhere.555"))));

    pictures::extractPalette555(path("elsewhere.555"), path("out.raw"), pictures::FileKind::Raw,
                                pictures::WrongSizeRaw::ConvertsNothing);
    EXPECT_TRUE(
        test::bytesEqual(expectedRaw(expectedPalette555(raw)), test::readBytes(path("out.raw"))));
}

} // namespace
