// The IMG Extractor tab on the real widgets: choosing an IMG file, the four raw extractions and
// the two palette conversions.
#include <cerrno>
#include <filesystem>

#include <QDialog>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolTip>

#include "colour/Rgb555.h"
#include "img/ImgFile.h"
#include "pictures/Pictures.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "ui/WindowFixture.h"

namespace {

using test::Bytes;
using test::native;
using test::q;

// Fixture for the extractor tab: each test starts with that tab selected and drives it through the
// named buttons. The helpers click Browse with a prepared answer, then read back the edit field
// and the state of the extraction buttons.
class ExtractorTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        selectTab(1);
    }

    // Only the four buttons that depend on an IMG file are listed. The two Palette.555 conversions
    // are left out because they work without one, so they must not be expected to follow the
    // enabled state.
    std::vector<QPushButton*> extractionButtons() {
        return {findButton("Extract_Circuit_Image_From_IMG_Btn"),
                findButton("Extract_Circuit_Palette_From_IMG_Btn"),
                findButton("Extract_Circuit_Name_1_From_IMG_Btn"),
                findButton("Extract_Circuit_Name_2_From_IMG_Btn")};
    }

    // A non-fatal check with the button's name in the message, so one wrong button does not hide
    // the state of the others.
    void expectExtractionButtons(bool enabled) {
        for (QPushButton* button : extractionButtons())
            EXPECT_EQ(button->isEnabled(), enabled) << button->objectName().toStdString();
    }

    // Chooses `path` through the Browse button.
    void browse(const std::optional<QString>& path) {
        // The answer has to be queued before the click, because the dialog is asked for while the
        // click is being handled. An empty optional stands for a cancelled dialog. Nothing pending
        // afterwards proves that the click really opened a dialog and used the answer.
        test::DialogScript script{prompts()};
        script.answer(path);
        click(findButton("Browse_Source_IMG_File_Btn"));
        EXPECT_EQ(script.pending(), 0u);
    }

    // The field shows either the chosen path or an "Error : n" text, so this one string tells the
    // tests how a load ended.
    QString editText() { return findEdit("Source_IMG_File_Edit")->text(); }
};

TEST_F(ExtractorTest, ChoosingAValidFileShowsItsPathAndEnablesTheExtractions) {
    const std::string path = m_files.path("track.img");
    test::writeBytes(path, test::makeImgBytes(167, 3));
    browse(q(path));
    EXPECT_EQ(editText(), q(path));
    expectExtractionButtons(true);
    EXPECT_TRUE(extractor().imgFileSelected());
    // Fatal, since the next check dereferences the pointer.
    ASSERT_NE(extractor().currentImgFile(), nullptr);
    EXPECT_EQ(extractor().currentImgFile()->height(), 167);
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(ExtractorTest, ALoadErrorShowsItsCodeAndStillEnablesTheExtractions) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* shown;
    };
    // A file of the wrong size gives code 2, whether too short or too long; a file that does not
    // exist gives code 1. The last case creates nothing on purpose.
    const Case cases[] = {
        {"100-byte file", [](const std::string& path) { test::writeBytes(path, Bytes(100, 7)); },
         "Error : 2"},
        {"one byte too many",
         [](const std::string& path) {
             // A well-formed image of height 170 with a single extra byte, so the total length is
             // the only thing wrong with it.
             Bytes bytes = test::makeImgBytes(170);
             bytes.push_back(0);
             test::writeBytes(path, bytes);
         },
         "Error : 2"},
        {"typed name of a missing file", [](const std::string&) {}, "Error : 1"},
    };
    for (const auto& load : cases) {
        SCOPED_TRACE(load.name);
        // Without this the second and third cases would start with the buttons left enabled by the
        // case before, and the check below would pass even if a failed load did not enable them.
        browse(std::nullopt); // the extractions disabled again
        const std::string path = m_files.path(std::string(load.name) + ".img");
        load.make(path);
        browse(q(path));
        EXPECT_EQ(editText(), load.shown);
        expectExtractionButtons(true);
        // The flag records that a file was chosen, not that it loaded.
        EXPECT_TRUE(extractor().imgFileSelected());
    }
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(ExtractorTest, CancellingClearsTheEditAndDisablesTheExtractions) {
    const std::string path = m_files.path("track.img");
    test::writeBytes(path, test::makeImgBytes(168));
    browse(q(path));
    // Kept for its identity only: the check after the cancelled dialog compares addresses, so a
    // reloaded copy with equal contents would not pass.
    const img::ImgFile* loaded = extractor().currentImgFile();
    browse(std::nullopt);
    EXPECT_EQ(editText(), "");
    expectExtractionButtons(false);
    EXPECT_FALSE(extractor().imgFileSelected());
    // The old document stays.
    EXPECT_EQ(extractor().currentImgFile(), loaded);
    // A cancelled dialog leaves the folder remembered from the earlier successful choice.
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));
}

TEST_F(ExtractorTest, EveryChosenFileGetsAFreshDocument) {
    const std::string first = m_files.path("first.img");
    test::writeBytes(first, test::makeImgBytes(170, 5));
    browse(q(first));
    ASSERT_NE(extractor().currentImgFile(), nullptr);
    // A failed load starts from a new, zero-filled document, not from the previous one.
    test::writeBytes(m_files.path("short.img"), Bytes(100, 1));
    browse(q(m_files.path("short.img")));
    EXPECT_EQ(editText(), "Error : 2");
    ASSERT_NE(extractor().currentImgFile(), nullptr);
    // Palette entry 1 sits at offset 62 of an IMG file, within the 100 bytes of short.img. Had
    // those bytes been taken over, the entry would be the word 0x0101; a zero triple shows that
    // nothing of the short file reached the document.
    EXPECT_EQ(extractor().currentImgFile()->paletteRgb()[1], colour::RgbTriple{});
}

// A read failure while loading: the error display, the path kept, the flag and the new
// document already in place, the buttons as they were before the click.
TEST_F(ExtractorTest, AReadErrorWhileLoadingLeavesTheButtonsAsTheyWere) {
#ifdef _WIN32
    GTEST_SKIP() << "the failing file is Linux's /proc/self/mem; Windows has no regular file "
                    "whose read fails";
#endif
    const std::string good = m_files.path("good.img");
    // A regular file whose first read fails: this process's memory, read at address 0.
    const std::string failing = "/proc/self/mem";
    test::writeBytes(good, test::makeImgBytes(167));
    // Both starting states are needed: with only one, a load that always enabled or always
    // disabled the buttons could pass as one that leaves them alone.
    for (bool enabledBefore : {false, true}) {
        SCOPED_TRACE(enabledBefore ? "buttons enabled before" : "buttons disabled before");
        // A cancelled dialog disables the extractions.
        browse(enabledBefore ? std::optional(q(good)) : std::nullopt);
        // The box of the previous pass is dropped, so the count of one below belongs to this load
        // alone.
        m_boxes.boxes.clear();
        // Taken after the preparing browse, since loading good.img makes a document of its own;
        // the comparison below must be against the one in place just before the failing load.
        const img::ImgFile* before = extractor().currentImgFile();

        browse(q(failing));

        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
        EXPECT_EQ(m_boxes.boxes[0].caption, test::TestProgramTitle);
        EXPECT_EQ(m_boxes.boxes[0].text, "I/O error 5.");
        // Unlike the load errors with a code, a read failure does not replace the path with an
        // "Error : n" text; it is reported in the box instead.
        EXPECT_EQ(editText(), q(failing));
        EXPECT_TRUE(extractor().imgFileSelected());
        EXPECT_NE(extractor().currentImgFile(), nullptr);
        EXPECT_NE(extractor().currentImgFile(), before);
        expectExtractionButtons(enabledBefore);
    }
}

// The expected files are computed here straight from the bytes of the source file, not through the
// loaded document, so a wrong offset in the loader cannot cancel itself out.
TEST_F(ExtractorTest, ExtractionsWriteTheDocumentsPartsAsRawFiles) {
    const int height = 169;
    const Bytes img = test::makeImgBytes(height, 11);
    const std::string source = m_files.path("track.img");
    test::writeBytes(source, img);
    browse(q(source));

    // The palette is 256 words of 16 bits from offset 60, so it ends at 60 + 512 = 572, where the
    // pixels begin.
    std::vector<std::uint16_t> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = test::getU16(img, 60 + 2 * i);
    Bytes circuit, paletteRaw, name1, name2;
    for (int i = 0; i < 288 * height; ++i)
        test::appendWordAsTriple(circuit, palette[img[572 + i]]);
    for (int i = 0; i < 256; ++i)
        test::appendWordAsTriple(paletteRaw, palette[i]);
    // One byte per pixel and 288 pixels per row: at height 169 that is 48672 bytes, so the names
    // begin at 572 + 48672 = 49244.
    const std::size_t names = 572 + 288 * height;
    // Each name is 1156 words, or 2312 bytes, and the second follows the first directly. The words
    // are colours themselves, so unlike the circuit's pixels they are not looked up in the
    // palette.
    for (std::size_t i = 0; i < 1156; ++i) {
        test::appendWordAsTriple(name1, test::getU16(img, names + 2 * i));
        test::appendWordAsTriple(name2, test::getU16(img, names + 2312 + 2 * i));
    }
    struct Case {
        QPushButton* button;
        const char* file;
        // A reference, so the four expected buffers must be filled before the table is used and
        // must outlive it.
        const Bytes& expected;
    };
    const Case cases[] = {
        {findButton("Extract_Circuit_Image_From_IMG_Btn"), "circuit.raw", circuit},
        {findButton("Extract_Circuit_Palette_From_IMG_Btn"), "palette.raw", paletteRaw},
        {findButton("Extract_Circuit_Name_1_From_IMG_Btn"), "name1.raw", name1},
        {findButton("Extract_Circuit_Name_2_From_IMG_Btn"), "name2.raw", name2},
    };
    for (const auto& extraction : cases) {
        SCOPED_TRACE(extraction.file);
        // A new script for each extraction, so that its request list starts empty and index 0 is
        // the dialog of this click.
        test::DialogScript script{prompts()};
        const std::string destination = m_files.path("out/") + extraction.file;
        std::filesystem::create_directories(m_files.path("out"));
        script.answer(q(destination));
        click(extraction.button);
        ASSERT_EQ(script.requests().size(), 1u);
        const ui::DialogRequest& request = script.requests()[0];
        EXPECT_EQ(request.kind, ui::DialogKind::Save);
        // The name is wrapped in a std::string to compare text; two plain C strings would be
        // compared by address. Only the palette extraction offers the palette formats, the other
        // three offer raw or PNG.
        EXPECT_EQ(request.filters, extraction.file == std::string("palette.raw")
                                       ? test::PaletteFilters
                                       : test::RawOrPngFilters);
        EXPECT_EQ(request.defaultSuffix, "raw");
        // Saving elsewhere never moves the remembered folder.
        EXPECT_EQ(request.directory, q(m_files.path()));
        EXPECT_TRUE(test::bytesEqual(extraction.expected, test::readBytes(destination)));
    }
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));
    EXPECT_TRUE(m_boxes.boxes.empty());

    // A cancelled extraction writes nothing.
    test::DialogScript script{prompts(), {std::nullopt}};
    click(findButton("Extract_Circuit_Image_From_IMG_Btn"));
    EXPECT_EQ(script.pending(), 0u);
    // The folder "out" was made by this test and track.img is the source; a file left in the test
    // folder by the cancelled extraction would appear as a third entry.
    EXPECT_EQ(m_files.entries(), (std::vector<std::string>{"out", "track.img"}));
}

TEST_F(ExtractorTest, AReadOnlyPaletteDestinationShowsFileAccessDenied) {
    const std::string source = m_files.path("track.img");
    test::writeBytes(source, test::makeImgBytes(167));
    browse(q(source));
    const std::string destination = m_files.path("locked.raw");
    // Three recognisable bytes, so the check at the end can tell an untouched file from one that
    // was emptied or partly written before the error.
    test::writeBytes(destination, {9, 9, 9});
    test::makeReadOnly(destination);
    test::DialogScript script{prompts(), {q(destination)}};
    click(findButton("Extract_Circuit_Palette_From_IMG_Btn"));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].caption, test::TestProgramTitle);
    EXPECT_EQ(m_boxes.boxes[0].text, "File access denied.");
    EXPECT_TRUE(test::bytesEqual({9, 9, 9}, test::readBytes(destination)));
    // The window stays usable.
    expectExtractionButtons(true);
}

TEST_F(ExtractorTest, PaletteConversionsWorkWithoutAnImgFile) {
    Bytes rawPalette;
    // The step 37 is odd, so the bytes run through all 256 values three times over the 768
    // entries. Many have low bits set, which the conversion to five bits per channel has to drop.
    for (int i = 0; i < 768; ++i)
        rawPalette.push_back(static_cast<std::uint8_t>(i * 37 + 5));
    const std::string source = m_files.path("in/palette.raw");
    std::filesystem::create_directories(m_files.path("in"));
    test::writeBytes(source, rawPalette);

    test::DialogScript script{prompts()};
    script.answer(q(source));
    click(findButton("Create_New_Palette_555_Btn"));
    Bytes expected555;
    Bytes expectedRaw;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* rgb = &rawPalette[3 * i];
        // Each channel keeps its top five bits, red highest. The first colour is 5, 42, 79, which
        // becomes 0, 5, 9 and the word 5 * 32 + 9 = 169, or 0x00A9. The low byte goes first in the
        // file: A9 00.
        const std::uint16_t word = static_cast<std::uint16_t>(((rgb[0] >> 3) << 10) |
                                                              ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
        expected555.push_back(static_cast<std::uint8_t>(word & 0xFF));
        expected555.push_back(static_cast<std::uint8_t>(word >> 8));
        // The way back cannot restore the dropped low bits, so the expected result is made from
        // the words and not from the original raw palette.
        test::appendWordAsTriple(expectedRaw, word);
    }
    EXPECT_TRUE(test::bytesEqual(expected555, test::readBytes(palettePath())));
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path("in/")));

    const std::string destination = m_files.path("back.raw");
    // The same script goes on, so its requests add up over both clicks and are checked together
    // below.
    script.answer(q(destination));
    click(findButton("Extract_Palette_555_Btn"));
    EXPECT_TRUE(test::bytesEqual(expectedRaw, test::readBytes(destination)));
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path("in/")));

    ASSERT_EQ(script.requests().size(), 2u);
    EXPECT_EQ(script.requests()[0].kind, ui::DialogKind::Open);
    EXPECT_EQ(script.requests()[0].defaultSuffix, "raw");
    // No file has been opened yet at this point, so the first dialog starts in the program's
    // folder.
    EXPECT_EQ(script.requests()[0].directory, native(m_program.path()));
    EXPECT_EQ(script.requests()[1].kind, ui::DialogKind::Save);
    EXPECT_EQ(script.requests()[1].directory, q(m_files.path("in/")));
    EXPECT_TRUE(m_boxes.boxes.empty());
    // Opening a palette does not count as choosing an IMG file.
    EXPECT_FALSE(extractor().imgFileSelected());
}

TEST_F(ExtractorTest, PaletteDialogsTakeAndGiveImageEditorsPalettes) {
    const Bytes palette555 = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), palette555);
    test::DialogScript script{prompts()};

    // Out as a JASC palette, chosen by its entry in the dialog.
    script.answer(q(m_files.path("colours.PAL")), QStringLiteral("JASC Palette (*.pal)"));
    click(findButton("Extract_Palette_555_Btn"));
    const Bytes jasc = test::readBytes(m_files.path("colours.PAL"));
    ASSERT_GE(jasc.size(), 20u);
    EXPECT_EQ("JASC-PAL\r\n0100\r\n256\r\n", std::string(jasc.begin(), jasc.begin() + 21));

    // Back in, into a fresh Palette.555.
    test::writeBytes(palettePath(), Bytes(512, 0));
    script.answer(q(m_files.path("colours.PAL")));
    click(findButton("Create_New_Palette_555_Btn"));
    // Palette.555 was zeroed before this conversion, so equality can only come from the JASC file.
    // Its channels have eight bits, enough to carry the five-bit values there and back without
    // loss.
    EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(palettePath())));
    ASSERT_EQ(script.requests().size(), 2u);
    for (const ui::DialogRequest& request : script.requests())
        EXPECT_EQ(request.filters, test::PaletteFilters);
    EXPECT_TRUE(m_boxes.boxes.empty());

    // A GIMP palette of too few colours is refused with its count; Palette.555 stays.
    std::string gimp = "GIMP Palette\nName: few\n";
    for (int i = 0; i < 16; ++i)
        gimp += "1 2 3\tc\n";
    test::writeBytes(m_files.path("few.gpl"), Bytes(gimp.begin(), gimp.end()));
    script.answer(q(m_files.path("few.gpl")));
    click(findButton("Create_New_Palette_555_Btn"));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].text,
              q("'" + m_files.path("few.gpl") +
                "' holds 16 colours, but a palette here must have exactly 256."));
    // The palette from the conversion above is still there, so the colour count is checked before
    // anything is written.
    EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(palettePath())));
}

TEST_F(ExtractorTest, CreatingAPaletteFromAMissingFileShowsFileNotFound) {
    const Bytes oldPalette = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), oldPalette);
    test::DialogScript script{prompts(), {q(m_files.path("sub/missing.raw"))}};
    // The folder exists and only the file in it does not, so the failure comes from opening the
    // file, and the folder is a real one to remember.
    std::filesystem::create_directories(m_files.path("sub"));
    click(findButton("Create_New_Palette_555_Btn"));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].caption, test::TestProgramTitle);
    EXPECT_EQ(m_boxes.boxes[0].text, "File not found.");
    EXPECT_TRUE(test::bytesEqual(oldPalette, test::readBytes(palettePath())));
    // The folder was recorded before the failing step.
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path("sub/")));
}

TEST_F(ExtractorTest, ExtractingAMissingPaletteShowsFileNotFoundAndCreatesNothing) {
    test::DialogScript script{prompts(), {q(m_files.path("palette.raw"))}};
    click(findButton("Extract_Palette_555_Btn"));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "File not found.");
    // An empty file here would mean that the destination was created before the missing source was
    // noticed.
    EXPECT_FALSE(test::exists(m_files.path("palette.raw")));
}

// An installed program's folder cannot be written: Palette.555 is made and read in the user's data
// folder instead, by the rule quarnel-cli follows too (here the program's folder is gone, which
// nobody may write in, root included).
TEST_F(ExtractorTest, PaletteGoesToTheDataFolderWhenTheProgramFolderCannotBeWritten) {
    // Removing a directory this way works only while it is empty, and the result is true only if
    // something was removed, so the test cannot go on with the folder still in place.
    ASSERT_TRUE(std::filesystem::remove(m_program.path()));
    const Bytes palette555 = test::makeDistinctPalette555();
    Bytes rawPalette;
    // The raw palette is expanded from 16-bit words, so its colours hold nothing that the
    // conversion drops. Both directions must therefore reproduce their files exactly.
    for (std::size_t i = 0; i < 256; ++i)
        test::appendWordAsTriple(rawPalette, test::getU16(palette555, 2 * i));
    test::writeBytes(m_files.path("palette.raw"), rawPalette);

    test::DialogScript script{prompts()};
    script.answer(q(m_files.path("palette.raw")));
    click(findButton("Create_New_Palette_555_Btn"));
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(m_data.path("Palette.555"))));
    EXPECT_FALSE(test::exists(palettePath()));

    script.answer(q(m_files.path("back.raw")));
    // No Palette.555 exists in the program's folder now, so this extraction succeeds only if
    // reading looks in the data folder as writing did.
    click(findButton("Extract_Palette_555_Btn"));
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(test::bytesEqual(rawPalette, test::readBytes(m_files.path("back.raw"))));
}

TEST_F(ExtractorTest, TheRememberedFolderFollowsOpenDialogsOnly) {
    const std::string folderA = m_files.path("a/");
    const std::string folderB = m_files.path("b/");
    std::filesystem::create_directories(folderA);
    std::filesystem::create_directories(folderB);
    test::writeBytes(folderA + "track.img", test::makeImgBytes(167));

    // Five answers are queued for five clicks and used in order, so the request at index n belongs
    // to the click with the same position below.
    test::DialogScript script{prompts()};
    script.cancel();                         // first open dialog after start, cancelled
    script.answer(q(folderA + "track.img")); // open in a
    script.answer(q(folderB + "image.raw")); // save in b
    script.answer(std::nullopt);             // save again
    script.answer(std::nullopt);             // open again
    click(findButton("Browse_Source_IMG_File_Btn"));
    click(findButton("Browse_Source_IMG_File_Btn"));
    click(findButton("Extract_Circuit_Image_From_IMG_Btn"));
    click(findButton("Extract_Palette_555_Btn"));
    click(findButton("Create_New_Palette_555_Btn"));

    const auto& requests = script.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].directory, native(m_program.path()));
    EXPECT_EQ(requests[0].filters, QStringList({"IMG File (*.img)", "All Files (*)"}));
    EXPECT_EQ(requests[0].defaultSuffix, "img");
    // The cancelled first dialog recorded no folder, so the second still starts in the program's
    // folder.
    EXPECT_EQ(requests[1].directory, native(m_program.path()));
    // Requests 2 to 4 come after the open in a. Request 2 shows the open was remembered; requests
    // 3 and 4 also come after the save in b and would show b if saving moved the folder.
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(requests[i].directory, q(folderA)) << i;
    // Each dialog proposes the last name chosen in it.
    EXPECT_EQ(requests[3].proposedName, q(folderB + "image.raw"));
    // The names are kept per direction and not per button: the palette dialog proposes the IMG
    // file because that was the last name opened, just as the palette save above proposes the
    // saved image.
    EXPECT_EQ(requests[4].proposedName, q(folderA + "track.img"));
}

// The preview in the source field's tooltip: the image of quarnel-cli's preview, shown on hover,
// and only while a loaded IMG is there.
TEST_F(ExtractorTest, HoveringTheSourceFieldOfALoadedImgShowsItsPreview) {
    QLineEdit* field = findEdit("Source_IMG_File_Edit");
    auto hover = [&] {
        // The event is sent directly, so the test does not depend on the mouse position or on the
        // delay before a tooltip appears. It needs the same point in the field's own and in global
        // coordinates.
        QHelpEvent help(QEvent::ToolTip, field->rect().center(),
                        field->mapToGlobal(field->rect().center()));
        QApplication::sendEvent(field, &help);
    };
    // The picture a tooltip holds, or a null image.
    auto toolTipImage = [&] {
        const QString tip = field->toolTip();
        const QString start = QStringLiteral("<img src=\"data:image/png;base64,");
        // An empty tooltip or an error text does not have this frame and gives a null image, which
        // is how the checks below tell a preview from anything else.
        if (!tip.startsWith(start) || !tip.endsWith(QStringLiteral("\">")))
            return QImage();
        // Cuts off the opening tag and the two closing characters, leaving just the encoded PNG.
        const QByteArray base64 = tip.mid(start.size(), tip.size() - start.size() - 2).toLatin1();
        return QImage::fromData(QByteArray::fromBase64(base64), "PNG");
    };
    EXPECT_EQ(field->toolTip(), "");

    const std::string path = m_files.path("track.img");
    test::writeBytes(path, test::makeImgBytes(168, 5));
    browse(q(path));
    const QImage shown = toolTipImage();
    // Only the first 80 characters are printed on failure, since a tooltip with an embedded
    // picture is very long.
    ASSERT_FALSE(shown.isNull()) << field->toolTip().left(80).toStdString();
    ASSERT_NE(extractor().currentImgFile(), nullptr);
    const pictures::GuiSession gui;
    const QImage expected =
        pictures::previewPicture(*extractor().currentImgFile(), 1, gui.hasFont());
    // For height 168 the preview is 304 by 241. The 288 columns of the circuit start at x = 8,
    // which leaves 8 columns on the right as well.
    EXPECT_EQ(shown.size(), QSize(304, 168 + 73));
    // Both images are brought to one pixel format first, so a format chosen by the PNG decoder
    // does not count as a difference.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
    // The circuit image's first pixel sits below its label, as the preview draws it.
    const img::ImgFile& document = *extractor().currentImgFile();
    // The mask removes the alpha byte. Each five-bit channel moves to the top of its eight-bit one
    // with three zero bits below: a red of 31 gives 31 << 19 = 0xF80000, not 0xFF0000.
    EXPECT_EQ(shown.pixel(8, 24) & 0xFFFFFF,
              static_cast<QRgb>((((document.palette()[document.pixels()[0]] >> 10) & 31) << 19) |
                                (((document.palette()[document.pixels()[0]] >> 5) & 31) << 11) |
                                ((document.palette()[document.pixels()[0]] & 31) << 3)));

    // The disabled field still shows it on hover.
    hover();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), field->toolTip());
    QToolTip::hideText();

    // Gone with a failed load, whose tooltip says why instead, and with a cancelled dialog.
    test::writeBytes(m_files.path("short.img"), Bytes(100, 1));
    browse(q(m_files.path("short.img")));
    EXPECT_EQ(field->toolTip(), "'" + q(m_files.path("short.img")) +
                                    "' is not an IMG file: its first 60 bytes are not an IMG "
                                    "header.");
    EXPECT_TRUE(toolTipImage().isNull());
    // The preview is brought back first, so that the cancelled dialog below has a picture to clear
    // and not just the error text.
    browse(q(path));
    EXPECT_FALSE(toolTipImage().isNull());
    browse(std::nullopt);
    EXPECT_EQ(field->toolTip(), "");
}

// The real file dialog and the real error display, driven by keys as a user would.
TEST_F(ExtractorTest, RealDialogAndErrorDisplayEndToEnd) {
    const std::string path = m_files.path("track.img");
    test::writeBytes(path, test::makeImgBytes(168, 2));
    // A failed ASSERT in this lambda leaves only the lambda, not the test; the callers therefore
    // check the outcome separately.
    auto typeAndAccept = [](QWidget* modal, const QString& name) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // This is the object name of the name field inside Qt's own file dialog. A native platform
        // dialog has no such child, and the check below would fail.
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        // Set rather than typed: the completer's popup would take the Return key.
        nameEdit->setFocus();
        nameEdit->setText(name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    };
    {
        // With the recorder emptied, the prompts show real dialogs instead of taking scripted
        // answers.
        prompts().setRecorder({});
        // The handler must be in place before the click, because the click does not return until
        // the modal dialog is closed.
        test::ModalHandler dialogHandler([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->directory().absolutePath() + "/", q(m_program.path()));
            typeAndAccept(modal, q(path));
        });
        click(findButton("Browse_Source_IMG_File_Btn"));
        // The checks inside the handler prove nothing if it never ran, so that is checked here.
        EXPECT_TRUE(dialogHandler.handled());
    }
    EXPECT_EQ(editText(), q(path));
    expectExtractionButtons(true);

    // A typed name of a missing raw palette: the dialog hands it over, the error display
    // follows.
    std::unique_ptr<test::ModalHandler> boxHandler;
    QString boxTitle, boxText;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    test::ModalHandler dialogHandler([&](QWidget* modal) {
        // The box handler is made while the file dialog is still open and before its name is
        // accepted, because the error box follows within the same click. It is held outside the
        // callback so that it outlives it.
        boxHandler = std::make_unique<test::ModalHandler>([&](QWidget* boxWidget) {
            auto* box = qobject_cast<QMessageBox*>(boxWidget);
            ASSERT_NE(box, nullptr);
            // Title, text and icon are copied out while the box is open and checked after the
            // click, when it has been closed.
            boxTitle = box->windowTitle();
            boxText = box->text();
            boxIcon = box->icon();
            // Closes the box; otherwise the click would keep waiting in its modal loop.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        typeAndAccept(modal, QStringLiteral("nothing-here.raw"));
    });
    click(findButton("Create_New_Palette_555_Btn"));
    EXPECT_TRUE(dialogHandler.handled());
    ASSERT_NE(boxHandler, nullptr);
    EXPECT_TRUE(boxHandler->handled());
    EXPECT_EQ(boxTitle, test::TestProgramTitle);
    EXPECT_EQ(boxText, "File not found.");
    EXPECT_EQ(boxIcon, QMessageBox::Critical);
    // Neither the file dialog nor the error box may be left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
