// The one decision of a file's kind from its bytes (pictures/FileKinds.h): pictures of other
// formats named by their whole header, raw pictures that only look like them read as raw, and
// the edges of the signatures and sizes that tell PNG, raw and Adobe tables apart. The files
// are built here from each format's published layout (fixtures/Foreign.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "fixtures/Foreign.h"
#include "pictures/FileKinds.h"
#include "platform/Errors.h"

namespace pictures {
void PrintTo(Content content, std::ostream* out) {
    *out << static_cast<int>(content) << " (" << foreignFormatName(content).value_or("ours") << ")";
}
void PrintTo(FileKind kind, std::ostream* out) {
    const char* const names[] = {"Raw", "Png", "Gpl", "Act", "Pal"};
    *out << names[static_cast<int>(kind)];
}
} // namespace pictures

namespace {

using fixtures::Bytes;
using pictures::Content;
using pictures::FileKind;

pictures::FileBytes fileOf(const std::string& name, const Bytes& bytes) {
    return {bytes, static_cast<std::int64_t>(bytes.size()), name};
}

Content contentOf(const Bytes& bytes) {
    return pictures::contentOf(bytes, static_cast<std::int64_t>(bytes.size()));
}

struct Foreign {
    const char* name;
    Bytes bytes;
    Content content;
    const char* format;
};

std::vector<Foreign> foreignPictures() {
    return {
        // 288 x 170 at 24 bits is 146,934 bytes, a size a raw circuit image may have.
        {"painted.bmp", fixtures::bmpFile(288, 170), Content::Bmp, "BMP"},
        {"name.bmp", fixtures::bmpFile(68, 17), Content::Bmp, "BMP"},
        {"photo.jpg", fixtures::jpegFile(288, 168), Content::Jpeg, "JPEG"},
        {"anim.gif", fixtures::gifFile(68, 17), Content::Gif, "GIF"},
        {"scan.tif", fixtures::tiffFile(16, 16), Content::Tiff, "TIFF"},
        {"scan-mm.tif", fixtures::tiffFile(288, 167, true), Content::Tiff, "TIFF"},
        {"web.webp", fixtures::webpFile(288, 167), Content::WebP, "WebP"},
        {"layers.psd", fixtures::psdFile(16, 16), Content::Psd, "Photoshop (PSD)"},
        {"work.xcf", fixtures::xcfFile(288, 170), Content::Xcf, "GIMP (XCF)"},
    };
}

// Each picture of another format is known by its whole header and refused by every reader of
// pictures and palettes, with its format and what to do; a longer or shorter file whose size
// fields no longer agree is not taken for one.
TEST(FileKinds, PicturesOfOtherFormatsAreNamed) {
    for (const Foreign& picture : foreignPictures()) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(picture.content, contentOf(picture.bytes));
        EXPECT_EQ(picture.format, pictures::foreignFormatName(picture.content).value_or(""));
        const std::string refusal = std::string("'") + picture.name + "' is a " + picture.format +
                                    " picture; save it as PNG or raw RGB first";
        for (const auto& kindOf : std::vector<std::function<FileKind(const pictures::FileBytes&)>>{
                 pictures::pictureKindOf, pictures::paletteKindOf}) {
            try {
                kindOf(fileOf(picture.name, picture.bytes));
                ADD_FAILURE() << "read as one of ours";
            } catch (const platform::BadContent& error) {
                EXPECT_EQ(refusal, error.what());
                EXPECT_EQ(picture.name, error.file());
            }
        }
    }
    // A size field that must agree with the file: the same header with a byte more or less.
    for (const Foreign& picture : foreignPictures()) {
        if (picture.content != Content::Bmp && picture.content != Content::WebP &&
            picture.content != Content::Gif)
            continue;
        SCOPED_TRACE(std::string(picture.name) + " a byte longer and shorter");
        Bytes longer = picture.bytes;
        longer.push_back(0);
        EXPECT_EQ(Content::Unknown, contentOf(longer));
        const Bytes shorter(picture.bytes.begin(), picture.bytes.end() - 1);
        EXPECT_EQ(Content::Unknown, contentOf(shorter));
    }
}

// The first bytes of a longer file, as a read with a limit brings them: judged with the file's
// size, a header that fits in them still names the format.
TEST(FileKinds, AHeaderReadAloneStillNamesItsFormat) {
    const Bytes bmp = fixtures::bmpFile(288, 170);
    EXPECT_EQ(Content::Bmp,
              pictures::contentOf(std::span(bmp).first(64), static_cast<std::int64_t>(bmp.size())));
    const Bytes tiff = fixtures::tiffFile(288, 170);
    EXPECT_EQ(Content::Tiff, pictures::contentOf(std::span(tiff).first(200),
                                                 static_cast<std::int64_t>(tiff.size())));
}

// A raw picture of every size a raw source may have, whose first bytes happen to spell another
// format's magic: still raw. Its other header fields are the picture's pixels and do not agree
// with the file.
TEST(FileKinds, RawPicturesThatStartWithAMagicAreRaw) {
    const std::vector<Bytes> magics = {
        {'B', 'M'},
        {0xFF, 0xD8, 0xFF, 0xE0},
        {'G', 'I', 'F', '8', '9', 'a'},
        {'G', 'I', 'F', '8', '7', 'a'},
        {'I', 'I', '*', 0},
        {'M', 'M', 0, '*'},
        {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'},
        {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0},
        {'g', 'i', 'm', 'p', ' ', 'x', 'c', 'f', ' ', 'f', 'i', 'l', 'e', 0},
    };
    // The sizes: every size of a raw circuit image (167 to 170 rows and a partial row), of a raw
    // name image, and a raw palette.
    std::vector<std::size_t> sizes;
    for (std::size_t size = 288 * 3 * 167; size < 288 * 3 * 171; ++size)
        sizes.push_back(size);
    sizes.insert(sizes.end(), {3468, 3469, 3470, 768});
    // Pixels as a picture holds them: a gradient of colours, 3 bytes a pixel.
    Bytes largest(sizes[sizes.size() - 5]);
    for (std::size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<std::uint8_t>((i / 3 % 288) * (i % 3 + 1) + i / 864);
    int misread = 0;
    for (const Bytes& magic : magics) {
        for (const std::size_t size : sizes) {
            Bytes raw(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(size));
            std::copy(magic.begin(), magic.end(), raw.begin());
            if (contentOf(raw) != Content::Unknown && misread++ < 5)
                ADD_FAILURE() << "a raw file of " << size << " bytes starting "
                              << std::string(magic.begin(), magic.end()) << " read as "
                              << ::testing::PrintToString(contentOf(raw));
        }
    }
    EXPECT_EQ(0, misread);
}

// PNG's signature is judged from the first byte on; an Adobe table by exactly 772 bytes.
TEST(FileKinds, SignaturesAndSizesAreJudgedExactly) {
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes raw(768, 0x40);
    std::copy(signature.begin(), signature.end(), raw.begin());
    EXPECT_EQ(FileKind::Png, pictures::paletteKindOf(fileOf("p.raw", raw)));
    // The same signature one byte late: a raw palette whose first colour is 'x', 0x89, 'P'.
    Bytes late(768, 0x40);
    late[0] = 'x';
    std::copy(signature.begin(), signature.end() - 1, late.begin() + 1);
    EXPECT_EQ(FileKind::Raw, pictures::paletteKindOf(fileOf("p.raw", late)));
    EXPECT_EQ(FileKind::Raw, pictures::pictureKindOf(fileOf("p.raw", late)));
    // Only 772 bytes are an Adobe table with its count; 800 and 1,000 bytes of anything are
    // raw (and then refused by their size), whatever their name but an editor's.
    for (const std::size_t size : {771u, 772u, 773u, 800u, 1000u}) {
        SCOPED_TRACE(size);
        const FileKind kind = pictures::paletteKindOf(fileOf("junk.raw", Bytes(size, 'j')));
        EXPECT_EQ(size == 772 ? FileKind::Act : FileKind::Raw, kind);
    }
}

} // namespace
