// The IMG Extractor tab's rules without its controls: the file chosen, what the source field
// shows, when the four extraction buttons are enabled, and the parts written.
#include <string>

#include <gtest/gtest.h>

#include "img/ImgFile.h"
#include "support/TestSupport.h"
#include "ui/rules/ImgExtraction.h"

namespace {

using test::Bytes;
using ui::ImgExtraction;
using ui::StepField;

// GoogleTest builds a new fixture object for each test, so a file chosen or loaded in one test
// can't carry over into another.
class ImgExtractionTest : public ::testing::Test {
protected:
    // Writes a generated IMG of the given height and returns its path. The height sets the size of
    // an extracted circuit image, so two files of different heights can be told apart by their
    // output.
    std::string imgFile(const char* name, int height = 168) {
        const std::string path = m_files.path(name);
        test::writeBytes(path, test::makeImgBytes(height));
        return path;
    }

    test::TempFolder m_files;
    ImgExtraction m_extraction;
};

TEST_F(ImgExtractionTest, NothingIsChosenAtFirst) {
    EXPECT_EQ(m_extraction.document(), nullptr);
    EXPECT_FALSE(m_extraction.imgFileSelected());
    EXPECT_FALSE(m_extraction.extractionsEnabled());
    EXPECT_EQ(m_extraction.sourceField(), StepField{});
    // With nothing loaded, an extraction has to report failure and also leave no file behind.
    EXPECT_FALSE(m_extraction.extract(ui::ImgPart::CircuitImage, m_files.path("out.raw"),
                                      pictures::FileKind::Raw));
    EXPECT_FALSE(test::exists(m_files.path("out.raw")));
}

TEST_F(ImgExtractionTest, TheButtonsFollowTheChoiceAFailedLoadIncluded) {
    struct Case {
        const char* name;
        std::string path;
        img::LoadResult result;
        StepField shown;
    };
    const std::string good = imgFile("good.img");
    const std::string missing = m_files.path("missing.img");
    test::writeBytes(m_files.path("notes.txt"), Bytes(100, 'x'));
    const std::string notes = m_files.path("notes.txt");
    // The good file comes first, so both failing loads run on an object that has already loaded a
    // document. They must still report their own error, and showsLoadedDocument() must turn false.
    const Case cases[] = {
        {"a good file", good, img::LoadResult::Loaded, {good, ""}},
        {"a missing file",
         missing,
         img::LoadResult::NoSuchFile,
         {"Error : 1", missing + ": File not found."}},
        {"no IMG at all",
         notes,
         img::LoadResult::BadHeader,
         {"Error : 2",
          "'" + notes + "' is not an IMG file: its first 60 bytes are not an IMG header."}},
    };
    for (const Case& loadCase : cases) {
        SCOPED_TRACE(loadCase.name);
        // The case before leaves the buttons enabled, so each round starts from a cancelled
        // choice.
        m_extraction.cancel();
        EXPECT_FALSE(m_extraction.extractionsEnabled());
        m_extraction.choose(loadCase.path);
        EXPECT_TRUE(m_extraction.imgFileSelected());
        EXPECT_EQ(m_extraction.sourceField(), (StepField{loadCase.path, ""}));
        // Not before the load.
        EXPECT_FALSE(m_extraction.extractionsEnabled());
        EXPECT_EQ(m_extraction.load(), loadCase.result);
        // Holds for all three results: the buttons follow the attempt to load, not its success.
        EXPECT_TRUE(m_extraction.extractionsEnabled());
        EXPECT_EQ(m_extraction.sourceField(), loadCase.shown);
        EXPECT_EQ(m_extraction.showsLoadedDocument(), loadCase.result == img::LoadResult::Loaded);
    }
}

TEST_F(ImgExtractionTest, ACancelledDialogDisablesTheButtonsAndKeepsTheDocument) {
    m_extraction.choose(imgFile("a.img"));
    m_extraction.load();
    // Kept as a pointer, so the later comparison asks for the very same document object and not
    // just an equal one.
    const img::ImgFile* document = m_extraction.document();
    m_extraction.cancel();
    EXPECT_FALSE(m_extraction.imgFileSelected());
    EXPECT_FALSE(m_extraction.extractionsEnabled());
    EXPECT_FALSE(m_extraction.showsLoadedDocument());
    EXPECT_EQ(m_extraction.sourceField(), StepField{});
    EXPECT_EQ(m_extraction.document(), document);
}

TEST_F(ImgExtractionTest, EachButtonWritesItsPartOfTheFileChosenLast) {
    // The first file is 167 rows high and the second 170. An image taken from the wrong one would
    // have 144288 bytes instead of 146880.
    m_extraction.choose(imgFile("first.img", 167));
    m_extraction.load();
    // The bytes stay in memory because the pixel check at the end works out its expected colour
    // from them.
    const Bytes img = test::makeImgBytes(170);
    test::writeBytes(m_files.path("second.img"), img);
    m_extraction.choose(m_files.path("second.img"));
    m_extraction.load();

    struct Case {
        ui::ImgPart part;
        const char* name;
        std::size_t size;
    };
    // 170 rows of 288 triples, 256 palette triples, 68 x 17 name triples.
    const Case cases[] = {
        {ui::ImgPart::CircuitImage, "image.raw", 288u * 170u * 3u},
        {ui::ImgPart::CircuitPalette, "palette.raw", 768u},
        {ui::ImgPart::CircuitName, "name.raw", 68u * 17u * 3u},
        {ui::ImgPart::CircuitNameMirrored, "mirrored.raw", 68u * 17u * 3u},
    };
    for (const Case& part : cases) {
        SCOPED_TRACE(part.name);
        // An assertion, not an expectation, so a failed extraction ends the test before its output
        // is read back.
        ASSERT_TRUE(
            m_extraction.extract(part.part, m_files.path(part.name), pictures::FileKind::Raw));
        EXPECT_EQ(test::readBytes(m_files.path(part.name)).size(), part.size);
    }
    // The first pixel's triple is its palette entry's word unpacked, each channel times 8.
    const std::uint16_t word = test::getU16(img, 60 + 2 * img[572]);
    const Bytes image = test::readBytes(m_files.path("image.raw"));
    // Bits 10 to 14 give the first byte. A full channel of 31 becomes 248, not 255.
    EXPECT_EQ(image[0], ((word >> 10) & 31) << 3);
    EXPECT_EQ(image[1], ((word >> 5) & 31) << 3);
    EXPECT_EQ(image[2], (word & 31) << 3);
    // The two names differ in the fixture.
    EXPECT_NE(test::readBytes(m_files.path("name.raw")),
              test::readBytes(m_files.path("mirrored.raw")));
}

} // namespace
