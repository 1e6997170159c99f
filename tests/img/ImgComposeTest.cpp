// Composing a whole IMG file, round trips through the raw files, and the colour matching.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImgTestSupport.h"
#include "img/ImgFile.h"
#include "img/PaletteMatch.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

namespace {

using namespace img_test;
using test::Bytes;

// Produces a repeatable xorshift sequence, so a failing case comes back with the same data on the
// next run. The tests build palettes, indices and name words from it, pass them through
// PaletteMatch or the import, export and save calls, and compare the outcome with plainSearch or
// with bytes put together by hand. The state must start nonzero, since shifts and exclusive ors of
// zero stay zero for good.
struct Random {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// The lowest index j below count (clamped to 0..256) with palette[j] == colour, or -1.
int plainSearch(const colour::PaletteWords& palette, int count, std::uint16_t colour) {
    // The clamp lets the tests pass counts such as -3 and 1000: the first searches nothing, the
    // second all 256 entries.
    const int limit = std::clamp(count, 0, 256);
    for (int j = 0; j < limit; ++j)
        if (palette[static_cast<std::size_t>(j)] == colour)
            return j;
    return -1;
}

// Few distinct colours (so many repeats), zeros, and entries with bit 15 set.
colour::PaletteWords awkwardPalette(std::uint32_t seed) {
    Random random{seed};
    const std::uint16_t colours[] = {0x0000, 0x7FFF, 0x0001, 0x1234, 0x7C00, 0x03E0,
                                     0x001F, 0x4210, 0x2108, 0x5AD6, 0x0C63, 0x6318};
    colour::PaletteWords palette{};
    for (auto& entry : palette) {
        std::uint32_t r = random.next();
        entry = colours[r % std::size(colours)];
        // About one entry in five gets bit 15. A colour may then be barred at a low index and
        // usable at a higher one: 0x9234 at entry 4 must not stop 0x1234 from matching at entry 9.
        if ((r >> 8) % 5 == 0)
            entry |= 0x8000;
    }
    return palette;
}

// Turns each word into three bytes, so the 1,156 words of a name become the 3,468 bytes of a raw
// name file.
Bytes wordsRaw(const std::vector<std::uint16_t>& words) {
    Bytes out;
    for (std::uint16_t word : words)
        appendTriple(out, tripleOf(word));
    return out;
}

TEST(ImgCompose, InitComposerHeaderSetsOnlyTheFixedWords) {
    auto document = patternedDocument();
    // The copy has to be made first, because initComposerHeader changes the document in place.
    auto before = copyOf(*document);
    img::initComposerHeader(*document);
    // Words not set below are expected to be 0, although the document started with a patterned
    // header. Among them is word 18, the offset of the first name, which an import of the circuit
    // image fills in.
    std::array<std::uint16_t, 30> expectedHeader{};
    expectedHeader[4] = 1;
    expectedHeader[14] = 68;
    expectedHeader[15] = 17;
    expectedHeader[20] = 65535;
    expectedHeader[22] = 68;
    expectedHeader[23] = 17;
    expectedHeader[28] = 65535;
    EXPECT_EQ(document->header(), expectedHeader);
    // The earlier copy with only its header replaced must equal the result, so a change to
    // anything else that sameDocument compares fails the test.
    auto expected = copyOf(*before);
    expected->setHeader(expectedHeader);
    EXPECT_TRUE(sameDocument(*expected, *document));
}

TEST(ImgCompose, ThreeImportsAndSaveMakeAValidFile) {
    test::TempFolder folder;
    const std::string palettePath = folder.path("Palette.555");
    const colour::PaletteWords palette = distinctPaletteWords();
    test::writeBytes(palettePath, paletteFile(palette));

    const int height = 168;
    Random random{99};
    // The low byte of each random number serves as an index, so all 256 entries can occur. The
    // palette's words are distinct, which lets each colour lead back to the index it came from.
    std::vector<std::uint8_t> indices(288 * height);
    for (auto& index : indices)
        index = static_cast<std::uint8_t>(random.next());
    std::vector<std::uint16_t> names[2] = {std::vector<std::uint16_t>(1156),
                                           std::vector<std::uint16_t>(1156)};
    // Bit 15 is masked off because a raw triple has no place for it; a word that had it set would
    // come back changed and the file comparison would fail.
    for (auto& name : names)
        for (auto& word : name)
            word = static_cast<std::uint16_t>(random.next() & 0x7FFF);
    test::writeBytes(folder.path("circuit.raw"),
                     rawImage(indices.size(), palette, [&](std::size_t i) { return indices[i]; }));
    test::writeBytes(folder.path("name1.raw"), wordsRaw(names[0]));
    test::writeBytes(folder.path("name2.raw"), wordsRaw(names[1]));

    auto document = newDocument();
    // This goes before the imports because it zeroes the header words they fill in, such as word
    // 18.
    img::initComposerHeader(*document);
    ASSERT_EQ(pictures::importCircuitImageFile(*document, folder.path("circuit.raw"), palettePath)
                  .outcome.result,
              img::ImageImportResult::Imported);
    ASSERT_EQ(
        pictures::importCircuitNameFile(*document, img::NameImage::Normal, folder.path("name1.raw"))
            .result,
        img::NameImportResult::Imported);
    ASSERT_EQ(pictures::importCircuitNameFile(*document, img::NameImage::Mirrored,
                                              folder.path("name2.raw"))
                  .result,
              img::NameImportResult::Imported);
    pictures::saveImgFile(*document, folder.path("composed.img"));

    // The expected file is laid out as a header of 60 bytes, a palette of 512, 48,384 indices and
    // two names of 2,312 bytes each, 53,580 bytes in all.
    Bytes expected = fixtures::wordsAsBytes(test::imgHeaderTemplate(height));
    const Bytes paletteBytes = paletteFile(palette);
    expected.insert(expected.end(), paletteBytes.begin(), paletteBytes.end());
    expected.insert(expected.end(), indices.begin(), indices.end());
    for (const auto& name : names) {
        const Bytes nameBytes = fixtures::wordsAsBytes(name);
        expected.insert(expected.end(), nameBytes.begin(), nameBytes.end());
    }
    EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(folder.path("composed.img"))));

    // Reading the file back shows that the loader accepts what was saved and that the header
    // passes through both ways unchanged.
    auto loaded = newDocument();
    EXPECT_EQ(pictures::loadImgFile(*loaded, folder.path("composed.img")).result,
              img::LoadResult::Loaded);
    EXPECT_EQ(loaded->header(), document->header());
}

// Bytes in the order given, then `count` bytes of `fill`.
Bytes then(Bytes bytes, std::size_t count, std::uint8_t fill = 0) {
    bytes.insert(bytes.end(), count, fill);
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A composed file of 167 rows spelled out byte by byte (B = 288 x 167 = 48,096 = 0xBBE0): three
// palette colours, a circuit image of entry 0 with entry 1 first and entry 2 last, a white name
// and a black one with one dot.
TEST(ImgCompose, ComposedFileIsTheOneSpelledOut) {
    // Words are stored low byte first, so these six bytes are 0x0443, 0x7C00 and 0x001F; zeros
    // fill the table up to 512 bytes.
    const Bytes palette555 = then({0x43, 0x04, 0x00, 0x7C, 0x1F, 0x00}, 512 - 6);
    Bytes circuit;
    // Packing keeps the top five bits of each channel. (8, 16, 24) gives 1, 2 and 3, and 1 * 1024
    // + 2 * 32 + 3 = 0x0443. The 7 in the first pixel drops to 0, which leaves pure red.
    for (std::size_t i = 0; i < 288 * 167; ++i) {
        if (i == 0)
            circuit.insert(circuit.end(), {255, 7, 0}); // 0x7C00, entry 1
        else if (i == 288 * 167 - 1)
            circuit.insert(circuit.end(), {0, 0, 255}); // 0x001F, entry 2
        else
            circuit.insert(circuit.end(), {8, 16, 24}); // 0x0443, entry 0
    }
    const Bytes white(3468, 255);
    // 15, 23 and 31 also shift down to 1, 2 and 3. A name stores the packed word itself and not a
    // palette index, so no palette is read for it.
    const Bytes dot = then({15, 23, 31}, 3468 - 3); // 0x0443, then black
    auto document = newDocument();
    img::initComposerHeader(*document);
    const auto readPalette = [&] { return colour::palette555FromBytes(palette555, 512); };
    ASSERT_EQ(img::ImageImportResult::Imported,
              document->importCircuitImageRgb(circuit, 144288, readPalette).result);
    ASSERT_EQ(img::NameImportResult::Imported,
              document->importCircuitNameRgb(img::NameImage::Normal, white, 3468).result);
    ASSERT_EQ(img::NameImportResult::Imported,
              document->importCircuitNameRgb(img::NameImage::Mirrored, dot, 3468).result);

    // Thirty words, low byte first. The offsets count from the end of the palette: 0xBBE0 + 2,312
    // = 0xC4E8 for the second name, and 0xBBE0 + 4,624 = 0xCDF0 for the end of the data.
    const Bytes header = {
        0x03, 0x00, 0x00, 0x00, // 3 pictures
        0xF0, 0xCD, 0x00, 0x00, // B + 4,624 bytes after the palette
        0x01, 0x00, 0x00, 0x00, //
        0x20, 0x01, 0xA7, 0x00, // 288 x 167
        0x00, 0x00, 0x00, 0x00, // picture 0
        0x00, 0x00, 0x00, 0x00, // at 0
        0x00, 0x00, 0x00, 0x00, //
        0x44, 0x00, 0x11, 0x00, // 68 x 17
        0x01, 0x00, 0x00, 0x00, // picture 1
        0xE0, 0xBB, 0x00, 0x00, // at B
        0xFF, 0xFF, 0x00, 0x00, //
        0x44, 0x00, 0x11, 0x00, // 68 x 17
        0x02, 0x00, 0x00, 0x00, // picture 2
        0xE8, 0xC4, 0x00, 0x00, // at B + 2,312
        0xFF, 0xFF, 0x00, 0x00, //
    };
    ASSERT_EQ(60u, header.size());
    Bytes names;
    // White packs to 0x7FFF with bit 15 clear, so its bytes are FF 7F and not FF FF.
    for (int i = 0; i < 1156; ++i)
        names.insert(names.end(), {0xFF, 0x7F});
    // The indices are 1 + 48,094 + 1 = 48,096 bytes and the second name is 2 + 2,310 = 2,312. With
    // the header, the palette and the first name that makes 53,292.
    const Bytes expected =
        joined({header, palette555, then({0x01}, 48094), {0x02}, names, then({0x43, 0x04}, 2310)});
    ASSERT_EQ(53292u, expected.size());
    EXPECT_TRUE(test::bytesEqual(expected, document->imgFileBytes()));

    test::TempFolder folder;
    pictures::saveImgFile(*document, folder.path("composed.img"));
    EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(folder.path("composed.img"))));
}

TEST(ImgCompose, NameImagesSurviveExportAndImport) {
    test::TempFolder folder;
    // Two words get bit 15 on purpose: word 5 of the first name, at byte 10, and word 0 of the
    // second. The checks at the end expect 0x1357 and 0x7FFF for them.
    Bytes file = test::makeImgBytes(167, 55);
    // Bit 15 does not survive the raw form.
    test::putU16(file, name1At(167) + 10, 0x8000 | 0x1357);
    test::putU16(file, name2At(167), 0xFFFF);
    test::writeBytes(folder.path("source.img"), file);
    auto source = newDocument();
    ASSERT_EQ(pictures::loadImgFile(*source, folder.path("source.img")).result,
              img::LoadResult::Loaded);
    pictures::exportCircuitName(*source, img::NameImage::Normal, folder.path("name1.raw"),
                                pictures::FileKind::Raw);
    pictures::exportCircuitName(*source, img::NameImage::Mirrored, folder.path("name2.raw"),
                                pictures::FileKind::Raw);

    auto target = newDocument();
    ASSERT_EQ(
        pictures::importCircuitNameFile(*target, img::NameImage::Normal, folder.path("name1.raw"))
            .result,
        img::NameImportResult::Imported);
    ASSERT_EQ(
        pictures::importCircuitNameFile(*target, img::NameImage::Mirrored, folder.path("name2.raw"))
            .result,
        img::NameImportResult::Imported);
    // The source is masked for the comparison because its words may carry bit 15, which the raw
    // file in between cannot hold.
    for (int k = 0; k < 2; ++k)
        for (std::size_t i = 0; i < 1156; ++i)
            ASSERT_EQ(target->nameImage(nameImage(k))[i],
                      source->nameImage(nameImage(k))[i] & 0x7FFF)
                << "image " << k << " word " << i;
    EXPECT_EQ(target->nameImage(img::NameImage::Normal)[5], 0x1357);
    EXPECT_EQ(target->nameImage(img::NameImage::Mirrored)[0], 0x7FFF);
}

TEST(ImgCompose, CircuitImageSurvivesExportAndImport) {
    const struct {
        const char* name;
        bool duplicate;
    } cases[] = {{"distinct palette", false}, {"entry 20 repeats entry 10", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string palettePath = folder.path("Palette.555");
        colour::PaletteWords palette = distinctPaletteWords();
        // The export writes colours, not indices, so two entries with the same word look alike in
        // the raw file. The import takes the lower one, and pixels of entry 20 come back as 10.
        if (c.duplicate)
            palette[20] = palette[10];
        Bytes file = test::makeImgBytes(170, 77);
        const Bytes paletteBytes = paletteFile(palette);
        // The palette follows the 60-byte header. The source must hold the same words as
        // Palette.555, since the export takes its colours from the document and the import matches
        // them against the file.
        std::copy(paletteBytes.begin(), paletteBytes.end(), file.begin() + 60);
        test::writeBytes(folder.path("source.img"), file);
        test::writeBytes(palettePath, paletteBytes);

        auto source = newDocument();
        ASSERT_EQ(pictures::loadImgFile(*source, folder.path("source.img")).result,
                  img::LoadResult::Loaded);
        pictures::exportCircuitImage(*source, folder.path("circuit.raw"), pictures::FileKind::Raw);
        auto target = newDocument();
        ASSERT_EQ(pictures::importCircuitImageFile(*target, folder.path("circuit.raw"), palettePath)
                      .outcome.result,
                  img::ImageImportResult::Imported);
        EXPECT_EQ(target->width(), 288);
        EXPECT_EQ(target->height(), 170);
        EXPECT_EQ(target->header()[18], 48960);
        // 48,960 is 288 x 170, the full picture.
        for (std::size_t i = 0; i < 48960; ++i) {
            const std::uint8_t index = source->pixels()[i];
            ASSERT_EQ(target->pixels()[i], c.duplicate && index == 20 ? 10 : index) << i;
        }
    }
}

TEST(ImgCompose, TableMatchEqualsPlainLowestIndexSearch) {
    std::vector<std::pair<const char*, colour::PaletteWords>> palettes = {
        {"awkward 1", awkwardPalette(1)},
        {"awkward 2", awkwardPalette(2)},
        {"distinct", distinctPaletteWords()},
        {"all zero", colour::PaletteWords{}},
    };
    // With bit 15 set in each entry nothing may match, whatever the count.
    colour::PaletteWords allBit15{};
    allBit15.fill(0xFFFF);
    palettes.emplace_back("all 0xFFFF", allBit15);
    for (const auto& [name, palette] : palettes) {
        for (int count : {-3, 0, 1, 2, 101, 255, 256, 1000}) {
            SCOPED_TRACE(std::string(name) + ", count " + std::to_string(count));
            const img::PaletteMatch match(palette, count);
            // Goes through all 32,768 packed colours, so a wrong slot anywhere in the lookup shows
            // up, for a colour the palette lacks as well as for one it has.
            for (std::uint32_t colour = 0; colour < 0x8000; ++colour)
                ASSERT_EQ(match.indexOf(static_cast<std::uint16_t>(colour)),
                          plainSearch(palette, count, static_cast<std::uint16_t>(colour)))
                    << "colour " << colour;
            // A packed colour never has bit 15, so such a word never matches.
            for (std::uint16_t entry : palette)
                ASSERT_EQ(match.indexOf(static_cast<std::uint16_t>(entry | 0x8000)),
                          img::PaletteMatch::None);
        }
    }
}

// A match alive beside another, or made after one, sees only its own palette.
TEST(ImgCompose, MatchesAliveTogetherOrInTurnSeeOnlyTheirOwnPalette) {
    // The ASSERT inside returns from this lambda only, so the checks after a failed call still
    // run.
    const auto expectMatches = [](const img::PaletteMatch& match,
                                  const colour::PaletteWords& palette, int count) {
        for (std::uint32_t colour = 0; colour < 0x8000; ++colour)
            ASSERT_EQ(match.indexOf(static_cast<std::uint16_t>(colour)),
                      plainSearch(palette, count, static_cast<std::uint16_t>(colour)))
                << "colour " << colour;
    };
    const colour::PaletteWords firstPalette = awkwardPalette(11);
    const colour::PaletteWords secondPalette = distinctPaletteWords();
    {
        // The first match is checked while the second exists and again after it is destroyed, so a
        // table shared between them, or cleared by the destructor, would be noticed.
        const img::PaletteMatch first(firstPalette, 256);
        {
            const img::PaletteMatch second(secondPalette, 256);
            SCOPED_TRACE("both alive");
            expectMatches(first, firstPalette, 256);
            expectMatches(second, secondPalette, 256);
        }
        SCOPED_TRACE("the second gone");
        expectMatches(first, firstPalette, 256);
    }
    // Only entries 0 to 6 count here, while the second match used all 256 entries of this same
    // palette. Leftovers from it would turn up as indices of 7 or more.
    const img::PaletteMatch third(secondPalette, 7);
    SCOPED_TRACE("made after both");
    expectMatches(third, secondPalette, 7);
}

// Matching a block of raw triples, with every kernel this processor runs: the same indices as
// the plain search, pixel by pixel, up to the first colour without a match, and not a byte
// written past that pixel or the capacity. The triples sit in a buffer of exactly their size, so
// a read past them shows under the address sanitizer.
using Kernel = img::PaletteMatch::Kernel;

// The parameter is the kernel, so each one goes through the same cases.
class BlockMatch : public ::testing::TestWithParam<Kernel> {};

TEST_P(BlockMatch, StopsAtFirstMissAndWritesNothingAfter) {
    const Kernel kernel = GetParam();
    if (!img::PaletteMatch::available(kernel))
        GTEST_SKIP() << "a kernel this processor lacks";
    colour::PaletteWords palette = awkwardPalette(3);
    // Gives the list of matchable colours at least one member, whatever the generator puts in the
    // other entries.
    palette[0] = 0x1234;
    const int count = 200;
    std::vector<std::uint16_t> matchable;
    // Repeated words stay in the list. The expected index is looked up with plainSearch later, so
    // a pixel drawn from a repeat must still give the lowest entry.
    for (int j = 0; j < count; ++j)
        if (palette[static_cast<std::size_t>(j)] < 0x8000)
            matchable.push_back(palette[static_cast<std::size_t>(j)]);
    ASSERT_FALSE(matchable.empty());
    const std::uint16_t absent = 0x0421; // not among the awkward colours
    ASSERT_EQ(plainSearch(palette, count, absent), -1);
    const img::PaletteMatch match(palette, count);

    // The largest size_t is no pixel's position, so comparing i with it never plants a miss. The
    // trace shows it as -1.
    const std::size_t none = static_cast<std::size_t>(-1);
    // Capacity limits what is written but not what is matched: with 3,000 pixels, a miss at 2,000
    // and room for 1,500, the call returns 2,000 and writes 1,500 indices. With room for none it
    // still counts all 2,048 matches.
    const struct {
        std::size_t pixels;
        std::size_t miss; // none: every pixel matches
        std::size_t capacity;
    } cases[] = {
        {0, none, 0},       {1, none, 1},       {1, 0, 1},          {3000, none, 3000},
        {3000, 0, 3000},    {3000, 1023, 3000}, {3000, 1024, 3000}, {3000, 2999, 3000},
        {3000, none, 1500}, {3000, 2000, 1500}, {3000, 1000, 1500}, {2048, none, 0},
        {2, none, 2},       {3, 2, 3},          {2999, none, 2999}, {2999, 2998, 2999},
        {8, 7, 8},          {9, 8, 9},          {16, 5, 16},        {7, none, 7},
        {15, none, 15},     {1031, 1027, 1031}, {1031, none, 1031}, {48960, 48959, 48960},
    };
    Random random{77};
    for (const auto& c : cases) {
        SCOPED_TRACE("kernel " + std::to_string(static_cast<int>(kernel)) + ", pixels " +
                     std::to_string(c.pixels) + ", miss " +
                     std::to_string(static_cast<long>(c.miss)) + ", capacity " +
                     std::to_string(c.capacity));
        // Random low bits in every channel: packing drops them.
        const std::size_t size = 3 * c.pixels;
        const auto rgb = std::make_unique<std::uint8_t[]>(size);
        std::vector<std::uint16_t> colours;
        for (std::size_t i = 0; i < c.pixels; ++i) {
            const std::uint32_t r = random.next();
            const std::uint16_t colour = i == c.miss ? absent : matchable[r % matchable.size()];
            colours.push_back(colour);
            const colour::RgbTriple triple = tripleOf(colour);
            // The triple's three low bits are clear, so the OR cannot alter the packed colour: 32
            // | 5 = 37, and both shift down to 4.
            rgb[3 * i] = static_cast<std::uint8_t>(triple.red | ((r >> 8) & 7));
            rgb[3 * i + 1] = static_cast<std::uint8_t>(triple.green | ((r >> 11) & 7));
            rgb[3 * i + 2] = static_cast<std::uint8_t>(triple.blue | ((r >> 14) & 7));
        }
        // The filler 0xEE is 238 and indices stay below the count of 200, so a stray write cannot
        // pass for filler. Sixteen extra bytes catch writes beyond the last pixel.
        Bytes indices(c.pixels + 16, 0xEE);
        const std::size_t matched =
            match.matchTriples(rgb.get(), c.pixels, indices.data(), c.capacity, kernel);
        EXPECT_EQ(matched, c.miss == none ? c.pixels : c.miss);
        const std::size_t written = std::min(matched, c.capacity);
        for (std::size_t i = 0; i < written; ++i)
            ASSERT_EQ(indices[i], plainSearch(palette, count, colours[i])) << "pixel " << i;
        // Covers the gap between the last index written and the last pixel as well as the sixteen
        // bytes after it.
        for (std::size_t i = written; i < indices.size(); ++i)
            ASSERT_EQ(indices[i], 0xEE) << "written past the end at " << i;
    }
}

// Google Test makes these part of the test names, so they must be unique and free of spaces and
// punctuation.
std::string kernelName(const ::testing::TestParamInfo<Kernel>& info) {
    switch (info.param) {
    case Kernel::Automatic:
        return "Automatic";
    case Kernel::Portable:
        return "Portable";
    case Kernel::Ssse3:
        return "Ssse3";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Kernels, BlockMatch,
                         ::testing::Values(Kernel::Automatic, Kernel::Portable, Kernel::Ssse3),
                         kernelName);

TEST(ImgCompose, ImportMatchesLikePlainSearch) {
    test::TempFolder folder;
    const std::string palettePath = folder.path("Palette.555");
    colour::PaletteWords palette = awkwardPalette(7);
    // Entry 0 is made nonzero and the loop removes the zeros from 1 to 179. Black can then match
    // entry 180 alone, the first zero after entry 0, where the count ends with that entry
    // included.
    palette[0] = 0x2108;
    for (std::size_t j = 1; j < 180; ++j)
        if (palette[j] == 0)
            palette[j] = 0x5AD6;
    palette[180] = 0; // paletteCount 181
    test::writeBytes(palettePath, paletteFile(palette));

    // Each colour is listed once, leaving out entries with bit 15. The zero of entry 180 is in the
    // list, so the last counted entry is matched against too.
    std::vector<std::uint16_t> matchable;
    for (std::size_t j = 0; j < 181; ++j)
        if (palette[j] < 0x8000 &&
            std::find(matchable.begin(), matchable.end(), palette[j]) == matchable.end())
            matchable.push_back(palette[j]);
    Bytes raw;
    for (std::size_t i = 0; i < 288 * 167; ++i)
        appendTriple(raw, tripleOf(matchable[(i * 7) % matchable.size()]));
    test::writeBytes(folder.path("circuit.raw"), raw);

    auto document = newDocument();
    ASSERT_EQ(pictures::importCircuitImageFile(*document, folder.path("circuit.raw"), palettePath)
                  .outcome.result,
              img::ImageImportResult::Imported);
    EXPECT_EQ(document->paletteCount(), 181);
    // The colour of pixel i is worked out again with the formula that built the raw file, then
    // searched among the 181 counted entries.
    for (std::size_t i = 0; i < 288 * 167; ++i)
        ASSERT_EQ(document->pixels()[i],
                  plainSearch(palette, 181, matchable[(i * 7) % matchable.size()]))
            << i;
}

} // namespace
