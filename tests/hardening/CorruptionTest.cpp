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

#include "fixtures/TrackRecords.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"
#include "tracklist/TrackList.h"

namespace {

using test::Bytes;

constexpr std::size_t ImgPixelsOffset = 572;

// Whole-block reads: the cases read back tens of thousands of outputs.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::size_t sizeOf(const std::string& path) {
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

// The values each byte is changed to: its complement, and both extremes.
std::vector<std::uint8_t> changedValues(std::uint8_t original) {
    std::vector<std::uint8_t> values{static_cast<std::uint8_t>(original ^ 0xFF)};
    if (original != 0x00)
        values.push_back(0x00);
    if (original != 0xFF)
        values.push_back(0xFF);
    return values;
}

std::size_t cappedPixelCount(const img::ImgFile& document) {
    std::size_t stated = std::size_t{document.width()} * document.height();
    return std::min<std::size_t>(stated, img::ImgPixelCapacity);
}

// Loads `bytes` into a fresh document and checks the outcome against what the file holds; then
// saves (and, for a header not seen before, exports) whatever the document holds, checking
// that every output stays within the document's arrays.
class ImgCorruption : public ::testing::Test {
protected:
    void check(const Bytes& bytes, int expectedResult) {
        test::writeBytes(m_source, bytes);
        auto document = std::make_unique<img::ImgFile>();
        int result = img::resultCode(pictures::loadImgFile(*document, m_source).result);
        EXPECT_EQ(result, expectedResult);
        ASSERT_GE(result, 0);
        ASSERT_LE(result, 6);

        // The header words are stored as read, even when they are rejected.
        std::size_t headerBytes = std::min<std::size_t>(bytes.size(), 60);
        for (std::size_t i = 0; i + 1 < headerBytes; i += 2)
            ASSERT_EQ(document->header()[i / 2], test::getU16(bytes, i)) << "header word " << i / 2;

        std::size_t pixels = cappedPixelCount(*document);
        pictures::saveImgFile(*document, m_saved);
        if (result == 0) {
            EXPECT_TRUE(test::bytesEqual(bytes, readAll(m_saved)));
        } else {
            EXPECT_EQ(sizeOf(m_saved), img::ImgFixedBytes + pixels);
        }

        std::array<std::uint16_t, img::ImgHeaderWords> header = document->header();
        if (!m_exportedHeaders.insert(header).second)
            return;
        pictures::exportCircuitImage(*document, m_exported, pictures::FileKind::Raw);
        EXPECT_EQ(sizeOf(m_exported), 3 * pixels);
        pictures::exportCircuitPalette(*document, m_exported, pictures::FileKind::Raw);
        EXPECT_EQ(sizeOf(m_exported), 768u);
        pictures::exportCircuitName(*document, img::NameImage::Normal, m_exported,
                                    pictures::FileKind::Raw);
        EXPECT_EQ(sizeOf(m_exported), 3468u);
        pictures::exportCircuitName(*document, img::NameImage::Mirrored, m_exported,
                                    pictures::FileKind::Raw);
        EXPECT_EQ(sizeOf(m_exported), 3468u);
    }

    // Every byte changed to each of its changed values. A header byte that changes makes the
    // header differ from the template (result 2); any other byte loads as stored (result 0).
    void changeEveryByte(const Bytes& valid, std::size_t end) {
        Bytes bytes = valid;
        for (std::size_t offset = 0; offset < end; ++offset) {
            for (std::uint8_t value : changedValues(valid[offset])) {
                SCOPED_TRACE("offset " + std::to_string(offset) + " = " + std::to_string(value));
                bytes[offset] = value;
                check(bytes, offset < 60 ? 2 : 0);
                if (HasFatalFailure())
                    return;
            }
            bytes[offset] = valid[offset];
        }
    }

    test::TempFolder m_folder;
    std::string m_source = m_folder.path("source.img");
    std::string m_saved = m_folder.path("saved.img");
    std::string m_exported = m_folder.path("exported.raw");
    std::set<std::array<std::uint16_t, img::ImgHeaderWords>> m_exportedHeaders;
};

TEST_F(ImgCorruption, EveryByteOfASmallFileChanged) {
    // One row keeps every region of the layout present and the run short.
    changeEveryByte(test::makeImgBytes(1, 7), test::makeImgBytes(1, 7).size());
}

// The header is where the height matters; the other regions are covered by the small file.
TEST_F(ImgCorruption, EveryHeaderByteOfFullSizeFilesChanged) {
    for (int height : {0, 167, 170}) {
        SCOPED_TRACE("height " + std::to_string(height));
        changeEveryByte(test::makeImgBytes(height, 3), 60);
    }
}

TEST_F(ImgCorruption, EveryHeaderBitFlipped) {
    for (int height : {1, 170}) {
        const Bytes valid = test::makeImgBytes(height, 5);
        Bytes bytes = valid;
        for (std::size_t bit = 0; bit < 60 * 8; ++bit) {
            SCOPED_TRACE("height " + std::to_string(height) + ", bit " + std::to_string(bit));
            bytes[bit / 8] = static_cast<std::uint8_t>(valid[bit / 8] ^ (1u << (bit % 8)));
            check(bytes, 2);
            bytes[bit / 8] = valid[bit / 8];
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(ImgCorruption, EveryShorterLengthAndOneByteLonger) {
    const Bytes valid = test::makeImgBytes(1, 9);
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        check(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)), 2);
        if (HasFatalFailure())
            return;
    }
    Bytes longer = valid;
    longer.push_back(0);
    check(longer, 2);
    check(valid, 0);
}

TEST_F(ImgCorruption, FullSizeFilesShortenedAtEveryRegionBoundary) {
    for (int height : {167, 170}) {
        const Bytes valid = test::makeImgBytes(height, 11);
        const std::size_t pixelsEnd = ImgPixelsOffset + 288 * std::size_t(height);
        for (std::size_t boundary :
             {std::size_t{60}, ImgPixelsOffset, pixelsEnd, pixelsEnd + 2312, valid.size()}) {
            for (std::size_t length = boundary - 2; length <= boundary && length < valid.size();
                 ++length) {
                SCOPED_TRACE("height " + std::to_string(height) + ", length " +
                             std::to_string(length));
                check(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)), 2);
            }
        }
    }
}

// A header may agree with its file size for any height; `pixels` holds only 170 rows.
TEST_F(ImgCorruption, TallerThanPixelsHoldIsRefused) {
    for (int height : {171, 172, 200, 227}) {
        SCOPED_TRACE("height " + std::to_string(height));
        check(test::makeImgBytes(height, 13), 2);
    }
}

// Header words that claim the widest and tallest image the 16-bit fields allow.
TEST_F(ImgCorruption, HugeStatedSizesStayInsideTheArrays) {
    const Bytes valid = test::makeImgBytes(1, 17);
    for (std::uint16_t width : {std::uint16_t{288}, std::uint16_t{0xFFFF}}) {
        for (std::uint16_t height :
             {std::uint16_t{171}, std::uint16_t{0x8000}, std::uint16_t{0xFFFF}}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            Bytes bytes = valid;
            test::putU16(bytes, 12, width);
            test::putU16(bytes, 14, height);
            check(bytes, 2);
        }
    }
}

// The reader accepts exactly the files of at least 4,484 bytes that start with 01 00 00 00.
// Whatever it yields, written back and read again, gives the same fields (the file name in its
// normalized form).
class TrackListCorruption : public ::testing::Test {
protected:
    void check(const Bytes& bytes) {
        test::writeBytes(m_source, bytes);
        std::optional<tracklist::TrackListContent> outcome = tracklist::readTrackList(m_source);
        bool validStart = bytes.size() >= std::size_t(tracklist::TrackListSize) && bytes[0] == 1 &&
                          bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
        ASSERT_EQ(outcome.has_value(), validStart);
        if (!outcome)
            return;
        EXPECT_LE(outcome->fileName.size(), 8u);
        EXPECT_LE(outcome->menuName.size(), 10u);
        EXPECT_LE(outcome->tga1.size(), 13u);
        EXPECT_LE(outcome->tga2.size(), 13u);
        EXPECT_LE(outcome->tga3.size(), 14u);

        const tracklist::TrackRecord record = fixtures::recordOf(*outcome);
        tracklist::writeTrackList(m_written, record);
        std::optional<tracklist::TrackListContent> again = tracklist::readTrackList(m_written);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->fileName, tracklist::normalizeFileName(outcome->fileName));
        EXPECT_EQ(again->menuName, outcome->menuName);
        EXPECT_EQ(again->tga1, outcome->tga1);
        EXPECT_EQ(again->tga2, outcome->tga2);
        EXPECT_EQ(again->tga3, outcome->tga3);
        ASSERT_TRUE(again->numberFields.has_value());
        EXPECT_EQ(again->numberFields->id1, record.id1);
        EXPECT_EQ(again->numberFields->id2, record.id2);
        EXPECT_EQ(again->numberFields->length, record.length);
        EXPECT_EQ(again->numberFields->laps, record.laps);
        EXPECT_EQ(again->numberFields->level, record.level);
    }

    static Bytes validFile() {
        tracklist::TrackRecord record;
        record.fileName = "mountain";
        record.menuName = "Ridge Pass";
        tracklist::TgaNames tga = tracklist::deriveTgaNames("Mountain");
        record.tga1 = tga.tga1;
        record.tga2 = tga.tga2;
        record.tga3 = tga.tga3;
        record.id1 = 2;
        record.id2 = 7;
        record.length = 2500;
        record.laps = 3;
        record.level = 4;
        std::string encoded = tracklist::encodeTrackList(record);
        return Bytes(encoded.begin(), encoded.end());
    }

    test::TempFolder m_folder;
    std::string m_source = m_folder.path("source.bin");
    std::string m_written = m_folder.path("Circuits.bin");
};

TEST_F(TrackListCorruption, EveryByteChanged) {
    const Bytes valid = validFile();
    ASSERT_EQ(valid.size(), std::size_t(tracklist::TrackListSize));
    Bytes bytes = valid;
    for (std::size_t offset = 0; offset < valid.size(); ++offset) {
        for (std::uint8_t value : changedValues(valid[offset])) {
            SCOPED_TRACE("offset " + std::to_string(offset) + " = " + std::to_string(value));
            bytes[offset] = value;
            check(bytes);
            if (HasFatalFailure())
                return;
        }
        bytes[offset] = valid[offset];
    }
}

TEST_F(TrackListCorruption, EveryFieldBitFlipped) {
    const Bytes valid = validFile();
    Bytes bytes = valid;
    for (std::size_t bit = 0; bit < 138 * 8; ++bit) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        bytes[bit / 8] = static_cast<std::uint8_t>(valid[bit / 8] ^ (1u << (bit % 8)));
        check(bytes);
        bytes[bit / 8] = valid[bit / 8];
        if (HasFatalFailure())
            return;
    }
}

TEST_F(TrackListCorruption, EveryShorterLengthAndLongerFiles) {
    const Bytes valid = validFile();
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        check(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)));
        if (HasFatalFailure())
            return;
    }
    for (std::size_t extra : {0, 1, 4484}) {
        Bytes longer = valid;
        longer.resize(valid.size() + extra, 0xA5);
        check(longer);
    }
}

// Texts that fill their fields to the end, with no zero byte anywhere: every reader stop must
// hold, and the numbers decode from whatever the bytes say.
TEST_F(TrackListCorruption, NoZeroByteAnywhere) {
    for (std::uint8_t fill : {std::uint8_t{0x01}, std::uint8_t{0x03}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE("fill " + std::to_string(fill));
        Bytes bytes(std::size_t(tracklist::TrackListSize), static_cast<std::uint8_t>(fill ^ 0x50));
        bytes[0] = 1;
        bytes[1] = bytes[2] = bytes[3] = 0;
        check(bytes);
    }
}

} // namespace
