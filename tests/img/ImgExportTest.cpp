// Raw RGB exports of a loaded document, as written through pictures/.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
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
namespace fs = std::filesystem;

// Builds IMG files in memory, loads them through a temporary folder and compares the raw exports
// with triples worked out from the file's own bytes. The offsets follow the file layout: 60 header
// bytes, 512 palette bytes, 288 x height pixel indices from byte 572, then two name images of
// 1,156 words. One test fills a document through its setters instead and spells the bytes out, and
// the last one exports after a refused load. loaded reports a failed load with EXPECT only, so the
// calling test goes on with the document as that load left it.
std::unique_ptr<img::ImgFile> loaded(const test::TempFolder& folder, const Bytes& file) {
    test::writeBytes(folder.path("source.img"), file);
    auto document = newDocument();
    EXPECT_EQ(pictures::loadImgFile(*document, folder.path("source.img")).result,
              img::LoadResult::Loaded);
    return document;
}

// The raw circuit image expected from an IMG file: each pixel's palette word as a triple.
Bytes expectedCircuitImage(const Bytes& file, int height) {
    Bytes out;
    // Index p selects the palette word at byte 60 + 2p, so a pixel holding 9 takes its colour from
    // bytes 78 and 79.
    for (std::size_t i = 0; i < 288 * static_cast<std::size_t>(height); ++i)
        appendTriple(out, tripleOf(test::getU16(file, 60 + 2 * file[572 + i])));
    return out;
}

// Serves the palette and both name images, since an export turns every 16-bit word of them into
// one triple: 256 words give 768 bytes, 1,156 words give 3,468.
Bytes expectedWordsAsRaw(const Bytes& file, std::size_t offset, std::size_t words) {
    Bytes out;
    for (std::size_t i = 0; i < words; ++i)
        appendTriple(out, tripleOf(test::getU16(file, offset + 2 * i)));
    return out;
}

TEST(ImgExport, CircuitImageHasThreeBytesPerPixel) {
    test::TempFolder folder;
    // The sizes are 288 x height x 3, so 170 rows give 146,880 bytes. A file with no rows still
    // loads, and its export is an empty file.
    const struct {
        int height;
        std::size_t size;
    } cases[] = {{170, 146880}, {167, 144288}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const Bytes file = test::makeImgBytes(c.height, 100 + static_cast<std::uint32_t>(c.height));
        auto document = loaded(folder, file);
        const std::string path = folder.path("circuit.raw");
        test::writeBytes(path, Bytes(10, 0xEE)); // an old file is replaced
        pictures::exportCircuitImage(*document, path, pictures::FileKind::Raw);
        Bytes written = test::readBytes(path);
        // With 0 rows nothing may remain of the ten old bytes, so this check also shows that the
        // old file was cut and not just overwritten from the start.
        EXPECT_EQ(written.size(), c.size);
        EXPECT_TRUE(test::bytesEqual(expectedCircuitImage(file, c.height), written));
    }
}

TEST(ImgExport, WhiteEntryIsWrittenAs248) {
    test::TempFolder folder;
    Bytes file = test::makeImgBytes(167, 7);
    // 0x7FFF sets all three five-bit channels to 31. Unpacking multiplies by 8, so white comes out
    // as 31 x 8 = 248, not 255.
    test::putU16(file, 60 + 2 * 9, 0x7FFF);
    file[572] = 9;
    file[572 + 1] = 9;
    auto document = loaded(folder, file);
    pictures::exportCircuitImage(*document, folder.path("white.raw"), pictures::FileKind::Raw);
    Bytes written = test::readBytes(folder.path("white.raw"));
    // An ASSERT, because the next line takes iterators six bytes into the data and must not run on
    // a shorter file.
    ASSERT_GE(written.size(), 6u);
    EXPECT_EQ((Bytes(written.begin(), written.begin() + 6)), (Bytes{248, 248, 248, 248, 248, 248}));
}

TEST(ImgExport, PaletteAndNameImages) {
    test::TempFolder folder;
    const int height = 168;
    Bytes file = test::makeImgBytes(height, 8);
    // Bit 15 is ignored when unpacking.
    test::putU16(file, 60, 0xFFFF);
    // Only bit 15 is set here, so the first triple of this image has to be black.
    test::putU16(file, name1At(height), 0x8000);
    // 0xFC00 is bit 15 plus a full red channel. It is the second word of the image, so its triple
    // is found at bytes 3 to 5 of the export.
    test::putU16(file, name2At(height) + 2, 0xFC00);
    auto document = loaded(folder, file);

    pictures::exportCircuitPalette(*document, folder.path("palette.raw"), pictures::FileKind::Raw);
    pictures::exportCircuitName(*document, img::NameImage::Normal, folder.path("name1.raw"),
                                pictures::FileKind::Raw);
    pictures::exportCircuitName(*document, img::NameImage::Mirrored, folder.path("name2.raw"),
                                pictures::FileKind::Raw);

    Bytes palette = test::readBytes(folder.path("palette.raw"));
    EXPECT_EQ(palette.size(), 768u);
    EXPECT_TRUE(test::bytesEqual(expectedWordsAsRaw(file, 60, 256), palette));
    EXPECT_EQ((Bytes(palette.begin(), palette.begin() + 3)), (Bytes{248, 248, 248}));

    Bytes name1 = test::readBytes(folder.path("name1.raw"));
    EXPECT_EQ(name1.size(), 3468u);
    EXPECT_TRUE(test::bytesEqual(expectedWordsAsRaw(file, name1At(height), 1156), name1));
    EXPECT_EQ((Bytes(name1.begin(), name1.begin() + 3)), (Bytes{0, 0, 0}));

    Bytes name2 = test::readBytes(folder.path("name2.raw"));
    EXPECT_EQ(name2.size(), 3468u);
    EXPECT_TRUE(test::bytesEqual(expectedWordsAsRaw(file, name2At(height), 1156), name2));
    EXPECT_EQ((Bytes(name2.begin() + 3, name2.begin() + 6)), (Bytes{248, 0, 0}));
}

// Builds an image that is mostly black: the given bytes, a run of zeros for the words left at 0,
// then an optional tail for the last word.
Bytes then(Bytes bytes, std::size_t zeros, const Bytes& tail = {}) {
    bytes.insert(bytes.end(), zeros, 0);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// A document of 2 x 3 pixels and a few colours, each export spelled out triple by triple (each
// channel's five bits times 8, bit 15 ignored), in memory and in the files.
TEST(ImgExport, EachExportGivesTheBytesSpelledOut) {
    auto document = newDocument();
    // The width is not 288 here: the export has to follow the document's own size, 2 x 3 x 3 = 18
    // bytes.
    document->setSize(2, 3);
    colour::PaletteWords palette{};
    palette[0] = 0x7FFF;
    // The five-bit fields of 0x0443 are 1, 2 and 3, which gives 8, 16, 24. The next word, 0xFC10,
    // has the fields 31, 0 and 16 below bit 15, hence 248, 0, 128.
    palette[1] = 0x0443;
    palette[2] = 0xFC10;
    palette[255] = 0x001F;
    document->setPalette(palette);
    // The seventh index is past width x height: never exported.
    const std::uint8_t pixels[] = {1, 0, 2, 255, 1, 3, 2};
    document->setPixels(pixels);
    img::ImgFile::NameWords name{};
    name[0] = 0x7FFF;
    name[1] = 0x8443;
    // 1155 is the last word of a name image, so an export that stops early or shifts the words
    // loses this green.
    name[1155] = 0x03E0;
    document->setNameImage(img::NameImage::Normal, name);
    name = {};
    name[0] = 0x0001;
    name[1155] = 0x7C00;
    document->setNameImage(img::NameImage::Mirrored, name);

    const Bytes image = {
        8,   16,  24,  // entry 1
        248, 248, 248, // entry 0
        248, 0,   128, // entry 2
        0,   0,   248, // entry 255
        8,   16,  24,  // entry 1
        0,   0,   0,   // entry 3
    };
    // The 756 zeros stand for entries 3 to 254, which are 252 black triples between the three set
    // at the front and entry 255.
    const Bytes paletteRgb =
        then({248, 248, 248, 8, 16, 24, 248, 0, 128}, 768 - 9 - 3, {0, 0, 248});
    const Bytes name1 = then({248, 248, 248, 8, 16, 24}, 3468 - 6 - 3, {0, 248, 0});
    const Bytes name2 = then({0, 0, 8}, 3468 - 3 - 3, {248, 0, 0});
    EXPECT_TRUE(test::bytesEqual(image, document->circuitImageRgb()));
    EXPECT_TRUE(test::bytesEqual(paletteRgb, document->circuitPaletteRgb()));
    EXPECT_TRUE(test::bytesEqual(name1, document->circuitNameRgb(img::NameImage::Normal)));
    EXPECT_TRUE(test::bytesEqual(name2, document->circuitNameRgb(img::NameImage::Mirrored)));

    test::TempFolder folder;
    pictures::exportCircuitImage(*document, folder.path("image.raw"), pictures::FileKind::Raw);
    pictures::exportCircuitPalette(*document, folder.path("palette.raw"), pictures::FileKind::Raw);
    pictures::exportCircuitName(*document, img::NameImage::Normal, folder.path("name1.raw"),
                                pictures::FileKind::Raw);
    pictures::exportCircuitName(*document, img::NameImage::Mirrored, folder.path("name2.raw"),
                                pictures::FileKind::Raw);
    EXPECT_TRUE(test::bytesEqual(image, test::readBytes(folder.path("image.raw"))));
    EXPECT_TRUE(test::bytesEqual(paletteRgb, test::readBytes(folder.path("palette.raw"))));
    EXPECT_TRUE(test::bytesEqual(name1, test::readBytes(folder.path("name1.raw"))));
    EXPECT_TRUE(test::bytesEqual(name2, test::readBytes(folder.path("name2.raw"))));
}

// A refused load still leaves the new header in the document, so width x height can promise more
// pixels than the 48,960 held. The export has to stop at the held ones.
TEST(ImgExport, RejectedHeaderNeverReadsPastPixels) {
    test::TempFolder folder;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"171 rows", test::makeImgBytes(171, 12)},
        {"65,535 x 65,535 in a 60-byte file",
         [] {
             Bytes header(60, 0);
             test::putU16(header, 12, 65535);
             test::putU16(header, 14, 65535);
             return header;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(folder.path("bad.img"), c.file);
        auto document = patternedDocument();
        ASSERT_EQ(pictures::loadImgFile(*document, folder.path("bad.img")).result,
                  img::LoadResult::BadHeader);
        // The cast makes this a std::size_t product: 65,535 x 65,535 is about 4.29 billion and
        // would not fit a 32-bit int.
        EXPECT_GT(static_cast<std::size_t>(document->width()) * document->height(), 48960u);
        pictures::exportCircuitImage(*document, folder.path("circuit.raw"),
                                     pictures::FileKind::Raw);
        // The refused load changed neither pixels nor palette, so the expected bytes come from the
        // document and not from the bad file.
        Bytes expected;
        for (std::uint8_t index : document->pixels())
            appendTriple(expected, document->paletteRgb()[index]);
        EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(folder.path("circuit.raw"))));
    }
}

} // namespace
