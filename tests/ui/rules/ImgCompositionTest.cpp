// The IMG Composer tab's rules without its controls: the steps open one after another and never
// close, a failed step leaves the next as it was, the fields show the path or "Error : N" and
// why, and the document is made once and saved whole.
#include <string>

#include <gtest/gtest.h>

#include "fixtures/Foreign.h"
#include "img/ImgFile.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"
#include "ui/rules/ImgComposition.h"

namespace {

using test::Bytes;
using ui::ComposerStep;
using ui::ImgComposition;
using ui::StepField;

// 3,468 bytes: 68 x 17 = 1,156 pixels of three bytes each.
constexpr std::size_t NameBytes = 68 * 17 * 3;
// Top to bottom as on the tab. The lists of true and false in the tests follow this order.
constexpr ComposerStep AllSteps[] = {ComposerStep::CircuitImage, ComposerStep::CircuitName,
                                     ComposerStep::CircuitNameMirrored,
                                     ComposerStep::CreateImgFile};

class ImgCompositionTest : public ::testing::Test {
protected:
    // The import is given the palette as a path, so it has to exist as a file. The bytes are kept
    // as well, to build images from and to restore the file.
    void SetUp() override {
        m_palette = test::makeDistinctPalette555();
        test::writeBytes(palettePath(), m_palette);
    }

    std::string palettePath() const { return m_files.path("Palette.555"); }

    // A raw circuit image of `height` rows, every pixel one of Palette.555's colours (each
    // 5-bit channel times 8).
    std::string circuitImage(int height, const char* name = "circuit.raw") {
        Bytes raw;
        for (int i = 0; i < 288 * height; ++i) {
            // Because 7 and 256 share no factor, the index runs through all 256 entries before it
            // repeats: 0, 7, 14 and so on, with pixel 37 giving 259 % 256 = 3. Each entry is two
            // bytes, hence the factor 2.
            const std::uint16_t word = test::getU16(m_palette, 2 * ((i * 7) % 256));
            raw.push_back(static_cast<std::uint8_t>(((word >> 10) & 31) << 3));
            raw.push_back(static_cast<std::uint8_t>(((word >> 5) & 31) << 3));
            raw.push_back(static_cast<std::uint8_t>((word & 31) << 3));
        }
        const std::string path = m_files.path(name);
        test::writeBytes(path, raw);
        return path;
    }

    // Every byte is 0x40, so each pixel has three equal channels. The size can be set to make
    // files that are too short or too long.
    std::string nameImage(const char* name, std::size_t size = NameBytes) {
        const std::string path = m_files.path(name);
        test::writeBytes(path, Bytes(size, 0x40));
        return path;
    }

    // Which steps are open, top to bottom.
    std::vector<bool> openSteps() const {
        std::vector<bool> open;
        for (ComposerStep step : AllSteps)
            open.push_back(m_composition.isOpen(step));
        return open;
    }

    void importImage(int height) {
        // An import always works on the file chosen last, so choosing comes first. The same file
        // name is used each time, and a second call in a test overwrites the first image.
        ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, circuitImage(height)));
        ASSERT_EQ(m_composition.importCircuitImage(palettePath()).result,
                  img::ImageImportResult::Imported);
    }
    void importName(ComposerStep step, const char* name) {
        // This only succeeds when the step is open, so a test has to import the image, then the
        // name, then the mirrored name.
        ASSERT_TRUE(m_composition.choose(step, nameImage(name)));
        ASSERT_EQ(m_composition.importCircuitName(step), img::NameImportResult::Imported);
    }

    test::TempFolder m_files;
    Bytes m_palette;
    ImgComposition m_composition;
};

TEST_F(ImgCompositionTest, StepsOpenInOrderOneSuccessAtATime) {
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, false, false, false}));
    // The document does not exist until the first image is chosen.
    EXPECT_EQ(m_composition.document(), nullptr);
    for (ComposerStep step : AllSteps)
        EXPECT_EQ(m_composition.field(step), StepField{});

    importImage(168);
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, false, false}));
    const ui::StepField shown{m_files.path("circuit.raw"), ""};
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitImage), shown);

    importName(ComposerStep::CircuitName, "name.raw");
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, true, false}));
    importName(ComposerStep::CircuitNameMirrored, "mirrored.raw");
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitNameMirrored).text,
              m_files.path("mirrored.raw"));
}

TEST_F(ImgCompositionTest, AClosedStepTakesNoFile) {
    for (ComposerStep step : {ComposerStep::CircuitName, ComposerStep::CircuitNameMirrored,
                              ComposerStep::CreateImgFile}) {
        // The file exists and has the right size, so only the closed step can be the reason for
        // the refusal.
        EXPECT_FALSE(m_composition.choose(step, nameImage("name.raw")));
        EXPECT_EQ(m_composition.field(step), StepField{});
    }
    importImage(170);
    // "Create IMG File" takes no source, open or not.
    EXPECT_FALSE(m_composition.choose(ComposerStep::CircuitNameMirrored, nameImage("n.raw")));
    EXPECT_FALSE(m_composition.choose(ComposerStep::CreateImgFile, nameImage("n.raw")));
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(ImgCompositionTest, AFailedImageShowsItsCodeAndWhyAndOpensNothing) {
    // One row below the minimum: 166 x 288 x 3 = 143,424 bytes.
    const std::string path = circuitImage(166, "c166.raw");
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, path));
    const ui::CircuitImageReport report = m_composition.importCircuitImage(palettePath());
    EXPECT_EQ(report.result, img::ImageImportResult::HeightOutOfRange);
    const std::string why =
        "'" + path +
        "' is 143424 bytes (166 rows of 864 bytes), but a raw circuit image is 167 to 170 rows "
        "of 864 bytes (288 pixels of 3 bytes): 144288 to 146880 bytes.";
    ASSERT_TRUE(report.box.has_value());
    EXPECT_EQ(report.box->kind, img::MessageKind::Error);
    EXPECT_EQ(report.box->text, "Circuit Image must be between 167 and 170 High");
    EXPECT_EQ(report.detail, why);
    // The field gives the code and the long explanation, while the box has its own shorter text.
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitImage), (StepField{"Error : 3", why}));
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, false, false, false}));
    // The first chosen image makes the document, whatever its import does.
    EXPECT_NE(m_composition.document(), nullptr);

    // A missing file: its code and "File not found.", no box.
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, m_files.path("gone.raw")));
    const ui::CircuitImageReport missing = m_composition.importCircuitImage(palettePath());
    EXPECT_EQ(missing.result, img::ImageImportResult::NoSuchFile);
    // Only the wrong height brings up a box; a missing file is reported in the field alone.
    EXPECT_FALSE(missing.box.has_value());
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitImage),
              (StepField{"Error : 4", m_files.path("gone.raw") + ": File not found."}));
}

TEST_F(ImgCompositionTest, FailuresAfterSuccessCloseNoStepAndKeepTheDocument) {
    importImage(167);
    importName(ComposerStep::CircuitName, "name.raw");
    importName(ComposerStep::CircuitNameMirrored, "mirrored.raw");
    // Kept to compare the address at the end: failed imports must leave this same object in place,
    // not make a new one.
    const img::ImgFile* document = m_composition.document();

    // One row above the maximum of 170.
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, circuitImage(171, "tall.raw")));
    EXPECT_EQ(m_composition.importCircuitImage(palettePath()).result,
              img::ImageImportResult::HeightOutOfRange);
    struct Case {
        const char* name;
        std::size_t size;
        img::NameImportResult result;
        const char* shown;
    };
    // One byte too few leaves the last pixel incomplete, and three too many make a 1,157th pixel.
    // Both count as the wrong size.
    const Case cases[] = {
        {"3,467 bytes", NameBytes - 1, img::NameImportResult::WrongSize, "Error : 1"},
        {"3,471 bytes", NameBytes + 3, img::NameImportResult::WrongSize, "Error : 1"},
    };
    for (const Case& nameCase : cases) {
        SCOPED_TRACE(nameCase.name);
        for (ComposerStep step : {ComposerStep::CircuitName, ComposerStep::CircuitNameMirrored}) {
            ASSERT_TRUE(m_composition.choose(step, nameImage("bad.raw", nameCase.size)));
            EXPECT_EQ(m_composition.importCircuitName(step), nameCase.result);
            EXPECT_EQ(m_composition.field(step).text, nameCase.shown);
            EXPECT_FALSE(m_composition.field(step).reason.empty());
        }
    }
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitName, m_files.path("gone.raw")));
    EXPECT_EQ(m_composition.importCircuitName(ComposerStep::CircuitName),
              img::NameImportResult::NoSuchFile);
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitName),
              (StepField{"Error : 2", m_files.path("gone.raw") + ": File not found."}));

    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(m_composition.document(), document);
}

TEST_F(ImgCompositionTest, AFailedNameLeavesTheNextStepAsItWas) {
    importImage(169);
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitName, nameImage("short.raw", 100)));
    EXPECT_EQ(m_composition.importCircuitName(ComposerStep::CircuitName),
              img::NameImportResult::WrongSize);
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, false, false}));
    // 3,470 bytes still hold 1,156 triples.
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitName, nameImage("n.raw", NameBytes + 2)));
    // The size is judged in whole pixels: 3,470 / 3 is 1,156 with two bytes left over, and those
    // are ignored.
    EXPECT_EQ(m_composition.importCircuitName(ComposerStep::CircuitName),
              img::NameImportResult::Imported);
    // The successful import also clears the reason left by the failed one.
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitName),
              (StepField{m_files.path("n.raw"), ""}));
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(ImgCompositionTest, AnImportThatRaisesKeepsThePathAndTheSteps) {
    importImage(168);
    // Palette.555 gone: the import raises "File not found", after the field showed the path.
    test::removeFile(palettePath());
    // The image itself is valid, so the missing palette is the only cause of the exception.
    const std::string path = circuitImage(170, "again.raw");
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, path));
    EXPECT_THROW(m_composition.importCircuitImage(palettePath()), platform::IoError);
    // An exception leaves the path with no "Error : N" and no reason, unlike a failure returned as
    // a result.
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitImage), (StepField{path, ""}));
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, false, false}));

    // A picture of another format is refused by its bytes, before the document changes.
    test::writeBytes(palettePath(), m_palette);
    // A copy of the content, because a pointer comparison would not show a change made inside the
    // document.
    const Bytes before = m_composition.document()->imgFileBytes();
    const std::string bmp = m_files.path("painted.bmp");
    // The picture has the right width and an allowed height, so it is its format that gets it
    // refused.
    test::writeBytes(bmp, fixtures::bmpFile(288, 168));
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, bmp));
    EXPECT_THROW(m_composition.importCircuitImage(palettePath()), platform::BadContent);
    EXPECT_EQ(m_composition.field(ComposerStep::CircuitImage), (StepField{bmp, ""}));
    EXPECT_EQ(m_composition.document()->imgFileBytes(), before);
    EXPECT_EQ(openSteps(), (std::vector<bool>{true, true, false, false}));
}

// A source is held from its successful import until another file is chosen for it; one that
// failed or raised is not.
TEST_F(ImgCompositionTest, ASourceIsHeldOnlyWhileItsLastChoiceIsImported) {
    // One entry per step, as in openSteps(). The last stays false throughout, since "Create IMG
    // File" takes no source.
    const auto held = [this] {
        std::vector<bool> holds;
        for (ComposerStep step : AllSteps)
            holds.push_back(m_composition.holds(step));
        return holds;
    };
    EXPECT_EQ(held(), (std::vector<bool>{false, false, false, false}));
    importImage(168);
    EXPECT_EQ(held(), (std::vector<bool>{true, false, false, false}));
    importName(ComposerStep::CircuitName, "name.raw");
    importName(ComposerStep::CircuitNameMirrored, "mirrored.raw");
    EXPECT_EQ(held(), (std::vector<bool>{true, true, true, false}));

    // Chosen again: not held until its import succeeds; a failure leaves it so.
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitName, nameImage("short.raw", 100)));
    // Choosing is enough to release the earlier source, before any import runs. The step itself
    // stays open.
    EXPECT_EQ(held(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(m_composition.importCircuitName(ComposerStep::CircuitName),
              img::NameImportResult::WrongSize);
    EXPECT_EQ(held(), (std::vector<bool>{true, false, true, false}));
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, circuitImage(100, "short.raw")));
    EXPECT_EQ(m_composition.importCircuitImage(palettePath()).result,
              img::ImageImportResult::HeightOutOfRange);
    EXPECT_EQ(held(), (std::vector<bool>{false, false, true, false}));
    // An import that raises: not held either.
    const std::string bmp = m_files.path("painted.bmp");
    test::writeBytes(bmp, fixtures::bmpFile(288, 168));
    // Makes the image held again, so the false expected below comes from the choice and import
    // that follow, not from the failure above.
    importImage(170);
    ASSERT_TRUE(m_composition.choose(ComposerStep::CircuitImage, bmp));
    EXPECT_THROW(m_composition.importCircuitImage(palettePath()), platform::BadContent);
    EXPECT_EQ(held(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(ImgCompositionTest, SavesTheDocumentOnlyOnceThereIsOne) {
    const std::string out = m_files.path("out.img");
    // Without a document save() reports false and does not create the file.
    EXPECT_FALSE(m_composition.save(out));
    EXPECT_FALSE(test::exists(out));

    importImage(167);
    importName(ComposerStep::CircuitName, "name.raw");
    importName(ComposerStep::CircuitNameMirrored, "mirrored.raw");
    ASSERT_TRUE(m_composition.save(out));
    const Bytes written = test::readBytes(out);
    // Header, palette, the pixels and two names of 68 x 17 words.
    EXPECT_EQ(written.size(), 60u + 512u + 288u * 167u + 2u * 2312u);
    // The first pixel is palette entry 0; the names hold 0x40 triples: 0x40 >> 3 in each channel.
    EXPECT_EQ(written[60 + 512], 0);
    // The first name starts right after the pixels, at byte 48,668.
    const std::size_t names = 60 + 512 + 288 * 167;
    // 0x40 >> 3 is 8, so the word is 8,192 + 256 + 8 = 8,456.
    EXPECT_EQ(test::getU16(written, names), (8 << 10) | (8 << 5) | 8);
}

} // namespace
