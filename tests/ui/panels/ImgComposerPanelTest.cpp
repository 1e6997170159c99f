// The IMG Composer tab on the real widgets: the three imports step by step, their error codes
// and boxes, and the composed file that the extractor loads.
#include <filesystem>

#include "img/ImgFile.h"
#include "ui/WindowFixture.h"

namespace {

using test::Bytes;
using test::Q;

constexpr std::size_t Name_Bytes = 68 * 17 * 3;

class Composer_Test : public test::Window_Test {
protected:
    void SetUp() override {
        Window_Test::SetUp();
        Select_Tab(2);
        palette_file = test::Make_Distinct_Palette_555();
        test::Write_Bytes(Palette_Path(), palette_file);
    }

    std::uint16_t Palette_Word(int index) const { return test::Get_U16(palette_file, 2 * index); }

    // A raw circuit image of `height` rows whose pixel i has the colour of palette entry
    // Index_Of(i).
    static int Index_Of(int pixel) { return (pixel * 7 + pixel / 288) % 256; }
    std::string Circuit_Image(int height, const char* name = "circuit.raw") {
        Bytes raw;
        for (int i = 0; i < 288 * height; ++i)
            test::Append_Word_As_Triple(raw, Palette_Word(Index_Of(i)));
        const std::string path = files.Path(name);
        test::Write_Bytes(path, raw);
        return path;
    }

    // A raw name image whose triples vary, low bits included.
    std::string Name_Image(const char* name, std::uint8_t seed, std::size_t size = Name_Bytes) {
        Bytes raw(size);
        for (std::size_t i = 0; i < size; ++i)
            raw[i] = static_cast<std::uint8_t>(i * 13 + seed);
        const std::string path = files.Path(name);
        test::Write_Bytes(path, raw);
        return path;
    }

    void Choose(QPushButton* button, const std::optional<QString>& path) {
        test::Dialog_Script script{Dialogs()};
        script.Answer(path);
        Click(button);
        EXPECT_EQ(script.Pending(), 0u);
        ASSERT_EQ(script.Requests().size(), 1u);
        const ui::Dialog_Request& request = script.Requests()[0];
        if (button == Find_Button("Compose_IMG_File_Btn")) {
            EXPECT_EQ(request.Kind, ui::Dialog_Kind::Save);
            EXPECT_EQ(request.Filters, QStringList({"IMG File (*.img)", "All Files (*)"}));
            EXPECT_EQ(request.Default_Suffix, "img");
        } else {
            EXPECT_EQ(request.Kind, ui::Dialog_Kind::Open);
            EXPECT_EQ(request.Filters, QStringList({"Raw File (*.raw)", "All Files (*)"}));
            EXPECT_EQ(request.Default_Suffix, "raw");
        }
    }

    void Expect_Enabled(bool name, bool mirrored, bool compose) {
        EXPECT_TRUE(Find_Button("Source_Circuit_Image_File_Btn")->isEnabled());
        EXPECT_EQ(Find_Button("Source_Circuit_Name_File_Btn")->isEnabled(), name);
        EXPECT_EQ(Find_Button("Source_Circuit_Name_Mirrored_File_Btn")->isEnabled(), mirrored);
        EXPECT_EQ(Find_Button("Compose_IMG_File_Btn")->isEnabled(), compose);
    }

    // Runs the three imports successfully.
    void Import_All(int height) {
        Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(Circuit_Image(height)));
        Choose(Find_Button("Source_Circuit_Name_File_Btn"), Q(Name_Image("name1.raw", 1)));
        Choose(Find_Button("Source_Circuit_Name_Mirrored_File_Btn"), Q(Name_Image("name2.raw", 2)));
        Expect_Enabled(true, true, true);
    }

    // The IMG file the three fixtures make, built here from the layout.
    Bytes Expected_Img(int height) {
        Bytes out(60);
        const auto header = test::Img_Header_Template(height);
        for (int i = 0; i < 30; ++i)
            test::Put_U16(out, 2 * i, header[i]);
        out.insert(out.end(), palette_file.begin(), palette_file.end());
        for (int i = 0; i < 288 * height; ++i)
            out.push_back(static_cast<std::uint8_t>(Index_Of(i)));
        for (std::uint8_t seed : {1, 2}) {
            for (std::size_t i = 0; i < 1156; ++i) {
                std::uint8_t rgb[3];
                for (int c = 0; c < 3; ++c)
                    rgb[c] = static_cast<std::uint8_t>((3 * i + c) * 13 + seed);
                const std::uint16_t word = static_cast<std::uint16_t>(
                    ((rgb[0] >> 3) << 10) | ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
                out.push_back(static_cast<std::uint8_t>(word & 0xFF));
                out.push_back(static_cast<std::uint8_t>(word >> 8));
            }
        }
        return out;
    }

    Bytes palette_file;
};

TEST_F(Composer_Test, TheWholeRoadWritesAFileThatTheExtractorLoads) {
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(Circuit_Image(168)));
    EXPECT_EQ(Find_Edit("Source_Circuit_Image_File_Edit")->text(), Q(files.Path("circuit.raw")));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Information);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Information");
    EXPECT_EQ(boxes.Boxes[0].Text, "Circuit Image succesfully loaded");
    EXPECT_NE(Composer().Composed_Img_File(), nullptr);
    Expect_Enabled(true, false, false);

    Choose(Find_Button("Source_Circuit_Name_File_Btn"), Q(Name_Image("name1.raw", 1)));
    EXPECT_EQ(Find_Edit("Source_Circuit_Name_File_Edit")->text(), Q(files.Path("name1.raw")));
    Expect_Enabled(true, true, false);
    Choose(Find_Button("Source_Circuit_Name_Mirrored_File_Btn"), Q(Name_Image("name2.raw", 2)));
    EXPECT_EQ(Find_Edit("Source_Circuit_Name_Mirrored_File_Edit")->text(),
              Q(files.Path("name2.raw")));
    Expect_Enabled(true, true, true);
    EXPECT_EQ(boxes.Boxes.size(), 1u);

    const std::string destination = files.Path("out/composed.img");
    std::filesystem::create_directories(files.Path("out"));
    Choose(Find_Button("Compose_IMG_File_Btn"), Q(destination));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Img(168), test::Read_Bytes(destination)));
    EXPECT_EQ(Dialogs().Last_Directory(), Q(files.Path()));

    Select_Tab(1);
    test::Dialog_Script script{Dialogs(), {Q(destination)}};
    Click(Find_Button("Browse_Source_IMG_File_Btn"));
    EXPECT_EQ(Find_Edit("Source_IMG_File_Edit")->text(), Q(destination));
    EXPECT_TRUE(Find_Button("Extract_Circuit_Image_From_IMG_Btn")->isEnabled());
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

TEST_F(Composer_Test, ACircuitImageOf100RowsShowsTheHeightBoxThenErrorThree) {
    const std::string path = Circuit_Image(100);
    QString edit_during_box;
    boxes.On_Box = [&](const ui::Message_Box_Record&) {
        edit_during_box = Find_Edit("Source_Circuit_Image_File_Edit")->text();
    };
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(path));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
    EXPECT_EQ(boxes.Boxes[0].Text, "Circuit Image must be between 167 and 170 High");
    // While the box is up the edit shows the chosen path; the code replaces it afterwards.
    EXPECT_EQ(edit_during_box, Q(path));
    EXPECT_EQ(Find_Edit("Source_Circuit_Image_File_Edit")->text(), "Error : 3");
    Expect_Enabled(false, false, false);
    EXPECT_NE(Composer().Composed_Img_File(), nullptr);
}

TEST_F(Composer_Test, MissingAndWrongSizedSourcesShowTheirCodesWithoutABox) {
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(files.Path("missing.raw")));
    EXPECT_EQ(Find_Edit("Source_Circuit_Image_File_Edit")->text(), "Error : 4");
    Expect_Enabled(false, false, false);
    EXPECT_TRUE(boxes.Boxes.empty());

    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(Circuit_Image(170)));
    boxes.Boxes.clear();
    struct Case {
        const char* Name;
        std::optional<std::string> Path;
        const char* Shown;
    };
    const Case cases[] = {
        {"missing name file", files.Path("missing-name.raw"), "Error : 2"},
        {"3,471 bytes", Name_Image("long.raw", 3, Name_Bytes + 3), "Error : 1"},
        {"3,467 bytes", Name_Image("short.raw", 3, Name_Bytes - 1), "Error : 1"},
    };
    for (const auto& name_case : cases) {
        SCOPED_TRACE(name_case.Name);
        Choose(Find_Button("Source_Circuit_Name_File_Btn"), Q(*name_case.Path));
        EXPECT_EQ(Find_Edit("Source_Circuit_Name_File_Edit")->text(), name_case.Shown);
        Expect_Enabled(true, false, false);
    }
    // 3,470 bytes still hold 1,156 triples.
    Choose(Find_Button("Source_Circuit_Name_File_Btn"),
           Q(Name_Image("name1.raw", 1, Name_Bytes + 2)));
    Expect_Enabled(true, true, false);
    for (const auto& name_case : cases) {
        SCOPED_TRACE(name_case.Name);
        Choose(Find_Button("Source_Circuit_Name_Mirrored_File_Btn"), Q(*name_case.Path));
        EXPECT_EQ(Find_Edit("Source_Circuit_Name_Mirrored_File_Edit")->text(), name_case.Shown);
        Expect_Enabled(true, true, false);
    }
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Composer_Test, CancellingTheFirstDialogCreatesNothing) {
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), std::nullopt);
    EXPECT_EQ(Composer().Composed_Img_File(), nullptr);
    EXPECT_EQ(Find_Edit("Source_Circuit_Image_File_Edit")->text(), "");
    EXPECT_EQ(Dialogs().Last_Directory(), "");
    Expect_Enabled(false, false, false);
}

TEST_F(Composer_Test, AMissingPaletteFileShowsFileNotFoundAfterTheHeaderWasSet) {
    std::filesystem::remove(Palette_Path());
    const std::string path = Circuit_Image(169);
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(path));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
    EXPECT_EQ(boxes.Boxes[0].Caption, test::Test_Program_Title);
    EXPECT_EQ(boxes.Boxes[0].Text, "File not found.");
    EXPECT_EQ(Find_Edit("Source_Circuit_Image_File_Edit")->text(), Q(path));
    Expect_Enabled(false, false, false);
    ASSERT_NE(Composer().Composed_Img_File(), nullptr);
    EXPECT_EQ(Composer().Composed_Img_File()->Width(), 288);
    EXPECT_EQ(Composer().Composed_Img_File()->Height(), 169);
    EXPECT_EQ(Composer().Composed_Img_File()->Header[16], 1);
    EXPECT_EQ(Composer().Composed_Img_File()->Header[18], 288 * 169);
    // Words no import has reached yet come from the composer header.
    EXPECT_EQ(Composer().Composed_Img_File()->Header[20], 65535);
    EXPECT_EQ(Composer().Composed_Img_File()->Header[0], 0);
}

TEST_F(Composer_Test, OneDocumentPerRunAndButtonsAreNeverDisabledAgain) {
    Import_All(167);
    const ImgFile* document = Composer().Composed_Img_File();

    // Failures after success leave every button enabled and keep the document.
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(Circuit_Image(171, "tall.raw")));
    EXPECT_EQ(Find_Edit("Source_Circuit_Image_File_Edit")->text(), "Error : 3");
    Choose(Find_Button("Source_Circuit_Name_File_Btn"), Q(files.Path("gone.raw")));
    EXPECT_EQ(Find_Edit("Source_Circuit_Name_File_Edit")->text(), "Error : 2");
    Choose(Find_Button("Source_Circuit_Name_Mirrored_File_Btn"), std::nullopt);
    Expect_Enabled(true, true, true);
    EXPECT_EQ(Composer().Composed_Img_File(), document);

    // The sources can be imported again and the file saved again.
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(Circuit_Image(167)));
    Choose(Find_Button("Source_Circuit_Name_File_Btn"), Q(Name_Image("name1.raw", 1)));
    EXPECT_EQ(Composer().Composed_Img_File(), document);
    const std::string destination = files.Path("again.img");
    Choose(Find_Button("Compose_IMG_File_Btn"), Q(destination));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Img(167), test::Read_Bytes(destination)));

    // Saving over an existing file replaces it.
    Choose(Find_Button("Compose_IMG_File_Btn"), Q(destination));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Img(167), test::Read_Bytes(destination)));
}

TEST_F(Composer_Test, AReadOnlyDestinationShowsFileAccessDeniedAndKeepsItsContent) {
    Import_All(170);
    boxes.Boxes.clear();
    const std::string destination = files.Path("locked.img");
    const Bytes old_content = {1, 2, 3, 4};
    test::Write_Bytes(destination, old_content);
    test::Make_Read_Only(destination);
    Choose(Find_Button("Compose_IMG_File_Btn"), Q(destination));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
    EXPECT_EQ(boxes.Boxes[0].Caption, test::Test_Program_Title);
    EXPECT_EQ(boxes.Boxes[0].Text, "File access denied.");
    EXPECT_TRUE(test::Bytes_Equal(old_content, test::Read_Bytes(destination)));
    // The window stays usable: the next save elsewhere works.
    Choose(Find_Button("Compose_IMG_File_Btn"), Q(files.Path("free.img")));
    EXPECT_TRUE(test::Bytes_Equal(Expected_Img(170), test::Read_Bytes(files.Path("free.img"))));
}

TEST_F(Composer_Test, AColourOutsideThePaletteIsReportedAndStopsTheStep) {
    Bytes raw(288 * 3 * 167, 0);
    // Entry 0 of the distinct palette is not zero, so black matches nothing.
    const std::string path = files.Path("black.raw");
    test::Write_Bytes(path, raw);
    Choose(Find_Button("Source_Circuit_Image_File_Btn"), Q(path));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error);
    EXPECT_EQ(boxes.Boxes[0].Text, "Color (R:0 G:0 B:0) not in Palette");
    EXPECT_EQ(Find_Edit("Source_Circuit_Image_File_Edit")->text(), "Error : 2");
    Expect_Enabled(false, false, false);
}

} // namespace
