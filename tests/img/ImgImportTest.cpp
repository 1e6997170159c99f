// Composition imports: the circuit image matched against "Palette.555", and the name images.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "ImgTestSupport.h"
#include "img/ImgFile.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace {

using namespace img_test;
using test::Bytes;

const char* const Success_Text = "Circuit Image succesfully loaded";
const char* const Height_Text = "Circuit Image must be between 167 and 170 High";
const char* const Bad_Palette_Text = "Bad Palette.555 file";

using Messages = std::vector<Message>;

// A 15-bit colour that no entry of `palette` holds.
std::uint16_t Absent_Colour(const Palette_Words& palette) {
    for (std::uint16_t colour = 0;; ++colour)
        if (std::find(palette.begin(), palette.end(), colour) == palette.end())
            return colour;
}

// A folder of the test's own with a "Palette.555", and the boxes its imports asked for.
struct Import_Setup {
    test::Temp_Folder Folder;
    Messages Shown;

    explicit Import_Setup(const Bytes& palette_file) {
        test::Write_Bytes(Palette_Path(), palette_file);
    }
    explicit Import_Setup(const Palette_Words& palette) : Import_Setup(Palette_File(palette)) {}
    std::string Palette_Path() const { return Folder.Path("Palette.555"); }
    std::string Path(const std::string& name) const { return Folder.Path(name); }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        test::Write_Bytes(Path(name), bytes);
        return Path(name);
    }
    // The circuit-image import of a file with this palette: its result's number, and its box
    // kept in Shown.
    int Import(ImgFile& document, const std::string& path) {
        const Image_Import_Outcome outcome = document.Import_Circuit_Image(path, Palette_Path());
        if (outcome.Box)
            Shown.push_back(*outcome.Box);
        return Result_Code(outcome.Result);
    }
};

std::string Not_In_Palette(int red, int green, int blue) {
    return "Color (R:" + std::to_string(red) + " G:" + std::to_string(green) +
           " B:" + std::to_string(blue) + ") not in Palette";
}

TEST(ImgImport, HeightComesFromFileSize) {
    const Palette_Words palette = Distinct_Palette_Words();
    const struct {
        std::size_t Size;
        int Result;
        int Height;
    } cases[] = {
        {144287, 3, 0},   {144288, 0, 167}, {144290, 0, 167}, // a trailing partial triple
        {146880, 0, 170}, {147744, 3, 0},   {0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        Import_Setup setup(palette);
        Bytes raw = Raw_Image(c.Size / 3, palette, [](std::size_t i) { return i % 251; });
        raw.resize(c.Size, 0xFF);
        auto document = Patterned_Document();
        auto before = Copy_Of(*document);
        EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), c.Result);
        if (c.Result == 3) {
            EXPECT_EQ(setup.Shown, (Messages{{Message_Kind::Error, Height_Text}}));
            EXPECT_TRUE(Same_Document(*before, *document));
            continue;
        }
        EXPECT_EQ(setup.Shown, (Messages{{Message_Kind::Information, Success_Text}}));
        auto expected = Copy_Of(*before);
        expected->Header[6] = 288;
        expected->Header[7] = static_cast<std::uint16_t>(c.Height);
        expected->Header[16] = 1;
        expected->Header[18] = static_cast<std::uint16_t>(288 * c.Height);
        expected->Palette = palette;
        expected->Palette_Count = 256;
        for (std::size_t i = 0; i < 288 * static_cast<std::size_t>(c.Height); ++i)
            expected->Pixels[i] = static_cast<std::uint8_t>(i % 251);
        // Palette_Rgb, the name images and the other header words are not the import's.
        EXPECT_TRUE(Same_Document(*expected, *document));
    }
}

TEST(ImgImport, PaletteCountEndsAtFirstZeroAfterEntryZero) {
    const struct {
        const char* Name;
        std::vector<int> Zero_Entries; // -1: every entry
        int Expected;
    } cases[] = {
        {"entry 1 zero", {1}, 2},
        {"first zero at entry 100", {100, 200}, 101},
        {"entry 0 does not count", {0, 100}, 101},
        {"no zero", {}, 256},
        {"only entry 255 zero", {255}, 255},
        {"entry 254 zero", {254}, 255},
        {"all zero", {-1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Palette_Words palette = Distinct_Palette_Words();
        for (int entry : c.Zero_Entries) {
            if (entry < 0)
                palette.fill(0);
            else
                palette[static_cast<std::size_t>(entry)] = 0;
        }
        Import_Setup setup(palette);
        const Bytes raw = Raw_Image(288 * 167, palette, [](std::size_t) { return 0; });
        auto document = New_Document();
        EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), 0);
        EXPECT_EQ(document->Palette_Count, c.Expected);
    }
}

TEST(ImgImport, OnlyEntriesBelowPaletteCountMatch) {
    Palette_Words palette = Distinct_Palette_Words();
    palette[1] = 0; // Palette_Count 2
    Import_Setup setup(palette);
    // Pixels 0 to 9 match entry 0; pixel 10 has the colour of entry 5 alone.
    Bytes raw = Raw_Image(288 * 167, palette, [](std::size_t i) { return i == 10 ? 5 : 0; });
    auto document = Patterned_Document();
    auto before = Copy_Of(*document);
    EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), 2);
    const RgbTriple five = Triple_Of(palette[5]);
    EXPECT_EQ(setup.Shown,
              (Messages{{Message_Kind::Error, Not_In_Palette(five.Red, five.Green, five.Blue)}}));
    EXPECT_EQ(document->Palette_Count, 2);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(document->Pixels[i], 0) << i;
    // No further pixel is read after the first miss.
    for (std::size_t i = 10; i < document->Pixels.size(); ++i)
        ASSERT_EQ(document->Pixels[i], before->Pixels[i]) << i;
}

TEST(ImgImport, RepeatedColourTakesLowestEntry) {
    Palette_Words palette = Distinct_Palette_Words();
    const std::uint16_t shared = 0x1234;
    for (std::uint16_t word : palette)
        ASSERT_NE(word, shared);
    palette[7] = palette[9] = palette[200] = shared;
    Import_Setup setup(palette);
    const std::uint8_t uses[] = {200, 9, 7, 3};
    Bytes raw = Raw_Image(288 * 167, palette, [&](std::size_t i) { return uses[i % 4]; });
    auto document = New_Document();
    EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), 0);
    EXPECT_EQ(document->Pixels[0], 7);
    EXPECT_EQ(document->Pixels[1], 7);
    EXPECT_EQ(document->Pixels[2], 7);
    EXPECT_EQ(document->Pixels[3], 3);
    EXPECT_EQ(document->Pixels[288 * 167 - 4], 7);
}

TEST(ImgImport, ShortPaletteFileIsRefused) {
    const Palette_Words palette = Distinct_Palette_Words();
    const struct {
        const char* Name;
        std::size_t Size;
    } cases[] = {{"511 bytes", 511}, {"empty", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes palette_file = Palette_File(palette);
        palette_file.resize(c.Size);
        Import_Setup setup(palette_file);
        const Bytes raw = Raw_Image(288 * 168, palette, [](std::size_t i) { return i % 256; });
        auto document = Patterned_Document();
        auto before = Copy_Of(*document);
        EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), 1);
        EXPECT_EQ(setup.Shown, (Messages{{Message_Kind::Error, Bad_Palette_Text}}));

        auto expected = Copy_Of(*before);
        expected->Header[6] = 288;
        expected->Header[7] = 168;
        expected->Header[16] = 1;
        expected->Header[18] = 288 * 168;
        // The bytes that were read replace the start of Palette, a last odd byte only the low
        // half of its word; Palette_Count and Pixels stay.
        for (std::size_t k = 0; k < c.Size; ++k) {
            std::uint16_t& word = expected->Palette[k / 2];
            word = k % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | palette_file[k])
                              : static_cast<std::uint16_t>((word & 0x00FF) | palette_file[k] << 8);
        }
        EXPECT_TRUE(Same_Document(*expected, *document));
    }
}

TEST(ImgImport, LongPaletteFileIsUsedForItsFirst512Bytes) {
    Palette_Words palette = Distinct_Palette_Words();
    palette[100] = 0;
    Bytes palette_file = Palette_File(palette);
    palette_file.resize(600, 0x7F); // entries past 255 would be 0x7F7F
    Import_Setup setup(palette_file);
    const Bytes raw = Raw_Image(288 * 169, palette, [](std::size_t i) { return i % 101; });
    auto document = New_Document();
    EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), 0);
    EXPECT_EQ(document->Palette, palette);
    EXPECT_EQ(document->Palette_Count, 101);
    EXPECT_EQ(document->Pixels[288 * 169 - 1], (288 * 169 - 1) % 101);
}

TEST(ImgImport, EntryWithBit15NeverMatches) {
    Palette_Words palette = Distinct_Palette_Words();
    const std::uint16_t colour = 0x0123;
    for (std::uint16_t word : palette)
        ASSERT_NE(word & 0x7FFF, colour);
    palette[3] = 0x8000 | colour;
    Import_Setup setup(palette);
    Bytes raw = Raw_Image(288 * 167, palette, [](std::size_t) { return 0; });
    const RgbTriple rgb = Triple_Of(colour);
    raw[3 * 5] = rgb.Red;
    raw[3 * 5 + 1] = rgb.Green;
    raw[3 * 5 + 2] = rgb.Blue;
    auto document = New_Document();
    EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), 2);
    EXPECT_EQ(setup.Shown,
              (Messages{{Message_Kind::Error, Not_In_Palette(rgb.Red, rgb.Green, rgb.Blue)}}));
}

TEST(ImgImport, UnmatchedColourIsNamedAsRead) {
    const Palette_Words palette = Distinct_Palette_Words();
    const struct {
        std::uint8_t Red, Green, Blue;
        const char* Text;
    } cases[] = {
        {255, 0, 0, "Color (R:255 G:0 B:0) not in Palette"},
        // The channels as read, not as packed.
        {13, 7, 250, "Color (R:13 G:7 B:250) not in Palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto document = New_Document();
        const std::uint16_t packed = Rgb_To_555(c.Red, c.Green, c.Blue);
        for (std::uint16_t word : palette)
            ASSERT_NE(word, packed);
        Import_Setup setup(palette);
        Bytes raw = Raw_Image(288 * 167, palette, [](std::size_t i) { return i % 256; });
        raw[3 * 300] = c.Red;
        raw[3 * 300 + 1] = c.Green;
        raw[3 * 300 + 2] = c.Blue;
        EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), 2);
        EXPECT_EQ(setup.Shown, (Messages{{Message_Kind::Error, c.Text}}));
        EXPECT_EQ(document->Pixels[299], 299 % 256);
        EXPECT_EQ(document->Pixels[300], 0);
        EXPECT_EQ(document->Pixels[301], 0);
    }
}

// 170 rows and a size that is not a whole number of rows: up to 287 pixels more than the
// document holds. They are matched but never stored.
TEST(ImgImport, PixelsPastTheLastRowAreMatchedNotStored) {
    const Palette_Words palette = Distinct_Palette_Words();
    const struct {
        const char* Name;
        std::size_t Extra;
        bool Last_Matches;
        int Result;
    } cases[] = {
        {"one extra, matching", 1, true, 0},
        {"287 extra, matching", 287, true, 0},
        {"287 extra, last not in palette", 287, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Import_Setup setup(palette);
        const std::size_t total = 48960 + c.Extra;
        Bytes raw = Raw_Image(total, palette, [](std::size_t i) { return (i * 5) % 256; });
        if (!c.Last_Matches) {
            const RgbTriple absent = Triple_Of(Absent_Colour(palette));
            raw[3 * total - 3] = absent.Red;
            raw[3 * total - 2] = absent.Green;
            raw[3 * total - 1] = absent.Blue;
        }
        auto document = Patterned_Document();
        auto before = Copy_Of(*document);
        EXPECT_EQ(setup.Import(*document, setup.Write("circuit.raw", raw)), c.Result);
        EXPECT_EQ(document->Height(), 170);
        for (std::size_t i = 0; i < 48960; ++i)
            ASSERT_EQ(document->Pixels[i], (i * 5) % 256) << i;
        // The fields after Pixels are untouched.
        EXPECT_EQ(document->Name_Images, before->Name_Images);
        ASSERT_EQ(setup.Shown.size(), 1u);
        if (c.Result == 2) {
            EXPECT_EQ(setup.Shown[0].Text,
                      Not_In_Palette(raw[3 * total - 3], raw[3 * total - 2], raw[3 * total - 1]));
        }
    }
}

TEST(ImgImport, MissingPaletteFileRaisesAfterSettingTheSize) {
    test::Temp_Folder folder;
    const std::string path = folder.Path("circuit.raw");
    test::Write_Bytes(path, Bytes(288 * 3 * 169, 0));
    auto document = Patterned_Document();
    auto before = Copy_Of(*document);
    try {
        document->Import_Circuit_Image(path, folder.Path("Palette.555"));
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    auto expected = Copy_Of(*before);
    expected->Header[6] = 288;
    expected->Header[7] = 169;
    expected->Header[16] = 1;
    expected->Header[18] = 288 * 169;
    EXPECT_TRUE(Same_Document(*expected, *document));
}

TEST(ImgImport, MissingImageGivesFourQuietly) {
    Import_Setup setup(Distinct_Palette_Words());
    auto document = Patterned_Document();
    auto before = Copy_Of(*document);
    EXPECT_EQ(setup.Import(*document, setup.Path("missing.raw")), 4);
    EXPECT_TRUE(setup.Shown.empty());
    EXPECT_TRUE(Same_Document(*before, *document));
}

// Fewer bytes than the size promised, all of them matching: the file shrank while it was read.
TEST(ImgImport, ImageShrinkingWhileReadRaisesError) {
    const Palette_Words palette = Distinct_Palette_Words();
    const Bytes raw = Raw_Image(288 * 167, palette, [](std::size_t) { return 4; });
    auto document = New_Document();
    const auto read_palette = [&] {
        const Bytes file = Palette_File(palette);
        return Palette_555_From_Bytes(file, static_cast<std::int64_t>(file.size()));
    };
    EXPECT_THROW(document->Import_Circuit_Image(std::span(raw.data(), 1000),
                                                static_cast<std::int64_t>(raw.size()), read_palette),
                 platform::IoError);
    // What was read is kept; there is no outcome, so no success message either.
    EXPECT_EQ(document->Pixels[332], 4);
    EXPECT_EQ(document->Pixels[333], 0);
}

// The path form reads the file and "Palette.555" and hands both on unchanged: the same result,
// box and document as the form on bytes.
TEST(ImgImport, PathFormAgreesWithTheFormOnBytes) {
    Palette_Words palette = Distinct_Palette_Words();
    palette[50] = 0;
    Import_Setup setup(palette);
    Bytes raw = Raw_Image(288 * 168 + 10, palette, [](std::size_t i) { return (i * 3) % 50; });
    raw.push_back(7); // a trailing partial triple
    const std::string path = setup.Write("circuit.raw", raw);
    auto from_path = Patterned_Document();
    auto from_bytes = Copy_Of(*from_path);
    const Image_Import_Outcome by_path = from_path->Import_Circuit_Image(path, setup.Palette_Path());
    const Bytes palette_file = Palette_File(palette);
    const Image_Import_Outcome by_bytes = from_bytes->Import_Circuit_Image(
        raw, static_cast<std::int64_t>(raw.size()),
        [&] { return Palette_555_From_Bytes(palette_file, 512); });
    EXPECT_EQ(by_path.Result, Image_Import_Result::Imported);
    EXPECT_EQ(by_path.Result, by_bytes.Result);
    EXPECT_EQ(by_path.Box, by_bytes.Box);
    EXPECT_TRUE(Same_Document(*from_bytes, *from_path));
}

// Name images --------------------------------------------------------------------------------

struct Name_Import {
    const char* Name;
    int Image;
    Name_Import_Result (ImgFile::*Import)(const std::string&);
};

const Name_Import Name_Imports[] = {
    {"name 1", 0, &ImgFile::Import_Circuit_Name_1},
    {"name 2", 1, &ImgFile::Import_Circuit_Name_2},
};

std::uint16_t Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

TEST(ImgImport, NameImageSizeAndHeaderWords) {
    const struct {
        std::size_t Size;
        int Result;
    } sizes[] = {{3467, 1}, {3468, 0}, {3470, 0}, {3471, 1}, {0, 1}};
    for (const auto& import : Name_Imports) {
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::string(import.Name) + ", " + std::to_string(s.Size) + " bytes");
            test::Temp_Folder folder;
            Bytes raw(s.Size);
            for (std::size_t i = 0; i < raw.size(); ++i)
                raw[i] = static_cast<std::uint8_t>(i * 37 + 11);
            test::Write_Bytes(folder.Path("name.raw"), raw);
            auto document = Patterned_Document();
            auto before = Copy_Of(*document);
            EXPECT_EQ(Result_Code(((*document).*import.Import)(folder.Path("name.raw"))), s.Result);

            auto expected = Copy_Of(*before);
            // The header words are set before the size is judged.
            if (import.Image == 0) {
                expected->Header[24] = 2;
                expected->Header[26] = static_cast<std::uint16_t>(before->Header[18] + 2312);
            } else {
                expected->Header[0] = 3;
                expected->Header[2] = static_cast<std::uint16_t>(before->Header[26] + 2312);
            }
            if (s.Result == 0)
                for (std::size_t i = 0; i < 1156; ++i)
                    expected->Name_Images[import.Image][i] =
                        Pack(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]);
            EXPECT_TRUE(Same_Document(*expected, *document));
        }
    }
}

TEST(ImgImport, NameHeaderWordsWrapAt16Bits) {
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("name.raw"), Bytes(3468, 0));
    auto document = New_Document();
    document->Header[18] = 64000;
    EXPECT_EQ(document->Import_Circuit_Name_1(folder.Path("name.raw")),
              Name_Import_Result::Imported);
    EXPECT_EQ(document->Header[26], (64000 + 2312) % 65536);
    EXPECT_EQ(document->Import_Circuit_Name_2(folder.Path("name.raw")),
              Name_Import_Result::Imported);
    EXPECT_EQ(document->Header[2], (64000 + 4624) % 65536);
}

TEST(ImgImport, MissingNameFileGivesTwo) {
    test::Temp_Folder folder;
    for (const auto& import : Name_Imports) {
        SCOPED_TRACE(import.Name);
        auto document = Patterned_Document();
        auto before = Copy_Of(*document);
        EXPECT_EQ(((*document).*import.Import)(folder.Path("missing.raw")),
                  Name_Import_Result::No_Such_File);
        EXPECT_TRUE(Same_Document(*before, *document));
    }
}

TEST(ImgImport, NameFileShrinkingWhileReadRaisesError) {
    const Bytes raw(3468, 0xFF);
    auto document = Patterned_Document();
    auto before = Copy_Of(*document);
    EXPECT_THROW(document->Import_Circuit_Name(0, std::span(raw.data(), 3000), 3468),
                 platform::IoError);
    EXPECT_EQ(document->Name_Images, before->Name_Images);
}

TEST(ImgImport, ReimportWithOtherHeightKeepsNameOffsets) {
    const Palette_Words palette = Distinct_Palette_Words();
    Import_Setup setup(palette);
    const std::string name = setup.Write("name.raw", Bytes(3468, 0x40));
    auto document = New_Document();
    Init_Composer_Header(*document);
    ASSERT_EQ(setup.Import(*document, setup.Write(
                  "tall.raw", Raw_Image(288 * 170, palette, [](std::size_t) { return 1; }))),
              0);
    ASSERT_EQ(document->Import_Circuit_Name_1(name), Name_Import_Result::Imported);
    ASSERT_EQ(document->Import_Circuit_Name_2(name), Name_Import_Result::Imported);
    ASSERT_EQ(setup.Import(*document, setup.Write(
                  "short.raw", Raw_Image(288 * 167, palette, [](std::size_t) { return 2; }))),
              0);
    EXPECT_EQ(document->Height(), 167);
    EXPECT_EQ(document->Header[18], 288 * 167);
    EXPECT_EQ(document->Header[26], 288 * 170 + 2312);
    EXPECT_EQ(document->Header[2], 288 * 170 + 4624);
}

} // namespace
