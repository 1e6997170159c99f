// The preview picture of a document: its size follows the rows the document holds, and drawing
// it never reads past them nor makes Qt complain. The fits' picture likewise, and the marking of
// a list's colours on a painted picture.
#include <string>
#include <vector>

#include <QImage>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "img/ImgFile.h"
#include "img/ImgLayout.h"
#include "pictures/PictureFiles.h"
#include "pictures/Pictures.h"
#include "support/PaletteFixtures.h"

namespace {

std::vector<std::string> warnings;

void keepWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    warnings.push_back(message.toStdString());
}

TEST(Preview, SizeFollowsTheRowsTheDocumentHolds) {
    const pictures::GuiSession gui;
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    struct Case {
        const char* what;
        int fileRows;     // the rows of the IMG loaded, or -1 for none
        int headerHeight; // then the height its header is made to say
        int expectedRows;
    };
    const Case cases[] = {
        {"an IMG of 168 rows", 168, 168, 168},
        {"an IMG of no rows", 0, 0, 0},
        {"a header that says more rows than a document holds", 170, 60000, img::ImgMaxHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        img::ImgFile document;
        const fixtures::Bytes bytes = fixtures::makeImgBytes(c.fileRows, 3);
        ASSERT_EQ(document.loadImgFile(bytes, static_cast<std::int64_t>(bytes.size())).result,
                  img::LoadResult::Loaded);
        document.setHeaderWord(img::WordHeight, static_cast<std::uint16_t>(c.headerHeight));
        const QImage page = pictures::previewPicture(document, 2, gui.hasFont());
        EXPECT_EQ(page.width(), pictures::PreviewWidth * 2);
        EXPECT_EQ(page.height(), (c.expectedRows + pictures::PreviewExtraHeight) * 2);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
    qInstallMessageHandler(previous);
}

TEST(FitsPicture, SizeFollowsThePictureAndAFailureDrawsNoPanels) {
    const pictures::GuiSession gui;
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    warnings.clear();
    img::CircuitImageFits fits;
    fits.height = 167;
    fits.painted.assign(288 * 167 * 3, 200);
    fits.palette = test::coarsePalette();
    fits.paletteCount = 28;
    for (img::CircuitImageFit& fit : fits.fits)
        fit.indices.assign(288 * 167, 13);
    fits.fits[1].mode = img::RemapMode::Dither;
    const QImage page = pictures::fitsPicture(fits, 2, gui.hasFont());
    EXPECT_EQ(QSize(896 * 2, (167 + 78) * 2), page.size());
    // Each panel's first and last pixel, at twice the size: the painted grey, then entry 13.
    EXPECT_EQ(qRgb(200, 200, 200), page.pixel(16, 48));
    EXPECT_EQ(qRgb(200, 200, 200), page.pixel(16 + 575, 48 + 333));
    for (const int left : {16 + 592, 16 + 2 * 592}) {
        EXPECT_EQ(qRgb(128, 128, 128), page.pixel(left, 48));
        EXPECT_EQ(qRgb(128, 128, 128), page.pixel(left + 575, 48 + 333));
    }

    // Fewer pixels than the height says: never read past them.
    img::CircuitImageFits shortFits = fits;
    shortFits.painted.resize(288 * 3 * 10);
    shortFits.fits[0].indices.resize(288 * 5);
    EXPECT_EQ(10, pictures::paintedImage(shortFits).height());
    EXPECT_EQ(5, pictures::fitImage(shortFits, img::RemapMode::Nearest).height());
    EXPECT_EQ(167, pictures::fitImage(shortFits, img::RemapMode::Dither).height());

    img::CircuitImageFits failed;
    failed.result = img::ImageImportResult::HeightOutOfRange;
    const QImage titles = pictures::fitsPicture(failed, 1, gui.hasFont());
    EXPECT_EQ(QSize(896, 78), titles.size());
    EXPECT_TRUE(pictures::paintedImage(failed).isNull());
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    qInstallMessageHandler(previous);
}

TEST(MarkedColours, EveryPixelOfAListedColourAndNoOther) {
    // Two rows: a listed colour at (0, 0) and (287, 1), a colour one level from it at (1, 0),
    // another listed one at (5, 1); the rest black.
    std::vector<std::uint8_t> painted(288 * 2 * 3, 0);
    const auto put = [&painted](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::size_t at = 3 * static_cast<std::size_t>(y * 288 + x);
        painted[at] = r;
        painted[at + 1] = g;
        painted[at + 2] = b;
    };
    put(0, 0, 90, 170, 40);
    put(287, 1, 90, 170, 40);
    put(1, 0, 90, 170, 41);
    put(5, 1, 240, 10, 10);
    const colour::RgbTriple listed[] = {{90, 170, 40}, {240, 10, 10}};
    const QRgb mark = qRgb(255, 0, 255);
    const QImage marked = pictures::markedColours(painted, 2, listed, mark);
    ASSERT_EQ(QSize(288, 2), marked.size());
    int marks = 0;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 288; ++x)
            marks += marked.pixel(x, y) == mark;
    }
    EXPECT_EQ(3, marks);
    EXPECT_EQ(mark, marked.pixel(0, 0));
    EXPECT_EQ(mark, marked.pixel(287, 1));
    EXPECT_EQ(mark, marked.pixel(5, 1));
    EXPECT_EQ(qRgb(90, 170, 41), marked.pixel(1, 0));
    EXPECT_EQ(qRgb(0, 0, 0), marked.pixel(2, 0));

    // A height beyond the pixels given draws the rows there are; none, nothing.
    EXPECT_EQ(2, pictures::markedColours(painted, 170, listed, mark).height());
    EXPECT_TRUE(pictures::markedColours(painted, 0, listed, mark).isNull());
    EXPECT_TRUE(pictures::markedColours({}, 167, listed, mark).isNull());
}

} // namespace
