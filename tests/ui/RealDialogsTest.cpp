// The real file dialogs and message boxes of the window, shown offscreen, read back and answered
// by key, as a person meets them: every dialog that a button or the circuit image's menu opens
// (its filter entries, the default extension, the folder and name it proposes), and every kind
// of box (caption, icon, button, text and the lines below it). The other tests answer the
// dialogs and record the boxes through the window's Prompts; these show what the window makes of
// them on screen.
#include <array>
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/WindowFixture.h"
#include "ui/widgets/MaskedEdit.h"

namespace {

using test::Bytes;
using test::q;

const QStringList ImgEntries = {QStringLiteral("IMG File (*.img)"),
                                QStringLiteral("All Files (*)")};
const QStringList RawEntries = {QStringLiteral("Raw File (*.raw)"),
                                QStringLiteral("PNG Images (*.png)"),
                                QStringLiteral("All Files (*)")};
const QStringList PaletteEntries = {QStringLiteral("Raw File (*.raw)"),
                                    QStringLiteral("PNG Images (*.png)"),
                                    QStringLiteral("All Files (*)"),
                                    QStringLiteral("GIMP Palette (*.gpl)"),
                                    QStringLiteral("Adobe Colour Table (*.act)"),
                                    QStringLiteral("JASC Palette (*.pal)")};
const QStringList TrackListSaveEntries = {QStringLiteral("Circuits.Bin File (*.bin)"),
                                          QStringLiteral("All Files (*)")};
const QStringList TrackListOpenEntries = {QStringLiteral("Circuits.bin File (*.bin)"),
                                          QStringLiteral("All Files (*)")};

// The triple an RGB555 word unpacks to, as a pixel.
QRgb pixelOf(std::uint16_t word) {
    return qRgb(((word >> 10) & 31) << 3, ((word >> 5) & 31) << 3, (word & 31) << 3);
}

// Makes a dialog that has just shown the active window, as a desktop does; offscreen it may not
// be yet.
bool activate(QWidget* dialog) {
    QApplication::setActiveWindow(dialog);
    return QTest::qWaitForWindowActive(dialog);
}

class RealPromptsTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::writeBytes(palettePath(), test::makeDistinctPalette555());
    }

    // A raw circuit image of `height` rows in the colours of the Palette.555 written above,
    // its first pixel `first` when given.
    std::string circuitImage(const char* name, int height,
                             std::optional<std::array<std::uint8_t, 3>> first = std::nullopt) {
        const auto words = fixtures::distinctPaletteWords();
        Bytes raw;
        for (int i = 0; i < 288 * height; ++i)
            test::appendWordAsTriple(raw, words[static_cast<std::size_t>(i % 256)]);
        if (first)
            std::copy(first->begin(), first->end(), raw.begin());
        const std::string path = m_files.path(name);
        test::writeBytes(path, raw);
        return path;
    }

    // A PNG of 288 x 168 in the colours of the Palette.555 written above, but for its first
    // pixel, a red that no entry holds: a picture to fit.
    std::string paintedPicture(const char* name) {
        const auto words = fixtures::distinctPaletteWords();
        QImage picture(288, 168, QImage::Format_RGB32);
        for (int i = 0; i < 288 * 168; ++i)
            picture.setPixel(i % 288, i / 288, pixelOf(words[static_cast<std::size_t>(i % 256)]));
        picture.setPixel(0, 0, qRgb(250, 3, 4));
        const std::string path = m_files.path(name);
        EXPECT_TRUE(picture.save(q(path), "PNG"));
        return path;
    }

    std::string nameImage(const char* name) {
        const std::string path = m_files.path(name);
        test::writeBytes(path, Bytes(68 * 17 * 3, 0x40));
        return path;
    }

    // Chooses `path` in the one dialog that `button` opens, answered without showing it.
    void chooseAnswered(const char* button, const std::string& path) {
        test::DialogScript script{prompts(), {q(path)}};
        click(findButton(button));
        EXPECT_EQ(script.pending(), 0u) << button;
    }
};

// ---- The dialogs ------------------------------------------------------------------------------

// What is done before the dialog opens, with answered dialogs in the test's folder.
enum class Before {
    Nothing,         // the window as it starts
    ImgLoaded,       // an IMG chosen on the IMG Extractor tab
    ImageImported,   // the circuit image imported on the IMG Composer tab
    NameImported,    // and the normal name
    MirroredImported // and the mirrored name: every step open
};

// How the dialog is opened: a click on the button, or the circuit image's menu opened by
// Shift+F10 on the button and its first entry chosen by key.
enum class Opening { Click, MenuFirstEntry };

struct DialogCase {
    const char* name;
    int tab;
    Before before;
    const char* button;
    Opening opening;
    QFileDialog::AcceptMode mode;
    QStringList entries;
    QString selected;
    QString defaultSuffix;
    // The name field when it opens (a name in the initial folder shows without the folder), and
    // the initial folder: the test's folder once a file was chosen there, else the program's.
    QString proposedName;
    bool inTestFolder;
    // Typed into the name field without an extension, as a path in the test's folder; the dialog
    // must give it back with `defaultSuffix`.
    const char* typed;
    // The field that then shows the chosen path; nullptr where none does.
    const char* shownIn;
};

void PrintTo(const DialogCase& dialogCase, std::ostream* out) {
    *out << dialogCase.name;
}

class RealFileDialogs : public RealPromptsTest, public ::testing::WithParamInterface<DialogCase> {
protected:
    void prepare(Before before) {
        if (before == Before::ImgLoaded) {
            test::writeBytes(m_files.path("track.img"), test::makeImgBytes(167));
            chooseAnswered("Browse_Source_IMG_File_Btn", m_files.path("track.img"));
        }
        if (before >= Before::ImageImported)
            chooseAnswered("Source_Circuit_Image_File_Btn", circuitImage("circuit.raw", 167));
        if (before >= Before::NameImported)
            chooseAnswered("Source_Circuit_Name_File_Btn", nameImage("name1.raw"));
        if (before >= Before::MirroredImported)
            chooseAnswered("Source_Circuit_Name_Mirrored_File_Btn", nameImage("name2.raw"));
    }
};

TEST_P(RealFileDialogs, ShowWhatTheStepAsksAndGiveTheTypedNameItsExtension) {
    const DialogCase& dialogCase = GetParam();
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    selectTab(dialogCase.tab);
    prepare(dialogCase.before);
    // A track list is written once its length is a number.
    if (dialogCase.tab == 0)
        find<ui::MaskedEdit>("Circuit_Bin_Length_MEdit")->setFieldText(QStringLiteral("2500"));
    // The files that the opening steps read, so that each goes on as after any choice.
    test::writeBytes(m_files.path("track.img"), test::makeImgBytes(168));
    circuitImage("picture.raw", 168);
    paintedPicture("picture.png");
    nameImage("name.raw");
    Bytes rawPalette(768);
    for (std::size_t i = 0; i < rawPalette.size(); ++i)
        rawPalette[i] = static_cast<std::uint8_t>(i * 5);
    test::writeBytes(m_files.path("colours.raw"), rawPalette);
    m_boxes.boxes.clear();

    const QString typed = q(m_files.path(dialogCase.typed));
    const QString expected = typed + QLatin1Char('.') + dialogCase.defaultSuffix;
    const QString folder = q(dialogCase.inTestFolder ? m_files.path() : m_program.path());
    bool read = false;
    test::ModalHandler dialogHandler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        read = true;
        EXPECT_EQ(dialog->parentWidget(), m_window.get());
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->acceptMode(), dialogCase.mode);
        // No title of its own: Qt's for the kind of dialog.
        EXPECT_EQ(dialog->windowTitle(),
                  dialogCase.mode == QFileDialog::AcceptOpen ? "Open" : "Save As");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->nameFilters(), dialogCase.entries);
        EXPECT_EQ(dialog->selectedNameFilter(), dialogCase.selected);
        EXPECT_EQ(dialog->defaultSuffix(), dialogCase.defaultSuffix);
        EXPECT_EQ(dialog->directory().absolutePath() + "/", folder);
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        EXPECT_EQ(nameEdit->text(), dialogCase.proposedName);
        // With the focus in the name field, as a person types there: a name typed elsewhere
        // would leave the file that the proposed name selected in the list chosen.
        ASSERT_TRUE(activate(dialog));
        nameEdit->setFocus();
        ASSERT_TRUE(nameEdit->hasFocus());
        // Set rather than typed key by key: the completer's popup would take the Return key.
        nameEdit->setText(typed);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    });
    QPushButton* button = findButton(dialogCase.button);
    if (dialogCase.opening == Opening::Click) {
        click(button);
    } else {
        // The preview that the fit then shows is answered: its own test is below.
        test::FitScript keep{prompts(), {img::RemapMode::Nearest}};
        test::ModalHandler menuHandler(
            [](QWidget* menu) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            },
            5000, test::ModalKind::Popup);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(menuHandler.handled());
        EXPECT_EQ(keep.pending(), 0u);
    }
    EXPECT_TRUE(dialogHandler.handled());
    EXPECT_TRUE(read);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    if (dialogCase.mode == QFileDialog::AcceptSave) {
        EXPECT_EQ(dialogs().saveFileName(), expected);
        EXPECT_TRUE(test::exists(ui::toPath(expected)))
            << "nothing written as " << expected.toStdString();
        EXPECT_FALSE(test::exists(ui::toPath(typed))) << "written without its extension";
    } else {
        EXPECT_EQ(dialogs().openFileName(), expected);
        EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));
    }
    if (dialogCase.shownIn) {
        EXPECT_EQ(findEdit(dialogCase.shownIn)->text(), expected);
    }
}

using enum Before;
constexpr auto Open = QFileDialog::AcceptOpen;
constexpr auto Save = QFileDialog::AcceptSave;
constexpr auto Click = Opening::Click;

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryStep, RealFileDialogs, ::testing::Values(
    DialogCase{"LoadTrackList", 0, Nothing, "Load_Circuit_Bin_Btn", Click, Open,
               TrackListOpenEntries, "Circuits.bin File (*.bin)", "bin", "", false, "missing", nullptr},
    DialogCase{"CreateTrackList", 0, Nothing, "Create_Circuit_Bin_Btn", Click, Save,
               TrackListSaveEntries, "Circuits.Bin File (*.bin)", "bin", "Circuits.bin", false, "tracks", nullptr},
    DialogCase{"BrowseImg", 1, ImgLoaded, "Browse_Source_IMG_File_Btn", Click, Open,
               ImgEntries, "IMG File (*.img)", "img", "track.img", true, "track", "Source_IMG_File_Edit"},
    DialogCase{"ExtractCircuitImage", 1, ImgLoaded, "Extract_Circuit_Image_From_IMG_Btn", Click, Save,
               RawEntries, "Raw File (*.raw)", "raw", "", true, "circuit", nullptr},
    DialogCase{"ExtractCircuitPalette", 1, ImgLoaded, "Extract_Circuit_Palette_From_IMG_Btn", Click, Save,
               PaletteEntries, "Raw File (*.raw)", "raw", "", true, "palette", nullptr},
    DialogCase{"ExtractNameNormal", 1, ImgLoaded, "Extract_Circuit_Name_1_From_IMG_Btn", Click, Save,
               RawEntries, "Raw File (*.raw)", "raw", "", true, "name1", nullptr},
    DialogCase{"ExtractNameMirrored", 1, ImgLoaded, "Extract_Circuit_Name_2_From_IMG_Btn", Click, Save,
               RawEntries, "Raw File (*.raw)", "raw", "", true, "name2", nullptr},
    DialogCase{"CreatePalette555", 1, Nothing, "Create_New_Palette_555_Btn", Click, Open,
               PaletteEntries, "Raw File (*.raw)", "raw", "", false, "colours", nullptr},
    DialogCase{"ExtractPalette555", 1, Nothing, "Extract_Palette_555_Btn", Click, Save,
               PaletteEntries, "Raw File (*.raw)", "raw", "", false, "palette555", nullptr},
    DialogCase{"BrowseCircuitImage", 2, Nothing, "Source_Circuit_Image_File_Btn", Click, Open,
               RawEntries, "Raw File (*.raw)", "raw", "", false, "picture", "Source_Circuit_Image_File_Edit"},
    DialogCase{"FitCircuitImage", 2, Nothing, "Source_Circuit_Image_File_Btn", Opening::MenuFirstEntry, Open,
               RawEntries, "PNG Images (*.png)", "png", "", false, "picture", "Source_Circuit_Image_File_Edit"},
    DialogCase{"BrowseName", 2, ImageImported, "Source_Circuit_Name_File_Btn", Click, Open,
               RawEntries, "Raw File (*.raw)", "raw", "circuit.raw", true, "name", "Source_Circuit_Name_File_Edit"},
    DialogCase{"BrowseNameMirrored", 2, NameImported, "Source_Circuit_Name_Mirrored_File_Btn", Click, Open,
               RawEntries, "Raw File (*.raw)", "raw", "name1.raw", true, "name", "Source_Circuit_Name_Mirrored_File_Edit"},
    DialogCase{"CreateImg", 2, MirroredImported, "Compose_IMG_File_Btn", Click, Save,
               ImgEntries, "IMG File (*.img)", "img", "", true, "composed", nullptr}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });
// clang-format on

// ---- The fit's preview ------------------------------------------------------------------------

// The preview of a fit, shown over the window: it opens on the menu's entry; Keep imports with
// the remap chosen in it, Cancel (or Escape) leaves the row as it was.
TEST_F(RealPromptsTest, TheFitsPreviewOpensOnTheEntryAndKeepsTheRemapChosenInIt) {
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    selectTab(2);
    const std::string picture = paintedPicture("painted.png");
    QLineEdit* edit = findEdit("Source_Circuit_Image_File_Edit");
    QPushButton* browse = findButton("Source_Circuit_Image_File_Btn");
    // Down once: nearest; twice: dithered.
    const auto fit = [&](int downs, const std::function<void(QDialog*)>& answer) {
        test::DialogScript script{prompts(), {q(picture)}};
        test::ModalHandler menuHandler(
            [downs](QWidget* menu) {
                for (int i = 0; i < downs; ++i)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            },
            5000, test::ModalKind::Popup);
        bool shown = false;
        test::ModalHandler previewHandler([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->objectName(), "Fit_Preview_Dlg");
            EXPECT_EQ(dialog->parentWidget(), m_window.get());
            EXPECT_TRUE(dialog->isModal());
            shown = true;
            answer(dialog);
        });
        browse->setFocus(Qt::TabFocusReason);
        QTest::keyClick(browse, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(menuHandler.handled());
        EXPECT_TRUE(previewHandler.handled());
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };

    // Opened on nearest from its entry, switched to dithered, kept.
    fit(1, [](QDialog* dialog) {
        auto* nearest = test::findChild<QAbstractButton>(*dialog, "Fit_Preview_Nearest_Radio");
        auto* dithered = test::findChild<QAbstractButton>(*dialog, "Fit_Preview_Dither_Radio");
        EXPECT_TRUE(nearest->isChecked());
        QTest::mouseClick(dithered, Qt::LeftButton);
        QTest::mouseClick(test::findChild<QPushButton>(*dialog, "Fit_Preview_Keep_Btn"),
                          Qt::LeftButton);
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Circuit Image succesfully loaded");
    EXPECT_EQ(m_boxes.boxes[0].detail.indexOf("Remapped (dither): "), 0)
        << m_boxes.boxes[0].detail.toStdString();
    EXPECT_EQ(edit->text(), q(picture));
    const Bytes kept = composer().composedImgFile()->imgFileBytes();

    // Opened on dithered, left with Escape: nothing changes.
    m_boxes.boxes.clear();
    edit->setText(QStringLiteral("as it was"));
    fit(2, [](QDialog* dialog) {
        EXPECT_TRUE(
            test::findChild<QAbstractButton>(*dialog, "Fit_Preview_Dither_Radio")->isChecked());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(edit->text(), "as it was");
    EXPECT_TRUE(test::bytesEqual(kept, composer().composedImgFile()->imgFileBytes()));
}

// ---- The boxes --------------------------------------------------------------------------------

class RealMessageBoxes;

struct BoxCase {
    const char* name;
    // What a person does that brings the box.
    void (RealMessageBoxes::*cause)();
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QString below; // the lines below the text; "<files>" stands for the test's folder
    Qt::Key closeKey;
};

void PrintTo(const BoxCase& boxCase, std::ostream* out) {
    *out << boxCase.name;
}

class RealMessageBoxes : public RealPromptsTest, public ::testing::WithParamInterface<BoxCase> {
public:
    void composeShortImage() { composeFrom(circuitImage("short.raw", 100)); }
    void composeRedImage() {
        composeFrom(circuitImage("red.raw", 167, std::array<std::uint8_t, 3>{255, 0, 0}));
    }
    void composeGoodImage() { composeFrom(circuitImage("good.raw", 170)); }
    // A PNG with two pixels that are not opaque, one clear and one half, each of a colour of
    // the palette.
    void composeClearPixels() {
        const auto words = fixtures::distinctPaletteWords();
        QImage picture(288, 167, QImage::Format_ARGB32);
        for (int y = 0; y < 167; ++y)
            for (int x = 0; x < 288; ++x)
                picture.setPixel(x, y, pixelOf(words[static_cast<std::size_t>(x % 256)]));
        const auto withAlpha = [](QRgb pixel, int alpha) {
            return qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha);
        };
        picture.setPixel(3, 4, withAlpha(picture.pixel(3, 4), 0));
        picture.setPixel(9, 9, withAlpha(picture.pixel(9, 9), 128));
        const std::string path = m_files.path("clear.png");
        ASSERT_TRUE(picture.save(q(path), "PNG"));
        composeFrom(path);
    }
    void createPaletteFromAMissingFile() {
        selectTab(1);
        chooseAnswered("Create_New_Palette_555_Btn", m_files.path("none.raw"));
    }

private:
    void composeFrom(const std::string& path) {
        selectTab(2);
        chooseAnswered("Source_Circuit_Image_File_Btn", path);
    }
};

TEST_P(RealMessageBoxes, ShowTheirCaptionIconTextAndOneOkButton) {
    const BoxCase& boxCase = GetParam();
    const test::RealBoxes realBoxes(prompts());
    bool read = false;
    test::ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        read = true;
        EXPECT_EQ(box->parentWidget(), m_window.get());
        EXPECT_EQ(box->windowTitle(), boxCase.caption);
        EXPECT_EQ(box->icon(), boxCase.icon);
        EXPECT_EQ(box->text(), boxCase.text);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        QString below = boxCase.below;
        below.replace(QStringLiteral("<files>"), q(m_files.path()));
        EXPECT_EQ(box->informativeText(), below);
        ASSERT_EQ(box->buttons().size(), 1);
        QAbstractButton* ok = box->buttons().constFirst();
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(box->escapeButton(), ok);
        EXPECT_EQ(box->defaultButton(), ok);
        // The key goes where a person's would: to the control with the focus.
        ASSERT_TRUE(activate(box));
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, boxCase.closeKey);
    });
    (this->*boxCase.cause)();
    EXPECT_TRUE(handler.handled());
    EXPECT_TRUE(read);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the key left the box open";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryKind, RealMessageBoxes, ::testing::Values(
    BoxCase{"HeightOutOfRange", &RealMessageBoxes::composeShortImage, QMessageBox::Critical, "Error",
            "Circuit Image must be between 167 and 170 High",
            "'<files>short.raw' is 86400 bytes (100 rows of 864 bytes), but a raw circuit image is "
            "167 to 170 rows of 864 bytes (288 pixels of 3 bytes): 144288 to 146880 bytes.",
            Qt::Key_Escape},
    BoxCase{"ColourNotInPalette", &RealMessageBoxes::composeRedImage, QMessageBox::Critical, "Error",
            "Color (R:255 G:0 B:0) not in Palette", "", Qt::Key_Return},
    BoxCase{"Imported", &RealMessageBoxes::composeGoodImage, QMessageBox::Information, "Information",
            "Circuit Image succesfully loaded", "", Qt::Key_Escape},
    BoxCase{"ImportedWithLinesBelow", &RealMessageBoxes::composeClearPixels, QMessageBox::Information,
            "Information", "Circuit Image succesfully loaded",
            "2 pixels are not opaque: their colour is taken as it is, the transparency ignored.",
            Qt::Key_Space},
    // The error display, captioned with the program's name: this test program's.
    BoxCase{"ErrorDisplay", &RealMessageBoxes::createPaletteFromAMissingFile, QMessageBox::Critical,
            "Quarnel_ui_tests", "File not found.", "", Qt::Key_Escape}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });
// clang-format on

} // namespace
