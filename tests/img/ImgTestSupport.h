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
inline void PrintTo(Load_Result result, std::ostream* out) {
    *out << Result_Code(result) << " (" << Meaning(result) << ")";
}
inline void PrintTo(Image_Import_Result result, std::ostream* out) {
    *out << Result_Code(result) << " (" << Meaning(result) << ")";
}
inline void PrintTo(Name_Import_Result result, std::ostream* out) {
    *out << Result_Code(result) << " (" << Meaning(result) << ")";
}
inline void PrintTo(const Message& message, std::ostream* out) {
    *out << (message.Kind == Message_Kind::Error ? "Error" : "Information") << " \"" << message.Text
         << "\"";
}

namespace img_test {

using test::Bytes;

// A document is about 55 KB: keep it off the stack.
inline std::unique_ptr<ImgFile> New_Document() {
    return std::make_unique<ImgFile>();
}

// The triple that packs to `word` (bit 15 ignored), computed here independently of the code
// under test.
inline RgbTriple Triple_Of(std::uint16_t word) {
    return {static_cast<std::uint8_t>(((word >> 10) & 31) << 3),
            static_cast<std::uint8_t>(((word >> 5) & 31) << 3),
            static_cast<std::uint8_t>((word & 31) << 3)};
}

inline void Append_Triple(Bytes& out, const RgbTriple& rgb) {
    out.push_back(rgb.Red);
    out.push_back(rgb.Green);
    out.push_back(rgb.Blue);
}

inline Bytes Words_To_Bytes(const std::vector<std::uint16_t>& words) {
    Bytes out(words.size() * 2);
    for (std::size_t i = 0; i < words.size(); ++i)
        test::Put_U16(out, 2 * i, words[i]);
    return out;
}

inline Bytes Palette_File(const Palette_Words& words) {
    return Words_To_Bytes(std::vector<std::uint16_t>(words.begin(), words.end()));
}

inline Palette_Words Palette_Of(const Bytes& palette_file) {
    Palette_Words words{};
    for (std::size_t i = 0; i < 256; ++i)
        words[i] = test::Get_U16(palette_file, 2 * i);
    return words;
}

// 256 distinct words, none zero and none with bit 15.
inline Palette_Words Distinct_Palette_Words() {
    return Palette_Of(test::Make_Distinct_Palette_555());
}

// A raw circuit image of `pixels` triples: pixel i has the colour of palette[index_of(i)].
inline Bytes Raw_Image(std::size_t pixels, const Palette_Words& palette,
                       const std::function<std::uint8_t(std::size_t)>& index_of) {
    Bytes out;
    out.reserve(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i)
        Append_Triple(out, Triple_Of(palette[index_of(i)]));
    return out;
}

// Offsets of the blocks of an IMG file of `height` rows.
inline std::size_t Pixels_At() {
    return 572;
}
inline std::size_t Name_1_At(int height) {
    return 572 + 288 * static_cast<std::size_t>(height);
}
inline std::size_t Name_2_At(int height) {
    return Name_1_At(height) + 2312;
}

// Every field of two documents equal, or a failure naming the first field that differs.
inline ::testing::AssertionResult Same_Document(const ImgFile& expected,
                                                const ImgFile& actual) {
    if (expected.Header != actual.Header)
        return ::testing::AssertionFailure() << "Header differs";
    if (expected.Palette != actual.Palette)
        return ::testing::AssertionFailure() << "Palette differs";
    if (expected.Palette_Rgb != actual.Palette_Rgb)
        return ::testing::AssertionFailure() << "Palette_Rgb differs";
    if (expected.Palette_Count != actual.Palette_Count)
        return ::testing::AssertionFailure() << "Palette_Count differs";
    if (expected.Pixels != actual.Pixels)
        return ::testing::AssertionFailure() << "Pixels differ";
    if (expected.Name_Images != actual.Name_Images)
        return ::testing::AssertionFailure() << "Name_Images differ";
    return ::testing::AssertionSuccess();
}

// A document whose every field holds a recognisable non-zero pattern.
inline std::unique_ptr<ImgFile> Patterned_Document() {
    auto document = New_Document();
    for (std::size_t i = 0; i < document->Header.size(); ++i)
        document->Header[i] = static_cast<std::uint16_t>(0x1100 + i);
    for (std::size_t i = 0; i < 256; ++i) {
        document->Palette[i] = static_cast<std::uint16_t>(0x2200 + i);
        document->Palette_Rgb[i] = {0x33, static_cast<std::uint8_t>(i), 0x44};
    }
    document->Palette_Count = 77;
    for (std::size_t i = 0; i < document->Pixels.size(); ++i)
        document->Pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t i = 0; i < document->Name_Images[k].size(); ++i)
            document->Name_Images[k][i] = static_cast<std::uint16_t>(0x5500 + 3 * i + k);
    return document;
}

inline std::unique_ptr<ImgFile> Copy_Of(const ImgFile& document) {
    return std::make_unique<ImgFile>(document);
}

} // namespace img_test
