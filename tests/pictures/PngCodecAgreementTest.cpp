// The PNG codec on libspng beside the reader with Qt (Png.h, PngQt.cpp) over the same files: the
// same picture of every kind, the same refusals; and what the codec writes, read by QImage.
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngKinds.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pictures.h"
#include "pictures/Png.h"
#include "pictures/PngCodec.h"
#include "platform/Errors.h"

namespace {

using fixtures::Bytes;

// What a reader made of a file: the picture, or the kind of refusal with its text.
struct Outcome {
    std::string refusal; // empty when accepted
    pictures::PngPicture picture;
};

template <typename Decode> Outcome outcomeOf(Decode decode) {
    Outcome outcome;
    try {
        outcome.picture = decode();
    } catch (const platform::BadContent& error) {
        outcome.refusal =
            error.expected().empty() ? "refused" : std::string("size: ") + error.what();
    }
    return outcome;
}

void expectSameOutcome(const Bytes& png, const pictures::PngSize& accepted) {
    const Outcome withQt = outcomeOf([&] { return pictures::decodePng(png, accepted, "x.png"); });
    const Outcome withSpng =
        outcomeOf([&] { return pictures::spng::decodePng(png, accepted, "x.png"); });
    EXPECT_EQ(withQt.refusal, withSpng.refusal);
    EXPECT_EQ(withQt.picture.width, withSpng.picture.width);
    EXPECT_EQ(withQt.picture.height, withSpng.picture.height);
    EXPECT_EQ(withQt.picture.indexed, withSpng.picture.indexed);
    EXPECT_EQ(withQt.picture.indices, withSpng.picture.indices);
    EXPECT_EQ(withQt.picture.palette, withSpng.picture.palette);
    EXPECT_EQ(withQt.picture.triples, withSpng.picture.triples);
    EXPECT_EQ(withQt.picture.notOpaque, withSpng.picture.notOpaque);
}

// Kinds where the reader with Qt departs from the format, so that the two are not compared
// (PngCodecTest.cpp holds the codec to the format there too): Qt gives the transparent grey of
// a grey picture of 1 to 8 bits as black instead of its own grey, and misreads 16-bit RGB with a
// transparent colour (the samples shifted, most pixels taken as not opaque).
bool qtDepartsFromTheFormat(const test::PngKind& kind) {
    return kind.transparency && ((kind.colourType == 0 && kind.bitDepth <= 8) ||
                                 (kind.colourType == 2 && kind.bitDepth == 16));
}

TEST(PngCodecAgreement, BothReadersMakeTheSamePictureOfEveryKind) {
    for (const test::PngKind& kind : test::everyPngKind()) {
        if (qtDepartsFromTheFormat(kind))
            continue;
        SCOPED_TRACE(kind.what);
        const test::PngSample sample = test::makePngSample(kind, 68, 17);
        expectSameOutcome(sample.png, pictures::NameImagePngSize);
        // And the same refusal for a kind of another size.
        expectSameOutcome(sample.png, pictures::PalettePngSize);
    }
}

TEST(PngCodecAgreement, BothReadersRefuseTheSameBrokenFiles) {
    const Bytes valid = test::makePngSample({"RGB 8", 2, 8}, 68, 17).png;
    std::vector<Bytes> broken;
    // Every byte of the header and its CRC changed in turn, and bytes across the image data.
    for (std::size_t at = 8; at < 33; ++at) {
        broken.push_back(valid);
        broken.back()[at] ^= 0x10;
    }
    for (std::size_t at = 41; at < valid.size(); at += 97) {
        broken.push_back(valid);
        broken.back()[at] ^= 0x01;
    }
    broken.emplace_back(valid.begin(), valid.end() - 12); // no IEND
    broken.emplace_back(valid.begin(), valid.begin() + 20);
    for (std::size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        expectSameOutcome(broken[i], pictures::NameImagePngSize);
    }
}

TEST(PngCodecAgreement, WhatTheCodecWritesQImageReads) {
    Bytes indices;
    for (int i = 0; i < 288 * 170; ++i)
        indices.push_back(static_cast<std::uint8_t>((i * 31 + i / 288) % 256));
    std::vector<colour::RgbTriple> table;
    for (std::uint16_t word : fixtures::distinctPaletteWords()) {
        const auto rgb = fixtures::unpack(word);
        table.push_back({rgb[0], rgb[1], rgb[2]});
    }
    const Bytes indexedPng = pictures::spng::encodeIndexedPng(288, 170, indices, table);
    QImage indexed;
    ASSERT_TRUE(indexed.loadFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(indexedPng.data()),
                                static_cast<qsizetype>(indexedPng.size()))));
    ASSERT_EQ(QImage::Format_Indexed8, indexed.format());
    ASSERT_EQ(256, indexed.colorCount());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(qRgb(table[i].red, table[i].green, table[i].blue), indexed.color(i)) << i;
    int wrong = 0;
    for (int y = 0; y < 170; ++y) {
        for (int x = 0; x < 288; ++x)
            wrong += indexed.pixelIndex(x, y) != indices[static_cast<std::size_t>(y * 288 + x)];
    }
    EXPECT_EQ(0, wrong);

    const Bytes triples = fixtures::photoLikePicture(68, 17, 5);
    const Bytes rgbPng = pictures::spng::encodeRgbPng(68, 17, triples);
    QImage rgb;
    ASSERT_TRUE(rgb.loadFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(rgbPng.data()), static_cast<qsizetype>(rgbPng.size()))));
    ASSERT_EQ(QSize(68, 17), rgb.size());
    wrong = 0;
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 68; ++x) {
            const std::size_t at = 3 * static_cast<std::size_t>(y * 68 + x);
            wrong += rgb.pixel(x, y) != qRgb(triples[at], triples[at + 1], triples[at + 2]);
        }
    }
    EXPECT_EQ(0, wrong);
}

} // namespace
