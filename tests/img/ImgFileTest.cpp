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
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace {

using namespace img_test;
using test::Bytes;

// Tests the IMG document from its colour words and header check up to loading and saving whole
// files. Load results are compared partly as numbers: 0 is loaded, 1 no such file, 2 a refused
// header or size, and 3 to 6 a file that stops at the palette, the pixels, the first or the second
// name image, 6 also standing for bytes after the end. A load stores its blocks in file order, so
// the tests for failed loads also compare the whole document with its earlier state plus what had
// arrived. withHeader puts words at the front of zero-filled bytes and drops those that do not
// fit.
Bytes withHeader(const std::vector<std::uint16_t>& words, std::size_t size) {
    Bytes bytes(size, 0);
    for (std::size_t i = 0; i < words.size() && 2 * i + 1 < size; ++i)
        test::putU16(bytes, 2 * i, words[i]);
    return bytes;
}

// Checks every field of a document loaded with result 0 against the file's bytes.
void expectLoadedFrom(const img::ImgFile& document, const Bytes& file, int height) {
    for (std::size_t i = 0; i < 30; ++i)
        EXPECT_EQ(document.header()[i], test::getU16(file, 2 * i)) << "header word " << i;
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(document.palette()[i], test::getU16(file, 60 + 2 * i)) << "palette " << i;
        // The RGB copy is checked against the document's own palette word, which the line before
        // has compared with the file.
        EXPECT_EQ(document.paletteRgb()[i], tripleOf(document.palette()[i])) << "rgb " << i;
    }
    // Only the rows the file has are compared. With 167 rows that is 48,096 indices, and the other
    // 864 the document holds have no counterpart in the file.
    std::size_t pixels = 288 * static_cast<std::size_t>(height);
    EXPECT_TRUE(
        test::bytesEqual(Bytes(file.begin() + 572, file.begin() + 572 + pixels),
                         Bytes(document.pixels().begin(), document.pixels().begin() + pixels)));
    for (std::size_t i = 0; i < 1156; ++i) {
        // ASSERT leaves this helper at the first difference instead of reporting up to 1,156 of
        // them; the calling test itself goes on.
        ASSERT_EQ(document.nameImage(img::NameImage::Normal)[i],
                  test::getU16(file, name1At(height) + 2 * i));
        ASSERT_EQ(document.nameImage(img::NameImage::Mirrored)[i],
                  test::getU16(file, name2At(height) + 2 * i));
    }
}

TEST(ImgFile, NewDocumentIsZeroFilled) {
    auto document = newDocument();
    auto zero = newDocument();
    for (std::uint16_t word : document->header())
        EXPECT_EQ(word, 0);
    EXPECT_EQ(document->paletteCount(), 0);
    for (std::uint8_t pixel : document->pixels())
        ASSERT_EQ(pixel, 0);
    for (const auto& rgb : document->paletteRgb())
        ASSERT_EQ(rgb, colour::RgbTriple{});
    for (const img::NameImage which : {img::NameImage::Normal, img::NameImage::Mirrored})
        for (std::uint16_t word : document->nameImage(which))
            ASSERT_EQ(word, 0);
    EXPECT_EQ(document->width(), 0);
    EXPECT_EQ(document->height(), 0);
}

// Width and height have no storage of their own: setSize writes header words 6 and 7, and a direct
// change of word 7 changes the height.
TEST(ImgFile, SizeLivesInHeaderWordsSixAndSeven) {
    auto document = newDocument();
    // 65,535 is the largest value a header word can hold, and it has to come back as a positive
    // height.
    document->setSize(288, 65535);
    EXPECT_EQ(document->header()[6], 288);
    EXPECT_EQ(document->header()[7], 65535);
    EXPECT_EQ(document->width(), 288);
    EXPECT_EQ(document->height(), 65535);
    document->setHeaderWord(7, 167);
    EXPECT_EQ(document->height(), 167);
}

TEST(ImgFile, PackingAndUnpackingColours) {
    auto document = newDocument();
    EXPECT_EQ(colour::rgbToColor555(255, 255, 255), 0x7FFF);
    EXPECT_EQ(colour::rgbToColor555(7, 7, 7), 0);
    EXPECT_EQ(colour::rgbToColor555(8, 16, 24), 0x0443);
    EXPECT_EQ(colour::rgbToColor555(255, 0, 0), 0x7C00);
    // For every channel value, the word of the channels' top five bits.
    for (int value = 0; value < 256; ++value) {
        auto v = static_cast<std::uint8_t>(value);
        // Green runs against red and blue, so mixing it up with either shows at once. Red and blue
        // are equal here; the pure red 0x7C00 above tells those two apart.
        const std::uint16_t expected = fixtures::word(value, 255 - value, value);
        ASSERT_EQ(colour::rgbToColor555(v, static_cast<std::uint8_t>(255 - value), v), expected)
            << value;
    }

    // 0x8000 and 0xFFFF have bit 15 set and must unpack like 0x0000 and 0x7FFF.
    const std::uint16_t words[] = {0x7FFF, 0x8000, 0x0443, 0xFFFF, 0x0000, 0x7C00};
    const colour::RgbTriple triples[] = {{248, 248, 248}, {0, 0, 0}, {8, 16, 24},
                                         {248, 248, 248}, {0, 0, 0}, {248, 0, 0}};
    colour::PaletteWords palette{};
    for (std::size_t i = 0; i < std::size(words); ++i)
        palette[i] = words[i];
    // The last entry shows that setPalette refreshes the RGB copy up to its end.
    palette[255] = 0x001F;
    document->setPalette(palette);
    for (std::size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(document->paletteRgb()[i], triples[i]) << "entry " << i;
    EXPECT_EQ(document->paletteRgb()[255], (colour::RgbTriple{0, 0, 248}));
}

// One header and the file size it is judged against: the template for height, with word
// changedWord replaced by changedValue unless changedWord is -1. The size is signed so that a
// negative one can be tried as well.
struct HeaderCase {
    const char* name;
    int height;
    std::int32_t size;
    int changedWord; // -1: none
    std::uint16_t changedValue;
    bool expected;
};

TEST(ImgFile, CheckHeaderDemandsSizeAndTemplate) {
    // The matching size is 288 x height + 5,196, where 5,196 is the 60 header bytes, 512 palette
    // bytes and two name images of 2,312 bytes. For 167 rows that is 48,096 + 5,196 = 53,292.
    const HeaderCase cases[] = {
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
        SCOPED_TRACE(c.name);
        auto document = newDocument();
        auto words = test::imgHeaderTemplate(c.height);
        if (c.changedWord >= 0)
            words[static_cast<std::size_t>(c.changedWord)] = c.changedValue;
        setHeaderWords(*document, words);
        EXPECT_EQ(document->checkHeader(c.size), c.expected);
    }
    // Every single word of the template matters.
    for (std::size_t word = 0; word < 30; ++word) {
        auto document = newDocument();
        auto words = test::imgHeaderTemplate(170);
        // Flipping a bit always gives a different word, whatever the template holds. In word 7 the
        // height 170 becomes 426, which no longer fits 54,156 bytes.
        words[word] ^= 0x0100;
        setHeaderWords(*document, words);
        EXPECT_FALSE(document->checkHeader(54156)) << "word " << word;
    }
}

// One file for the load and the result code it must give. make is a function, so the bytes are
// built only when the case has its turn.
struct LoadCase {
    const char* name;
    std::function<Bytes()> make;
    int expected;
};

TEST(ImgFile, LoadJudgesHeaderAndSize) {
    // A file cut inside the palette gives 2 and not 3: the size is judged right after the header,
    // and 360 bytes are not the 53,292 its header calls for. The 171-row file has a matching size
    // but is refused too, since a document holds 170 rows at most.
    const LoadCase cases[] = {
        {"167 rows", [] { return test::makeImgBytes(167, 3); }, 0},
        {"170 rows", [] { return test::makeImgBytes(170, 4); }, 0},
        {"no rows: 5,196 bytes", [] { return test::makeImgBytes(0, 5); }, 0},
        {"extra byte",
         [] {
             auto bytes = test::makeImgBytes(167, 3);
             bytes.push_back(0);
             return bytes;
         },
         2},
        {"one byte short",
         [] {
             auto bytes = test::makeImgBytes(167, 3);
             bytes.pop_back();
             return bytes;
         },
         2},
        {"word 20 zero",
         [] {
             auto bytes = test::makeImgBytes(167, 3);
             test::putU16(bytes, 40, 0);
             return bytes;
         },
         2},
        {"59 bytes",
         [] {
             auto bytes = test::makeImgBytes(167, 3);
             bytes.resize(59);
             return bytes;
         },
         2},
        {"header only",
         [] {
             auto bytes = test::makeImgBytes(167, 3);
             bytes.resize(60);
             return bytes;
         },
         2},
        {"header and 300 palette bytes",
         [] {
             auto bytes = test::makeImgBytes(167, 3);
             bytes.resize(360);
             return bytes;
         },
         2},
        {"empty file", [] { return Bytes(); }, 2},
        {"171 rows with a matching header", [] { return test::makeImgBytes(171, 6); }, 2},
        {"height 65,535 header in a short file",
         [] { return withHeader(test::imgHeaderTemplate(65535), 60000); }, 2},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.make();
        std::string path = folder.path("case.img");
        test::writeBytes(path, bytes);
        auto document = newDocument();
        EXPECT_EQ(img::resultCode(pictures::loadImgFile(*document, path).result), c.expected);
        // A refused file leaves only its header behind, so comparing all the blocks makes sense
        // for code 0 alone.
        if (c.expected == 0)
            expectLoadedFrom(*document, bytes, document->height());
    }
}

TEST(ImgFile, RejectedLoadKeepsWhatWasReadAndNothingMore) {
    test::TempFolder folder;
    // A good file goes in first, so that the refused load has pixels, palette and names it could
    // damage.
    const Bytes first = test::makeImgBytes(168, 11);
    test::writeBytes(folder.path("first.img"), first);
    auto document = newDocument();
    ASSERT_EQ(pictures::loadImgFile(*document, folder.path("first.img")).result,
              img::LoadResult::Loaded);
    auto before = copyOf(*document);

    // A wrong size: the header is stored before it is judged; the rest stays.
    Bytes wrong = test::makeImgBytes(167, 12);
    // The added byte makes the file 53,293 bytes long. The header itself stays correct, so the
    // size alone causes the refusal.
    wrong.push_back(0);
    test::writeBytes(folder.path("wrong.img"), wrong);
    EXPECT_EQ(pictures::loadImgFile(*document, folder.path("wrong.img")).result,
              img::LoadResult::BadHeader);
    for (std::size_t i = 0; i < 30; ++i)
        EXPECT_EQ(document->header()[i], test::getU16(wrong, 2 * i)) << "word " << i;
    // The expected document is the 168-row one with only its header exchanged: its height now says
    // 167 while the pixels are still those of the first file.
    auto expected = copyOf(*before);
    expected->setHeader(document->header());
    EXPECT_TRUE(sameDocument(*expected, *document));

    // 59 bytes: 29 whole words and the low byte of word 29.
    auto fresh = newDocument();
    // The preset word shows which half a short read replaces: byte 58 brings 0x12 for the low
    // half, the high half 0xAB stays, and the result is 0xAB12.
    fresh->setHeaderWord(29, 0xABCD);
    Bytes shortHeader = test::makeImgBytes(167, 13);
    shortHeader.resize(59);
    shortHeader[58] = 0x12;
    test::writeBytes(folder.path("short.img"), shortHeader);
    EXPECT_EQ(pictures::loadImgFile(*fresh, folder.path("short.img")).result,
              img::LoadResult::BadHeader);
    EXPECT_EQ(fresh->header()[7], 167);
    EXPECT_EQ(fresh->header()[29], 0xAB12);
    for (const auto& rgb : fresh->paletteRgb())
        ASSERT_EQ(rgb, colour::RgbTriple{});
}

TEST(ImgFile, TallHeaderIsRefusedWithoutTouchingPixels) {
    test::TempFolder folder;
    const Bytes tall = test::makeImgBytes(171, 21);
    // 54,444 bytes is just what a 171-row header calls for, so the refusal below can only come
    // from the 48,960 indices a document can hold.
    ASSERT_EQ(tall.size(), 288u * 171 + 5196);
    test::writeBytes(folder.path("tall.img"), tall);
    auto document = patternedDocument();
    auto before = copyOf(*document);
    EXPECT_EQ(pictures::loadImgFile(*document, folder.path("tall.img")).result,
              img::LoadResult::BadHeader);
    // The refused header stays in the document, so height() may name more rows than there are
    // pixels. Code that walks the pixels must not rely on it.
    EXPECT_EQ(document->height(), 171);
    auto expected = copyOf(*before);
    expected->setHeader(document->header());
    EXPECT_TRUE(sameDocument(*expected, *document));
}

TEST(ImgFile, MissingPathGivesOneAndLeavesDocumentUntouched) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.path("folder.img"));
    // A folder under the file's name and a missing parent folder count as a missing file too.
    // Nothing has been read at that point, so even the header keeps its old words.
    for (const std::string& path : {folder.path("missing.img"), folder.path("folder.img"),
                                    folder.path("no-folder/missing.img")}) {
        SCOPED_TRACE(path);
        auto document = patternedDocument();
        auto before = copyOf(*document);
        EXPECT_EQ(pictures::loadImgFile(*document, path).result, img::LoadResult::NoSuchFile);
        EXPECT_TRUE(sameDocument(*before, *document));
    }
}

// Stores `count` bytes over little-endian words as a short read leaves them: byte k goes to
// word k / 2, and a last odd byte replaces only the low byte of its word.
template <std::size_t N>
void storeWords(std::array<std::uint16_t, N>& words, const Bytes& file, std::size_t from,
                std::size_t count) {
    // from + count must lie within file, which the callers ensure by taking count from part.
    for (std::size_t k = 0; k < count; ++k) {
        std::uint16_t& word = words[k / 2];
        const std::uint8_t byte = file[from + k];
        // Shifts and masks give the same words on a machine of either byte order, which copying
        // the bytes over the array would not.
        word = k % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | byte)
                          : static_cast<std::uint16_t>((word & 0x00FF) | (byte << 8));
    }
}

// The document a load leaves when `arrived` bytes of `file` were there to be read and the load
// gave `result`: every block it got to holds what arrived of it, the rest is as it was.
std::unique_ptr<img::ImgFile> expectedAfterLoad(const img::ImgFile& before, const Bytes& file,
                                                std::size_t arrived, int result) {
    auto expected = copyOf(before);
    // Tells how many bytes of a block arrived. With 361 bytes read, the palette at 60 got 301: 150
    // whole words and the low byte of the next. The comparison comes first because arrived - from
    // is unsigned and would wrap for a block that was never reached.
    const auto part = [&](std::size_t from, std::size_t size) {
        return arrived > from ? std::min(size, arrived - from) : 0;
    };
    img::ImgFile::Header header = expected->header();
    storeWords(header, file, 0, part(0, 60));
    expected->setHeader(header);
    if (result == 2)
        return expected;
    // The palette's RGB copy always follows the palette, also where the load stops after it.
    colour::PaletteWords palette = expected->palette();
    storeWords(palette, file, 60, part(60, 512));
    expected->setPalette(palette);
    if (result == 3)
        return expected;
    // The height comes from the header stored above, so that step must stay first: the place of
    // both name images depends on it. With 167 rows the first starts at 572 + 48,096 = 48,668.
    const std::size_t pixels = 288 * static_cast<std::size_t>(expected->height());
    const std::size_t got = part(572, pixels);
    // The span covers only what arrived, possibly nothing; the indices after it are expected to
    // keep their earlier values.
    expected->setPixels(std::span<const std::uint8_t>(file.data() + 572, got));
    if (result == 4)
        return expected;
    img::ImgFile::NameWords name = expected->nameImage(img::NameImage::Normal);
    storeWords(name, file, 572 + pixels, part(572 + pixels, 2312));
    expected->setNameImage(img::NameImage::Normal, name);
    if (result == 5)
        return expected;
    name = expected->nameImage(img::NameImage::Mirrored);
    storeWords(name, file, 2884 + pixels, part(2884 + pixels, 2312));
    expected->setNameImage(img::NameImage::Mirrored, name);
    // Results 0 and 6 both end here. A file that goes on after the second name image gives 6
    // although every block arrived whole, and its data stays in the document.
    return expected;
}

// One file that changes between open and read. The sizes have 64 bits because some cases go beyond
// 2^32, where a narrower type would wrap to the right size and accept the file.
struct ChangingCase {
    const char* name;
    std::int64_t atOpen; // the file's size when it is opened
    std::int64_t atRead; // its size once it has changed, just before the load reads it
    int expected;
};

// The size is taken once, at the open, and the whole file is read in one go afterwards: a block
// can only come up short, or bytes follow the last one, when the file changes in between. The
// load on bytes gets what arrived and the size taken at the open.
TEST(ImgFile, FileChangingAfterOpenGivesCodesTwoToSix) {
    const int height = 167;
    const std::int64_t b = 288 * height;
    const std::int64_t valid = b + 5196;
    // A file that ends exactly where a block ends gives the code of that block, not of the next:
    // 60 bytes give 2 and 572 give 3. Only the last block may end with the file.
    const ChangingCase cases[] = {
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
        // A size beyond 32 bits that would wrap to the right one, and one past 2^31.
        {"the right size plus 2^32", valid + (std::int64_t{1} << 32), valid, 2},
        {"the right size plus 2^31", valid + (std::int64_t{1} << 31), valid, 2},
    };
    // What the file holds after the change: another image of the same height, then filler.
    Bytes changed = test::makeImgBytes(height, 32);
    changed.resize(static_cast<std::size_t>(valid + 70000), 0xA5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path form reads at most one byte more than the size at the open.
        const std::size_t arrived =
            std::min<std::size_t>(static_cast<std::size_t>(c.atRead), c.atOpen + 1);
        // With 53,292 bytes at the open, 53,293 are taken at most, so the case with 70,000
        // appended bytes is cut down to a single one. That one is enough to tell that the file
        // goes on.
        const Bytes second(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(arrived));
        auto document = patternedDocument();
        auto before = copyOf(*document);
        // The size at the open is passed apart from the bytes, so a changing file can be played
        // through without racing a real one.
        EXPECT_EQ(img::resultCode(document->loadImgFile(second, c.atOpen).result), c.expected);
        EXPECT_TRUE(
            sameDocument(*expectedAfterLoad(*before, second, arrived, c.expected), *document));
    }
}

TEST(ImgFile, UnreadableFileRaisesAccessDenied) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits, fork and setuid are POSIX only";
#else
    test::TempFolder folder;
    // The user nobody has to be able to enter the folder; otherwise the refusal could come from
    // the folder and not from the file.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string path = folder.path("secret.img");
    test::writeBytes(path, test::makeImgBytes(167));
    // Taken away only after the write, with no permission left for anyone, the owner included.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Root reads anything: the check runs as nobody in a child process.
    const int status = test::runInChild([&] {
        // Root ignores permission bits.
        if (!test::leaveRootInChild())
            return 2;
        auto document = newDocument();
        try {
            pictures::loadImgFile(*document, path);
        } catch (const platform::IoError& error) {
            // Compared as a string, since == on two C strings would compare their addresses.
            return std::string(error.what()) == "File access denied" ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(status, 0) << "2: could not become nobody, 3: other text, 4: no error";
#endif
}

TEST(ImgFile, SaveReproducesLoadedFileByteForByte) {
    test::TempFolder folder;
    // The order matters for out.img: it shrinks from 54,156 bytes to 5,196 in the last round, so a
    // save that left the old tail in place would fail.
    for (int height : {167, 170, 0}) {
        SCOPED_TRACE(height);
        const Bytes file = test::makeImgBytes(height, 40 + static_cast<std::uint32_t>(height));
        test::writeBytes(folder.path("in.img"), file);
        auto document = newDocument();
        ASSERT_EQ(pictures::loadImgFile(*document, folder.path("in.img")).result,
                  img::LoadResult::Loaded);
        pictures::saveImgFile(*document, folder.path("out.img"));
        EXPECT_TRUE(test::bytesEqual(file, test::readBytes(folder.path("out.img"))));
    }
    // Just these two names may remain, which also shows that saving leaves no helper file in the
    // folder.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"in.img", "out.img"}));
}

TEST(ImgFile, SaveWritesTheDocumentAsHeld) {
    test::TempFolder folder;
    auto document = patternedDocument();
    document->setSize(3, 5); // not a valid header: saved all the same
    pictures::saveImgFile(*document, folder.path("odd.img"));
    Bytes expected;
    // The expected bytes are put together by hand, low byte first, so the check does not lean on
    // the code that loads files.
    for (std::uint16_t word : document->header())
        expected.insert(expected.end(), {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
    for (std::uint16_t word : document->palette())
        expected.insert(expected.end(), {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
    // 3 x 5 gives 15 indices, written one after the other without filling the rows up to 288.
    expected.insert(expected.end(), document->pixels().begin(), document->pixels().begin() + 15);
    for (const img::NameImage which : {img::NameImage::Normal, img::NameImage::Mirrored})
        for (std::uint16_t word : document->nameImage(which))
            expected.insert(expected.end(), {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
    EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(folder.path("odd.img"))));

    // A header describing more pixels than the document holds writes only what it holds.
    document->setSize(65535, 65535);
    pictures::saveImgFile(*document, folder.path("huge.img"));
    Bytes huge = test::readBytes(folder.path("huge.img"));
    ASSERT_EQ(huge.size(), 60u + 512 + 48960 + 4624);
    EXPECT_TRUE(test::bytesEqual(Bytes(document->pixels().begin(), document->pixels().end()),
                                 Bytes(huge.begin() + 572, huge.begin() + 572 + 48960)));
    // The first name image follows directly after the pixels really written, not at the offset the
    // header's size would give.
    EXPECT_EQ(test::getU16(huge, 572 + 48960), document->nameImage(img::NameImage::Normal)[0]);
}

} // namespace
