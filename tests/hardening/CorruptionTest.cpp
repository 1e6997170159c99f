// Damaged files of every shape: each byte changed in turn, single bits flipped, and every
// shortened length. Every case must end in a result code or a rejection, and whatever the load
// left in the document must still export and save within the document's arrays. The sanitizer
// build turns any out-of-range access in these paths into a failure.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "img/ImgFile.h"
#include "support/TestSupport.h"
#include "tracklist/CircuitsBin.h"

namespace {

using test::Bytes;

constexpr std::size_t Img_Pixels_Offset = 572;

// Whole-block reads: the cases read back tens of thousands of outputs.
Bytes Read_All(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::size_t Size_Of(const std::string& path) {
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

// The values each byte is changed to: its complement, and both extremes.
std::vector<std::uint8_t> Changed_Values(std::uint8_t original) {
    std::vector<std::uint8_t> values{static_cast<std::uint8_t>(original ^ 0xFF)};
    if (original != 0x00)
        values.push_back(0x00);
    if (original != 0xFF)
        values.push_back(0xFF);
    return values;
}

std::size_t Capped_Pixel_Count(const ImgFile& document) {
    std::size_t stated = std::size_t{document.Width()} * document.Height();
    return std::min<std::size_t>(stated, Img_Pixel_Capacity);
}

// Loads `bytes` into a fresh document and checks the outcome against what the file holds; then
// saves (and, for a header not seen before, exports) whatever the document holds, checking
// that every output stays within the document's arrays.
class ImgCorruption : public ::testing::Test {
protected:
    void Check(const Bytes& bytes, int expected_result) {
        test::Write_Bytes(source, bytes);
        auto document = std::make_unique<ImgFile>();
        int result = Result_Code(document->Load_IMG_File(source));
        EXPECT_EQ(result, expected_result);
        ASSERT_GE(result, 0);
        ASSERT_LE(result, 6);

        // The header words are stored as read, even when they are rejected.
        std::size_t header_bytes = std::min<std::size_t>(bytes.size(), 60);
        for (std::size_t i = 0; i + 1 < header_bytes; i += 2)
            ASSERT_EQ(document->Header[i / 2], test::Get_U16(bytes, i)) << "header word " << i / 2;

        std::size_t pixels = Capped_Pixel_Count(*document);
        document->Save_IMG_File(saved);
        if (result == 0) {
            EXPECT_TRUE(test::Bytes_Equal(bytes, Read_All(saved)));
        } else {
            EXPECT_EQ(Size_Of(saved), Img_Fixed_Bytes + pixels);
        }

        std::array<std::uint16_t, Img_Header_Words> header = document->Header;
        if (!exported_headers.insert(header).second)
            return;
        document->Export_Circuit_Image(exported);
        EXPECT_EQ(Size_Of(exported), 3 * pixels);
        document->Export_Circuit_Palette(exported);
        EXPECT_EQ(Size_Of(exported), 768u);
        document->Export_Circuit_Name_1(exported);
        EXPECT_EQ(Size_Of(exported), 3468u);
        document->Export_Circuit_Name_2(exported);
        EXPECT_EQ(Size_Of(exported), 3468u);
    }

    // Every byte changed to each of its changed values. A header byte that changes makes the
    // header differ from the template (result 2); any other byte loads as stored (result 0).
    void Change_Every_Byte(const Bytes& valid, std::size_t end) {
        Bytes bytes = valid;
        for (std::size_t offset = 0; offset < end; ++offset) {
            for (std::uint8_t value : Changed_Values(valid[offset])) {
                SCOPED_TRACE("offset " + std::to_string(offset) + " = " + std::to_string(value));
                bytes[offset] = value;
                Check(bytes, offset < 60 ? 2 : 0);
                if (HasFatalFailure())
                    return;
            }
            bytes[offset] = valid[offset];
        }
    }

    test::Temp_Folder folder;
    std::string source = folder.Path("source.img");
    std::string saved = folder.Path("saved.img");
    std::string exported = folder.Path("exported.raw");
    std::set<std::array<std::uint16_t, Img_Header_Words>> exported_headers;
};

TEST_F(ImgCorruption, EveryByteOfASmallFileChanged) {
    // One row keeps every region of the layout present and the run short.
    Change_Every_Byte(test::Make_Img_Bytes(1, 7), test::Make_Img_Bytes(1, 7).size());
}

// The header is where the height matters; the other regions are covered by the small file.
TEST_F(ImgCorruption, EveryHeaderByteOfFullSizeFilesChanged) {
    for (int height : {0, 167, 170}) {
        SCOPED_TRACE("height " + std::to_string(height));
        Change_Every_Byte(test::Make_Img_Bytes(height, 3), 60);
    }
}

TEST_F(ImgCorruption, EveryHeaderBitFlipped) {
    for (int height : {1, 170}) {
        const Bytes valid = test::Make_Img_Bytes(height, 5);
        Bytes bytes = valid;
        for (std::size_t bit = 0; bit < 60 * 8; ++bit) {
            SCOPED_TRACE("height " + std::to_string(height) + ", bit " + std::to_string(bit));
            bytes[bit / 8] = static_cast<std::uint8_t>(valid[bit / 8] ^ (1u << (bit % 8)));
            Check(bytes, 2);
            bytes[bit / 8] = valid[bit / 8];
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(ImgCorruption, EveryShorterLengthAndOneByteLonger) {
    const Bytes valid = test::Make_Img_Bytes(1, 9);
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        Check(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)), 2);
        if (HasFatalFailure())
            return;
    }
    Bytes longer = valid;
    longer.push_back(0);
    Check(longer, 2);
    Check(valid, 0);
}

TEST_F(ImgCorruption, FullSizeFilesShortenedAtEveryRegionBoundary) {
    for (int height : {167, 170}) {
        const Bytes valid = test::Make_Img_Bytes(height, 11);
        const std::size_t pixels_end = Img_Pixels_Offset + 288 * std::size_t(height);
        for (std::size_t boundary :
             {std::size_t{60}, Img_Pixels_Offset, pixels_end, pixels_end + 2312, valid.size()}) {
            for (std::size_t length = boundary - 2; length <= boundary && length < valid.size();
                 ++length) {
                SCOPED_TRACE("height " + std::to_string(height) + ", length " +
                             std::to_string(length));
                Check(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)), 2);
            }
        }
    }
}

// A header may agree with its file size for any height; Pixels holds only 170 rows.
TEST_F(ImgCorruption, TallerThanPixelsHoldIsRefused) {
    for (int height : {171, 172, 200, 227}) {
        SCOPED_TRACE("height " + std::to_string(height));
        Check(test::Make_Img_Bytes(height, 13), 2);
    }
}

// Header words that claim the widest and tallest image the 16-bit fields allow.
TEST_F(ImgCorruption, HugeStatedSizesStayInsideTheArrays) {
    const Bytes valid = test::Make_Img_Bytes(1, 17);
    for (std::uint16_t width : {std::uint16_t{288}, std::uint16_t{0xFFFF}}) {
        for (std::uint16_t height :
             {std::uint16_t{171}, std::uint16_t{0x8000}, std::uint16_t{0xFFFF}}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            Bytes bytes = valid;
            test::Put_U16(bytes, 12, width);
            test::Put_U16(bytes, 14, height);
            Check(bytes, 2);
        }
    }
}

// The reader accepts exactly the files of at least 4,484 bytes that start with 01 00 00 00.
// Whatever it yields, written back and read again, gives the same fields (the file name in its
// normalized form).
class CircuitsBinCorruption : public ::testing::Test {
protected:
    void Check(const Bytes& bytes) {
        test::Write_Bytes(source, bytes);
        std::optional<CircuitReadOutcome> outcome = Read_Circuits_Bin(source);
        bool valid_start = bytes.size() >= std::size_t(Circuits_Bin_Size) && bytes[0] == 1 &&
                           bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
        ASSERT_EQ(outcome.has_value(), valid_start);
        if (!outcome)
            return;
        EXPECT_LE(outcome->File_Name.size(), 8u);
        EXPECT_LE(outcome->Menu_Name.size(), 10u);
        EXPECT_LE(outcome->Tga_1.size(), 13u);
        EXPECT_LE(outcome->Tga_2.size(), 13u);
        EXPECT_LE(outcome->Tga_3.size(), 14u);

        CircuitRecord record;
        record.File_Name = outcome->File_Name;
        record.Menu_Name = outcome->Menu_Name;
        record.Tga_1 = outcome->Tga_1;
        record.Tga_2 = outcome->Tga_2;
        record.Tga_3 = outcome->Tga_3;
        if (outcome->Number_Fields) {
            record.Id1 = outcome->Number_Fields->Id1;
            record.Id2 = outcome->Number_Fields->Id2;
            record.Length = outcome->Number_Fields->Length;
            record.Laps = outcome->Number_Fields->Laps;
            record.Level = outcome->Number_Fields->Level;
        }
        Write_Circuits_Bin(written, record);
        std::optional<CircuitReadOutcome> again = Read_Circuits_Bin(written);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->File_Name, Normalize_File_Name(outcome->File_Name));
        EXPECT_EQ(again->Menu_Name, outcome->Menu_Name);
        EXPECT_EQ(again->Tga_1, outcome->Tga_1);
        EXPECT_EQ(again->Tga_2, outcome->Tga_2);
        EXPECT_EQ(again->Tga_3, outcome->Tga_3);
        ASSERT_TRUE(again->Number_Fields.has_value());
        EXPECT_EQ(again->Number_Fields->Id1, record.Id1);
        EXPECT_EQ(again->Number_Fields->Id2, record.Id2);
        EXPECT_EQ(again->Number_Fields->Length, record.Length);
        EXPECT_EQ(again->Number_Fields->Laps, record.Laps);
        EXPECT_EQ(again->Number_Fields->Level, record.Level);
    }

    static Bytes Valid_File() {
        CircuitRecord record;
        record.File_Name = "mountain";
        record.Menu_Name = "Ridge Pass";
        TgaNames tga = Derive_Tga_Names("Mountain");
        record.Tga_1 = tga.Tga_1;
        record.Tga_2 = tga.Tga_2;
        record.Tga_3 = tga.Tga_3;
        record.Id1 = 2;
        record.Id2 = 7;
        record.Length = 2500;
        record.Laps = 3;
        record.Level = 4;
        std::string encoded = Encode_Circuits_Bin(record);
        return Bytes(encoded.begin(), encoded.end());
    }

    test::Temp_Folder folder;
    std::string source = folder.Path("source.bin");
    std::string written = folder.Path("Circuits.bin");
};

TEST_F(CircuitsBinCorruption, EveryByteChanged) {
    const Bytes valid = Valid_File();
    ASSERT_EQ(valid.size(), std::size_t(Circuits_Bin_Size));
    Bytes bytes = valid;
    for (std::size_t offset = 0; offset < valid.size(); ++offset) {
        for (std::uint8_t value : Changed_Values(valid[offset])) {
            SCOPED_TRACE("offset " + std::to_string(offset) + " = " + std::to_string(value));
            bytes[offset] = value;
            Check(bytes);
            if (HasFatalFailure())
                return;
        }
        bytes[offset] = valid[offset];
    }
}

TEST_F(CircuitsBinCorruption, EveryFieldBitFlipped) {
    const Bytes valid = Valid_File();
    Bytes bytes = valid;
    for (std::size_t bit = 0; bit < 138 * 8; ++bit) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        bytes[bit / 8] = static_cast<std::uint8_t>(valid[bit / 8] ^ (1u << (bit % 8)));
        Check(bytes);
        bytes[bit / 8] = valid[bit / 8];
        if (HasFatalFailure())
            return;
    }
}

TEST_F(CircuitsBinCorruption, EveryShorterLengthAndLongerFiles) {
    const Bytes valid = Valid_File();
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        Check(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)));
        if (HasFatalFailure())
            return;
    }
    for (std::size_t extra : {0, 1, 4484}) {
        Bytes longer = valid;
        longer.resize(valid.size() + extra, 0xA5);
        Check(longer);
    }
}

// Texts that fill their fields to the end, with no zero byte anywhere: every reader stop must
// hold, and the numbers decode from whatever the bytes say.
TEST_F(CircuitsBinCorruption, NoZeroByteAnywhere) {
    for (std::uint8_t fill : {std::uint8_t{0x01}, std::uint8_t{0x03}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE("fill " + std::to_string(fill));
        Bytes bytes(std::size_t(Circuits_Bin_Size), static_cast<std::uint8_t>(fill ^ 0x50));
        bytes[0] = 1;
        bytes[1] = bytes[2] = bytes[3] = 0;
        Check(bytes);
    }
}

} // namespace
