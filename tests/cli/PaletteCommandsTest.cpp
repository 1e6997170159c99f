// palette-create and palette-extract: the conversions, and the sizes that convert nothing.
#include <gtest/gtest.h>

#include "CliRun.h"

namespace {

using test::Bytes;
using test::runCli;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// 256 triples with every low bit pattern; the first is white.
Bytes rawPalette() {
    Bytes raw;
    // Red falls as green rises, so no entry has both below 8 and none becomes black once the low
    // three bits go. Entry 0 would be 255, 0, 0 by the formula and is set to white apart. Entry 8
    // is 247, 8, 40 (296 % 256) and entry 15 is 240, 15, 43 (555 % 256); without their low bits
    // both are 240, 8, 40, the pair that the report in the first test names.
    for (int i = 0; i < 256; ++i) {
        raw.push_back(static_cast<std::uint8_t>(255 - i));
        raw.push_back(static_cast<std::uint8_t>(i == 0 ? 255 : i));
        raw.push_back(static_cast<std::uint8_t>(i == 0 ? 255 : (i * 37) % 256));
    }
    return raw;
}

TEST(CliPalette, CreateThenExtractClearsTheLowBits) {
    test::TempFolder folder;
    const std::string palette = folder.path("Palette.555");
    const Bytes raw = rawPalette();
    test::writeBytes(folder.path("source.raw"), raw);

    test::CliResult created =
        runCli({"palette-create", folder.path("source.raw"), "--palette-file", palette});
    // A failed create ends the test here, since the rest reads the palette it writes. describe
    // needs no using declaration: argument-dependent lookup finds it through test::CliResult.
    ASSERT_EQ(0, created.exit) << describe(created);
    // Which entries a picture can use; entries 8 apart that differ only in bits the words drop
    // hold one colour, and a pixel of it takes the lower.
    EXPECT_EQ(0u, created.out.find("A picture can use all 256 entries: none after entry 0 is black "
                                   "(0).\nEntries 8 and 15 hold the same colour R:240 G:8 B:40: "
                                   "a picture's pixel of that colour takes entry 8.\n"))
        << created.out;
    EXPECT_EQ("", created.err);
    Bytes expected555;
    for (std::size_t i = 0; i < 256; ++i) {
        // Five bits of each channel, red highest and the top bit left clear. Entry 8, 247, 8, 40,
        // gives 30, 1 and 5, so the word is 0x7825.
        auto word = static_cast<std::uint16_t>(
            ((raw[3 * i] >> 3) << 10) | ((raw[3 * i + 1] >> 3) << 5) | (raw[3 * i + 2] >> 3));
        // Low byte first, whatever the byte order of the host: 0x7825 is stored as 25 78.
        expected555.push_back(static_cast<std::uint8_t>(word & 0xFF));
        expected555.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    Bytes written = test::readBytes(palette);
    EXPECT_TRUE(test::bytesEqual(expected555, written));
    // Guards the two reads below, which would run past the end of an empty or one-byte file.
    ASSERT_GE(written.size(), 2u);
    // White is 0x7FFF, so its bytes are FF 7F. These literals check the byte order apart from the
    // loop above.
    EXPECT_EQ(0xFF, written[0]);
    EXPECT_EQ(0x7F, written[1]);

    test::CliResult extracted =
        runCli({"palette-extract", folder.path("back.raw"), "--palette-file", palette});
    ASSERT_EQ(0, extracted.exit) << describe(extracted);
    // The dropped bits come back as zeros, not as a scaled value: white returns as 248, 248, 248
    // and 247 as 240.
    Bytes cleared = raw;
    for (std::uint8_t& byte : cleared)
        byte &= 0xF8;
    EXPECT_TRUE(test::bytesEqual(cleared, test::readBytes(folder.path("back.raw"))));
}

TEST(CliPalette, CreateFromAWrongSizeConvertsNothing) {
    // An empty file, then one byte less and one byte more than 256 entries of 3 bytes.
    for (std::size_t size : {std::size_t{0}, std::size_t{767}, std::size_t{769}}) {
        SCOPED_TRACE(size);
        test::TempFolder folder;
        const std::string palette = folder.path("Palette.555");
        // A valid palette already at the destination shows that a refused source leaves it byte
        // for byte as it was.
        const Bytes oldPalette = test::makeDistinctPalette555();
        test::writeBytes(palette, oldPalette);
        test::writeBytes(folder.path("source.raw"), Bytes(size, 0xC8));

        test::CliResult result =
            runCli({"palette-create", folder.path("source.raw"), "--palette-file", palette});
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ("", result.out);
        EXPECT_TRUE(contains(result.err, "Nothing was converted")) << result.err;
        // The leading "is " keeps the number from matching the tail of a longer one.
        EXPECT_TRUE(contains(result.err, "is " + std::to_string(size) + " bytes")) << result.err;
        EXPECT_TRUE(contains(result.err, "768")) << result.err;
        EXPECT_TRUE(test::bytesEqual(oldPalette, test::readBytes(palette)));

        // Without an earlier Palette.555, none is created.
        const std::string fresh = folder.path("fresh.555");
        result = runCli({"palette-create", folder.path("source.raw"), "--palette-file", fresh});
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_FALSE(test::exists(fresh));
    }
}

TEST(CliPalette, ExtractFromAWrongSizeWritesNothing) {
    // 510 bytes are 255 whole words, one entry short, so a test for an even size alone would let
    // them pass; 513 is one byte over.
    for (std::size_t size : {std::size_t{510}, std::size_t{513}}) {
        SCOPED_TRACE(size);
        test::TempFolder folder;
        const std::string palette = folder.path("Palette.555");
        test::writeBytes(palette, Bytes(size, 0x21));
        const std::string kept = folder.path("kept.raw");
        const Bytes oldContent = test::toBytes("earlier raw palette");
        test::writeBytes(kept, oldContent);

        // One destination does not exist yet and the other holds earlier content, so a refusal
        // must neither create a file nor empty one.
        for (const std::string& destination : {folder.path("new.raw"), kept}) {
            SCOPED_TRACE(destination);
            test::CliResult result =
                runCli({"palette-extract", destination, "--palette-file", palette});
            EXPECT_EQ(1, result.exit) << describe(result);
            EXPECT_TRUE(contains(result.err, "Nothing was converted")) << result.err;
            EXPECT_TRUE(contains(result.err, "is " + std::to_string(size) + " bytes"))
                << result.err;
            EXPECT_TRUE(contains(result.err, "512")) << result.err;
        }
        // Checked after both runs, so neither of them may have left new.raw behind.
        EXPECT_FALSE(test::exists(folder.path("new.raw")));
        EXPECT_TRUE(test::bytesEqual(oldContent, test::readBytes(kept)));
    }
}

TEST(CliPalette, MissingSourcesAreNotFound) {
    test::TempFolder folder;
    test::writeBytes(folder.path("source.raw"), rawPalette());

    test::CliResult create = runCli({"palette-create", folder.path("missing.raw"), "--palette-file",
                                     folder.path("Palette.555")});
    EXPECT_EQ(1, create.exit) << describe(create);
    // The whole error text is compared, so it must name the source that is missing and say nothing
    // more.
    EXPECT_EQ(folder.path("missing.raw") + ": File not found.\n", create.err);
    EXPECT_FALSE(test::exists(folder.path("Palette.555")));

    // Here the first path is the destination and --palette-file names the source, so the error
    // must name missing.555, not out.raw.
    test::CliResult extract = runCli(
        {"palette-extract", folder.path("out.raw"), "--palette-file", folder.path("missing.555")});
    EXPECT_EQ(1, extract.exit) << describe(extract);
    EXPECT_EQ(folder.path("missing.555") + ": File not found.\n", extract.err);
    EXPECT_FALSE(test::exists(folder.path("out.raw")));
}

} // namespace
