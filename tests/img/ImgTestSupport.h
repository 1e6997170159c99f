// Fixtures shared by the IMG document tests: documents on the heap, raw RGB files built from
// RGB555 words, "Palette.555" files, and readable printing of results and message boxes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "img/ImgFile.h"
#include "support/TestSupport.h"

// Results and boxes as people read them, in failure messages.
inline void PrintTo(const platform::BadContent& reason, std::ostream* out) {
    *out << "\"" << reason.what() << "\"";
}
inline void PrintTo(img::LoadResult result, std::ostream* out) {
    *out << resultCode(result) << " (" << meaning(result) << ")";
}
inline void PrintTo(img::ImageImportResult result, std::ostream* out) {
    *out << resultCode(result) << " (" << meaning(result) << ")";
}
inline void PrintTo(img::NameImportResult result, std::ostream* out) {
    *out << resultCode(result) << " (" << meaning(result) << ")";
}
inline void PrintTo(const img::Message& message, std::ostream* out) {
    *out << (message.kind == img::MessageKind::Error ? "Error" : "Information") << " \""
         << message.text << "\"";
}

namespace img_test {

using test::Bytes;

// A document is about 55 KB: keep it off the stack.
inline std::unique_ptr<img::ImgFile> newDocument() {
    return std::make_unique<img::ImgFile>();
}

// The triple that packs to `word` (bit 15 ignored), computed independently of the code under
// test.
inline colour::RgbTriple tripleOf(std::uint16_t word) {
    const auto rgb = fixtures::unpack(word);
    return {rgb[0], rgb[1], rgb[2]};
}

inline void appendTriple(Bytes& out, const colour::RgbTriple& rgb) {
    out.push_back(rgb.red);
    out.push_back(rgb.green);
    out.push_back(rgb.blue);
}

inline Bytes paletteFile(const colour::PaletteWords& words) {
    return fixtures::palette555Of(words);
}

inline colour::PaletteWords paletteOf(const Bytes& paletteFile) {
    colour::PaletteWords words{};
    for (std::size_t i = 0; i < 256; ++i)
        words[i] = test::getU16(paletteFile, 2 * i);
    return words;
}

using fixtures::distinctPaletteWords;

// A raw circuit image of `pixels` triples: pixel i has the colour of palette[indexOf(i)].
inline Bytes rawImage(std::size_t pixels, const colour::PaletteWords& palette,
                      const std::function<std::uint8_t(std::size_t)>& indexOf) {
    Bytes out;
    out.reserve(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i)
        appendTriple(out, tripleOf(palette[indexOf(i)]));
    return out;
}

// Offsets of the blocks of an IMG file of `height` rows.
inline std::size_t pixelsAt() {
    return 572;
}
inline std::size_t name1At(int height) {
    return 572 + 288 * static_cast<std::size_t>(height);
}
inline std::size_t name2At(int height) {
    return name1At(height) + 2312;
}

// Every field of two documents equal, or a failure naming the first field that differs.
inline ::testing::AssertionResult sameDocument(const img::ImgFile& expected,
                                               const img::ImgFile& actual) {
    if (expected.header() != actual.header())
        return ::testing::AssertionFailure() << "Header differs";
    if (expected.palette() != actual.palette())
        return ::testing::AssertionFailure() << "Palette differs";
    if (expected.paletteRgb() != actual.paletteRgb())
        return ::testing::AssertionFailure() << "paletteRgb differs";
    if (expected.paletteCount() != actual.paletteCount())
        return ::testing::AssertionFailure() << "paletteCount differs";
    if (expected.pixels() != actual.pixels())
        return ::testing::AssertionFailure() << "Pixels differ";
    for (const img::NameImage which : {img::NameImage::Normal, img::NameImage::Mirrored})
        if (expected.nameImage(which) != actual.nameImage(which))
            return ::testing::AssertionFailure() << "nameImages differ";
    return ::testing::AssertionSuccess();
}

// Header words 0 to words.size() - 1 as given, the rest as they were.
inline void setHeaderWords(img::ImgFile& document, const std::vector<std::uint16_t>& words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        document.setHeaderWord(static_cast<int>(i), words[i]);
}

// The name images by number, 0 normal and 1 mirrored, for the tables of the tests.
inline img::NameImage nameImage(int image) {
    return image == 0 ? img::NameImage::Normal : img::NameImage::Mirrored;
}

// A document whose every field holds a recognisable non-zero pattern.
inline std::unique_ptr<img::ImgFile> patternedDocument() {
    auto document = newDocument();
    img::ImgFile::Header header{};
    for (std::size_t i = 0; i < header.size(); ++i)
        header[i] = static_cast<std::uint16_t>(0x1100 + i);
    document->setHeader(header);
    colour::PaletteWords palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = static_cast<std::uint16_t>(0x2200 + i);
    document->setPalette(palette);
    document->setPaletteCount(77);
    Bytes pixels(img::ImgPixelCapacity);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    document->setPixels(pixels);
    for (int k = 0; k < 2; ++k) {
        img::ImgFile::NameWords words{};
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<std::uint16_t>(0x5500 + 3 * i + static_cast<std::size_t>(k));
        document->setNameImage(nameImage(k), words);
    }
    return document;
}

inline std::unique_ptr<img::ImgFile> copyOf(const img::ImgFile& document) {
    return std::make_unique<img::ImgFile>(document);
}

} // namespace img_test
