// Composition imports: the circuit image matched against "Palette.555", and the name images.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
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

// The tests compare these texts character by character with the boxes an import returns, so
// spelling and capitals must stay exactly as the import code has them.
const char* const SuccessText = "Circuit Image succesfully loaded";
const char* const HeightText = "Circuit Image must be between 167 and 170 High";
const char* const BadPaletteText = "Bad Palette.555 file";

using Messages = std::vector<img::Message>;

// A 15-bit colour that no entry of `palette` holds.
std::uint16_t absentColour(const colour::PaletteWords& palette) {
    // The loop needs no end condition: a palette of 256 words can't cover the 257 values 0 to 256,
    // so a free one turns up at 256 at the latest. That also keeps bit 15 of the result clear.
    for (std::uint16_t colour = 0;; ++colour)
        if (std::find(palette.begin(), palette.end(), colour) == palette.end())
            return colour;
}

// A folder of the test's own with a "Palette.555", and the boxes its imports asked for.
struct ImportSetup {
    test::TempFolder folder;
    // Boxes are appended in the order the imports ran and are never cleared. Comparing the whole
    // vector therefore also proves that no second box was asked for.
    Messages shown;

    // The bytes are written just as given, so a test can supply a palette file that is too short
    // or too long. The constructor below delegates to this one after turning a palette into file
    // bytes.
    explicit ImportSetup(const Bytes& paletteFile) { test::writeBytes(palettePath(), paletteFile); }
    explicit ImportSetup(const colour::PaletteWords& palette) : ImportSetup(paletteFile(palette)) {}
    std::string palettePath() const { return folder.path("Palette.555"); }
    std::string path(const std::string& name) const { return folder.path(name); }
    std::string write(const std::string& name, const Bytes& bytes) const {
        test::writeBytes(path(name), bytes);
        return path(name);
    }
    // The circuit-image import of a file with this palette: its result's number, and its box
    // kept in Shown.
    int import(img::ImgFile& document, const std::string& path) {
        // An exception from the import passes straight through, leaving `shown` as it was. The
        // numbers the tests expect back are 0 for an import that worked, 1 for a bad palette file,
        // 2 for a colour not in the palette, 3 for a wrong height and 4 for a missing image.
        const img::ImageImportOutcome outcome =
            pictures::importCircuitImageFile(document, path, palettePath()).outcome;
        if (outcome.box)
            shown.push_back(*outcome.box);
        return img::resultCode(outcome.result);
    }
};

// Channels are taken as int so that std::to_string prints them as decimal numbers; callers pass
// bytes, which widen without loss.
std::string notInPalette(int red, int green, int blue) {
    return "Color (R:" + std::to_string(red) + " G:" + std::to_string(green) +
           " B:" + std::to_string(blue) + ") not in Palette";
}

TEST(ImgImport, HeightComesFromFileSize) {
    const colour::PaletteWords palette = distinctPaletteWords();
    // A row is 288 pixels of 3 bytes, 864 bytes, and the height is the size divided by that,
    // rounded down. 144288 / 864 is exactly 167, while one byte less gives 166 and is refused;
    // 147744 gives 171, one row too many. The height of 0 in refused cases is not used.
    const struct {
        std::size_t size;
        int result;
        int height;
    } cases[] = {
        {144287, 3, 0},   {144288, 0, 167}, {144290, 0, 167}, // a trailing partial triple
        {146880, 0, 170}, {147744, 3, 0},   {0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ImportSetup setup(palette);
        // Indices repeat every 251 pixels, which doesn't divide the row length of 288, so
        // neighbouring rows differ and a shifted row would show. The division drops a partial
        // triple, and the resize then puts its bytes back as 0xFF.
        Bytes raw = rawImage(c.size / 3, palette, [](std::size_t i) { return i % 251; });
        raw.resize(c.size, 0xFF);
        auto document = patternedDocument();
        auto before = copyOf(*document);
        EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), c.result);
        // A wrong height is found before anything is stored, so the document must equal its copy
        // in full, header words included.
        if (c.result == 3) {
            EXPECT_EQ(setup.shown, (Messages{{img::MessageKind::Error, HeightText}}));
            EXPECT_TRUE(sameDocument(*before, *document));
            continue;
        }
        EXPECT_EQ(setup.shown, (Messages{{img::MessageKind::Information, SuccessText}}));
        // The expected document starts as a copy of the old one and gets just the changes the
        // import should make. Comparing whole documents then also catches a write to a field that
        // should have been left alone.
        auto expected = copyOf(*before);
        expected->setHeaderWord(6, 288);
        expected->setHeaderWord(7, static_cast<std::uint16_t>(c.height));
        expected->setHeaderWord(16, 1);
        // The product is the number of pixel bytes, one per pixel. At the greatest height it is
        // 288 * 170 = 48960, which still fits a 16-bit word.
        expected->setHeaderWord(18, static_cast<std::uint16_t>(288 * c.height));
        expected->setPalette(palette);
        expected->setPaletteCount(256);
        Bytes pixels(288 * static_cast<std::size_t>(c.height));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i % 251);
        expected->setPixels(pixels);
        // The name images and the other header words are not the import's.
        EXPECT_TRUE(sameDocument(*expected, *document));
    }
}

TEST(ImgImport, PaletteCountEndsAtFirstZeroAfterEntryZero) {
    // Counting stops at the first zero word from entry 1 on and includes that entry: a zero at
    // entry 100 gives 101, whatever follows at entry 200. The top end differs: a zero at entry 255
    // alone gives 255, the same as a zero at entry 254, and 256 comes out only when there is no
    // zero after entry 0.
    const struct {
        const char* name;
        std::vector<int> zeroEntries; // -1: every entry
        int expected;
    } cases[] = {
        {"entry 1 zero", {1}, 2},
        {"first zero at entry 100", {100, 200}, 101},
        {"entry 0 does not count", {0, 100}, 101},
        {"no zero", {}, 256},
        {"only entry 255 zero", {255}, 255},
        {"entry 254 zero", {254}, 255},
        {"all zero", {-1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        colour::PaletteWords palette = distinctPaletteWords();
        for (int entry : c.zeroEntries) {
            // The marker must be tested before the cast, since -1 as a std::size_t would index far
            // outside the palette.
            if (entry < 0)
                palette.fill(0);
            else
                palette[static_cast<std::size_t>(entry)] = 0;
        }
        ImportSetup setup(palette);
        // Every pixel uses entry 0, which lies below even the smallest expected count of 2. The
        // import thus succeeds in each case, and only the count is put to the test.
        const Bytes raw = rawImage(288 * 167, palette, [](std::size_t) { return 0; });
        auto document = newDocument();
        EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), 0);
        EXPECT_EQ(document->paletteCount(), c.expected);
    }
}

TEST(ImgImport, OnlyEntriesBelowPaletteCountMatch) {
    colour::PaletteWords palette = distinctPaletteWords();
    // The zero at entry 1 ends the count at 2, so entries 2 to 255 are in the file but take no
    // part in matching.
    palette[1] = 0; // paletteCount 2
    ImportSetup setup(palette);
    // Pixels 0 to 9 match entry 0; pixel 10 has the colour of entry 5 alone.
    Bytes raw = rawImage(288 * 167, palette, [](std::size_t i) { return i == 10 ? 5 : 0; });
    auto document = patternedDocument();
    auto before = copyOf(*document);
    EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), 2);
    const colour::RgbTriple five = tripleOf(palette[5]);
    EXPECT_EQ(setup.shown,
              (Messages{{img::MessageKind::Error, notInPalette(five.red, five.green, five.blue)}}));
    // The palette and its count are set before the first pixel is matched, so they stay in the
    // document even though the import fails.
    EXPECT_EQ(document->paletteCount(), 2);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(document->pixels()[i], 0) << i;
    // No further pixel is read after the first miss.
    for (std::size_t i = 10; i < document->pixels().size(); ++i)
        ASSERT_EQ(document->pixels()[i], before->pixels()[i]) << i;
}

TEST(ImgImport, RepeatedColourTakesLowestEntry) {
    colour::PaletteWords palette = distinctPaletteWords();
    const std::uint16_t shared = 0x1234;
    // The shared colour must be new to the palette; if an entry below 7 already held it, that
    // entry would win and the expected values would be wrong.
    for (std::uint16_t word : palette)
        ASSERT_NE(word, shared);
    palette[7] = palette[9] = palette[200] = shared;
    ImportSetup setup(palette);
    // Pixels 0, 1 and 2 are written with the colours of entries 200, 9 and 7, which are now the
    // same, so all three must come back as 7. Entry 3 keeps its own colour as a control. Pixel 288
    // * 167 - 4 is a multiple of 4 and so repeats the case of entry 200.
    const std::uint8_t uses[] = {200, 9, 7, 3};
    Bytes raw = rawImage(288 * 167, palette, [&](std::size_t i) { return uses[i % 4]; });
    auto document = newDocument();
    EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), 0);
    EXPECT_EQ(document->pixels()[0], 7);
    EXPECT_EQ(document->pixels()[1], 7);
    EXPECT_EQ(document->pixels()[2], 7);
    EXPECT_EQ(document->pixels()[3], 3);
    EXPECT_EQ(document->pixels()[288 * 167 - 4], 7);
}

TEST(ImgImport, ShortPaletteFileIsRefused) {
    const colour::PaletteWords palette = distinctPaletteWords();
    const struct {
        const char* name;
        std::size_t size;
    } cases[] = {{"511 bytes", 511}, {"empty", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes paletteBytes = paletteFile(palette);
        paletteBytes.resize(c.size);
        ImportSetup setup(paletteBytes);
        // The image itself is good, with 168 rows and colours from the palette, so the refusal can
        // come only from the palette file.
        const Bytes raw = rawImage(288 * 168, palette, [](std::size_t i) { return i % 256; });
        auto document = patternedDocument();
        auto before = copyOf(*document);
        EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), 1);
        EXPECT_EQ(setup.shown, (Messages{{img::MessageKind::Error, BadPaletteText}}));

        // The four header words are set before the palette is judged, so they change although the
        // result is 1.
        auto expected = copyOf(*before);
        expected->setHeaderWord(6, 288);
        expected->setHeaderWord(7, 168);
        expected->setHeaderWord(16, 1);
        expected->setHeaderWord(18, 288 * 168);
        // The bytes that were read replace the start of Palette, a last odd byte only the low
        // half of its word; paletteCount and Pixels stay.
        colour::PaletteWords words = expected->palette();
        // Words are stored low byte first: an even k replaces the low half and an odd k the high
        // half, so the bytes 0x34, 0x12 make 0x1234. With 511 bytes the last k is 510, which
        // changes the low half of entry 255 and leaves its old high half. With an empty file the
        // loop does nothing and the old palette stays.
        for (std::size_t k = 0; k < c.size; ++k) {
            std::uint16_t& word = words[k / 2];
            word = k % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | paletteBytes[k])
                              : static_cast<std::uint16_t>((word & 0x00FF) | paletteBytes[k] << 8);
        }
        expected->setPalette(words);
        EXPECT_TRUE(sameDocument(*expected, *document));
    }
}

TEST(ImgImport, LongPaletteFileIsUsedForItsFirst512Bytes) {
    colour::PaletteWords palette = distinctPaletteWords();
    palette[100] = 0;
    Bytes paletteBytes = paletteFile(palette);
    // The extra 88 bytes would make 44 more entries. They must change neither the palette nor the
    // count, which the zero at entry 100 fixes at 101.
    paletteBytes.resize(600, 0x7F); // entries past 255 would be 0x7F7F
    ImportSetup setup(paletteBytes);
    // Indices run from 0 to 100, so the zero entry that ends the count is itself matched. The last
    // pixel, number 48671, should be 48671 % 101 = 90.
    const Bytes raw = rawImage(288 * 169, palette, [](std::size_t i) { return i % 101; });
    auto document = newDocument();
    EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), 0);
    EXPECT_EQ(document->palette(), palette);
    EXPECT_EQ(document->paletteCount(), 101);
    EXPECT_EQ(document->pixels()[288 * 169 - 1], (288 * 169 - 1) % 101);
}

TEST(ImgImport, EntryWithBit15NeverMatches) {
    colour::PaletteWords palette = distinctPaletteWords();
    const std::uint16_t colour = 0x0123;
    // Bit 15 is masked off here so that no other entry can hold this colour in its low 15 bits.
    // Entry 3 is then the only one that could match, and it differs in bit 15 alone.
    for (std::uint16_t word : palette)
        ASSERT_NE(word & 0x7FFF, colour);
    // A pixel packs into three channels of 5 bits, at most 0x7FFF, so it can never equal 0x8123.
    palette[3] = 0x8000 | colour;
    ImportSetup setup(palette);
    Bytes raw = rawImage(288 * 167, palette, [](std::size_t) { return 0; });
    const colour::RgbTriple rgb = tripleOf(colour);
    // Pixel 5 takes bytes 15 to 17, in the order red, green, blue.
    raw[3 * 5] = rgb.red;
    raw[3 * 5 + 1] = rgb.green;
    raw[3 * 5 + 2] = rgb.blue;
    auto document = newDocument();
    EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), 2);
    EXPECT_EQ(setup.shown,
              (Messages{{img::MessageKind::Error, notInPalette(rgb.red, rgb.green, rgb.blue)}}));
}

TEST(ImgImport, UnmatchedColourIsNamedAsRead) {
    const colour::PaletteWords palette = distinctPaletteWords();
    const struct {
        std::uint8_t red, green, blue;
        const char* text;
    } cases[] = {
        {255, 0, 0, "Color (R:255 G:0 B:0) not in Palette"},
        // The channels as read, not as packed.
        {13, 7, 250, "Color (R:13 G:7 B:250) not in Palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto document = newDocument();
        const std::uint16_t packed = colour::rgbToColor555(c.red, c.green, c.blue);
        // If the packed colour were in the palette, the pixel would match and the case would test
        // nothing.
        for (std::uint16_t word : palette)
            ASSERT_NE(word, packed);
        ImportSetup setup(palette);
        Bytes raw = rawImage(288 * 167, palette, [](std::size_t i) { return i % 256; });
        // Pixel 300 is overwritten in an otherwise matching image. Pixel 299 is stored as 299 %
        // 256 = 43, while 300 and 301 keep the 0 of the new document, where matching on would have
        // stored 45 in pixel 301.
        raw[3 * 300] = c.red;
        raw[3 * 300 + 1] = c.green;
        raw[3 * 300 + 2] = c.blue;
        EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), 2);
        EXPECT_EQ(setup.shown, (Messages{{img::MessageKind::Error, c.text}}));
        EXPECT_EQ(document->pixels()[299], 299 % 256);
        EXPECT_EQ(document->pixels()[300], 0);
        EXPECT_EQ(document->pixels()[301], 0);
    }
}

// 170 rows and a size that is not a whole number of rows: up to 287 pixels more than the
// document holds. They are matched but never stored.
TEST(ImgImport, PixelsPastTheLastRowAreMatchedNotStored) {
    const colour::PaletteWords palette = distinctPaletteWords();
    const struct {
        const char* name;
        std::size_t extra;
        bool lastMatches;
        int result;
    } cases[] = {
        {"one extra, matching", 1, true, 0},
        {"287 extra, matching", 287, true, 0},
        {"287 extra, last not in palette", 287, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportSetup setup(palette);
        // 48960 is 288 * 170, a full image of the greatest height. Up to 287 more pixels don't
        // complete another row, so the height still comes out as 170 and the size is accepted.
        const std::size_t total = 48960 + c.extra;
        Bytes raw = rawImage(total, palette, [](std::size_t i) { return (i * 5) % 256; });
        if (!c.lastMatches) {
            const colour::RgbTriple absent = tripleOf(absentColour(palette));
            // The last triple of the file is replaced. It lies past the 170th row, so a result of
            // 2 shows that pixels with no place in the document are still matched.
            raw[3 * total - 3] = absent.red;
            raw[3 * total - 2] = absent.green;
            raw[3 * total - 1] = absent.blue;
        }
        auto document = patternedDocument();
        auto before = copyOf(*document);
        EXPECT_EQ(setup.import(*document, setup.write("circuit.raw", raw)), c.result);
        EXPECT_EQ(document->height(), 170);
        // This holds for the failing case too: the miss comes at the very last pixel, after all
        // 48960 places have been filled.
        for (std::size_t i = 0; i < 48960; ++i)
            ASSERT_EQ(document->pixels()[i], (i * 5) % 256) << i;
        // The fields after Pixels are untouched.
        EXPECT_EQ(document->nameImage(img::NameImage::Normal),
                  before->nameImage(img::NameImage::Normal));
        EXPECT_EQ(document->nameImage(img::NameImage::Mirrored),
                  before->nameImage(img::NameImage::Mirrored));
        ASSERT_EQ(setup.shown.size(), 1u);
        if (c.result == 2) {
            EXPECT_EQ(setup.shown[0].text,
                      notInPalette(raw[3 * total - 3], raw[3 * total - 2], raw[3 * total - 1]));
        }
    }
}

TEST(ImgImport, MissingPaletteFileRaisesAfterSettingTheSize) {
    // ImportSetup isn't used here because its constructor would write the palette file that has to
    // be missing.
    test::TempFolder folder;
    const std::string path = folder.path("circuit.raw");
    test::writeBytes(path, Bytes(288 * 3 * 169, 0));
    auto document = patternedDocument();
    auto before = copyOf(*document);
    try {
        pictures::importCircuitImageFile(*document, path, folder.path("Palette.555"));
        // Reached only if the import returns normally; without it the test would pass when no
        // exception is thrown.
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    // The size is taken from the image file before the palette is opened, so these four words
    // remain after the exception while everything else is as before.
    auto expected = copyOf(*before);
    expected->setHeaderWord(6, 288);
    expected->setHeaderWord(7, 169);
    expected->setHeaderWord(16, 1);
    expected->setHeaderWord(18, 288 * 169);
    EXPECT_TRUE(sameDocument(*expected, *document));
}

TEST(ImgImport, MissingImageGivesFourQuietly) {
    // The palette file is present and good, so the result of 4 can come only from the missing
    // image. No box is asked for and no header word is set.
    ImportSetup setup(distinctPaletteWords());
    auto document = patternedDocument();
    auto before = copyOf(*document);
    EXPECT_EQ(setup.import(*document, setup.path("missing.raw")), 4);
    EXPECT_TRUE(setup.shown.empty());
    EXPECT_TRUE(sameDocument(*before, *document));
}

// Fewer bytes than the size promised, all of them matching: the file shrank while it was read.
TEST(ImgImport, ImageShrinkingWhileReadRaisesError) {
    const colour::PaletteWords palette = distinctPaletteWords();
    const Bytes raw = rawImage(288 * 167, palette, [](std::size_t) { return 4; });
    auto document = newDocument();
    // The palette is handed over as a function, so the import decides when to read it and can
    // judge the image size first.
    const auto readPalette = [&] {
        const Bytes file = paletteFile(palette);
        return colour::palette555FromBytes(file, static_cast<std::int64_t>(file.size()));
    };
    // The size passed is the full 144288 bytes, so the height check succeeds, but the span holds
    // only 1000. Those make 333 whole triples and one byte over: pixels 0 to 332 are stored, then
    // the import runs out of data and throws.
    EXPECT_THROW(document->importCircuitImageRgb(std::span(raw.data(), 1000),
                                                 static_cast<std::int64_t>(raw.size()),
                                                 readPalette),
                 platform::IoError);
    // What was read is kept; there is no outcome, so no success message either.
    EXPECT_EQ(document->pixels()[332], 4);
    EXPECT_EQ(document->pixels()[333], 0);
}

// The path form reads the file and "Palette.555" and hands both on unchanged: the same result,
// box and document as the form on bytes.
TEST(ImgImport, PathFormAgreesWithTheFormOnBytes) {
    colour::PaletteWords palette = distinctPaletteWords();
    palette[50] = 0;
    ImportSetup setup(palette);
    // Both irregular endings are combined: 10 pixels beyond the last row and one odd byte. Indices
    // stay below 50, and so below the count of 51 that the zero at entry 50 gives, so every pixel
    // matches.
    Bytes raw = rawImage(288 * 168 + 10, palette, [](std::size_t i) { return (i * 3) % 50; });
    raw.push_back(7); // a trailing partial triple
    const std::string path = setup.write("circuit.raw", raw);
    auto fromPath = patternedDocument();
    // The copy has to be taken before the first import, so that both forms start from the same
    // document.
    auto fromBytes = copyOf(*fromPath);
    const img::ImageImportOutcome byPath =
        pictures::importCircuitImageFile(*fromPath, path, setup.palettePath()).outcome;
    const Bytes paletteBytes = paletteFile(palette);
    const img::ImageImportOutcome byBytes =
        fromBytes->importCircuitImageRgb(raw, static_cast<std::int64_t>(raw.size()), [&] {
            return colour::palette555FromBytes(paletteBytes, 512);
        });
    EXPECT_EQ(byPath.result, img::ImageImportResult::Imported);
    EXPECT_EQ(byPath.result, byBytes.result);
    EXPECT_EQ(byPath.box, byBytes.box);
    EXPECT_TRUE(sameDocument(*fromBytes, *fromPath));
}

// Name images --------------------------------------------------------------------------------

struct NameImport {
    const char* name;
    img::NameImage which;
    // The import of the file at `path`, as the window and quarnel-cli make it.
    img::NameImportResult import(img::ImgFile& document, const std::string& path) const {
        return pictures::importCircuitNameFile(document, which, path).result;
    }
};

// The order matters: tests below use index 0 for the normal image and index 1 for the mirrored
// one.
const NameImport NameImports[] = {
    {"name 1", img::NameImage::Normal},
    {"name 2", img::NameImage::Mirrored},
};

// Each channel loses its low 3 bits, and red ends up highest. For example (13, 7, 250) becomes 1,
// 0 and 31, which gives 0x041F; bit 15 is never set.
std::uint16_t pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

TEST(ImgImport, NameImageSizeAndHeaderWords) {
    // A name image has 1156 pixels of 3 bytes, 3468 in all. One or two bytes more are ignored as a
    // partial triple, so 3470 passes, but 3471 makes a 1157th pixel and is refused.
    const struct {
        std::size_t size;
        int result;
    } sizes[] = {{3467, 1}, {3468, 0}, {3470, 0}, {3471, 1}, {0, 1}};
    for (const auto& import : NameImports) {
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::string(import.name) + ", " + std::to_string(s.size) + " bytes");
            test::TempFolder folder;
            Bytes raw(s.size);
            // The values repeat only after 256 bytes, so swapped channels or a shifted pixel would
            // give other words.
            for (std::size_t i = 0; i < raw.size(); ++i)
                raw[i] = static_cast<std::uint8_t>(i * 37 + 11);
            test::writeBytes(folder.path("name.raw"), raw);
            auto document = patternedDocument();
            auto before = copyOf(*document);
            EXPECT_EQ(img::resultCode(import.import(*document, folder.path("name.raw"))), s.result);

            auto expected = copyOf(*before);
            // The header words are set before the size is judged.
            if (import.which == img::NameImage::Normal) {
                // The offsets form a chain: word 26 is word 18 plus 2312, and word 2 is word 26
                // plus 2312, where 2312 is the 1156 words of one name image in bytes. The mirrored
                // import takes word 26 as it finds it, even if no normal image was imported
                // before.
                expected->setHeaderWord(24, 2);
                expected->setHeaderWord(26,
                                        static_cast<std::uint16_t>(before->header()[18] + 2312));
            } else {
                expected->setHeaderWord(0, 3);
                expected->setHeaderWord(2, static_cast<std::uint16_t>(before->header()[26] + 2312));
            }
            // For a refused size the expected document keeps its old name image, although its
            // header words have changed.
            if (s.result == 0) {
                img::ImgFile::NameWords words{};
                for (std::size_t i = 0; i < 1156; ++i)
                    words[i] = pack(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]);
                expected->setNameImage(import.which, words);
            }
            EXPECT_TRUE(sameDocument(*expected, *document));
        }
    }
}

TEST(ImgImport, NameHeaderWordsWrapAt16Bits) {
    test::TempFolder folder;
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0));
    auto document = newDocument();
    // 64000 + 2312 is 66312, which wraps to 776. The mirrored import then adds 2312 to that
    // wrapped word and gets 3088, so the normal import has to run first.
    document->setHeaderWord(18, 64000);
    EXPECT_EQ(NameImports[0].import(*document, folder.path("name.raw")),
              img::NameImportResult::Imported);
    EXPECT_EQ(document->header()[26], (64000 + 2312) % 65536);
    EXPECT_EQ(NameImports[1].import(*document, folder.path("name.raw")),
              img::NameImportResult::Imported);
    EXPECT_EQ(document->header()[2], (64000 + 4624) % 65536);
}

TEST(ImgImport, MissingNameFileGivesTwo) {
    test::TempFolder folder;
    for (const auto& import : NameImports) {
        SCOPED_TRACE(import.name);
        // Unlike a file of the wrong size, a missing one leaves the header words alone as well.
        auto document = patternedDocument();
        auto before = copyOf(*document);
        EXPECT_EQ(import.import(*document, folder.path("missing.raw")),
                  img::NameImportResult::NoSuchFile);
        EXPECT_TRUE(sameDocument(*before, *document));
    }
}

TEST(ImgImport, NameFileShrinkingWhileReadRaisesError) {
    const Bytes raw(3468, 0xFF);
    auto document = patternedDocument();
    auto before = copyOf(*document);
    // The stated size of 3468 passes the check, but the span ends after 1000 of the 1156 pixels.
    // The old name image must survive whole, whereas a circuit image cut short keeps the pixels
    // already read.
    EXPECT_THROW(
        document->importCircuitNameRgb(img::NameImage::Normal, std::span(raw.data(), 3000), 3468),
        platform::IoError);
    EXPECT_EQ(document->nameImage(img::NameImage::Normal),
              before->nameImage(img::NameImage::Normal));
}

TEST(ImgImport, ReimportWithOtherHeightKeepsNameOffsets) {
    const colour::PaletteWords palette = distinctPaletteWords();
    ImportSetup setup(palette);
    const std::string name = setup.write("name.raw", Bytes(3468, 0x40));
    auto document = newDocument();
    img::initComposerHeader(*document);
    // The order of imports is the point of this test: the name offsets are worked out from word 18
    // while the image is 170 rows high, and the shorter image comes afterwards.
    ASSERT_EQ(
        setup.import(*document, setup.write("tall.raw", rawImage(288 * 170, palette,
                                                                 [](std::size_t) { return 1; }))),
        0);
    ASSERT_EQ(NameImports[0].import(*document, name), img::NameImportResult::Imported);
    ASSERT_EQ(NameImports[1].import(*document, name), img::NameImportResult::Imported);
    ASSERT_EQ(
        setup.import(*document, setup.write("short.raw", rawImage(288 * 167, palette,
                                                                  [](std::size_t) { return 2; }))),
        0);
    EXPECT_EQ(document->height(), 167);
    // Word 18 drops from 48960 to 48096, but words 26 and 2 keep 51272 and 53584, the values based
    // on 170 rows. Only a new import of the names, normal first and then mirrored, would work them
    // out again.
    EXPECT_EQ(document->header()[18], 288 * 167);
    EXPECT_EQ(document->header()[26], 288 * 170 + 2312);
    EXPECT_EQ(document->header()[2], 288 * 170 + 4624);
}

} // namespace
