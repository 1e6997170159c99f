// The IMG Composer tab on the real widgets: the three imports step by step, their error codes
// and boxes, and the composed file that the extractor loads.
#include <filesystem>
#include <set>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QUrl>

#include "img/ImgFile.h"
#include "img/PaletteRemap.h"
#include "pictures/PictureFiles.h"
#include "ui/WindowFixture.h"

namespace {

using test::Bytes;
using test::q;

// 68 by 17 pixels of three bytes each make 1,156 triples, or 3,468 bytes. The size cases below are
// built around this number: one byte less leaves 1,155 whole triples, three bytes more add one
// triple too many, and two bytes more still give 1,156.
constexpr std::size_t NameBytes = 68 * 17 * 3;

// Fixture for the composer tab. It keeps the palette both on disk, where the window reads it, and
// in memory, from which the tests work out expected colours and files. The helpers build their
// inputs from formulas, so an expected byte can be computed again without reading any input file
// back.
class ComposerTest : public test::WindowTest {
protected:
    // The base set-up comes first, because selecting the tab acts on the window. The palette must
    // be on disk before the first circuit image import, which opens it; a test that wants it
    // missing removes it afterwards.
    void SetUp() override {
        WindowTest::SetUp();
        selectTab(2);
        m_paletteFile = test::makeDistinctPalette555();
        test::writeBytes(palettePath(), m_paletteFile);
    }

    // An entry takes two bytes, so entry 163 starts at byte 326. The index must be 0 to 255.
    std::uint16_t paletteWord(int index) const { return test::getU16(m_paletteFile, 2 * index); }
    // qRgb sets the alpha to 255, which is also what QImage::pixel returns for an RGB32 image, so
    // the two can be compared directly.
    static QRgb rgbOf(std::uint16_t word) {
        const auto rgb = fixtures::unpack(word);
        return qRgb(rgb[0], rgb[1], rgb[2]);
    }

    // A raw circuit image of `height` rows whose pixel i has the colour of palette entry
    // indexOf(i).
    static int indexOf(int pixel) { return (pixel * 7 + pixel / 288) % 256; }
    // The index steps by 7 along a row, and since 7 and 256 share no factor, any 256 neighbouring
    // pixels of one row use every entry once. The row number is added on top, so rows differ:
    // pixel 287 has entry 2009 % 256 = 217, and pixel 288, the first of row 1, has (2016 + 1) %
    // 256 = 225. The import must map each colour back to exactly this index, which works because
    // the palette's entries are distinct.
    std::string circuitImage(int height, const char* name = "circuit.raw") {
        Bytes raw;
        for (int i = 0; i < 288 * height; ++i)
            test::appendWordAsTriple(raw, paletteWord(indexOf(i)));
        const std::string path = m_files.path(name);
        test::writeBytes(path, raw);
        return path;
    }

    // A raw name image whose triples vary, low bits included.
    std::string nameImage(const char* name, std::uint8_t seed, std::size_t size = NameBytes) {
        // Byte i is i * 13 + seed modulo 256. expectedImg() repeats this formula, so a change here
        // must be made there too. The seed tells the two name images apart; seeds 1 and 2 are the
        // ones expectedImg() assumes.
        Bytes raw(size);
        for (std::size_t i = 0; i < size; ++i)
            raw[i] = static_cast<std::uint8_t>(i * 13 + seed);
        const std::string path = m_files.path(name);
        test::writeBytes(path, raw);
        return path;
    }

    // Clicks a button whose dialog gets the given path, or is cancelled for nullopt, and checks
    // what the window asked for. The script has to exist before the click, because the dialog is
    // answered while the click is being handled. Nothing left pending and exactly one request
    // together show that the answer was used once.
    void choose(QPushButton* button, const std::optional<QString>& path) {
        test::DialogScript script{prompts()};
        script.answer(path);
        click(button);
        EXPECT_EQ(script.pending(), 0u);
        // Guards the index below. A failed ASSERT leaves only this helper, so the calling test
        // still runs on.
        ASSERT_EQ(script.requests().size(), 1u);
        const ui::DialogRequest& request = script.requests()[0];
        if (button == findButton("Compose_IMG_File_Btn")) {
            EXPECT_EQ(request.kind, ui::DialogKind::Save);
            EXPECT_EQ(request.filters, QStringList({"IMG File (*.img)", "All Files (*)"}));
            EXPECT_EQ(request.defaultSuffix, "img");
        } else {
            EXPECT_EQ(request.kind, ui::DialogKind::Open);
            EXPECT_EQ(request.filters, test::RawOrPngFilters);
            EXPECT_EQ(request.defaultSuffix, "raw");
        }
    }

    // The circuit image button has no parameter because it must be enabled in every state: the
    // first step can be taken, and repeated, at any time.
    void expectEnabled(bool name, bool mirrored, bool compose) {
        EXPECT_TRUE(findButton("Source_Circuit_Image_File_Btn")->isEnabled());
        EXPECT_EQ(findButton("Source_Circuit_Name_File_Btn")->isEnabled(), name);
        EXPECT_EQ(findButton("Source_Circuit_Name_Mirrored_File_Btn")->isEnabled(), mirrored);
        EXPECT_EQ(findButton("Compose_IMG_File_Btn")->isEnabled(), compose);
    }

    // Runs the three imports successfully.
    void importAll(int height) {
        // The order is needed: a step's button opens only once the step before it has succeeded.
        // The seeds 1 and 2 and the names name1.raw and name2.raw match expectedImg() and
        // coreImg(). One success box from the circuit image stays in m_boxes, so a test that
        // counts later boxes clears the list first.
        choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(height)));
        choose(findButton("Source_Circuit_Name_File_Btn"), q(nameImage("name1.raw", 1)));
        choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"), q(nameImage("name2.raw", 2)));
        expectEnabled(true, true, true);
    }

    // The IMG file the three fixtures make, built here from the layout.
    Bytes expectedImg(int height) {
        // The layout is 30 header words in 60 bytes, the palette file as it stands, one index byte
        // per pixel, then the two name images of 1,156 words each. For 168 rows that is 48,384
        // index bytes and 2 * 2,312 bytes of names after the header and palette.
        Bytes out(60);
        const auto header = test::imgHeaderTemplate(height);
        for (int i = 0; i < 30; ++i)
            test::putU16(out, 2 * i, header[i]);
        out.insert(out.end(), m_paletteFile.begin(), m_paletteFile.end());
        for (int i = 0; i < 288 * height; ++i)
            out.push_back(static_cast<std::uint8_t>(indexOf(i)));
        // The normal name comes first and the mirrored one second, so swapping the two imports in
        // the window would show up as a difference.
        for (std::uint8_t seed : {1, 2}) {
            // 1,156 is the number of triples in a name image, 68 * 17.
            for (std::size_t i = 0; i < 1156; ++i) {
                std::uint8_t rgb[3];
                // Byte c of triple i is byte 3 * i + c of the raw file; the cast wraps it modulo
                // 256 just as nameImage() does.
                for (int c = 0; c < 3; ++c)
                    rgb[c] = static_cast<std::uint8_t>((3 * i + c) * 13 + seed);
                // Each component loses its low three bits, and red goes to bits 10 to 14, green to
                // 5 to 9, blue to 0 to 4. Triple 2 of seed 1 is (79, 92, 105), which becomes (9,
                // 11, 13) and the word 9581. With seed 2 it is (80, 93, 106), giving (10, 11, 13)
                // and 10605. Triples 0 and 1 come out the same for both seeds, so triple 2 is the
                // first that tells the images apart.
                const std::uint16_t word = static_cast<std::uint16_t>(
                    ((rgb[0] >> 3) << 10) | ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
                // Words are stored low byte first.
                out.push_back(static_cast<std::uint8_t>(word & 0xFF));
                out.push_back(static_cast<std::uint8_t>(word >> 8));
            }
        }
        return out;
    }

    // The exact bytes written to the palette file. They serve as the source of expected colours,
    // as the palette part of expectedImg(), and as the reference for checking that the file on
    // disk was not altered.
    Bytes m_paletteFile;
};

TEST_F(ComposerTest, TheWholeRoadWritesAFileThatTheExtractorLoads) {
    choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(168)));
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(m_files.path("circuit.raw")));
    // The circuit image import reports success in a box, while the name imports and the save do
    // not. The count is therefore still 1 at the end of the test, even after the extractor has
    // loaded the file.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Information);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Information");
    EXPECT_EQ(m_boxes.boxes[0].text, "Circuit Image succesfully loaded");
    EXPECT_NE(composer().composedImgFile(), nullptr);
    expectEnabled(true, false, false);

    choose(findButton("Source_Circuit_Name_File_Btn"), q(nameImage("name1.raw", 1)));
    EXPECT_EQ(findEdit("Source_Circuit_Name_File_Edit")->text(), q(m_files.path("name1.raw")));
    expectEnabled(true, true, false);
    choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"), q(nameImage("name2.raw", 2)));
    EXPECT_EQ(findEdit("Source_Circuit_Name_Mirrored_File_Edit")->text(),
              q(m_files.path("name2.raw")));
    expectEnabled(true, true, true);
    EXPECT_EQ(m_boxes.boxes.size(), 1u);

    const std::string destination = m_files.path("out/composed.img");
    // The folder is made beforehand, so the save has an existing place to write to.
    std::filesystem::create_directories(m_files.path("out"));
    choose(findButton("Compose_IMG_File_Btn"), q(destination));
    // A comparison of the whole file, so header, palette, indices and both names are all covered,
    // as well as their order and the total length.
    EXPECT_TRUE(test::bytesEqual(expectedImg(168), test::readBytes(destination)));
    // The sources lie in the base folder and the destination in its subfolder "out". The
    // remembered directory is still the base folder, so saving the IMG did not move it.
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));

    // The second half goes through the extractor tab, which shows that the composed bytes are
    // accepted by the loader and not merely equal to the expected ones.
    selectTab(1);
    test::DialogScript script{prompts(), {q(destination)}};
    click(findButton("Browse_Source_IMG_File_Btn"));
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), q(destination));
    EXPECT_TRUE(findButton("Extract_Circuit_Image_From_IMG_Btn")->isEnabled());
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
}

// The picture a tooltip of the form <img src="data:image/png;base64,..."> holds; null for any
// other tooltip.
QImage toolTipPicture(const QString& toolTip) {
    // Anchored at both ends, so a tooltip with any text around the picture does not match and
    // counts as no picture. The expression is static, so it is compiled once.
    static const QRegularExpression Picture(
        QStringLiteral("^<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">$"));
    const QRegularExpressionMatch match = Picture.match(toolTip);
    if (!match.hasMatch())
        return {};
    // RGB32 gives each pixel an alpha of 255, which lets callers compare pixels with qRgb values.
    // Data that does not decode as PNG stays a null image through the conversion.
    return QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(ComposerTest, EachRowShowsTheDocumentAsItHoldsNowAsTheExtractorShowsAnImg) {
    // The rows are in step order: circuit image, name, mirrored name. The indices 0 to 2 below
    // rely on it.
    QLineEdit* const rows[] = {findEdit("Source_Circuit_Image_File_Edit"),
                               findEdit("Source_Circuit_Name_File_Edit"),
                               findEdit("Source_Circuit_Name_Mirrored_File_Edit")};
    for (QLineEdit* row : rows)
        EXPECT_EQ(row->toolTip(), "");

    // The circuit image: drawn 8 pixels in from the left and 24 down (below its label), each
    // pixel in its palette entry's colour.
    choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(170)));
    const QImage first = toolTipPicture(rows[0]->toolTip());
    ASSERT_FALSE(first.isNull());
    // The drawing is 16 pixels wider than the 288 of the image and 73 higher than its rows, so 170
    // rows give 304 by 243.
    EXPECT_EQ(first.size(), QSize(304, 170 + 73));
    // The points cover both ends of the first row, one pixel inside, and the end of the last row,
    // so a wrong row width or offset is caught. For (100, 77) the pixel number is 77 * 288 + 100 =
    // 22276, its entry is (155932 + 77) % 256 = 105, and it is looked up at (108, 101) in the
    // tooltip.
    for (const QPoint& at : {QPoint(0, 0), QPoint(287, 0), QPoint(100, 77), QPoint(287, 169)})
        EXPECT_EQ(first.pixel(8 + at.x(), 24 + at.y()),
                  rgbOf(paletteWord(indexOf(at.y() * 288 + at.x()))))
            << at.x() << "," << at.y();
    EXPECT_EQ(rows[1]->toolTip(), "");
    EXPECT_EQ(rows[2]->toolTip(), "");

    // The name: its row and the circuit image's show the document with it.
    choose(findButton("Source_Circuit_Name_File_Btn"), q(nameImage("name1.raw", 1)));
    EXPECT_FALSE(toolTipPicture(rows[1]->toolTip()).isNull());
    EXPECT_EQ(rows[0]->toolTip(), rows[1]->toolTip());
    // The drawing must change with the name; otherwise the equality just above would also hold if
    // both rows still showed the document without it.
    EXPECT_NE(toolTipPicture(rows[0]->toolTip()), first);

    // A failed row says why instead; the others keep the document.
    choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"), q(nameImage("short.raw", 2, 10)));
    EXPECT_EQ(rows[2]->text().left(8), "Error : ");
    EXPECT_FALSE(rows[2]->toolTip().isEmpty());
    EXPECT_TRUE(toolTipPicture(rows[2]->toolTip()).isNull());
    EXPECT_EQ(rows[0]->toolTip(), rows[1]->toolTip());

    // A later success clears the failed row's reason: all three rows now carry the same picture of
    // the complete document.
    choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"), q(nameImage("name2.raw", 2)));
    EXPECT_EQ(rows[0]->toolTip(), rows[2]->toolTip());
    EXPECT_EQ(rows[1]->toolTip(), rows[2]->toolTip());

    // What the IMG Extractor shows of the file written is what the rows showed before it was.
    const std::string destination = m_files.path("composed.img");
    choose(findButton("Compose_IMG_File_Btn"), q(destination));
    const QString composed = rows[0]->toolTip();
    selectTab(1);
    test::DialogScript script{prompts(), {q(destination)}};
    click(findButton("Browse_Source_IMG_File_Btn"));
    // The strings are compared whole, so both tabs must produce the same encoded picture and not
    // just similar ones.
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->toolTip(), composed);
}

TEST_F(ComposerTest, ACircuitImageOf100RowsShowsTheHeightBoxThenErrorThree) {
    const std::string path = circuitImage(100);
    QString editDuringBox;
    // The callback runs while the box is being shown, so it sees the row between the moment the
    // path is chosen and the moment the result replaces it.
    m_boxes.onBox = [&](const ui::BoxRequest&) {
        editDuringBox = findEdit("Source_Circuit_Image_File_Edit")->text();
    };
    choose(findButton("Source_Circuit_Image_File_Btn"), q(path));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Error");
    EXPECT_EQ(m_boxes.boxes[0].text, "Circuit Image must be between 167 and 170 High");
    // While the box is up the edit shows the chosen path; the code replaces it afterwards.
    EXPECT_EQ(editDuringBox, q(path));
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 3");
    expectEnabled(false, false, false);
    // The document exists although the import failed: choosing a file is enough to create it.
    // Compare the cancelled dialog, after which there is none.
    EXPECT_NE(composer().composedImgFile(), nullptr);
}

TEST_F(ComposerTest, MissingAndWrongSizedSourcesShowTheirCodesWithoutABox) {
    choose(findButton("Source_Circuit_Image_File_Btn"), q(m_files.path("missing.raw")));
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 4");
    expectEnabled(false, false, false);
    EXPECT_TRUE(m_boxes.boxes.empty());

    choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(170)));
    // Drops the success box of the import just made, so the check for no boxes at the end of the
    // test speaks for the name steps alone.
    m_boxes.boxes.clear();
    struct Case {
        const char* name;
        std::optional<std::string> path;
        const char* shown;
    };
    // The files are written as the table is built, so they are there for both loops. The same
    // cases run for the normal and the mirrored name, which must answer with the same codes.
    const Case cases[] = {
        {"missing name file", m_files.path("missing-name.raw"), "Error : 2"},
        {"3,471 bytes", nameImage("long.raw", 3, NameBytes + 3), "Error : 1"},
        {"3,467 bytes", nameImage("short.raw", 3, NameBytes - 1), "Error : 1"},
    };
    for (const auto& nameCase : cases) {
        SCOPED_TRACE(nameCase.name);
        choose(findButton("Source_Circuit_Name_File_Btn"), q(*nameCase.path));
        EXPECT_EQ(findEdit("Source_Circuit_Name_File_Edit")->text(), nameCase.shown);
        // A failed name import must not open the mirrored step. In the second loop the mirrored
        // step is already open and has to stay so, with composing still closed.
        expectEnabled(true, false, false);
    }
    // 3,470 bytes still hold 1,156 triples.
    choose(findButton("Source_Circuit_Name_File_Btn"), q(nameImage("name1.raw", 1, NameBytes + 2)));
    expectEnabled(true, true, false);
    for (const auto& nameCase : cases) {
        SCOPED_TRACE(nameCase.name);
        choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"), q(*nameCase.path));
        EXPECT_EQ(findEdit("Source_Circuit_Name_Mirrored_File_Edit")->text(), nameCase.shown);
        expectEnabled(true, true, false);
    }
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(ComposerTest, CancellingTheFirstDialogCreatesNothing) {
    choose(findButton("Source_Circuit_Image_File_Btn"), std::nullopt);
    EXPECT_EQ(composer().composedImgFile(), nullptr);
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "");
    // A cancelled dialog does not set the remembered directory either; it stays as empty as it was
    // at the start.
    EXPECT_EQ(dialogs().lastDirectory(), "");
    expectEnabled(false, false, false);
}

TEST_F(ComposerTest, AMissingPaletteFileShowsFileNotFoundAfterTheHeaderWasSet) {
    // Removed after SetUp wrote it, and before the import that needs it. The picture itself is
    // valid, so the palette is the one thing that can fail.
    std::filesystem::remove(palettePath());
    const std::string path = circuitImage(169);
    choose(findButton("Source_Circuit_Image_File_Btn"), q(path));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    // This failure arrives as an ErrorDisplay box under the program's title, unlike the Error
    // boxes for a wrong height or colour. No code is written to the row either, so the chosen path
    // stays visible.
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].caption, test::TestProgramTitle);
    EXPECT_EQ(m_boxes.boxes[0].text, "File not found.");
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(path));
    expectEnabled(false, false, false);
    ASSERT_NE(composer().composedImgFile(), nullptr);
    // Width, height and the header words that depend on them are set before the palette is opened,
    // so they survive its absence. Word 18 holds the pixel count, 288 * 169 = 48672, which fits in
    // 16 bits, as does the count for the greatest height, 288 * 170 = 48960.
    EXPECT_EQ(composer().composedImgFile()->width(), 288);
    EXPECT_EQ(composer().composedImgFile()->height(), 169);
    EXPECT_EQ(composer().composedImgFile()->header()[16], 1);
    EXPECT_EQ(composer().composedImgFile()->header()[18], 288 * 169);
    // Words no import has reached yet come from the composer header.
    EXPECT_EQ(composer().composedImgFile()->header()[20], 65535);
    EXPECT_EQ(composer().composedImgFile()->header()[0], 0);
}

TEST_F(ComposerTest, OneDocumentPerRunAndButtonsAreNeverDisabledAgain) {
    importAll(167);
    // The address is kept to show below that later imports, failed or successful, work on the same
    // object and do not replace it.
    const img::ImgFile* document = composer().composedImgFile();

    // Failures after success leave every button enabled and keep the document.
    choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(171, "tall.raw")));
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 3");
    choose(findButton("Source_Circuit_Name_File_Btn"), q(m_files.path("gone.raw")));
    EXPECT_EQ(findEdit("Source_Circuit_Name_File_Edit")->text(), "Error : 2");
    choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"), std::nullopt);
    expectEnabled(true, true, true);
    EXPECT_EQ(composer().composedImgFile(), document);

    // The sources can be imported again and the file saved again.
    choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(167)));
    choose(findButton("Source_Circuit_Name_File_Btn"), q(nameImage("name1.raw", 1)));
    EXPECT_EQ(composer().composedImgFile(), document);
    const std::string destination = m_files.path("again.img");
    choose(findButton("Compose_IMG_File_Btn"), q(destination));
    EXPECT_TRUE(test::bytesEqual(expectedImg(167), test::readBytes(destination)));

    // Saving over an existing file replaces it.
    choose(findButton("Compose_IMG_File_Btn"), q(destination));
    EXPECT_TRUE(test::bytesEqual(expectedImg(167), test::readBytes(destination)));
}

TEST_F(ComposerTest, AReadOnlyDestinationShowsFileAccessDeniedAndKeepsItsContent) {
    importAll(170);
    m_boxes.boxes.clear();
    const std::string destination = m_files.path("locked.img");
    // Four bytes that no IMG could be mistaken for. They are written before the file is made
    // read-only, and finding them unchanged shows that the failed save did not empty the file
    // first.
    const Bytes oldContent = {1, 2, 3, 4};
    test::writeBytes(destination, oldContent);
    test::makeReadOnly(destination);
    choose(findButton("Compose_IMG_File_Btn"), q(destination));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].caption, test::TestProgramTitle);
    EXPECT_EQ(m_boxes.boxes[0].text, "File access denied.");
    EXPECT_TRUE(test::bytesEqual(oldContent, test::readBytes(destination)));
    // The window stays usable: the next save elsewhere works.
    choose(findButton("Compose_IMG_File_Btn"), q(m_files.path("free.img")));
    EXPECT_TRUE(test::bytesEqual(expectedImg(170), test::readBytes(m_files.path("free.img"))));
}

TEST_F(ComposerTest, AColourOutsideThePaletteIsReportedAndStopsTheStep) {
    // 167 rows is the smallest accepted height, so the size check passes and the colour lookup
    // decides the result.
    Bytes raw(288 * 3 * 167, 0);
    // Entry 0 of the distinct palette is not zero, so black matches nothing.
    const std::string path = m_files.path("black.raw");
    test::writeBytes(path, raw);
    choose(findButton("Source_Circuit_Image_File_Btn"), q(path));
    // All 48,096 pixels are unmatched, yet there is one box: the import stops at the first colour
    // it cannot find.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(m_boxes.boxes[0].text, "Color (R:0 G:0 B:0) not in Palette");
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 2");
    expectEnabled(false, false, false);
}

// The circuit image's menu: the way out of "not in Palette" for a picture painted freely.
class ComposerFitTest : public ComposerTest {
protected:
    // Prepares two pictures of the same 288 by 168 pattern. The one at m_painted has five pixels
    // in foreign colours and two translucent ones, and the one at m_fitting is the plain pattern,
    // so it imports without a fit.
    void SetUp() override {
        ComposerTest::SetUp();
        // Colours that no entry of the distinct palette holds, painted over a few pixels, and
        // two pixels of a palette colour made translucent.
        std::set<std::uint16_t> words;
        // Checks the precondition of all the fit tests: reduced to palette words, the painted
        // colours must not equal any entry, or the import would accept them.
        for (int j = 0; j < 256; ++j)
            words.insert(paletteWord(j));
        for (const QRgb colour : Painted)
            ASSERT_EQ(words.count(fixtures::word(qRed(colour), qGreen(colour), qBlue(colour))), 0u);
        // ARGB32 is needed because the painted copy has to hold alpha values, and being
        // unpremultiplied it keeps the colour of a translucent pixel exact.
        QImage picture(288, 168, QImage::Format_ARGB32);
        for (int i = 0; i < 288 * 168; ++i)
            picture.setPixel(i % 288, i / 288, rgbOf(paletteWord(indexOf(i))));
        QImage painted = picture;
        // n % 3 deals the colours out in turn: the first colour goes to (0, 0) and (287, 167), the
        // second to (1, 0) and (5, 5), the third to (100, 50). Hence the counts of 2, 2 and 1 that
        // the list test expects.
        for (std::size_t n = 0; n < std::size(PaintedAt); ++n)
            painted.setPixel(PaintedAt[n], Painted[n % 3]);
        // Replaces the alpha alone, with 64 of 255. The colour bits still equal a palette entry,
        // so these pixels count as translucent but not as unmatched.
        for (const QPoint& at : TranslucentAt)
            painted.setPixel(at, (painted.pixel(at) & 0xFFFFFFu) | (0x40u << 24));
        m_painted = m_files.path("painted.png");
        ASSERT_TRUE(painted.save(q(m_painted), "PNG"));
        m_fitting = m_files.path("fitting.png");
        // Saved without an alpha channel, so this picture gives no remark about transparency. PNG
        // is lossless, so the colours come back exactly.
        ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGB32).save(q(m_fitting), "PNG"));
        m_paintedBytes = test::readBytes(m_painted);
    }

    QMenu* menu() const { return find<QMenu>("Source_Circuit_Image_File_Menu"); }

    // Opens the menu with Shift+F10 on the focused Browse button, and lets `handler` choose.
    void openMenu(const std::function<void(QMenu*)>& handler) {
        // The keyboard route needs the focus on the button first. The handler is set up before the
        // key press, because the menu is dealt with while the key is being processed.
        QPushButton* browse = findButton("Source_Circuit_Image_File_Btn");
        browse->setFocus();
        test::ModalHandler popup(
            [&](QWidget* shown) {
                ASSERT_EQ(shown, menu());
                handler(menu());
            },
            5000, test::ModalKind::Popup);
        QTest::keyClick(browse, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(popup.handled());
    }
    // Chooses the entry named `action` in the shown menu, with the keyboard.
    static void choose(QMenu* shown, const char* action) {
        // The entry is made active first, since Return triggers the active one. This choose()
        // hides the one inherited from ComposerTest, which is why the tests below write
        // ComposerTest::choose for the buttons.
        shown->setActiveAction(test::findChild<QAction>(*shown, action));
        QTest::keyClick(shown, Qt::Key_Return);
    }

    // The IMG that the core makes of `picture` fitted with `mode` and the two name images: what
    // the window must write.
    Bytes coreImg(const std::string& picture, img::RemapMode mode) {
        // Goes through the core functions on a document of its own, without the window, so the
        // expected file cannot pick up anything from the window's state. The composer header is
        // set first because the imports fill in only part of it. name1.raw and name2.raw must
        // already have been written by the test.
        auto document = std::make_unique<img::ImgFile>();
        img::initComposerHeader(*document);
        const pictures::CircuitImageImport import =
            pictures::importCircuitImageFile(*document, picture, palettePath(), mode);
        EXPECT_EQ(import.outcome.result, img::ImageImportResult::Imported);
        // A present remap shows that the picture really needed the fit; if it did not, both modes
        // would give the same file and the comparison would prove little.
        EXPECT_TRUE(import.outcome.remapped.has_value());
        pictures::importCircuitNameFile(*document, img::NameImage::Normal,
                                        m_files.path("name1.raw"));
        pictures::importCircuitNameFile(*document, img::NameImage::Mirrored,
                                        m_files.path("name2.raw"));
        return document->imgFileBytes();
    }

    // A fit must work on a copy in memory. Neither the palette nor the painted picture may be
    // rewritten to make them match.
    void expectSourcesUntouched() {
        EXPECT_TRUE(test::bytesEqual(m_paletteFile, test::readBytes(palettePath())));
        EXPECT_TRUE(test::bytesEqual(m_paintedBytes, test::readBytes(m_painted)));
    }

    // The order matters: it is the order in which the list dialog is expected to show the colours,
    // and that test indexes this array by list row.
    static constexpr QRgb Painted[] = {qRgb(250, 3, 4), qRgb(3, 250, 5), qRgb(120, 121, 122)};
    // The first three positions are the first appearance of each colour in reading order, which
    // the list reports as "first at".
    static constexpr QPoint PaintedAt[] = {{0, 0}, {1, 0}, {100, 50}, {287, 167}, {5, 5}};
    static constexpr QPoint TranslucentAt[] = {{10, 10}, {11, 10}};
    // The count in the text has to agree with the number of positions in TranslucentAt.
    static constexpr const char* TranslucentText =
        "2 pixels are not opaque: their colour is taken as it is, the transparency ignored.";
    std::string m_painted;
    std::string m_fitting;
    // The painted file as first saved, for expectSourcesUntouched().
    Bytes m_paintedBytes;
};

TEST_F(ComposerFitTest, TheMenuIsOnTheRowByMouseAndKeyboardAndChangesNothingWhenClosed) {
    QLineEdit* edit = findEdit("Source_Circuit_Image_File_Edit");
    QPushButton* browse = findButton("Source_Circuit_Image_File_Btn");
    QWidget* group = find("Source_Circuit_Image_File_Panel");
    struct Opener {
        const char* name;
        std::function<void()> open;
    };
    // What the window makes of a right click: a context-menu event for the control under the
    // pointer (QTest's mouse clicks go to the control alone).
    const auto rightClick = [](QWidget* control) {
        // The event carries the position twice, relative to the control and on the screen.
        // sendEvent returns after the event has been handled, so an event on the stack is enough.
        const QPoint at = control->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &event);
    };
    // The lambdas capture the widget pointers by reference and are called within this test, while
    // those locals are alive.
    const Opener openers[] = {
        {"right click on the field", [&] { rightClick(edit); }},
        {"right click on Browse", [&] { rightClick(browse); }},
        {"right click on the group", [&] { rightClick(group); }},
        // What the system sends for the context-menu key: to the focused control.
        {"context-menu key",
         [&] {
             browse->setFocus();
             QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                     browse->mapToGlobal(QPoint(0, 0)));
             QApplication::sendEvent(browse, &event);
         }},
        {"Shift+F10",
         [&] {
             browse->setFocus();
             QTest::keyClick(browse, Qt::Key_F10, Qt::ShiftModifier);
         }},
    };
    // Has no answers and stays in force for all five openers; it is asked at the end whether any
    // file dialog was requested.
    test::DialogScript noDialog{prompts()};
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        test::ModalHandler popup(
            [&](QWidget* shown) {
                ASSERT_EQ(shown, menu());
                EXPECT_EQ(menu()->accessibleName(), "Source Circuit Image File");
                const QList<QAction*> actions = menu()->actions();
                // Guards the three indices below.
                ASSERT_EQ(actions.size(), 3);
                EXPECT_EQ(actions[0]->text(), "Fit colours to Palette.555 (nearest)…");
                EXPECT_EQ(actions[1]->text(), "Fit colours to Palette.555 (dithered)…");
                EXPECT_EQ(actions[2]->text(), "List colours not in Palette.555…");
                for (const QAction* action : actions)
                    EXPECT_TRUE(action->isEnabled());
                // Closes the menu without a choice, so each opener starts with no menu showing.
                QTest::keyClick(shown, Qt::Key_Escape);
            },
            5000, test::ModalKind::Popup);
        opener.open();
        EXPECT_TRUE(popup.handled());
    }
    EXPECT_TRUE(noDialog.requests().empty());
    EXPECT_TRUE(m_boxes.boxes.empty());
    // Opening and closing the menu must not create the document; that takes a chosen file.
    EXPECT_EQ(composer().composedImgFile(), nullptr);
    EXPECT_EQ(edit->text(), "");
    expectEnabled(false, false, false);
}

TEST_F(ComposerFitTest, AFitKeptInItsPreviewGoesOnAsASuccessfulImportAndWritesWhatTheCoreMakes) {
    // Called for the files they write. The paths are put together again below and in coreImg().
    nameImage("name1.raw", 1);
    nameImage("name2.raw", 2);
    // The five painted pixels in their three colours; the furthest is the red, (250, 3, 4), from
    // the entry both fits give it, (184, 8, 8): 26.7 in CIELAB (worked out from the CIELAB
    // formulas apart from the tool).
    const char* const nearestSummary =
        "Remapped (nearest): 5 pixels in 3 colours that are not in the palette; largest distance "
        "26.7 (CIELAB delta E).";
    const char* const ditherSummary =
        "Remapped (dither): 5 pixels in 3 colours that are not in the palette; largest distance "
        "26.7 (CIELAB delta E).";
    // The preview opens on the entry's remap; the one kept there is the one imported.
    const struct {
        const char* action;
        img::RemapMode shown;
        img::RemapMode kept;
        const char* summary;
    } fits[] = {
        {"Fit_Colours_Nearest_Action", img::RemapMode::Nearest, img::RemapMode::Nearest,
         nearestSummary},
        {"Fit_Colours_Dithered_Action", img::RemapMode::Dither, img::RemapMode::Dither,
         ditherSummary},
        {"Fit_Colours_Nearest_Action", img::RemapMode::Nearest, img::RemapMode::Dither,
         ditherSummary},
        {"Fit_Colours_Dithered_Action", img::RemapMode::Dither, img::RemapMode::Nearest,
         nearestSummary},
    };
    for (const auto& fit : fits) {
        const char* const action = fit.action;
        const img::RemapMode shown = fit.shown;
        const img::RemapMode kept = fit.kept;
        const char* const summary = fit.summary;
        SCOPED_TRACE(std::string(action) +
                     (kept == img::RemapMode::Dither ? " kept dithered" : " kept nearest"));
        m_boxes.boxes.clear();
        // Worked out from a fresh document on each pass, while the window keeps one document
        // through all four. A match therefore also shows that nothing of the previous pass's fit
        // is left in it.
        const Bytes expected = coreImg(m_painted, kept);

        // Both scripts must be in place before the menu opens: choosing the entry leads to the
        // file dialog and then to the preview, all within openMenu().
        test::DialogScript script{prompts()};
        script.answer(q(m_painted));
        test::FitScript preview{prompts(), {kept}};
        openMenu([&](QMenu* menuShown) { choose(menuShown, action); });
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_EQ(script.requests()[0].kind, ui::DialogKind::Open);
        EXPECT_EQ(script.requests()[0].filters, test::RawOrPngFilters);
        // A painted picture is a PNG: the fit's dialog opens on that entry.
        EXPECT_EQ(script.requests()[0].selectedFilter, "PNG Images (*.png)");
        EXPECT_EQ(script.requests()[0].defaultSuffix, "png");
        ASSERT_EQ(preview.requests().size(), 1u);
        const ui::FitPreviewRequest& asked = preview.requests()[0];
        EXPECT_EQ(asked.picture, q(m_painted));
        EXPECT_EQ(asked.mode, shown);
        EXPECT_EQ(asked.fits.result, img::ImageImportResult::Imported);
        EXPECT_EQ(asked.fits.height, 168);
        // The request carries both fits whatever mode it opens with, so the preview can switch
        // between them. The summaries differ just in the mode's name.
        EXPECT_EQ(asked.fits.fit(img::RemapMode::Nearest).summaryText(), nearestSummary);
        EXPECT_EQ(asked.fits.fit(img::RemapMode::Dither).summaryText(), ditherSummary);

        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Information);
        EXPECT_EQ(m_boxes.boxes[0].caption, "Information");
        EXPECT_EQ(m_boxes.boxes[0].text, "Circuit Image succesfully loaded");
        // The fit's summary comes first and the remark on transparency on the next line. The two
        // translucent pixels are not among the five remapped ones, because their colours are in
        // the palette.
        EXPECT_EQ(m_boxes.boxes[0].detail, QString(summary) + "\n" + TranslucentText);
        // The state after any successful import: the path shown, the next step open.
        EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(m_painted));
        // The chosen path is also put in the button's accessible description, so it can be heard
        // where the focus is and not only read in the field.
        EXPECT_EQ(findButton("Source_Circuit_Image_File_Btn")->accessibleDescription(),
                  q(m_painted));
        EXPECT_TRUE(findButton("Source_Circuit_Name_File_Btn")->isEnabled());
        EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));

        // The names are imported again on every pass, and the file is then written over the one
        // from the pass before.
        ComposerTest::choose(findButton("Source_Circuit_Name_File_Btn"),
                             q(m_files.path("name1.raw")));
        ComposerTest::choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"),
                             q(m_files.path("name2.raw")));
        ComposerTest::choose(findButton("Compose_IMG_File_Btn"), q(m_files.path("fitted.img")));
        EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(m_files.path("fitted.img"))));
        expectSourcesUntouched();
    }
}

TEST_F(ComposerFitTest, APlainLoadSaysWhatWasNotOpaqueBelowItsOwnText) {
    // Only translucent pixels: the picture fits, and loads as ever.
    QImage picture(q(m_fitting));
    // The fitting picture was saved without alpha, so it has to be converted back before a
    // translucent pixel can be set.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint& at : TranslucentAt)
        picture.setPixel(at, (picture.pixel(at) & 0xFFFFFFu) | (0x40u << 24));
    const std::string path = m_files.path("translucent.png");
    ASSERT_TRUE(picture.save(q(path), "PNG"));
    ComposerTest::choose(findButton("Source_Circuit_Image_File_Btn"), q(path));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Circuit Image succesfully loaded");
    // No fit took place, so the remark stands alone, without a summary line above it.
    EXPECT_EQ(m_boxes.boxes[0].detail, TranslucentText);
    // An opaque picture: nothing below.
    m_boxes.boxes.clear();
    ComposerTest::choose(findButton("Source_Circuit_Image_File_Btn"), q(m_fitting));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].detail, "");
}

TEST_F(ComposerFitTest, CancellingTheDialogOfAFitOrAListChangesNothing) {
    // Declared outside the loop so that it watches all three actions: a cancelled file dialog must
    // not lead on to a preview.
    test::FitScript noPreview{prompts()};
    for (const char* action :
         {"Fit_Colours_Nearest_Action", "Fit_Colours_Dithered_Action", "List_Colours_Action"}) {
        SCOPED_TRACE(action);
        test::DialogScript script{prompts()};
        script.cancel();
        openMenu([&](QMenu* shown) { choose(shown, action); });
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_TRUE(noPreview.requests().empty());
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(composer().composedImgFile(), nullptr);
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "");
    expectEnabled(false, false, false);
}

TEST_F(ComposerFitTest, CancellingThePreviewLeavesTheRowTheDocumentAndTheFilesAsTheyWere) {
    // A circuit image taken before, and the name after it: what Cancel must leave.
    ComposerTest::choose(findButton("Source_Circuit_Image_File_Btn"), q(m_fitting));
    ComposerTest::choose(findButton("Source_Circuit_Name_File_Btn"), q(nameImage("name1.raw", 1)));
    // A copy of the bytes, not just the pointer: the document stays the same object, so only its
    // content can show whether the preview wrote into it.
    const Bytes before = composer().composedImgFile()->imgFileBytes();
    QLineEdit* edit = findEdit("Source_Circuit_Image_File_Edit");
    const QString toolTip = edit->toolTip();
    m_boxes.boxes.clear();
    for (const char* action : {"Fit_Colours_Nearest_Action", "Fit_Colours_Dithered_Action"}) {
        SCOPED_TRACE(action);
        test::DialogScript script{prompts()};
        script.answer(q(m_painted));
        // nullopt cancels the preview. The file dialog before it was answered, so the painted
        // picture has been read and fitted by then, and the row must still show the earlier path.
        test::FitScript preview{prompts(), {std::nullopt}};
        openMenu([&](QMenu* shown) { choose(shown, action); });
        EXPECT_EQ(preview.pending(), 0u);
        EXPECT_TRUE(m_boxes.boxes.empty());
        EXPECT_EQ(edit->text(), q(m_fitting));
        EXPECT_EQ(edit->toolTip(), toolTip);
        EXPECT_TRUE(test::bytesEqual(before, composer().composedImgFile()->imgFileBytes()));
        expectEnabled(true, true, false);
        expectSourcesUntouched();
    }
}

TEST_F(ComposerFitTest, APictureTheFitRefusesGetsTheImportsAnswerWithoutAPreview) {
    // A raw picture of 100 rows, a missing file, a PNG of the wrong size: the fit's answer is
    // the plain import's, box and error display alike, and no preview shows.
    const std::string shortRaw = circuitImage(100, "short.raw");
    const std::string missing = m_files.path("missing.png");
    const std::string smallPng = m_files.path("small.png");
    // 100 by 100 pixels cut from the painted picture, so it is a readable PNG that fails on its
    // size.
    ASSERT_TRUE(QImage(q(m_painted)).copy(0, 0, 100, 100).save(q(smallPng), "PNG"));
    for (const std::string& picture : {shortRaw, missing, smallPng}) {
        SCOPED_TRACE(picture);
        m_boxes.boxes.clear();
        // The plain import runs first and its boxes, text and tooltip are taken down as the
        // reference. The fit is then held against what the window really said, not against fixed
        // texts.
        ComposerTest::choose(findButton("Source_Circuit_Image_File_Btn"), q(picture));
        const std::vector<ui::BoxRequest> imported = m_boxes.boxes;
        QLineEdit* edit = findEdit("Source_Circuit_Image_File_Edit");
        const QString importedText = edit->text();
        const QString importedReason = edit->toolTip();
        // An empty text here would make the later comparison worthless, because the field is
        // cleared before the fit.
        ASSERT_FALSE(importedText.isEmpty());

        m_boxes.boxes.clear();
        // Cleared so that the text found after the fit must have been written by the fit.
        edit->clear();
        test::DialogScript script{prompts()};
        script.answer(q(picture));
        test::FitScript noPreview{prompts()};
        openMenu([&](QMenu* shown) { choose(shown, "Fit_Colours_Dithered_Action"); });
        EXPECT_TRUE(noPreview.requests().empty());
        ASSERT_EQ(m_boxes.boxes.size(), imported.size());
        for (std::size_t i = 0; i < imported.size(); ++i) {
            EXPECT_EQ(m_boxes.boxes[i].kind, imported[i].kind);
            EXPECT_EQ(m_boxes.boxes[i].text, imported[i].text);
            EXPECT_EQ(m_boxes.boxes[i].detail, imported[i].detail);
        }
        EXPECT_EQ(edit->text(), importedText);
        EXPECT_EQ(edit->toolTip(), importedReason);
    }
    expectEnabled(false, false, false);
}

TEST_F(ComposerFitTest, TheListShowsEachColourBesideItsNearestEntryAndImportsNothing) {
    // Serves both halves of the test; a second answer is added to it further down for the picture
    // that fits.
    test::DialogScript script{prompts()};
    script.answer(q(m_painted));
    QStringList shownLines;
    QString heading;
    int swatches = 0;
    QImage marked;
    // Set up before the menu opens, because the dialog appears as a result of the choice made
    // there. Everything is read inside the handler, while the dialog exists, and kept in the
    // locals above for checking afterwards.
    test::ModalHandler list([&](QWidget* modal) {
        auto* picture = test::findChild<QLabel>(*modal, "Unmatched_Colours_Marked_Picture");
        marked = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        // Reached by Tab after the list and by its caption's mnemonic, and named.
        EXPECT_EQ(picture->focusPolicy(), Qt::StrongFocus);
        EXPECT_FALSE(picture->accessibleName().isEmpty());
        EXPECT_EQ(test::findChild<QLabel>(*modal, "Unmatched_Colours_Marked_Label")->buddy(),
                  picture);
        // The focus widget is known only for the active window, so the dialog has to be active
        // before the Tab key can be tested.
        QApplication::setActiveWindow(modal);
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        auto* colourList = test::findChild<QListWidget>(*modal, "Unmatched_Colours_List");
        colourList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(colourList, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), picture);
        ASSERT_EQ(modal->objectName(), "Unmatched_Colours_Dlg");
        heading = test::findChild<QLabel>(*modal, "Unmatched_Colours_Label")->text();
        auto* colours = test::findChild<QListWidget>(*modal, "Unmatched_Colours_List");
        for (int row = 0; row < colours->count(); ++row) {
            shownLines << colours->item(row)->text();
            const QSize size = colours->iconSize();
            const QImage icon = colours->item(row)->icon().pixmap(size).toImage();
            // The colour's swatch on the left, its nearest entry's on the right.
            const QColor own = icon.pixelColor(size.width() / 4, size.height() / 2);
            const QColor entry = icon.pixelColor(size.width() * 3 / 4 + 2, size.height() / 2);
            // The rows come by falling count, 2, 2 and 1, with the two equal ones in order of
            // first appearance. That is the order of Painted, so the row number can index it.
            const QRgb expected = Painted[row];
            // Adds 1 when the left half is exactly the painted colour and the right half is a
            // different one, so the total must equal the number of rows.
            swatches += own.rgb() == (expected | 0xFF000000u) && entry.rgb() != own.rgb();
        }
        // Each line is read whole, without scrolling sideways.
        EXPECT_EQ(colours->horizontalScrollBar()->maximum(), 0);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    openMenu([&](QMenu* shown) { choose(shown, "List_Colours_Action"); });
    EXPECT_TRUE(list.handled());

    // The lines quarnel-cli img-compose --report-colours prints for the same picture: each
    // painted colour with its nearest entry of the distinct palette by straight-line distance in
    // RGB (worked out apart from the tool).
    EXPECT_EQ(heading, "3 colours are not in the palette, which may match entries 0 to 255; most "
                       "frequent first:");
    // Distances here are plain RGB, not the CIELAB measure of the fits. For the first line the
    // differences are 66, 5 and 4, so the root of 4356 + 25 + 16 is 66.3; for the second 5, 18 and
    // 11 give 21.7; for the third 0, 9 and 14 give 16.6.
    EXPECT_EQ(shownLines,
              QStringList({"R:250 G:3 B:4: 2 pixels, first at (0, 0), nearest entry 243 (R:184 "
                           "G:8 B:8) at distance 66.3",
                           "R:3 G:250 B:5: 2 pixels, first at (1, 0), nearest entry 20 (R:8 G:232 "
                           "B:16) at distance 21.7",
                           "R:120 G:121 B:122: 1 pixel, first at (100, 50), nearest entry 163 "
                           "(R:120 G:112 B:136) at distance 16.6"}));
    EXPECT_EQ(swatches, 3);
    // The picture as painted, the pixels of the listed colours (all five painted ones) in
    // magenta.
    ASSERT_EQ(marked.size(), QSize(288, 168));
    for (const QPoint& at : PaintedAt)
        EXPECT_EQ(marked.pixel(at), qRgb(255, 0, 255)) << at.x() << "," << at.y();
    // Pixels that are not listed keep their colours: (2, 0) right beside two painted ones, one far
    // from them, and a translucent one, which is shown opaque in its palette colour. For (10, 10)
    // that is entry 16.
    for (const QPoint& at : {QPoint(2, 0), QPoint(200, 100), TranslucentAt[0]})
        EXPECT_EQ(marked.pixel(at), rgbOf(paletteWord(indexOf(at.y() * 288 + at.x()))))
            << at.x() << "," << at.y();
    // Nothing was imported.
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(composer().composedImgFile(), nullptr);
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "");
    expectEnabled(false, false, false);
    expectSourcesUntouched();

    // A picture that fits has nothing to list.
    script.answer(q(m_fitting));
    openMenu([&](QMenu* shown) { choose(shown, "List_Colours_Action"); });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Information);
    EXPECT_EQ(m_boxes.boxes[0].text, "Every colour of the picture is in Palette.555.");
    EXPECT_EQ(composer().composedImgFile(), nullptr);
}

TEST_F(ComposerFitTest, APictureDroppedThatDoesNotFitIsOfferedTheMenuForItself) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(q(m_painted))});
    QLineEdit* edit = findEdit("Source_Circuit_Image_File_Edit");
    // The drop goes to the window, so the centre of the field is converted to the window's
    // coordinates.
    const QPoint position = edit->mapTo(m_window.get(), edit->rect().center());
    // The menu opened by a drop works on the dropped picture, so no entry chosen from it here may
    // ask for a file.
    test::DialogScript noDialog{prompts()};

    // Closed without a choice: the step stays as the failed import left it.
    {
        // The block ends this handler's life before the next one is set up for the second drop.
        test::ModalHandler popup([&](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); },
                                 5000, test::ModalKind::Popup);
        test::dragAndDrop(*m_window, position, *data);
        EXPECT_TRUE(popup.handled());
    }
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Error);
    // The red pixel at (0, 0) is the first the import meets, so its colour is the one named.
    EXPECT_EQ(m_boxes.boxes[0].text, "Color (R:250 G:3 B:4) not in Palette");
    EXPECT_EQ(edit->text(), "Error : 2");
    expectEnabled(false, false, false);

    // The fit of the dropped picture, without a dialog, kept as the preview opened.
    m_boxes.boxes.clear();
    {
        // Answers with the same mode that the chosen menu entry opens the preview on.
        test::FitScript preview{prompts(), {img::RemapMode::Dither}};
        test::ModalHandler popup(
            [&](QWidget* shown) {
                ASSERT_EQ(shown, menu());
                choose(menu(), "Fit_Colours_Dithered_Action");
            },
            5000, test::ModalKind::Popup);
        test::dragAndDrop(*m_window, position, *data);
        EXPECT_TRUE(popup.handled());
        EXPECT_EQ(preview.pending(), 0u);
    }
    // The failed import still reports its colour before the menu is offered, so the fit's success
    // box is the second one.
    ASSERT_EQ(m_boxes.boxes.size(), 2u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Color (R:250 G:3 B:4) not in Palette");
    EXPECT_EQ(m_boxes.boxes[1].kind, ui::BoxKind::Information);
    EXPECT_EQ(m_boxes.boxes[1].text, "Circuit Image succesfully loaded");
    // A position of 0 means the detail begins with this text; the numbers that follow are checked
    // in the test of the kept fits.
    EXPECT_EQ(0, m_boxes.boxes[1].detail.indexOf("Remapped (dither): "));
    EXPECT_EQ(edit->text(), q(m_painted));
    expectEnabled(true, false, false);
    EXPECT_TRUE(noDialog.requests().empty());
    expectSourcesUntouched();

    // A picture that fits is taken as ever, with no menu.
    m_boxes.boxes.clear();
    auto fitting = std::make_unique<QMimeData>();
    fitting->setUrls({QUrl::fromLocalFile(q(m_fitting))});
    test::dragAndDrop(*m_window, position, *fitting);
    // No handler is set up for this drop, so a menu that opened would be unexpected; the step is
    // simply done, and the row now shows the new path in place of the fitted one.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Circuit Image succesfully loaded");
    EXPECT_EQ(edit->text(), q(m_fitting));
}

} // namespace
