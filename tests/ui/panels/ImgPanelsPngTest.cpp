// The IMG tabs with PNG files: every raw dialog offers PNG, a name ending in ".png" (any case)
// means a PNG, an IMG goes to PNGs and back unchanged, and a PNG of the wrong size is refused
// with nothing written. The raw paths keep their own tests in the tabs' suites.
#include <filesystem>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>

#include "colour/EditorPalettes.h"
#include "img/ImgFile.h"
#include "ui/WindowFixture.h"

namespace {

using test::Bytes;
using test::native;
using test::q;

// An RGB555 word as the tool unpacks it: each 5-bit channel times 8.
QRgb unpackRgb(std::uint16_t word) {
    return qRgb(((word >> 10) & 31) << 3, ((word >> 5) & 31) << 3, (word & 31) << 3);
}

const QString AllFiles = QStringLiteral("All Files (*)");
const QString PngEntry = QStringLiteral("PNG Images (*.png)");

constexpr std::size_t PaletteOffset = 60;
constexpr std::size_t PixelsOffset = 572;

class PngPanelsTest : public test::WindowTest {
protected:
    // Chooses `path` in the one dialog that the button opens, with the filter entry `entry`
    // when one is given; the dialog offers PNG.
    void choose(const char* button, const std::string& path,
                std::optional<QString> entry = std::nullopt) {
        test::DialogScript script{prompts()};
        script.answer(q(path), entry);
        click(findButton(button));
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_EQ(script.requests().size(), 1u);
        if (std::string(button) != "Browse_Source_IMG_File_Btn" &&
            std::string(button) != "Compose_IMG_File_Btn") {
            const bool palette = std::string(button) == "Create_New_Palette_555_Btn" ||
                                 std::string(button) == "Extract_Palette_555_Btn" ||
                                 std::string(button) == "Extract_Circuit_Palette_From_IMG_Btn";
            EXPECT_EQ(script.requests()[0].filters,
                      palette ? test::PaletteFilters : test::RawOrPngFilters)
                << button;
        }
    }

    void savePng(const QImage& image, const std::string& path) {
        ASSERT_TRUE(image.save(q(path), "PNG")) << path;
    }

    // A picture whose every pixel has a colour of `palette` (a Palette.555's bytes).
    static QImage paletteColoured(const Bytes& palette, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, unpackRgb(test::getU16(palette, 2 * ((x * 7 + y * 3) % 256))));
        return image;
    }

    static Bytes rawOf(const QImage& image) {
        Bytes raw;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                raw.push_back(static_cast<std::uint8_t>(qRed(pixel)));
                raw.push_back(static_cast<std::uint8_t>(qGreen(pixel)));
                raw.push_back(static_cast<std::uint8_t>(qBlue(pixel)));
            }
        return raw;
    }

    const ui::BoxRequest* onlyBox() {
        EXPECT_EQ(m_boxes.boxes.size(), 1u);
        return m_boxes.boxes.size() == 1 ? &m_boxes.boxes[0] : nullptr;
    }
};

TEST_F(PngPanelsTest, AnImgGoesToPngsAndComesBackByteForByte) {
    const int height = 169;
    const Bytes img = test::makeImgBytes(height, 7);
    const std::string source = m_files.path("track.img");
    test::writeBytes(source, img);
    selectTab(1);
    choose("Browse_Source_IMG_File_Btn", source);

    // Under "All Files" the name decides: the case of ".png" does not matter, and a name that
    // only contains it is raw.
    choose("Extract_Circuit_Image_From_IMG_Btn", m_files.path("circuit.png"), AllFiles);
    choose("Extract_Circuit_Palette_From_IMG_Btn", m_files.path("palette.PNG"), AllFiles);
    choose("Extract_Circuit_Name_1_From_IMG_Btn", m_files.path("name1.Png"), AllFiles);
    choose("Extract_Circuit_Name_2_From_IMG_Btn", m_files.path("name2.png"), AllFiles);
    choose("Extract_Circuit_Image_From_IMG_Btn", m_files.path("circuit.png.raw"), AllFiles);
    EXPECT_TRUE(m_boxes.boxes.empty());

    auto paletteWord = [&](int entry) { return test::getU16(img, PaletteOffset + 2 * entry); };
    const std::size_t namesOffset = PixelsOffset + 288 * height;
    auto nameWord = [&](int image, int x, int y) {
        return test::getU16(img, namesOffset + 2312 * image + 2 * (y * 68 + x));
    };

    // The circuit image: 8-bit indexed, the IMG's palette and its very indices.
    const QImage circuit(q(m_files.path("circuit.png")));
    ASSERT_EQ(circuit.format(), QImage::Format_Indexed8);
    ASSERT_EQ(circuit.size(), QSize(288, height));
    ASSERT_EQ(circuit.colorCount(), 256);
    int wrongColours = 0;
    int wrongIndices = 0;
    for (int i = 0; i < 256; ++i)
        wrongColours += circuit.color(i) != unpackRgb(paletteWord(i));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 288; ++x)
            wrongIndices += circuit.pixelIndex(x, y) != img[PixelsOffset + y * 288 + x];
    EXPECT_EQ(wrongColours, 0);
    EXPECT_EQ(wrongIndices, 0);

    // The palette: entry i at column i % 16, row i / 16.
    const QImage palette(q(m_files.path("palette.PNG")));
    ASSERT_EQ(palette.size(), QSize(16, 16));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(palette.pixel(i % 16, i / 16), unpackRgb(paletteWord(i))) << "entry " << i;

    // The names: 68 x 17 RGB.
    for (int image : {0, 1}) {
        SCOPED_TRACE(image);
        const QImage name(q(m_files.path(image == 0 ? "name1.Png" : "name2.png")));
        ASSERT_EQ(name.size(), QSize(68, 17));
        EXPECT_FALSE(name.hasAlphaChannel());
        int wrong = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 68; ++x)
                wrong += name.pixel(x, y) != unpackRgb(nameWord(image, x, y));
        EXPECT_EQ(wrong, 0);
    }

    // Only ".png" at the end means PNG.
    Bytes raw;
    for (int i = 0; i < 288 * height; ++i)
        test::appendWordAsTriple(raw, paletteWord(img[PixelsOffset + i]));
    EXPECT_TRUE(test::bytesEqual(raw, test::readBytes(m_files.path("circuit.png.raw"))));

    // Back through the composer: the indexed picture brings its own palette, so no Palette.555
    // is needed.
    ASSERT_FALSE(test::exists(palettePath()));
    selectTab(2);
    choose("Source_Circuit_Image_File_Btn", m_files.path("circuit.png"));
    const ui::BoxRequest* box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, ui::BoxKind::Information);
    EXPECT_EQ(box->text, "Circuit Image succesfully loaded");
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(m_files.path("circuit.png")));
    choose("Source_Circuit_Name_File_Btn", m_files.path("name1.Png"));
    choose("Source_Circuit_Name_Mirrored_File_Btn", m_files.path("name2.png"));
    ASSERT_TRUE(findButton("Compose_IMG_File_Btn")->isEnabled());
    choose("Compose_IMG_File_Btn", m_files.path("back.img"));
    EXPECT_TRUE(test::bytesEqual(img, test::readBytes(m_files.path("back.img"))));
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
}

TEST_F(PngPanelsTest, PaletteConversionsTakeAndGiveASixteenBySixteenPng) {
    const Bytes palette555 = test::makeDistinctPalette555();
    QImage swatch(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        swatch.setPixel(i % 16, i / 16, unpackRgb(test::getU16(palette555, 2 * i)));
    savePng(swatch, m_files.path("swatch.png"));
    selectTab(1);

    choose("Create_New_Palette_555_Btn", m_files.path("swatch.png"));
    EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(palettePath())));

    choose("Extract_Palette_555_Btn", m_files.path("again.png"), PngEntry);
    const QImage again(q(m_files.path("again.png")));
    ASSERT_EQ(again.size(), QSize(16, 16));
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            wrong += again.pixel(x, y) != swatch.pixel(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// An RGB picture is matched against Palette.555 exactly as a raw file of the same pixels is:
// the same boxes, the same codes, the same document.
TEST_F(PngPanelsTest, AnRgbPngIsMatchedAgainstPalette555AsARawFileIs) {
    const Bytes palette555 = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), palette555);
    QImage inPalette = paletteColoured(palette555, 288, 167);
    QImage outside = inPalette;
    // No entry of the palette is black, so this pixel matches nothing.
    outside.setPixel(5, 3, qRgb(0, 0, 0));
    selectTab(2);

    struct Case {
        const char* name;
        const QImage& image;
    };
    for (const Case& picture :
         {Case{"in palette", inPalette}, Case{"one colour outside", outside}}) {
        SCOPED_TRACE(picture.name);
        const std::string raw = m_files.path(std::string(picture.name) + ".raw");
        const std::string png = m_files.path(std::string(picture.name) + ".png");
        test::writeBytes(raw, rawOf(picture.image));
        savePng(picture.image, png);

        m_boxes.boxes.clear();
        choose("Source_Circuit_Image_File_Btn", raw);
        const std::vector<ui::BoxRequest> rawBoxes = m_boxes.boxes;
        const QString rawEdit = findEdit("Source_Circuit_Image_File_Edit")->text();
        ASSERT_NE(composer().composedImgFile(), nullptr);
        const img::ImgFile fromRaw = *composer().composedImgFile();

        m_boxes.boxes.clear();
        choose("Source_Circuit_Image_File_Btn", png);
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        ASSERT_EQ(rawBoxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].kind, rawBoxes[0].kind);
        EXPECT_EQ(m_boxes.boxes[0].text, rawBoxes[0].text);
        const img::ImgFile& fromPng = *composer().composedImgFile();
        EXPECT_EQ(fromPng.header(), fromRaw.header());
        EXPECT_EQ(fromPng.palette(), fromRaw.palette());
        EXPECT_EQ(fromPng.pixels(), fromRaw.pixels());
        if (&picture.image == &inPalette) {
            EXPECT_EQ(rawEdit, q(raw));
            EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(png));
            EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::Information);
        } else {
            EXPECT_EQ(rawEdit, "Error : 2");
            EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 2");
            EXPECT_EQ(m_boxes.boxes[0].text, "Color (R:0 G:0 B:0) not in Palette");
        }
    }
}

// A PNG of the wrong size: the error display names its size and the size expected; no file is
// written and the step's next button stays as it was.
TEST_F(PngPanelsTest, AWrongSizedPngIsRefusedWithItsSizeAndNothingIsWritten) {
    const Bytes palette555 = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), palette555);
    savePng(paletteColoured(palette555, 288, 100), m_files.path("short.png"));
    savePng(paletteColoured(palette555, 68, 16), m_files.path("name.png"));
    savePng(paletteColoured(palette555, 5, 5), m_files.path("tiny.png"));
    test::writeBytes(m_files.path("circuit.raw"), rawOf(paletteColoured(palette555, 288, 167)));

    selectTab(2);
    choose("Source_Circuit_Image_File_Btn", m_files.path("short.png"));
    const ui::BoxRequest* box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(box->caption, test::TestProgramTitle);
    EXPECT_EQ(box->text, "'" + q(m_files.path("short.png")) +
                             "' is 288 x 100 pixels, but a circuit image must be 288 wide and "
                             "167 to 170 high.");
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), q(m_files.path("short.png")));
    EXPECT_FALSE(findButton("Source_Circuit_Name_File_Btn")->isEnabled());
    // Refused before the picture reached the document.
    ASSERT_NE(composer().composedImgFile(), nullptr);
    EXPECT_EQ(composer().composedImgFile()->height(), 0);

    choose("Source_Circuit_Image_File_Btn", m_files.path("circuit.raw"));
    ASSERT_TRUE(findButton("Source_Circuit_Name_File_Btn")->isEnabled());
    const auto headerBefore = composer().composedImgFile()->header();
    m_boxes.boxes.clear();
    choose("Source_Circuit_Name_File_Btn", m_files.path("name.png"));
    box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(box->text, "'" + q(m_files.path("name.png")) +
                             "' is 68 x 16 pixels, but a name image must be 68 x 17.");
    EXPECT_EQ(findEdit("Source_Circuit_Name_File_Edit")->text(), q(m_files.path("name.png")));
    EXPECT_FALSE(findButton("Source_Circuit_Name_Mirrored_File_Btn")->isEnabled());
    EXPECT_EQ(composer().composedImgFile()->header(), headerBefore);

    selectTab(1);
    m_boxes.boxes.clear();
    choose("Create_New_Palette_555_Btn", m_files.path("tiny.png"));
    box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, ui::BoxKind::ErrorDisplay);
    // The text ends in a parenthesis, so no full stop is added.
    EXPECT_EQ(box->text, "'" + q(m_files.path("tiny.png")) +
                             "' is 5 x 5 pixels, but a palette picture must be 16 x 16 (entry i "
                             "at column i % 16, row i / 16)");
    EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(palettePath())));

    // A Palette.555 of the wrong size gives no PNG (a raw destination would be left empty).
    test::writeBytes(palettePath(), Bytes(100, 1));
    m_boxes.boxes.clear();
    choose("Extract_Palette_555_Btn", m_files.path("palette.png"), PngEntry);
    box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(box->text, "'" + native(palettePath()) +
                             "' is 100 bytes, but a Palette.555 must be exactly 512 bytes.");
    EXPECT_FALSE(test::exists(m_files.path("palette.png")));
}

// What the window writes is the kind of the filter entry chosen, whatever the name typed (under
// "All Files" the name decides); what it reads is what the bytes hold, whatever the name.
TEST_F(PngPanelsTest, TheEntryChosenDecidesWhatIsWrittenAndTheBytesWhatIsRead) {
    const Bytes palette555 = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), palette555);
    Bytes raw;
    for (int i = 0; i < 256; ++i)
        test::appendWordAsTriple(raw, test::getU16(palette555, 2 * i));
    const Bytes jasc = colour::editorPaletteBytes(colour::EditorPalette::Pal, raw);
    selectTab(1);

    const struct {
        const char* name;
        QString entry;
        Bytes expected; // empty: a PNG
    } cases[] = {
        {"game.pal", QStringLiteral("Raw File (*.raw)"), raw},
        {"colours.raw", QStringLiteral("JASC Palette (*.pal)"), jasc},
        {"named.pal", AllFiles, jasc},
        {"swatch.raw", PngEntry, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose("Extract_Palette_555_Btn", m_files.path(c.name), c.entry);
        const Bytes written = test::readBytes(m_files.path(c.name));
        if (c.expected.empty())
            EXPECT_EQ(QImage(q(m_files.path(c.name))).size(), QSize(16, 16));
        else
            EXPECT_TRUE(test::bytesEqual(c.expected, written));
    }
    // Each of them back, into a fresh Palette.555: a raw palette named .pal, JASC named .raw, a
    // PNG named .raw.
    for (const char* name : {"game.pal", "colours.raw", "swatch.raw"}) {
        SCOPED_TRACE(name);
        test::writeBytes(palettePath(), Bytes(512, 0));
        choose("Create_New_Palette_555_Btn", m_files.path(name));
        EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(palettePath())));
    }

    // The circuit image too: raw under "Raw File", whatever the name.
    const Bytes img = test::makeImgBytes(167, 9);
    test::writeBytes(m_files.path("track.img"), img);
    choose("Browse_Source_IMG_File_Btn", m_files.path("track.img"));
    choose("Extract_Circuit_Image_From_IMG_Btn", m_files.path("looks.png"),
           QStringLiteral("Raw File (*.raw)"));
    EXPECT_EQ(test::readBytes(m_files.path("looks.png")).size(), 288u * 167u * 3u);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// The real save dialog: the PNG entry chosen in its list as a user would, a name typed without
// an extension, and the PNG written.
TEST_F(PngPanelsTest, TheRealDialogWithThePngEntryChosenWritesAPng) {
    const Bytes img = test::makeImgBytes(167, 4);
    test::writeBytes(m_files.path("track.img"), img);
    selectTab(1);
    choose("Browse_Source_IMG_File_Btn", m_files.path("track.img"));
    prompts().setRecorder({});

    auto chooseEntryAndType = [](QWidget* modal, const QString& name) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* entries = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(entries, nullptr);
        ASSERT_EQ(dialog->selectedNameFilter(), "Raw File (*.raw)");
        EXPECT_EQ(dialog->defaultSuffix(), "raw");
        // One step down the list, by the keyboard.
        entries->setFocus();
        QTest::keyClick(entries, Qt::Key_Down);
        EXPECT_EQ(dialog->selectedNameFilter(), "PNG Images (*.png)");
        EXPECT_EQ(dialog->defaultSuffix(), "png");
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        nameEdit->setFocus();
        nameEdit->setText(name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    };
    {
        test::ModalHandler handler(
            [&](QWidget* modal) { chooseEntryAndType(modal, QStringLiteral("circuit")); });
        click(findButton("Extract_Circuit_Image_From_IMG_Btn"));
        EXPECT_TRUE(handler.handled());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QImage written(q(m_files.path("circuit.png")));
    EXPECT_EQ(written.format(), QImage::Format_Indexed8);
    EXPECT_EQ(written.size(), QSize(288, 167));
    EXPECT_EQ(written.pixelIndex(10, 20), img[PixelsOffset + 20 * 288 + 10]);

    // Shown again, the dialog keeps the PNG entry and its extension.
    test::ModalHandler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->selectedNameFilter(), "PNG Images (*.png)");
        EXPECT_EQ(dialog->defaultSuffix(), "png");
        dialog->reject();
    });
    click(findButton("Extract_Circuit_Name_1_From_IMG_Btn"));
    EXPECT_TRUE(handler.handled());
}

} // namespace
