// The IMG Extractor tab on the real widgets: choosing an IMG file, the four raw extractions and
// the two palette conversions.
#include <cerrno>
#include <filesystem>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "colour/Rgb555.h"
#include "img/ImgFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "ui/WindowFixture.h"

namespace {

using test::Bytes;
using test::Q;

class Extractor_Test : public test::Window_Test {
protected:
    void SetUp() override {
        Window_Test::SetUp();
        Select_Tab(1);
    }

    std::vector<QPushButton*> Extraction_Buttons() {
        return {Find_Button("Extract_Circuit_Image_From_IMG_Btn"),
                Find_Button("Extract_Circuit_Palette_From_IMG_Btn"),
                Find_Button("Extract_Circuit_Name_1_From_IMG_Btn"),
                Find_Button("Extract_Circuit_Name_2_From_IMG_Btn")};
    }

    void Expect_Extraction_Buttons(bool enabled) {
        for (QPushButton* button : Extraction_Buttons())
            EXPECT_EQ(button->isEnabled(), enabled) << button->objectName().toStdString();
    }

    // Chooses `path` through the Browse button.
    void Browse(const std::optional<QString>& path) {
        test::Dialog_Script script{Dialogs()};
        script.Answer(path);
        Click(Find_Button("Browse_Source_IMG_File_Btn"));
        EXPECT_EQ(script.Pending(), 0u);
    }

    QString Edit_Text() { return Find_Edit("Source_IMG_File_Edit")->text(); }
};

TEST_F(Extractor_Test, ChoosingAValidFileShowsItsPathAndEnablesTheExtractions) {
    const std::string path = files.Path("track.img");
    test::Write_Bytes(path, test::Make_Img_Bytes(167, 3));
    Browse(Q(path));
    EXPECT_EQ(Edit_Text(), Q(path));
    Expect_Extraction_Buttons(true);
    EXPECT_TRUE(Extractor().Img_File_Selected());
    ASSERT_NE(Extractor().Current_Img_File(), nullptr);
    EXPECT_EQ(Extractor().Current_Img_File()->Height(), 167);
    EXPECT_EQ(Dialogs().Last_Directory(), Q(files.Path()));
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Extractor_Test, ALoadErrorShowsItsCodeAndStillEnablesTheExtractions) {
    struct Case {
        const char* Name;
        std::function<void(const std::string&)> Make;
        const char* Shown;
    };
    const Case cases[] = {
        {"100-byte file", [](const std::string& path) { test::Write_Bytes(path, Bytes(100, 7)); },
         "Error : 2"},
        {"one byte too many",
         [](const std::string& path) {
             Bytes bytes = test::Make_Img_Bytes(170);
             bytes.push_back(0);
             test::Write_Bytes(path, bytes);
         },
         "Error : 2"},
        {"typed name of a missing file", [](const std::string&) {}, "Error : 1"},
    };
    for (const auto& load : cases) {
        SCOPED_TRACE(load.Name);
        Browse(std::nullopt); // the extractions disabled again
        const std::string path = files.Path(std::string(load.Name) + ".img");
        load.Make(path);
        Browse(Q(path));
        EXPECT_EQ(Edit_Text(), load.Shown);
        Expect_Extraction_Buttons(true);
        EXPECT_TRUE(Extractor().Img_File_Selected());
    }
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Extractor_Test, CancellingClearsTheEditAndDisablesTheExtractions) {
    const std::string path = files.Path("track.img");
    test::Write_Bytes(path, test::Make_Img_Bytes(168));
    Browse(Q(path));
    const ImgFile* loaded = Extractor().Current_Img_File();
    Browse(std::nullopt);
    EXPECT_EQ(Edit_Text(), "");
    Expect_Extraction_Buttons(false);
    EXPECT_FALSE(Extractor().Img_File_Selected());
    // The old document stays.
    EXPECT_EQ(Extractor().Current_Img_File(), loaded);
    EXPECT_EQ(Dialogs().Last_Directory(), Q(files.Path()));
}

TEST_F(Extractor_Test, EveryChosenFileGetsAFreshDocument) {
    const std::string first = files.Path("first.img");
    test::Write_Bytes(first, test::Make_Img_Bytes(170, 5));
    Browse(Q(first));
    ASSERT_NE(Extractor().Current_Img_File(), nullptr);
    // A failed load starts from a new, zero-filled document, not from the previous one.
    test::Write_Bytes(files.Path("short.img"), Bytes(100, 1));
    Browse(Q(files.Path("short.img")));
    EXPECT_EQ(Edit_Text(), "Error : 2");
    ASSERT_NE(Extractor().Current_Img_File(), nullptr);
    EXPECT_EQ(Extractor().Current_Img_File()->Palette_Rgb[1], RgbTriple{});
}

// A read failure while loading: the error display, the path kept, the flag and the new
// document already in place, the buttons as they were before the click.
TEST_F(Extractor_Test, AReadErrorWhileLoadingLeavesTheButtonsAsTheyWere) {
    const std::string good = files.Path("good.img");
    // A regular file whose first read fails: this process's memory, read at address 0.
    const std::string failing = "/proc/self/mem";
    test::Write_Bytes(good, test::Make_Img_Bytes(167));
    for (bool enabled_before : {false, true}) {
        SCOPED_TRACE(enabled_before ? "buttons enabled before" : "buttons disabled before");
        // A cancelled dialog disables the extractions.
        Browse(enabled_before ? std::optional(Q(good)) : std::nullopt);
        boxes.Boxes.clear();
        const ImgFile* before = Extractor().Current_Img_File();

        Browse(Q(failing));

        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
        EXPECT_EQ(boxes.Boxes[0].Caption, test::Test_Program_Title);
        EXPECT_EQ(boxes.Boxes[0].Text, "I/O error 5.");
        EXPECT_EQ(Edit_Text(), Q(failing));
        EXPECT_TRUE(Extractor().Img_File_Selected());
        EXPECT_NE(Extractor().Current_Img_File(), nullptr);
        EXPECT_NE(Extractor().Current_Img_File(), before);
        Expect_Extraction_Buttons(enabled_before);
    }
}

TEST_F(Extractor_Test, ExtractionsWriteTheDocumentsPartsAsRawFiles) {
    const int height = 169;
    const Bytes img = test::Make_Img_Bytes(height, 11);
    const std::string source = files.Path("track.img");
    test::Write_Bytes(source, img);
    Browse(Q(source));

    std::vector<std::uint16_t> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = test::Get_U16(img, 60 + 2 * i);
    Bytes circuit, palette_raw, name_1, name_2;
    for (int i = 0; i < 288 * height; ++i)
        test::Append_Word_As_Triple(circuit, palette[img[572 + i]]);
    for (int i = 0; i < 256; ++i)
        test::Append_Word_As_Triple(palette_raw, palette[i]);
    const std::size_t names = 572 + 288 * height;
    for (std::size_t i = 0; i < 1156; ++i) {
        test::Append_Word_As_Triple(name_1, test::Get_U16(img, names + 2 * i));
        test::Append_Word_As_Triple(name_2, test::Get_U16(img, names + 2312 + 2 * i));
    }
    struct Case {
        QPushButton* Button;
        const char* File;
        const Bytes& Expected;
    };
    const Case cases[] = {
        {Find_Button("Extract_Circuit_Image_From_IMG_Btn"), "circuit.raw", circuit},
        {Find_Button("Extract_Circuit_Palette_From_IMG_Btn"), "palette.raw", palette_raw},
        {Find_Button("Extract_Circuit_Name_1_From_IMG_Btn"), "name1.raw", name_1},
        {Find_Button("Extract_Circuit_Name_2_From_IMG_Btn"), "name2.raw", name_2},
    };
    for (const auto& extraction : cases) {
        SCOPED_TRACE(extraction.File);
        test::Dialog_Script script{Dialogs()};
        const std::string destination = files.Path("out/") + extraction.File;
        std::filesystem::create_directories(files.Path("out"));
        script.Answer(Q(destination));
        Click(extraction.Button);
        ASSERT_EQ(script.Requests().size(), 1u);
        const ui::Dialog_Request& request = script.Requests()[0];
        EXPECT_EQ(request.Kind, ui::Dialog_Kind::Save);
        EXPECT_EQ(request.Filters, QStringList({"Raw File (*.raw)", "All Files (*)"}));
        EXPECT_EQ(request.Default_Suffix, "raw");
        // Saving elsewhere never moves the remembered folder.
        EXPECT_EQ(request.Directory, Q(files.Path()));
        EXPECT_TRUE(test::Bytes_Equal(extraction.Expected, test::Read_Bytes(destination)));
    }
    EXPECT_EQ(Dialogs().Last_Directory(), Q(files.Path()));
    EXPECT_TRUE(boxes.Boxes.empty());

    // A cancelled extraction writes nothing.
    test::Dialog_Script script{Dialogs(), {std::nullopt}};
    Click(Find_Button("Extract_Circuit_Image_From_IMG_Btn"));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"out", "track.img"}));
}

TEST_F(Extractor_Test, AReadOnlyPaletteDestinationShowsFileAccessDenied) {
    const std::string source = files.Path("track.img");
    test::Write_Bytes(source, test::Make_Img_Bytes(167));
    Browse(Q(source));
    const std::string destination = files.Path("locked.raw");
    test::Write_Bytes(destination, {9, 9, 9});
    test::Make_Read_Only(destination);
    test::Dialog_Script script{Dialogs(), {Q(destination)}};
    Click(Find_Button("Extract_Circuit_Palette_From_IMG_Btn"));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
    EXPECT_EQ(boxes.Boxes[0].Caption, test::Test_Program_Title);
    EXPECT_EQ(boxes.Boxes[0].Text, "File access denied.");
    EXPECT_TRUE(test::Bytes_Equal({9, 9, 9}, test::Read_Bytes(destination)));
    // The window stays usable.
    Expect_Extraction_Buttons(true);
}

TEST_F(Extractor_Test, PaletteConversionsWorkWithoutAnImgFile) {
    Bytes raw_palette;
    for (int i = 0; i < 768; ++i)
        raw_palette.push_back(static_cast<std::uint8_t>(i * 37 + 5));
    const std::string source = files.Path("in/palette.raw");
    std::filesystem::create_directories(files.Path("in"));
    test::Write_Bytes(source, raw_palette);

    test::Dialog_Script script{Dialogs()};
    script.Answer(Q(source));
    Click(Find_Button("Create_New_Palette_555_Btn"));
    Bytes expected_555;
    Bytes expected_raw;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* rgb = &raw_palette[3 * i];
        const std::uint16_t word = static_cast<std::uint16_t>(((rgb[0] >> 3) << 10) |
                                                              ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
        expected_555.push_back(static_cast<std::uint8_t>(word & 0xFF));
        expected_555.push_back(static_cast<std::uint8_t>(word >> 8));
        test::Append_Word_As_Triple(expected_raw, word);
    }
    EXPECT_TRUE(test::Bytes_Equal(expected_555, test::Read_Bytes(Palette_Path())));
    EXPECT_EQ(Dialogs().Last_Directory(), Q(files.Path("in/")));

    const std::string destination = files.Path("back.raw");
    script.Answer(Q(destination));
    Click(Find_Button("Extract_Palette_555_Btn"));
    EXPECT_TRUE(test::Bytes_Equal(expected_raw, test::Read_Bytes(destination)));
    EXPECT_EQ(Dialogs().Last_Directory(), Q(files.Path("in/")));

    ASSERT_EQ(script.Requests().size(), 2u);
    EXPECT_EQ(script.Requests()[0].Kind, ui::Dialog_Kind::Open);
    EXPECT_EQ(script.Requests()[0].Default_Suffix, "raw");
    EXPECT_EQ(script.Requests()[0].Directory, Q(program.Path()));
    EXPECT_EQ(script.Requests()[1].Kind, ui::Dialog_Kind::Save);
    EXPECT_EQ(script.Requests()[1].Directory, Q(files.Path("in/")));
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_FALSE(Extractor().Img_File_Selected());
}

TEST_F(Extractor_Test, CreatingAPaletteFromAMissingFileShowsFileNotFound) {
    const Bytes old_palette = test::Make_Distinct_Palette_555();
    test::Write_Bytes(Palette_Path(), old_palette);
    test::Dialog_Script script{Dialogs(), {Q(files.Path("sub/missing.raw"))}};
    std::filesystem::create_directories(files.Path("sub"));
    Click(Find_Button("Create_New_Palette_555_Btn"));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
    EXPECT_EQ(boxes.Boxes[0].Caption, test::Test_Program_Title);
    EXPECT_EQ(boxes.Boxes[0].Text, "File not found.");
    EXPECT_TRUE(test::Bytes_Equal(old_palette, test::Read_Bytes(Palette_Path())));
    // The folder was recorded before the failing step.
    EXPECT_EQ(Dialogs().Last_Directory(), Q(files.Path("sub/")));
}

TEST_F(Extractor_Test, ExtractingAMissingPaletteShowsFileNotFoundAndCreatesNothing) {
    test::Dialog_Script script{Dialogs(), {Q(files.Path("palette.raw"))}};
    Click(Find_Button("Extract_Palette_555_Btn"));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "File not found.");
    EXPECT_FALSE(test::Exists(files.Path("palette.raw")));
}

TEST_F(Extractor_Test, TheRememberedFolderFollowsOpenDialogsOnly) {
    const std::string folder_a = files.Path("a/");
    const std::string folder_b = files.Path("b/");
    std::filesystem::create_directories(folder_a);
    std::filesystem::create_directories(folder_b);
    test::Write_Bytes(folder_a + "track.img", test::Make_Img_Bytes(167));

    test::Dialog_Script script{Dialogs()};
    script.Cancel();                          // first open dialog after start, cancelled
    script.Answer(Q(folder_a + "track.img")); // open in a
    script.Answer(Q(folder_b + "image.raw")); // save in b
    script.Answer(std::nullopt);              // save again
    script.Answer(std::nullopt);              // open again
    Click(Find_Button("Browse_Source_IMG_File_Btn"));
    Click(Find_Button("Browse_Source_IMG_File_Btn"));
    Click(Find_Button("Extract_Circuit_Image_From_IMG_Btn"));
    Click(Find_Button("Extract_Palette_555_Btn"));
    Click(Find_Button("Create_New_Palette_555_Btn"));

    const auto& requests = script.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].Directory, Q(program.Path()));
    EXPECT_EQ(requests[0].Filters, QStringList({"IMG File (*.img)", "All Files (*)"}));
    EXPECT_EQ(requests[0].Default_Suffix, "img");
    EXPECT_EQ(requests[1].Directory, Q(program.Path()));
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(requests[i].Directory, Q(folder_a)) << i;
    // Each dialog proposes the last name chosen in it.
    EXPECT_EQ(requests[3].Proposed_Name, Q(folder_b + "image.raw"));
    EXPECT_EQ(requests[4].Proposed_Name, Q(folder_a + "track.img"));
}

// The real file dialog and the real error display, driven by keys as a user would.
TEST_F(Extractor_Test, RealDialogAndErrorDisplayEndToEnd) {
    const std::string path = files.Path("track.img");
    test::Write_Bytes(path, test::Make_Img_Bytes(168, 2));
    auto type_and_accept = [](QWidget* modal, const QString& name) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* name_edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name_edit, nullptr);
        // Set rather than typed: the completer's popup would take the Return key.
        name_edit->setFocus();
        name_edit->setText(name);
        QTest::keyClick(name_edit, Qt::Key_Return);
    };
    {
        window->Message_Boxes().Set_Recorder({});
        test::Modal_Handler dialog_handler([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->directory().absolutePath() + "/", Q(program.Path()));
            type_and_accept(modal, Q(path));
        });
        Click(Find_Button("Browse_Source_IMG_File_Btn"));
        EXPECT_TRUE(dialog_handler.Handled());
    }
    EXPECT_EQ(Edit_Text(), Q(path));
    Expect_Extraction_Buttons(true);

    // A typed name of a missing raw palette: the dialog hands it over, the error display
    // follows.
    std::unique_ptr<test::Modal_Handler> box_handler;
    QString box_title, box_text;
    QMessageBox::Icon box_icon = QMessageBox::NoIcon;
    test::Modal_Handler dialog_handler([&](QWidget* modal) {
        box_handler = std::make_unique<test::Modal_Handler>([&](QWidget* box_widget) {
            auto* box = qobject_cast<QMessageBox*>(box_widget);
            ASSERT_NE(box, nullptr);
            box_title = box->windowTitle();
            box_text = box->text();
            box_icon = box->icon();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        type_and_accept(modal, QStringLiteral("nothing-here.raw"));
    });
    Click(Find_Button("Create_New_Palette_555_Btn"));
    EXPECT_TRUE(dialog_handler.Handled());
    ASSERT_NE(box_handler, nullptr);
    EXPECT_TRUE(box_handler->Handled());
    EXPECT_EQ(box_title, test::Test_Program_Title);
    EXPECT_EQ(box_text, "File not found.");
    EXPECT_EQ(box_icon, QMessageBox::Critical);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
