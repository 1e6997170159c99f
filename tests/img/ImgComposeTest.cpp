// Composing a whole IMG file, round trips through the raw files, and the colour matching.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImgTestSupport.h"
#include "img/ImgFile.h"
#include "img/PaletteMatch.h"
#include "support/TestSupport.h"

namespace {

using namespace img_test;
using test::Bytes;

struct Random {
    std::uint32_t State;
    std::uint32_t Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
};

// The lowest index j below count (clamped to 0..256) with palette[j] == colour, or -1.
int Plain_Search(const Palette_Words& palette, int count, std::uint16_t colour) {
    const int limit = std::clamp(count, 0, 256);
    for (int j = 0; j < limit; ++j)
        if (palette[static_cast<std::size_t>(j)] == colour)
            return j;
    return -1;
}

// Few distinct colours (so many repeats), zeros, and entries with bit 15 set.
Palette_Words Awkward_Palette(std::uint32_t seed) {
    Random random{seed};
    const std::uint16_t colours[] = {0x0000, 0x7FFF, 0x0001, 0x1234, 0x7C00, 0x03E0,
                                     0x001F, 0x4210, 0x2108, 0x5AD6, 0x0C63, 0x6318};
    Palette_Words palette{};
    for (auto& entry : palette) {
        std::uint32_t r = random.Next();
        entry = colours[r % std::size(colours)];
        if ((r >> 8) % 5 == 0)
            entry |= 0x8000;
    }
    return palette;
}

Bytes Words_Raw(const std::vector<std::uint16_t>& words) {
    Bytes out;
    for (std::uint16_t word : words)
        Append_Triple(out, Triple_Of(word));
    return out;
}

TEST(ImgCompose, InitComposerHeaderSetsOnlyTheFixedWords) {
    auto document = Patterned_Document();
    auto before = Copy_Of(*document);
    Init_Composer_Header(*document);
    std::array<std::uint16_t, 30> expected_header{};
    expected_header[4] = 1;
    expected_header[14] = 68;
    expected_header[15] = 17;
    expected_header[20] = 65535;
    expected_header[22] = 68;
    expected_header[23] = 17;
    expected_header[28] = 65535;
    EXPECT_EQ(document->Header, expected_header);
    auto expected = Copy_Of(*before);
    expected->Header = expected_header;
    EXPECT_TRUE(Same_Document(*expected, *document));
}

TEST(ImgCompose, ThreeImportsAndSaveMakeAValidFile) {
    test::Temp_Folder folder;
    const std::string palette_path = folder.Path("Palette.555");
    const Palette_Words palette = Distinct_Palette_Words();
    test::Write_Bytes(palette_path, Palette_File(palette));

    const int height = 168;
    Random random{99};
    std::vector<std::uint8_t> indices(288 * height);
    for (auto& index : indices)
        index = static_cast<std::uint8_t>(random.Next());
    std::vector<std::uint16_t> names[2] = {std::vector<std::uint16_t>(1156),
                                           std::vector<std::uint16_t>(1156)};
    for (auto& name : names)
        for (auto& word : name)
            word = static_cast<std::uint16_t>(random.Next() & 0x7FFF);
    test::Write_Bytes(
        folder.Path("circuit.raw"),
        Raw_Image(indices.size(), palette, [&](std::size_t i) { return indices[i]; }));
    test::Write_Bytes(folder.Path("name1.raw"), Words_Raw(names[0]));
    test::Write_Bytes(folder.Path("name2.raw"), Words_Raw(names[1]));

    auto document = New_Document();
    Init_Composer_Header(*document);
    ASSERT_EQ(document->Import_Circuit_Image(folder.Path("circuit.raw"), palette_path).Result,
              Image_Import_Result::Imported);
    ASSERT_EQ(document->Import_Circuit_Name_1(folder.Path("name1.raw")), Name_Import_Result::Imported);
    ASSERT_EQ(document->Import_Circuit_Name_2(folder.Path("name2.raw")), Name_Import_Result::Imported);
    document->Save_IMG_File(folder.Path("composed.img"));

    Bytes expected = Words_To_Bytes(test::Img_Header_Template(height));
    const Bytes palette_bytes = Palette_File(palette);
    expected.insert(expected.end(), palette_bytes.begin(), palette_bytes.end());
    expected.insert(expected.end(), indices.begin(), indices.end());
    for (const auto& name : names) {
        const Bytes name_bytes = Words_To_Bytes(name);
        expected.insert(expected.end(), name_bytes.begin(), name_bytes.end());
    }
    EXPECT_TRUE(test::Bytes_Equal(expected, test::Read_Bytes(folder.Path("composed.img"))));

    auto loaded = New_Document();
    EXPECT_EQ(loaded->Load_IMG_File(folder.Path("composed.img")), Load_Result::Loaded);
    EXPECT_EQ(loaded->Header, document->Header);
}

TEST(ImgCompose, NameImagesSurviveExportAndImport) {
    test::Temp_Folder folder;
    Bytes file = test::Make_Img_Bytes(167, 55);
    // Bit 15 does not survive the raw form.
    test::Put_U16(file, Name_1_At(167) + 10, 0x8000 | 0x1357);
    test::Put_U16(file, Name_2_At(167), 0xFFFF);
    test::Write_Bytes(folder.Path("source.img"), file);
    auto source = New_Document();
    ASSERT_EQ(source->Load_IMG_File(folder.Path("source.img")), Load_Result::Loaded);
    source->Export_Circuit_Name_1(folder.Path("name1.raw"));
    source->Export_Circuit_Name_2(folder.Path("name2.raw"));

    auto target = New_Document();
    ASSERT_EQ(target->Import_Circuit_Name_1(folder.Path("name1.raw")), Name_Import_Result::Imported);
    ASSERT_EQ(target->Import_Circuit_Name_2(folder.Path("name2.raw")), Name_Import_Result::Imported);
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t i = 0; i < 1156; ++i)
            ASSERT_EQ(target->Name_Images[k][i], source->Name_Images[k][i] & 0x7FFF)
                << "image " << k << " word " << i;
    EXPECT_EQ(target->Name_Images[0][5], 0x1357);
    EXPECT_EQ(target->Name_Images[1][0], 0x7FFF);
}

TEST(ImgCompose, CircuitImageSurvivesExportAndImport) {
    const struct {
        const char* Name;
        bool Duplicate;
    } cases[] = {{"distinct palette", false}, {"entry 20 repeats entry 10", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::Temp_Folder folder;
        const std::string palette_path = folder.Path("Palette.555");
        Palette_Words palette = Distinct_Palette_Words();
        if (c.Duplicate)
            palette[20] = palette[10];
        Bytes file = test::Make_Img_Bytes(170, 77);
        const Bytes palette_bytes = Palette_File(palette);
        std::copy(palette_bytes.begin(), palette_bytes.end(), file.begin() + 60);
        test::Write_Bytes(folder.Path("source.img"), file);
        test::Write_Bytes(palette_path, palette_bytes);

        auto source = New_Document();
        ASSERT_EQ(source->Load_IMG_File(folder.Path("source.img")), Load_Result::Loaded);
        source->Export_Circuit_Image(folder.Path("circuit.raw"));
        auto target = New_Document();
        ASSERT_EQ(target->Import_Circuit_Image(folder.Path("circuit.raw"), palette_path).Result,
                  Image_Import_Result::Imported);
        EXPECT_EQ(target->Width(), 288);
        EXPECT_EQ(target->Height(), 170);
        EXPECT_EQ(target->Header[18], 48960);
        for (std::size_t i = 0; i < 48960; ++i) {
            const std::uint8_t index = source->Pixels[i];
            ASSERT_EQ(target->Pixels[i], c.Duplicate && index == 20 ? 10 : index) << i;
        }
    }
}

TEST(ImgCompose, TableMatchEqualsPlainLowestIndexSearch) {
    std::vector<std::pair<const char*, Palette_Words>> palettes = {
        {"awkward 1", Awkward_Palette(1)},
        {"awkward 2", Awkward_Palette(2)},
        {"distinct", Distinct_Palette_Words()},
        {"all zero", Palette_Words{}},
    };
    Palette_Words all_bit_15{};
    all_bit_15.fill(0xFFFF);
    palettes.emplace_back("all 0xFFFF", all_bit_15);
    for (const auto& [name, palette] : palettes) {
        for (int count : {-3, 0, 1, 2, 101, 255, 256, 1000}) {
            SCOPED_TRACE(std::string(name) + ", count " + std::to_string(count));
            const Palette_Match match(palette, count);
            for (std::uint32_t colour = 0; colour < 0x8000; ++colour)
                ASSERT_EQ(match.Index_Of(static_cast<std::uint16_t>(colour)),
                          Plain_Search(palette, count, static_cast<std::uint16_t>(colour)))
                    << "colour " << colour;
            // A packed colour never has bit 15, so such a word never matches.
            for (std::uint16_t entry : palette)
                ASSERT_EQ(match.Index_Of(static_cast<std::uint16_t>(entry | 0x8000)),
                          Palette_Match::None);
        }
    }
}

// Each thread reuses one table; a match alive beside another, or made after one, must see only
// its own palette.
TEST(ImgCompose, MatchesAliveTogetherOrInTurnSeeOnlyTheirOwnPalette) {
    const auto expect_matches = [](const Palette_Match& match, const Palette_Words& palette,
                                   int count) {
        for (std::uint32_t colour = 0; colour < 0x8000; ++colour)
            ASSERT_EQ(match.Index_Of(static_cast<std::uint16_t>(colour)),
                      Plain_Search(palette, count, static_cast<std::uint16_t>(colour)))
                << "colour " << colour;
    };
    const Palette_Words first_palette = Awkward_Palette(11);
    const Palette_Words second_palette = Distinct_Palette_Words();
    {
        const Palette_Match first(first_palette, 256);
        {
            const Palette_Match second(second_palette, 256);
            SCOPED_TRACE("both alive");
            expect_matches(first, first_palette, 256);
            expect_matches(second, second_palette, 256);
        }
        SCOPED_TRACE("the second gone");
        expect_matches(first, first_palette, 256);
    }
    const Palette_Match third(second_palette, 7);
    SCOPED_TRACE("made after both");
    expect_matches(third, second_palette, 7);
}

// Matching a block of raw triples, with every kernel this processor runs: the same indices as
// the plain search, pixel by pixel, up to the first colour without a match, and not a byte
// written past that pixel or the capacity. The triples sit in a buffer of exactly their size, so
// a read past them shows under the address sanitizer.
TEST(ImgCompose, BlockMatchStopsAtFirstMissAndWritesNothingAfter) {
    Palette_Words palette = Awkward_Palette(3);
    palette[0] = 0x1234;
    const int count = 200;
    std::vector<std::uint16_t> matchable;
    for (int j = 0; j < count; ++j)
        if (palette[static_cast<std::size_t>(j)] < 0x8000)
            matchable.push_back(palette[static_cast<std::size_t>(j)]);
    ASSERT_FALSE(matchable.empty());
    const std::uint16_t absent = 0x0421; // not among the awkward colours
    ASSERT_EQ(Plain_Search(palette, count, absent), -1);
    const Palette_Match match(palette, count);

    const std::size_t none = static_cast<std::size_t>(-1);
    const struct {
        std::size_t Pixels;
        std::size_t Miss; // none: every pixel matches
        std::size_t Capacity;
    } cases[] = {
        {0, none, 0},       {1, none, 1},       {1, 0, 1},          {3000, none, 3000},
        {3000, 0, 3000},    {3000, 1023, 3000}, {3000, 1024, 3000}, {3000, 2999, 3000},
        {3000, none, 1500}, {3000, 2000, 1500}, {3000, 1000, 1500}, {2048, none, 0},
        {2, none, 2},       {3, 2, 3},          {2999, none, 2999}, {2999, 2998, 2999},
        {8, 7, 8},          {9, 8, 9},          {16, 5, 16},        {7, none, 7},
        {15, none, 15},     {1031, 1027, 1031}, {1031, none, 1031}, {48960, 48959, 48960},
    };
    using Kernel = Palette_Match::Kernel;
    for (const Kernel kernel : {Kernel::Automatic, Kernel::Portable, Kernel::Ssse3}) {
        if (!Palette_Match::Available(kernel)) {
            std::cout << "[ SKIPPED  ] a kernel this processor lacks\n";
            continue;
        }
        Random random{77};
        for (const auto& c : cases) {
            SCOPED_TRACE("kernel " + std::to_string(static_cast<int>(kernel)) + ", pixels " +
                         std::to_string(c.Pixels) + ", miss " +
                         std::to_string(static_cast<long>(c.Miss)) + ", capacity " +
                         std::to_string(c.Capacity));
            // Random low bits in every channel: packing drops them.
            const std::size_t size = 3 * c.Pixels;
            const auto rgb = std::make_unique<std::uint8_t[]>(size);
            std::vector<std::uint16_t> colours;
            for (std::size_t i = 0; i < c.Pixels; ++i) {
                const std::uint32_t r = random.Next();
                const std::uint16_t colour = i == c.Miss ? absent : matchable[r % matchable.size()];
                colours.push_back(colour);
                const RgbTriple triple = Triple_Of(colour);
                rgb[3 * i] = static_cast<std::uint8_t>(triple.Red | ((r >> 8) & 7));
                rgb[3 * i + 1] = static_cast<std::uint8_t>(triple.Green | ((r >> 11) & 7));
                rgb[3 * i + 2] = static_cast<std::uint8_t>(triple.Blue | ((r >> 14) & 7));
            }
            Bytes indices(c.Pixels + 16, 0xEE);
            const std::size_t matched =
                match.Match_Triples(rgb.get(), c.Pixels, indices.data(), c.Capacity, kernel);
            EXPECT_EQ(matched, c.Miss == none ? c.Pixels : c.Miss);
            const std::size_t written = std::min(matched, c.Capacity);
            for (std::size_t i = 0; i < written; ++i)
                ASSERT_EQ(indices[i], Plain_Search(palette, count, colours[i])) << "pixel " << i;
            for (std::size_t i = written; i < indices.size(); ++i)
                ASSERT_EQ(indices[i], 0xEE) << "written past the end at " << i;
        }
    }
}

TEST(ImgCompose, ImportMatchesLikePlainSearch) {
    test::Temp_Folder folder;
    const std::string palette_path = folder.Path("Palette.555");
    Palette_Words palette = Awkward_Palette(7);
    palette[0] = 0x2108;
    for (std::size_t j = 1; j < 180; ++j)
        if (palette[j] == 0)
            palette[j] = 0x5AD6;
    palette[180] = 0; // Palette_Count 181
    test::Write_Bytes(palette_path, Palette_File(palette));

    std::vector<std::uint16_t> matchable;
    for (std::size_t j = 0; j < 181; ++j)
        if (palette[j] < 0x8000 &&
            std::find(matchable.begin(), matchable.end(), palette[j]) == matchable.end())
            matchable.push_back(palette[j]);
    Bytes raw;
    for (std::size_t i = 0; i < 288 * 167; ++i)
        Append_Triple(raw, Triple_Of(matchable[(i * 7) % matchable.size()]));
    test::Write_Bytes(folder.Path("circuit.raw"), raw);

    auto document = New_Document();
    ASSERT_EQ(document->Import_Circuit_Image(folder.Path("circuit.raw"), palette_path).Result,
              Image_Import_Result::Imported);
    EXPECT_EQ(document->Palette_Count, 181);
    for (std::size_t i = 0; i < 288 * 167; ++i)
        ASSERT_EQ(document->Pixels[i],
                  Plain_Search(palette, 181, matchable[(i * 7) % matchable.size()]))
            << i;
}

} // namespace
