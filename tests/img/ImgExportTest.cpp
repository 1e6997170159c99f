// Raw RGB exports of a loaded document.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImgTestSupport.h"
#include "img/ImgFile.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace {

using namespace img_test;
using test::Bytes;
namespace fs = std::filesystem;

std::unique_ptr<ImgFile> Loaded(const test::Temp_Folder& folder, const Bytes& file) {
    test::Write_Bytes(folder.Path("source.img"), file);
    auto document = New_Document();
    EXPECT_EQ(document->Load_IMG_File(folder.Path("source.img")), Load_Result::Loaded);
    return document;
}

// The raw circuit image expected from an IMG file: each pixel's palette word as a triple.
Bytes Expected_Circuit_Image(const Bytes& file, int height) {
    Bytes out;
    for (std::size_t i = 0; i < 288 * static_cast<std::size_t>(height); ++i)
        Append_Triple(out, Triple_Of(test::Get_U16(file, 60 + 2 * file[572 + i])));
    return out;
}

Bytes Expected_Words_As_Raw(const Bytes& file, std::size_t offset, std::size_t words) {
    Bytes out;
    for (std::size_t i = 0; i < words; ++i)
        Append_Triple(out, Triple_Of(test::Get_U16(file, offset + 2 * i)));
    return out;
}

TEST(ImgExport, CircuitImageHasThreeBytesPerPixel) {
    test::Temp_Folder folder;
    const struct {
        int Height;
        std::size_t Size;
    } cases[] = {{170, 146880}, {167, 144288}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Height);
        const Bytes file =
            test::Make_Img_Bytes(c.Height, 100 + static_cast<std::uint32_t>(c.Height));
        auto document = Loaded(folder, file);
        const std::string path = folder.Path("circuit.raw");
        test::Write_Bytes(path, Bytes(10, 0xEE)); // an old file is replaced
        document->Export_Circuit_Image(path);
        Bytes written = test::Read_Bytes(path);
        EXPECT_EQ(written.size(), c.Size);
        EXPECT_TRUE(test::Bytes_Equal(Expected_Circuit_Image(file, c.Height), written));
    }
}

TEST(ImgExport, WhiteEntryIsWrittenAs248) {
    test::Temp_Folder folder;
    Bytes file = test::Make_Img_Bytes(167, 7);
    test::Put_U16(file, 60 + 2 * 9, 0x7FFF);
    file[572] = 9;
    file[572 + 1] = 9;
    auto document = Loaded(folder, file);
    document->Export_Circuit_Image(folder.Path("white.raw"));
    Bytes written = test::Read_Bytes(folder.Path("white.raw"));
    ASSERT_GE(written.size(), 6u);
    EXPECT_EQ((Bytes(written.begin(), written.begin() + 6)), (Bytes{248, 248, 248, 248, 248, 248}));
}

TEST(ImgExport, PaletteAndNameImages) {
    test::Temp_Folder folder;
    const int height = 168;
    Bytes file = test::Make_Img_Bytes(height, 8);
    // Bit 15 is ignored when unpacking.
    test::Put_U16(file, 60, 0xFFFF);
    test::Put_U16(file, Name_1_At(height), 0x8000);
    test::Put_U16(file, Name_2_At(height) + 2, 0xFC00);
    auto document = Loaded(folder, file);

    document->Export_Circuit_Palette(folder.Path("palette.raw"));
    document->Export_Circuit_Name_1(folder.Path("name1.raw"));
    document->Export_Circuit_Name_2(folder.Path("name2.raw"));

    Bytes palette = test::Read_Bytes(folder.Path("palette.raw"));
    EXPECT_EQ(palette.size(), 768u);
    EXPECT_TRUE(test::Bytes_Equal(Expected_Words_As_Raw(file, 60, 256), palette));
    EXPECT_EQ((Bytes(palette.begin(), palette.begin() + 3)), (Bytes{248, 248, 248}));

    Bytes name1 = test::Read_Bytes(folder.Path("name1.raw"));
    EXPECT_EQ(name1.size(), 3468u);
    EXPECT_TRUE(test::Bytes_Equal(Expected_Words_As_Raw(file, Name_1_At(height), 1156), name1));
    EXPECT_EQ((Bytes(name1.begin(), name1.begin() + 3)), (Bytes{0, 0, 0}));

    Bytes name2 = test::Read_Bytes(folder.Path("name2.raw"));
    EXPECT_EQ(name2.size(), 3468u);
    EXPECT_TRUE(test::Bytes_Equal(Expected_Words_As_Raw(file, Name_2_At(height), 1156), name2));
    EXPECT_EQ((Bytes(name2.begin() + 3, name2.begin() + 6)), (Bytes{248, 0, 0}));
}

TEST(ImgExport, RejectedHeaderNeverReadsPastPixels) {
    test::Temp_Folder folder;
    const struct {
        const char* Name;
        Bytes File;
    } cases[] = {
        {"171 rows", test::Make_Img_Bytes(171, 12)},
        {"65,535 x 65,535 in a 60-byte file",
         [] {
             Bytes header(60, 0);
             test::Put_U16(header, 12, 65535);
             test::Put_U16(header, 14, 65535);
             return header;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::Write_Bytes(folder.Path("bad.img"), c.File);
        auto document = Patterned_Document();
        ASSERT_EQ(document->Load_IMG_File(folder.Path("bad.img")), Load_Result::Bad_Header);
        EXPECT_GT(static_cast<std::size_t>(document->Width()) * document->Height(), 48960u);
        document->Export_Circuit_Image(folder.Path("circuit.raw"));
        Bytes expected;
        for (std::uint8_t index : document->Pixels)
            Append_Triple(expected, document->Palette_Rgb[index]);
        EXPECT_TRUE(test::Bytes_Equal(expected, test::Read_Bytes(folder.Path("circuit.raw"))));
    }
}

} // namespace
