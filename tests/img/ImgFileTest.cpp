// The IMG document itself: colours, the header check, load and save.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ImgTestSupport.h"
#include "img/ImgFile.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace {

using namespace img_test;
using test::Bytes;

Bytes With_Header(const std::vector<std::uint16_t>& words, std::size_t size) {
    Bytes bytes(size, 0);
    for (std::size_t i = 0; i < words.size() && 2 * i + 1 < size; ++i)
        test::Put_U16(bytes, 2 * i, words[i]);
    return bytes;
}

// Checks every field of a document loaded with result 0 against the file's bytes.
void Expect_Loaded_From(const ImgFile& document, const Bytes& file, int height) {
    for (std::size_t i = 0; i < 30; ++i)
        EXPECT_EQ(document.Header[i], test::Get_U16(file, 2 * i)) << "header word " << i;
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(document.Palette[i], test::Get_U16(file, 60 + 2 * i)) << "palette " << i;
        EXPECT_EQ(document.Palette_Rgb[i], Triple_Of(document.Palette[i])) << "rgb " << i;
    }
    std::size_t pixels = 288 * static_cast<std::size_t>(height);
    EXPECT_TRUE(
        test::Bytes_Equal(Bytes(file.begin() + 572, file.begin() + 572 + pixels),
                          Bytes(document.Pixels.begin(), document.Pixels.begin() + pixels)));
    for (std::size_t i = 0; i < 1156; ++i) {
        ASSERT_EQ(document.Name_Images[0][i], test::Get_U16(file, Name_1_At(height) + 2 * i));
        ASSERT_EQ(document.Name_Images[1][i], test::Get_U16(file, Name_2_At(height) + 2 * i));
    }
}

TEST(ImgFile, NewDocumentIsZeroFilled) {
    auto document = New_Document();
    auto zero = New_Document();
    for (std::uint16_t word : document->Header)
        EXPECT_EQ(word, 0);
    EXPECT_EQ(document->Palette_Count, 0);
    for (std::uint8_t pixel : document->Pixels)
        ASSERT_EQ(pixel, 0);
    for (const auto& rgb : document->Palette_Rgb)
        ASSERT_EQ(rgb, RgbTriple{});
    for (const auto& image : document->Name_Images)
        for (std::uint16_t word : image)
            ASSERT_EQ(word, 0);
    EXPECT_EQ(document->Width(), 0);
    EXPECT_EQ(document->Height(), 0);
}

TEST(ImgFile, SizeLivesInHeaderWordsSixAndSeven) {
    auto document = New_Document();
    document->Set_Size(288, 65535);
    EXPECT_EQ(document->Header[6], 288);
    EXPECT_EQ(document->Header[7], 65535);
    EXPECT_EQ(document->Width(), 288);
    EXPECT_EQ(document->Height(), 65535);
    document->Header[7] = 167;
    EXPECT_EQ(document->Height(), 167);
}

TEST(ImgFile, PackingAndUnpackingColours) {
    auto document = New_Document();
    EXPECT_EQ(Rgb_To_555(255, 255, 255), 0x7FFF);
    EXPECT_EQ(Rgb_To_555(7, 7, 7), 0);
    EXPECT_EQ(Rgb_To_555(8, 16, 24), 0x0443);
    EXPECT_EQ(Rgb_To_555(255, 0, 0), 0x7C00);
    // The two packing forms agree on every channel value.
    for (int value = 0; value < 256; ++value) {
        auto v = static_cast<std::uint8_t>(value);
        const std::uint8_t rgb[3] = {v, static_cast<std::uint8_t>(255 - value), v};
        ASSERT_EQ(Rgb_To_555(rgb[0], rgb[1], rgb[2]), Rgb_To_Color555(rgb)) << value;
    }

    const std::uint16_t words[] = {0x7FFF, 0x8000, 0x0443, 0xFFFF, 0x0000, 0x7C00};
    const RgbTriple triples[] = {{248, 248, 248}, {0, 0, 0}, {8, 16, 24},
                                   {248, 248, 248}, {0, 0, 0}, {248, 0, 0}};
    for (std::size_t i = 0; i < std::size(words); ++i)
        document->Palette[i] = words[i];
    document->Palette[255] = 0x001F;
    document->Palette_To_Rgb();
    for (std::size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(document->Palette_Rgb[i], triples[i]) << "entry " << i;
    EXPECT_EQ(document->Palette_Rgb[255], (RgbTriple{0, 0, 248}));
}

struct Header_Case {
    const char* Name;
    int Height;
    std::int32_t Size;
    int Changed_Word; // -1: none
    std::uint16_t Changed_Value;
    bool Expected;
};

TEST(ImgFile, CheckHeaderDemandsSizeAndTemplate) {
    const Header_Case cases[] = {
        {"167 rows", 167, 53292, -1, 0, true},
        {"170 rows", 170, 54156, -1, 0, true},
        {"no rows", 0, 5196, -1, 0, true},
        {"one byte more", 167, 53293, -1, 0, false},
        {"one byte less", 167, 53291, -1, 0, false},
        {"negative size", 167, -53292, -1, 0, false},
        {"word 20 zero", 167, 53292, 20, 0, false},
        {"word 28 zero", 167, 53292, 28, 0, false},
        {"width 289", 167, 53292, 6, 289, false},
        // Taller than Pixels, still a matching header: refusing it is the load's business.
        {"171 rows", 171, 54444, -1, 0, true},
        // 288 x 228 = 65,664 wraps to 128 in the stored offsets.
        {"offsets wrap", 228, 288 * 228 + 5196, -1, 0, true},
        {"offset word wrong", 228, 288 * 228 + 5196, 18, 0, false},
        {"tallest", 65535, 288 * 65535 + 5196, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto document = New_Document();
        auto words = test::Img_Header_Template(c.Height);
        if (c.Changed_Word >= 0)
            words[static_cast<std::size_t>(c.Changed_Word)] = c.Changed_Value;
        std::copy(words.begin(), words.end(), document->Header.begin());
        EXPECT_EQ(document->Check_Header(c.Size), c.Expected);
    }
    // Every single word of the template matters.
    for (std::size_t word = 0; word < 30; ++word) {
        auto document = New_Document();
        auto words = test::Img_Header_Template(170);
        words[word] ^= 0x0100;
        std::copy(words.begin(), words.end(), document->Header.begin());
        EXPECT_FALSE(document->Check_Header(54156)) << "word " << word;
    }
}

struct Load_Case {
    const char* Name;
    std::function<Bytes()> Make;
    int Expected;
};

TEST(ImgFile, LoadJudgesHeaderAndSize) {
    const Load_Case cases[] = {
        {"167 rows", [] { return test::Make_Img_Bytes(167, 3); }, 0},
        {"170 rows", [] { return test::Make_Img_Bytes(170, 4); }, 0},
        {"no rows: 5,196 bytes", [] { return test::Make_Img_Bytes(0, 5); }, 0},
        {"extra byte",
         [] {
             auto bytes = test::Make_Img_Bytes(167, 3);
             bytes.push_back(0);
             return bytes;
         },
         2},
        {"one byte short",
         [] {
             auto bytes = test::Make_Img_Bytes(167, 3);
             bytes.pop_back();
             return bytes;
         },
         2},
        {"word 20 zero",
         [] {
             auto bytes = test::Make_Img_Bytes(167, 3);
             test::Put_U16(bytes, 40, 0);
             return bytes;
         },
         2},
        {"59 bytes",
         [] {
             auto bytes = test::Make_Img_Bytes(167, 3);
             bytes.resize(59);
             return bytes;
         },
         2},
        {"header only",
         [] {
             auto bytes = test::Make_Img_Bytes(167, 3);
             bytes.resize(60);
             return bytes;
         },
         2},
        {"header and 300 palette bytes",
         [] {
             auto bytes = test::Make_Img_Bytes(167, 3);
             bytes.resize(360);
             return bytes;
         },
         2},
        {"empty file", [] { return Bytes(); }, 2},
        {"171 rows with a matching header", [] { return test::Make_Img_Bytes(171, 6); }, 2},
        {"height 65,535 header in a short file",
         [] { return With_Header(test::Img_Header_Template(65535), 60000); }, 2},
    };
    test::Temp_Folder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes bytes = c.Make();
        std::string path = folder.Path("case.img");
        test::Write_Bytes(path, bytes);
        auto document = New_Document();
        EXPECT_EQ(Result_Code(document->Load_IMG_File(path)), c.Expected);
        if (c.Expected == 0)
            Expect_Loaded_From(*document, bytes, document->Height());
    }
}

TEST(ImgFile, RejectedLoadKeepsWhatWasReadAndNothingMore) {
    test::Temp_Folder folder;
    const Bytes first = test::Make_Img_Bytes(168, 11);
    test::Write_Bytes(folder.Path("first.img"), first);
    auto document = New_Document();
    ASSERT_EQ(document->Load_IMG_File(folder.Path("first.img")), Load_Result::Loaded);
    auto before = Copy_Of(*document);

    // A wrong size: the header is stored before it is judged; the rest stays.
    Bytes wrong = test::Make_Img_Bytes(167, 12);
    wrong.push_back(0);
    test::Write_Bytes(folder.Path("wrong.img"), wrong);
    EXPECT_EQ(document->Load_IMG_File(folder.Path("wrong.img")), Load_Result::Bad_Header);
    for (std::size_t i = 0; i < 30; ++i)
        EXPECT_EQ(document->Header[i], test::Get_U16(wrong, 2 * i)) << "word " << i;
    auto expected = Copy_Of(*before);
    expected->Header = document->Header;
    EXPECT_TRUE(Same_Document(*expected, *document));

    // 59 bytes: 29 whole words and the low byte of word 29.
    auto fresh = New_Document();
    fresh->Header[29] = 0xABCD;
    Bytes short_header = test::Make_Img_Bytes(167, 13);
    short_header.resize(59);
    short_header[58] = 0x12;
    test::Write_Bytes(folder.Path("short.img"), short_header);
    EXPECT_EQ(fresh->Load_IMG_File(folder.Path("short.img")), Load_Result::Bad_Header);
    EXPECT_EQ(fresh->Header[7], 167);
    EXPECT_EQ(fresh->Header[29], 0xAB12);
    for (const auto& rgb : fresh->Palette_Rgb)
        ASSERT_EQ(rgb, RgbTriple{});
}

TEST(ImgFile, TallHeaderIsRefusedWithoutTouchingPixels) {
    test::Temp_Folder folder;
    const Bytes tall = test::Make_Img_Bytes(171, 21);
    ASSERT_EQ(tall.size(), 288u * 171 + 5196);
    test::Write_Bytes(folder.Path("tall.img"), tall);
    auto document = Patterned_Document();
    auto before = Copy_Of(*document);
    EXPECT_EQ(document->Load_IMG_File(folder.Path("tall.img")), Load_Result::Bad_Header);
    EXPECT_EQ(document->Height(), 171);
    auto expected = Copy_Of(*before);
    expected->Header = document->Header;
    EXPECT_TRUE(Same_Document(*expected, *document));
}

TEST(ImgFile, MissingPathGivesOneAndLeavesDocumentUntouched) {
    test::Temp_Folder folder;
    std::filesystem::create_directory(folder.Path("folder.img"));
    for (const std::string& path : {folder.Path("missing.img"), folder.Path("folder.img"),
                                    folder.Path("no-folder/missing.img")}) {
        SCOPED_TRACE(path);
        auto document = Patterned_Document();
        auto before = Copy_Of(*document);
        EXPECT_EQ(document->Load_IMG_File(path), Load_Result::No_Such_File);
        EXPECT_TRUE(Same_Document(*before, *document));
    }
}

// Stores `count` bytes over little-endian words as a short read leaves them: byte k goes to
// word k / 2, and a last odd byte replaces only the low byte of its word.
template <std::size_t N>
void Store_Words(std::array<std::uint16_t, N>& words, const Bytes& file, std::size_t from,
                 std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        std::uint16_t& word = words[k / 2];
        const std::uint8_t byte = file[from + k];
        word = k % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | byte)
                          : static_cast<std::uint16_t>((word & 0x00FF) | (byte << 8));
    }
}

// The document a load leaves when `arrived` bytes of `file` were there to be read and the load
// gave `result`: every block it got to holds what arrived of it, the rest is as it was.
std::unique_ptr<ImgFile> Expected_After_Load(const ImgFile& before, const Bytes& file,
                                               std::size_t arrived, int result) {
    auto expected = Copy_Of(before);
    const auto part = [&](std::size_t from, std::size_t size) {
        return arrived > from ? std::min(size, arrived - from) : 0;
    };
    Store_Words(expected->Header, file, 0, part(0, 60));
    if (result == 2)
        return expected;
    Store_Words(expected->Palette, file, 60, part(60, 512));
    if (result == 3)
        return expected;
    for (std::size_t i = 0; i < 256; ++i)
        expected->Palette_Rgb[i] = Triple_Of(expected->Palette[i]);
    const std::size_t pixels = 288 * static_cast<std::size_t>(expected->Height());
    const std::size_t got = part(572, pixels);
    std::copy_n(file.begin() + 572, got, expected->Pixels.begin());
    if (result == 4)
        return expected;
    Store_Words(expected->Name_Images[0], file, 572 + pixels, part(572 + pixels, 2312));
    if (result == 5)
        return expected;
    Store_Words(expected->Name_Images[1], file, 2884 + pixels, part(2884 + pixels, 2312));
    return expected;
}

struct Changing_Case {
    const char* Name;
    std::int64_t At_Open; // the file's size when it is opened
    std::int64_t At_Read; // its size once it has changed, just before the load reads it
    int Expected;
};

// The size is taken once, at the open, and the whole file is read in one go afterwards: a block
// can only come up short, or bytes follow the last one, when the file changes in between. The
// load on bytes gets what arrived and the size taken at the open.
TEST(ImgFile, FileChangingAfterOpenGivesCodesTwoToSix) {
    const int height = 167;
    const std::int64_t b = 288 * height;
    const std::int64_t valid = b + 5196;
    const Changing_Case cases[] = {
        {"header cut short", valid, 59, 2},
        {"file ends with the header", valid, 60, 2},
        {"palette cut short", valid, 360, 3},
        {"palette cut to an odd length", valid, 361, 3},
        {"file ends with the palette", valid, 572, 3},
        {"pixels cut short", valid, 572 + 100, 4},
        {"file ends with the pixels", valid, 572 + b, 4},
        {"first name cut to an odd length", valid, 572 + b + 1001, 5},
        {"file ends with the first name", valid, 572 + b + 2312, 5},
        {"second name cut short", valid, valid - 1, 6},
        {"a byte appended", valid, valid + 1, 6},
        {"many bytes appended", valid, valid + 70000, 6},
        {"same size, new content", valid, valid, 0},
        // The size judged is the one taken at the open, not the one the file reaches later.
        {"short at the open, whole when read", valid - 1, valid, 2},
        {"long at the open, right when read", valid + 1, valid, 2},
    };
    // What the file holds after the change: another image of the same height, then filler.
    Bytes changed = test::Make_Img_Bytes(height, 32);
    changed.resize(static_cast<std::size_t>(valid + 70000), 0xA5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The path form reads at most one byte more than the size at the open.
        const std::size_t arrived =
            std::min<std::size_t>(static_cast<std::size_t>(c.At_Read), c.At_Open + 1);
        const Bytes second(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(arrived));
        auto document = Patterned_Document();
        auto before = Copy_Of(*document);
        EXPECT_EQ(Result_Code(document->Load_IMG_File(second, c.At_Open)), c.Expected);
        EXPECT_TRUE(
            Same_Document(*Expected_After_Load(*before, second, arrived, c.Expected), *document));
    }
}

TEST(ImgFile, UnreadableFileRaisesAccessDenied) {
    test::Temp_Folder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::string path = folder.Path("secret.img");
    test::Write_Bytes(path, test::Make_Img_Bytes(167));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Root reads anything: the check runs as nobody in a child process.
    const int status = test::Run_In_Child([&] {
        // Root ignores permission bits.
        if (!test::Leave_Root_In_Child())
            return 2;
        auto document = New_Document();
        try {
            document->Load_IMG_File(path);
        } catch (const platform::IoError& error) {
            return std::string(error.what()) == "File access denied" ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(status, 0) << "2: could not become nobody, 3: other text, 4: no error";
}

TEST(ImgFile, SaveReproducesLoadedFileByteForByte) {
    test::Temp_Folder folder;
    for (int height : {167, 170, 0}) {
        SCOPED_TRACE(height);
        const Bytes file = test::Make_Img_Bytes(height, 40 + static_cast<std::uint32_t>(height));
        test::Write_Bytes(folder.Path("in.img"), file);
        auto document = New_Document();
        ASSERT_EQ(document->Load_IMG_File(folder.Path("in.img")), Load_Result::Loaded);
        document->Save_IMG_File(folder.Path("out.img"));
        EXPECT_TRUE(test::Bytes_Equal(file, test::Read_Bytes(folder.Path("out.img"))));
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.img", "out.img"}));
}

TEST(ImgFile, SaveWritesTheDocumentAsHeld) {
    test::Temp_Folder folder;
    auto document = Patterned_Document();
    document->Set_Size(3, 5); // not a valid header: saved all the same
    document->Save_IMG_File(folder.Path("odd.img"));
    Bytes expected;
    for (std::uint16_t word : document->Header)
        expected.insert(expected.end(), {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
    for (std::uint16_t word : document->Palette)
        expected.insert(expected.end(), {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
    expected.insert(expected.end(), document->Pixels.begin(), document->Pixels.begin() + 15);
    for (const auto& image : document->Name_Images)
        for (std::uint16_t word : image)
            expected.insert(expected.end(), {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
    EXPECT_TRUE(test::Bytes_Equal(expected, test::Read_Bytes(folder.Path("odd.img"))));

    // A header describing more pixels than the document holds writes only what it holds.
    document->Set_Size(65535, 65535);
    document->Save_IMG_File(folder.Path("huge.img"));
    Bytes huge = test::Read_Bytes(folder.Path("huge.img"));
    ASSERT_EQ(huge.size(), 60u + 512 + 48960 + 4624);
    EXPECT_TRUE(test::Bytes_Equal(Bytes(document->Pixels.begin(), document->Pixels.end()),
                                  Bytes(huge.begin() + 572, huge.begin() + 572 + 48960)));
    EXPECT_EQ(test::Get_U16(huge, 572 + 48960), document->Name_Images[0][0]);
}

} // namespace
