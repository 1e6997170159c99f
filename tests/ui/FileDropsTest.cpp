// Files dropped on the window: which drops are taken, and each tab taking its file as its
// Browse or Load button would.
#include <filesystem>

#include <QMimeData>
#include <QUrl>

#include "img/ImgFile.h"
#include "tracklist/TrackList.h"
#include "ui/WindowFixture.h"
#include "ui/services/FileDrops.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace {

using test::Bytes;
using test::q;

// The caller owns the data and must keep it alive through the drop, because the functions under
// test only get a pointer or a reference to it. A temporary lasts until the end of the full
// expression, which is why the tests can pass *fileData(...) directly.
std::unique_ptr<QMimeData> filesData(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// Nothing is looked up on disk here, so the path may also be that of a folder or of a missing
// file.
std::unique_ptr<QMimeData> fileData(const std::string& path) {
    return filesData({QUrl::fromLocalFile(q(path))});
}

TEST(DroppedFile, IsOneLocalFileAndNothingElse) {
    test::TempFolder folder;
    test::writeBytes(folder.path("a.img"), {1});
    test::writeBytes(folder.path("b.img"), {2});
    // Made once, as the case with one file and the case with two both use it.
    const QUrl a = QUrl::fromLocalFile(q(folder.path("a.img")));
    // The path of an existing file, but as plain text without a URL: text alone must not count as
    // a file.
    auto text = std::make_unique<QMimeData>();
    text->setText(q(folder.path("a.img")));

    struct Case {
        const char* name;
        // Makes a case movable but not copyable, so the text is moved into the array and the loop
        // below goes by reference.
        std::unique_ptr<QMimeData> data;
        // std::nullopt where the drop is to be refused.
        std::optional<QString> expected;
    };
    Case cases[] = {
        {"one file", filesData({a}), q(folder.path("a.img"))},
        // Taken, and then reported as a typed name of a missing file is.
        {"a file gone meanwhile", fileData(folder.path("gone.img")), q(folder.path("gone.img"))},
        {"two files", filesData({a, QUrl::fromLocalFile(q(folder.path("b.img")))}), std::nullopt},
        {"a folder", fileData(folder.path()), std::nullopt},
        {"a web address", filesData({QUrl(QStringLiteral("https://example.org/a.img"))}),
         std::nullopt},
        {"text only", std::move(text), std::nullopt},
        {"nothing", nullptr, std::nullopt},
    };
    for (const Case& drop : cases) {
        SCOPED_TRACE(drop.name);
        // The last case passes a null pointer, which droppedFile() has to answer with
        // std::nullopt.
        EXPECT_EQ(ui::droppedFile(drop.data.get()), drop.expected);
    }
}

class DropTest : public test::WindowTest {
protected:
    // Drops `data` on the middle of the control named `name`.
    test::DropOutcome dropOn(const char* name, const QMimeData& data) {
        QWidget* control = find(name);
        // The drop goes to the window, so the middle of the control is converted to window
        // coordinates. The control's tab must be selected first, or the point would lie over
        // another tab's controls.
        const QPoint position = control->mapTo(m_window.get(), control->rect().center());
        return test::dragAndDrop(*m_window, position, data);
    }

    void expectTaken(const test::DropOutcome& outcome) {
        // The move and the drop are checked apart, because the pointer shows during the move
        // whether a drop will be taken, and the two answers must agree.
        EXPECT_TRUE(outcome.moveAccepted);
        EXPECT_TRUE(outcome.dropAccepted);
    }
    void expectRefused(const test::DropOutcome& outcome) {
        EXPECT_FALSE(outcome.moveAccepted);
        EXPECT_FALSE(outcome.dropAccepted);
    }
};

TEST_F(DropTest, AnImgDroppedOnTheExtractorTabLoadsAsIfChosenWithBrowse) {
    selectTab(1);
    // In a folder of its own, so that the remembered folder can be seen to change when files
    // beside it are dropped later.
    const std::string good = m_files.path("in/track.img");
    std::filesystem::create_directories(m_files.path("in"));
    test::writeBytes(good, test::makeImgBytes(168, 9));
    test::writeBytes(m_files.path("short.img"), Bytes(100, 1));

    // On the path field, which shows what was dropped.
    expectTaken(dropOn("Source_IMG_File_Edit", *fileData(good)));
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), q(good));
    EXPECT_TRUE(extractor().imgFileSelected());
    // Fatal, as the next line reads through the pointer.
    ASSERT_NE(extractor().currentImgFile(), nullptr);
    // The height given to makeImgBytes() above, which proves that the content was read and not
    // just the path.
    EXPECT_EQ(extractor().currentImgFile()->height(), 168);
    EXPECT_TRUE(findButton("Extract_Circuit_Image_From_IMG_Btn")->isEnabled());
    // As chosen in the open dialog: the folder and the name it proposes next.
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path("in/")));
    EXPECT_EQ(dialogs().openFileName(), q(good));

    // Anywhere on the tab; a load error shows its code as after Browse.
    expectTaken(dropOn("Empty_IMG_Extraction_Panel", *fileData(m_files.path("short.img"))));
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), "Error : 2");
    expectTaken(dropOn("Extract_Palette_555_Btn", *fileData(m_files.path("missing.img"))));
    // A missing file is still a taken drop: the drop only checks for one local file that is no
    // folder, and loading then reports the error.
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), "Error : 1");
    // Two failed loads later, the button that the good file enabled is still enabled.
    EXPECT_TRUE(findButton("Extract_Circuit_Image_From_IMG_Btn")->isEnabled());
    // Load errors on this tab appear in the field alone.
    EXPECT_TRUE(m_boxes.boxes.empty());

    // What does not fit changes nothing.
    expectRefused(dropOn("Source_IMG_File_Edit", *fileData(m_files.path("in"))));
    expectRefused(dropOn("Source_IMG_File_Edit",
                         *filesData({QUrl::fromLocalFile(q(good)),
                                     QUrl::fromLocalFile(q(m_files.path("short.img")))})));
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), "Error : 1");
    // No longer "in/": the drops of short.img and missing.img moved the folder here although both
    // failed to load. The refused drops left it alone, or it would be "in/" again.
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));
}

TEST_F(DropTest, AComposerRowTakesADropOnlyWhileItsBrowseIsEnabled) {
    selectTab(2);
    const Bytes palette = test::makeDistinctPalette555();
    // The circuit image below uses colours from this palette only.
    test::writeBytes(palettePath(), palette);
    Bytes circuit;
    // One pixel for each turn, 288 * 167 = 48096 in all, going round the 256 palette entries. An
    // entry takes two bytes, so pixel 300 uses entry 44, read at byte 88.
    for (int i = 0; i < 288 * 167; ++i)
        test::appendWordAsTriple(circuit, test::getU16(palette, 2 * (i % 256)));
    test::writeBytes(m_files.path("circuit.raw"), circuit);
    // A name image is 68 * 17 pixels of three bytes, 3468 bytes. The two files have different grey
    // levels so that swapping them would show in the composed file.
    test::writeBytes(m_files.path("name1.raw"), Bytes(68 * 17 * 3, 0x40));
    test::writeBytes(m_files.path("name2.raw"), Bytes(68 * 17 * 3, 0x80));

    // The name rows are closed until the circuit image is in; the button row takes nothing.
    expectRefused(dropOn("Source_Circuit_Name_File_Panel", *fileData(m_files.path("name1.raw"))));
    // The file itself would fit this row, so only the state of the row can be the reason for the
    // refusal.
    expectRefused(
        dropOn("Source_Circuit_Name_Mirrored_File_Edit", *fileData(m_files.path("name2.raw"))));
    expectRefused(dropOn("Compose_IMG_File_Btn", *fileData(m_files.path("circuit.raw"))));
    EXPECT_EQ(composer().composedImgFile(), nullptr);
    EXPECT_EQ(findEdit("Source_Circuit_Name_File_Edit")->text(), "");

    expectTaken(dropOn("Source_Circuit_Image_File_Edit", *fileData(m_files.path("circuit.raw"))));
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(m_files.path("circuit.raw")));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Circuit Image succesfully loaded");
    // Each step opens just the next one: the mirrored name has to wait for the normal name.
    EXPECT_TRUE(findButton("Source_Circuit_Name_File_Btn")->isEnabled());
    EXPECT_FALSE(findButton("Source_Circuit_Name_Mirrored_File_Btn")->isEnabled());
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));

    // A wrong file gives its code in its own row, and the next row stays closed.
    expectTaken(dropOn("Source_Circuit_Name_File_Btn", *fileData(m_files.path("circuit.raw"))));
    // The circuit image has 48096 * 3 = 144288 bytes, far from the 3468 of a name image. The drop
    // itself is taken, as only loading looks at the content.
    EXPECT_EQ(findEdit("Source_Circuit_Name_File_Edit")->text(), "Error : 1");
    expectRefused(
        dropOn("Source_Circuit_Name_Mirrored_File_Panel", *fileData(m_files.path("name2.raw"))));

    // The row still takes a file after its error, so a wrong one can be replaced without starting
    // again.
    expectTaken(dropOn("Source_Circuit_Name_File_Panel", *fileData(m_files.path("name1.raw"))));
    expectTaken(
        dropOn("Source_Circuit_Name_Mirrored_File_Panel", *fileData(m_files.path("name2.raw"))));
    EXPECT_EQ(findEdit("Source_Circuit_Name_Mirrored_File_Edit")->text(),
              q(m_files.path("name2.raw")));
    EXPECT_TRUE(findButton("Compose_IMG_File_Btn")->isEnabled());
    ASSERT_NE(composer().composedImgFile(), nullptr);
    // Eight bits are cut to five for each colour: 0x40 is 64, and 64 / 8 = 8, placed three times
    // in one 16-bit value. The mirrored file's 0x80 gives 16 in the same way.
    EXPECT_EQ(composer().composedImgFile()->nameImage(img::NameImage::Normal)[0],
              (8 << 10) | (8 << 5) | 8);
    EXPECT_EQ(composer().composedImgFile()->nameImage(img::NameImage::Mirrored)[0],
              (16 << 10) | (16 << 5) | 16);
    // Still the one box from the circuit image: neither the wrong file nor the two name images
    // added another.
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
}

TEST_F(DropTest, ATrackListDroppedOnTheCircuitsBinTabIsLoaded) {
    // The numbers all differ, and so do the texts, so a value that lands in the wrong field is
    // noticed.
    tracklist::TrackRecord record;
    record.fileName = "Ridge";
    record.menuName = "Ridge Run";
    record.tga1 = "sm_Ridge.tga";
    record.tga2 = "sk_Ridge.tga";
    record.tga3 = "sk_Ridge_2.tga";
    record.id1 = 2;
    record.id2 = 40;
    record.length = 2500;
    record.laps = 5;
    record.level = 3;
    const std::string path = m_files.path("Circuits.bin");
    // Written with the program's own writer, so the drop below reads a complete and valid file.
    tracklist::writeTrackList(path, record);

    // No tab is selected first, as the window starts on this one.
    expectRefused(dropOn("Circuit_Information_Group", *fileData(m_files.path())));
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_File_Name_MEdit")->fieldText(), "");

    // Anywhere on the tab, its fields included.
    expectTaken(dropOn("Circuit_Bin_Nbr_Laps_Spin", *fileData(path)));
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_File_Name_MEdit")->fieldText(), "Ridge");
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_Name_MEdit")->fieldText(), "Ridge Run");
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_Length_MEdit")->fieldText(), "2500");
    EXPECT_EQ(find<ui::SpinEdit>("Circuit_Bin_Nbr_Laps_Spin")->value(), 5);
    EXPECT_EQ(find<ui::SpinEdit>("Circuit_Bin_Level_Spin")->value(), 3);
    EXPECT_EQ(find<ui::SpinEdit>("Circuit_Bin_ID1_Spin")->value(), 2);
    EXPECT_EQ(find<ui::SpinEdit>("Circuit_Bin_ID2_Spin")->value(), 40);
    EXPECT_EQ(findEdit("Circuit_Bin_Tga_3_Edit")->text(), "sk_Ridge_2.tga");
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));

    // A file that cannot be read: the error display, as after Load.
    expectTaken(dropOn("Circuit_Information_Group", *fileData(m_files.path("gone.bin"))));
    // Fatal, since the next lines index the box. One box also means that the successful load above
    // showed none.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].text, "File not found.");
    // The failed load leaves the fields as the earlier file filled them.
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_File_Name_MEdit")->fieldText(), "Ridge");
}

} // namespace
