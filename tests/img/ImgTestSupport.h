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
    if (expected.header != actual.header)
        return ::testing::AssertionFailure() << "Header differs";
    if (expected.palette != actual.palette)
        return ::testing::AssertionFailure() << "Palette differs";
    if (expected.paletteRgb != actual.paletteRgb)
        return ::testing::AssertionFailure() << "paletteRgb differs";
    if (expected.paletteCount != actual.paletteCount)
        return ::testing::AssertionFailure() << "paletteCount differs";
    if (expected.pixels != actual.pixels)
        return ::testing::AssertionFailure() << "Pixels differ";
    if (expected.nameImages != actual.nameImages)
        return ::testing::AssertionFailure() << "nameImages differ";
    return ::testing::AssertionSuccess();
}

// A document whose every field holds a recognisable non-zero pattern.
inline std::unique_ptr<img::ImgFile> patternedDocument() {
    auto document = newDocument();
    for (std::size_t i = 0; i < document->header.size(); ++i)
        document->header[i] = static_cast<std::uint16_t>(0x1100 + i);
    for (std::size_t i = 0; i < 256; ++i) {
        document->palette[i] = static_cast<std::uint16_t>(0x2200 + i);
        document->paletteRgb[i] = {0x33, static_cast<std::uint8_t>(i), 0x44};
    }
    document->paletteCount = 77;
    for (std::size_t i = 0; i < document->pixels.size(); ++i)
        document->pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t i = 0; i < document->nameImages[k].size(); ++i)
            document->nameImages[k][i] = static_cast<std::uint16_t>(0x5500 + 3 * i + k);
    return document;
}

inline std::unique_ptr<img::ImgFile> copyOf(const img::ImgFile& document) {
    return std::make_unique<img::ImgFile>(document);
}

} // namespace img_test
