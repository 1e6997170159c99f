// palette-create and palette-extract: the conversions, and the sizes that convert nothing.
#include <gtest/gtest.h>

#include "CliRun.h"

namespace {

using test::Bytes;
using test::Run_Cli;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// 256 triples with every low bit pattern; the first is white.
Bytes Raw_Palette() {
    Bytes raw;
    for (int i = 0; i < 256; ++i) {
        raw.push_back(static_cast<std::uint8_t>(255 - i));
        raw.push_back(static_cast<std::uint8_t>(i == 0 ? 255 : i));
        raw.push_back(static_cast<std::uint8_t>(i == 0 ? 255 : (i * 37) % 256));
    }
    return raw;
}

TEST(CliPalette, CreateThenExtractClearsTheLowBits) {
    test::Temp_Folder folder;
    const std::string palette = folder.Path("Palette.555");
    const Bytes raw = Raw_Palette();
    test::Write_Bytes(folder.Path("source.raw"), raw);

    test::Cli_Result created =
        Run_Cli({"palette-create", folder.Path("source.raw"), "--palette-file", palette});
    ASSERT_EQ(0, created.Exit) << Describe(created);
    EXPECT_EQ("", created.Out);
    EXPECT_EQ("", created.Err);
    Bytes expected_555;
    for (std::size_t i = 0; i < 256; ++i) {
        auto word = static_cast<std::uint16_t>(
            ((raw[3 * i] >> 3) << 10) | ((raw[3 * i + 1] >> 3) << 5) | (raw[3 * i + 2] >> 3));
        expected_555.push_back(static_cast<std::uint8_t>(word & 0xFF));
        expected_555.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    Bytes written = test::Read_Bytes(palette);
    EXPECT_TRUE(test::Bytes_Equal(expected_555, written));
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(0xFF, written[0]);
    EXPECT_EQ(0x7F, written[1]);

    test::Cli_Result extracted =
        Run_Cli({"palette-extract", folder.Path("back.raw"), "--palette-file", palette});
    ASSERT_EQ(0, extracted.Exit) << Describe(extracted);
    Bytes cleared = raw;
    for (std::uint8_t& byte : cleared)
        byte &= 0xF8;
    EXPECT_TRUE(test::Bytes_Equal(cleared, test::Read_Bytes(folder.Path("back.raw"))));
}

TEST(CliPalette, CreateFromAWrongSizeConvertsNothing) {
    for (std::size_t size : {std::size_t{0}, std::size_t{767}, std::size_t{769}}) {
        SCOPED_TRACE(size);
        test::Temp_Folder folder;
        const std::string palette = folder.Path("Palette.555");
        const Bytes old_palette = test::Make_Distinct_Palette_555();
        test::Write_Bytes(palette, old_palette);
        test::Write_Bytes(folder.Path("source.raw"), Bytes(size, 0xC8));

        test::Cli_Result result =
            Run_Cli({"palette-create", folder.Path("source.raw"), "--palette-file", palette});
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_EQ("", result.Out);
        EXPECT_TRUE(Contains(result.Err, "Nothing was converted")) << result.Err;
        EXPECT_TRUE(Contains(result.Err, "is " + std::to_string(size) + " bytes")) << result.Err;
        EXPECT_TRUE(Contains(result.Err, "768")) << result.Err;
        EXPECT_TRUE(test::Bytes_Equal(old_palette, test::Read_Bytes(palette)));

        // Without an earlier Palette.555, none is created.
        const std::string fresh = folder.Path("fresh.555");
        result = Run_Cli({"palette-create", folder.Path("source.raw"), "--palette-file", fresh});
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_FALSE(test::Exists(fresh));
    }
}

TEST(CliPalette, ExtractFromAWrongSizeWritesNothing) {
    for (std::size_t size : {std::size_t{510}, std::size_t{513}}) {
        SCOPED_TRACE(size);
        test::Temp_Folder folder;
        const std::string palette = folder.Path("Palette.555");
        test::Write_Bytes(palette, Bytes(size, 0x21));
        const std::string kept = folder.Path("kept.raw");
        const Bytes old_content = test::To_Bytes("earlier raw palette");
        test::Write_Bytes(kept, old_content);

        for (const std::string& destination : {folder.Path("new.raw"), kept}) {
            SCOPED_TRACE(destination);
            test::Cli_Result result =
                Run_Cli({"palette-extract", destination, "--palette-file", palette});
            EXPECT_EQ(1, result.Exit) << Describe(result);
            EXPECT_TRUE(Contains(result.Err, "Nothing was converted")) << result.Err;
            EXPECT_TRUE(Contains(result.Err, "is " + std::to_string(size) + " bytes"))
                << result.Err;
            EXPECT_TRUE(Contains(result.Err, "512")) << result.Err;
        }
        EXPECT_FALSE(test::Exists(folder.Path("new.raw")));
        EXPECT_TRUE(test::Bytes_Equal(old_content, test::Read_Bytes(kept)));
    }
}

TEST(CliPalette, MissingSourcesAreNotFound) {
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("source.raw"), Raw_Palette());

    test::Cli_Result create = Run_Cli({"palette-create", folder.Path("missing.raw"),
                                       "--palette-file", folder.Path("Palette.555")});
    EXPECT_EQ(1, create.Exit) << Describe(create);
    EXPECT_EQ("File not found.\n", create.Err);
    EXPECT_FALSE(test::Exists(folder.Path("Palette.555")));

    test::Cli_Result extract = Run_Cli(
        {"palette-extract", folder.Path("out.raw"), "--palette-file", folder.Path("missing.555")});
    EXPECT_EQ(1, extract.Exit) << Describe(extract);
    EXPECT_EQ("File not found.\n", extract.Err);
    EXPECT_FALSE(test::Exists(folder.Path("out.raw")));
}

} // namespace
