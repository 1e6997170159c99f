// The list of a picture's colours that are not in Palette.555, as the window shows it: an indexed
// PNG's colours are judged too (its import keeps its own palette, but a fit takes Palette.555's
// entries), and the document being composed is never touched. Through the linked PNG codec.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "pictures/PictureFiles.h"
#include "pictures/PictureFunctions.h"
#include "support/TestSupport.h"

namespace {

using fixtures::Bytes;

TEST(ColourListing, AnIndexedPictureIsListedAgainstPalette555) {
    test::TempFolder folder;
    const Bytes palette555 = fixtures::makeDistinctPalette555();
    test::writeBytes(folder.path("Palette.555"), palette555);
    // A colour table of two entries: the distinct palette's entry 3, and red, which it lacks.
    const auto entry3 = fixtures::unpack(fixtures::getU16(palette555, 6));
    const Bytes table = {entry3[0], entry3[1], entry3[2], 255, 0, 0};
    std::vector<Bytes> rows(167, Bytes(288, 0));
    rows[2][7] = 1; // one red pixel, at (7, 2)
    test::writeBytes(folder.path("indexed.png"),
                     fixtures::pngFile(288, 167, 8, 3,
                                       fixtures::storedZlib(fixtures::pngScanlines(rows)),
                                       {{"PLTE", table}}));

    const pictures::ColourListing listing =
        pictures::listColoursNotInPalette(folder.path("indexed.png"), folder.path("Palette.555"));
    EXPECT_TRUE(listing.import.indexed);
    EXPECT_EQ(img::ImageImportResult::ColourNotInPalette, listing.import.outcome.result);
    ASSERT_EQ(1u, listing.colours.size());
    EXPECT_EQ((colour::RgbTriple{255, 0, 0}), listing.colours[0].colour);
    EXPECT_EQ(1, listing.colours[0].count);
    EXPECT_EQ(7, listing.colours[0].firstX);
    EXPECT_EQ(2, listing.colours[0].firstY);
    EXPECT_EQ("An indexed picture keeps its own palette when imported; only a fit matches its "
              "colours against Palette.555.",
              pictures::indexedPictureText());

    // Its import keeps its own palette all the same.
    img::ImgFile document;
    img::initComposerHeader(document);
    const pictures::CircuitImageImport import = pictures::importCircuitImageFile(
        document, folder.path("indexed.png"), folder.path("Palette.555"));
    EXPECT_EQ(img::ImageImportResult::Imported, import.outcome.result);
    EXPECT_EQ(fixtures::word(255, 0, 0), document.palette()[1]);
    EXPECT_EQ(2, document.paletteCount());
}

} // namespace
