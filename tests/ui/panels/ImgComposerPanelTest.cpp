// The IMG Composer tab on the real widgets: the three imports step by step, their error codes
// and boxes, and the composed file that the extractor loads.
#include <filesystem>

#include "img/ImgFile.h"
#include "ui/WindowFixture.h"

namespace {

using test::Bytes;
using test::q;

constexpr std::size_t NameBytes = 68 * 17 * 3;

class ComposerTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        selectTab(2);
        m_paletteFile = test::makeDistinctPalette555();
        test::writeBytes(palettePath(), m_paletteFile);
    }

    std::uint16_t paletteWord(int index) const { return test::getU16(m_paletteFile, 2 * index); }

    // A raw circuit image of `height` rows whose pixel i has the colour of palette entry
    // indexOf(i).
    static int indexOf(int pixel) { return (pixel * 7 + pixel / 288) % 256; }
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
        Bytes raw(size);
        for (std::size_t i = 0; i < size; ++i)
            raw[i] = static_cast<std::uint8_t>(i * 13 + seed);
        const std::string path = m_files.path(name);
        test::writeBytes(path, raw);
        return path;
    }

    void choose(QPushButton* button, const std::optional<QString>& path) {
        test::DialogScript script{dialogs()};
        script.answer(path);
        click(button);
        EXPECT_EQ(script.pending(), 0u);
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

    void expectEnabled(bool name, bool mirrored, bool compose) {
        EXPECT_TRUE(findButton("Source_Circuit_Image_File_Btn")->isEnabled());
        EXPECT_EQ(findButton("Source_Circuit_Name_File_Btn")->isEnabled(), name);
        EXPECT_EQ(findButton("Source_Circuit_Name_Mirrored_File_Btn")->isEnabled(), mirrored);
        EXPECT_EQ(findButton("Compose_IMG_File_Btn")->isEnabled(), compose);
    }

    // Runs the three imports successfully.
    void importAll(int height) {
        choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(height)));
        choose(findButton("Source_Circuit_Name_File_Btn"), q(nameImage("name1.raw", 1)));
        choose(findButton("Source_Circuit_Name_Mirrored_File_Btn"), q(nameImage("name2.raw", 2)));
        expectEnabled(true, true, true);
    }

    // The IMG file the three fixtures make, built here from the layout.
    Bytes expectedImg(int height) {
        Bytes out(60);
        const auto header = test::imgHeaderTemplate(height);
        for (int i = 0; i < 30; ++i)
            test::putU16(out, 2 * i, header[i]);
        out.insert(out.end(), m_paletteFile.begin(), m_paletteFile.end());
        for (int i = 0; i < 288 * height; ++i)
            out.push_back(static_cast<std::uint8_t>(indexOf(i)));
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

    Bytes m_paletteFile;
};

TEST_F(ComposerTest, TheWholeRoadWritesAFileThatTheExtractorLoads) {
    choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(168)));
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(m_files.path("circuit.raw")));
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
    std::filesystem::create_directories(m_files.path("out"));
    choose(findButton("Compose_IMG_File_Btn"), q(destination));
    EXPECT_TRUE(test::bytesEqual(expectedImg(168), test::readBytes(destination)));
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));

    selectTab(1);
    test::DialogScript script{dialogs(), {q(destination)}};
    click(findButton("Browse_Source_IMG_File_Btn"));
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), q(destination));
    EXPECT_TRUE(findButton("Extract_Circuit_Image_From_IMG_Btn")->isEnabled());
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
}

TEST_F(ComposerTest, ACircuitImageOf100RowsShowsTheHeightBoxThenErrorThree) {
    const std::string path = circuitImage(100);
    QString editDuringBox;
    m_boxes.onBox = [&](const ui::MessageBoxRecord&) {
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
    EXPECT_NE(composer().composedImgFile(), nullptr);
}

TEST_F(ComposerTest, MissingAndWrongSizedSourcesShowTheirCodesWithoutABox) {
    choose(findButton("Source_Circuit_Image_File_Btn"), q(m_files.path("missing.raw")));
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 4");
    expectEnabled(false, false, false);
    EXPECT_TRUE(m_boxes.boxes.empty());

    choose(findButton("Source_Circuit_Image_File_Btn"), q(circuitImage(170)));
    m_boxes.boxes.clear();
    struct Case {
        const char* name;
        std::optional<std::string> path;
        const char* shown;
    };
    const Case cases[] = {
        {"missing name file", m_files.path("missing-name.raw"), "Error : 2"},
        {"3,471 bytes", nameImage("long.raw", 3, NameBytes + 3), "Error : 1"},
        {"3,467 bytes", nameImage("short.raw", 3, NameBytes - 1), "Error : 1"},
    };
    for (const auto& nameCase : cases) {
        SCOPED_TRACE(nameCase.name);
        choose(findButton("Source_Circuit_Name_File_Btn"), q(*nameCase.path));
        EXPECT_EQ(findEdit("Source_Circuit_Name_File_Edit")->text(), nameCase.shown);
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
    EXPECT_EQ(dialogs().lastDirectory(), "");
    expectEnabled(false, false, false);
}

TEST_F(ComposerTest, AMissingPaletteFileShowsFileNotFoundAfterTheHeaderWasSet) {
    std::filesystem::remove(palettePath());
    const std::string path = circuitImage(169);
    choose(findButton("Source_Circuit_Image_File_Btn"), q(path));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].caption, test::TestProgramTitle);
    EXPECT_EQ(m_boxes.boxes[0].text, "File not found.");
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(path));
    expectEnabled(false, false, false);
    ASSERT_NE(composer().composedImgFile(), nullptr);
    EXPECT_EQ(composer().composedImgFile()->width(), 288);
    EXPECT_EQ(composer().composedImgFile()->height(), 169);
    EXPECT_EQ(composer().composedImgFile()->header[16], 1);
    EXPECT_EQ(composer().composedImgFile()->header[18], 288 * 169);
    // Words no import has reached yet come from the composer header.
    EXPECT_EQ(composer().composedImgFile()->header[20], 65535);
    EXPECT_EQ(composer().composedImgFile()->header[0], 0);
}

TEST_F(ComposerTest, OneDocumentPerRunAndButtonsAreNeverDisabledAgain) {
    importAll(167);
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
    Bytes raw(288 * 3 * 167, 0);
    // Entry 0 of the distinct palette is not zero, so black matches nothing.
    const std::string path = m_files.path("black.raw");
    test::writeBytes(path, raw);
    choose(findButton("Source_Circuit_Image_File_Btn"), q(path));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(m_boxes.boxes[0].text, "Color (R:0 G:0 B:0) not in Palette");
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 2");
    expectEnabled(false, false, false);
}

} // namespace
