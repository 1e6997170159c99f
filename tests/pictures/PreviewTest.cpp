// The preview picture of a document: its size follows the rows the document holds, and drawing
// it never reads past them nor makes Qt complain.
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

} // namespace
