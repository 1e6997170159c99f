// The preview of a picture's two fits: the switch redraws the fit at once, the zoom makes every
// pixel a larger square, Keep answers with the remap shown and Cancel with nothing, all by key,
// and every control is reached by Tab and named for a screen reader.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QStringList>
#include <QTest>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "img/CircuitImageFits.h"
#include "support/PaletteFixtures.h"
#include "ui/QtTestSupport.h"
#include "ui/panels/FitPreviewDialog.h"

namespace {

using img::RemapMode;

constexpr int Height = 167;
// The coarse palette's grey (128, 128, 128) and black.
const QRgb Grey = qRgb(128, 128, 128);
const QRgb Black = qRgb(0, 0, 0);

// Grey above, a band of (40, 40, 40) below: nearest makes the band black, the dither mixes
// grey into it.
img::CircuitImageFits greyWithADarkBand() {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < Height; ++y) {
        const std::uint8_t level = y >= 100 ? 40 : 128;
        for (int x = 0; x < 288; ++x)
            raw.insert(raw.end(), {level, level, level});
    }
    const colour::PaletteWords words = test::coarsePalette();
    const std::vector<std::uint8_t> paletteFile = fixtures::palette555Of(words);
    return img::fitCircuitImage(raw, static_cast<std::int64_t>(raw.size()), [&] {
        return colour::palette555FromBytes(paletteFile,
                                           static_cast<std::int64_t>(paletteFile.size()));
    });
}

// Shown and active, as a dialog opened by the window is: its mnemonics then answer.
void showActive(QWidget& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// A key as a person presses it: to the control that has the focus. A button's mnemonic shows
// the button pressed for a moment before it clicks; a person's next key comes after that.
void press(QWidget& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &dialog, key, modifiers);
    EXPECT_TRUE(QTest::qWaitFor([] {
        const auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        return !button || !button->isDown();
    }));
}

// A picture as shown, one pixel a logical pixel: at a display scale of 200 % the label holds
// twice as many screen pixels, each picture pixel a square of them.
QImage shown(const ui::FitPreviewDialog& dialog, const char* name) {
    const QPixmap pixmap = test::findChild<QLabel>(dialog, name)->pixmap();
    return pixmap.toImage().scaled(pixmap.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
}

// Band pixels drawn grey in the fitted picture at zoom 1.
int greyInBand(const QImage& fitted) {
    int grey = 0;
    for (int y = 100; y < Height; ++y) {
        for (int x = 0; x < 288; ++x)
            grey += fitted.pixel(x, y) == Grey;
    }
    return grey;
}

TEST(FitPreviewDialog, TheSwitchRedrawsTheFitAtOnce) {
    const img::CircuitImageFits fits = greyWithADarkBand();
    ASSERT_EQ(img::ImageImportResult::Imported, fits.result);
    ui::FitPreviewDialog dialog(QStringLiteral("band.png"), fits, RemapMode::Nearest, nullptr);
    showActive(dialog);

    QImage fitted = shown(dialog, "Fit_Preview_Fitted_Picture");
    ASSERT_EQ(QSize(288, Height), fitted.size());
    EXPECT_EQ(0, greyInBand(fitted));
    EXPECT_EQ(Black, fitted.pixel(0, 100));
    EXPECT_EQ(Grey, fitted.pixel(0, 99));
    const QImage painted = shown(dialog, "Fit_Preview_Painted_Picture");
    EXPECT_EQ(qRgb(40, 40, 40), painted.pixel(287, Height - 1));
    EXPECT_EQ(Grey, painted.pixel(0, 0));

    // Alt+D, the dithered switch's mnemonic: the band now mixes grey in, about 40 / 128 of it.
    press(dialog, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(RemapMode::Dither, dialog.mode());
    fitted = shown(dialog, "Fit_Preview_Fitted_Picture");
    EXPECT_NEAR(40.0 / 128.0, greyInBand(fitted) / (288.0 * (Height - 100)), 0.03);
    EXPECT_EQ(test::findChild<QLabel>(dialog, "Fit_Preview_Fitted_Caption")->text(), "Dithered");
    EXPECT_EQ(test::findChild<QLabel>(dialog, "Fit_Preview_Fitted_Picture")->accessibleName(),
              "The picture fitted: dithered");

    press(dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(RemapMode::Nearest, dialog.mode());
    EXPECT_EQ(0, greyInBand(shown(dialog, "Fit_Preview_Fitted_Picture")));

    // Both remaps' numbers stay below, whichever is shown: the band's 288 x 67 pixels in one
    // colour; (40, 40, 40) has L* 16.1 and black 0.
    EXPECT_EQ(test::findChild<QLabel>(dialog, "Fit_Preview_Nearest_Numbers")->text(),
              "Remapped (nearest): 19296 pixels in 1 colour that are not in the palette; largest "
              "distance 16.1 (CIELAB delta E).");
    EXPECT_TRUE(test::findChild<QLabel>(dialog, "Fit_Preview_Dither_Numbers")
                    ->text()
                    .startsWith("Remapped (dither): 19296 pixels in 1 colour that are not in "));
}

TEST(FitPreviewDialog, TheZoomMakesEveryPixelALargerSquare) {
    ui::FitPreviewDialog dialog(QStringLiteral("band.png"), greyWithADarkBand(), RemapMode::Nearest,
                                nullptr);
    showActive(dialog);
    auto* zoom = test::findChild<QComboBox>(dialog, "Fit_Preview_Zoom_Combo");
    ASSERT_EQ(3, zoom->count());
    // Alt+Z reaches the zoom; the arrow keys step it.
    press(dialog, Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(zoom, QApplication::focusWidget());
    for (const int expected : {2, 3, 3}) {
        QTest::keyClick(zoom, Qt::Key_Down);
        EXPECT_EQ(expected, dialog.zoom());
        for (const char* name : {"Fit_Preview_Painted_Picture", "Fit_Preview_Fitted_Picture"}) {
            SCOPED_TRACE(name);
            const QPixmap pixmap = test::findChild<QLabel>(dialog, name)->pixmap();
            EXPECT_EQ(QSizeF(288.0 * expected, Height * expected), pixmap.deviceIndependentSize());
            // The band's first row starts exactly at row 100 times the zoom, with no blending.
            const QImage image = pixmap.toImage();
            const qreal ratio = pixmap.devicePixelRatio();
            const int above = qRound((100 * expected - 1) * ratio);
            const int below = qRound(100 * expected * ratio);
            EXPECT_NE(image.pixel(0, above), image.pixel(0, below));
            EXPECT_EQ(image.pixel(0, below), image.pixel(qRound(3 * expected * ratio), below));
        }
    }
    dialog.setZoom(1);
    EXPECT_EQ(0, zoom->currentIndex());
    EXPECT_EQ(QSizeF(288, Height), test::findChild<QLabel>(dialog, "Fit_Preview_Fitted_Picture")
                                       ->pixmap()
                                       .deviceIndependentSize());
}

TEST(FitPreviewDialog, KeepAnswersWithTheFitShownAndCancelWithNothing) {
    struct Case {
        const char* what;
        RemapMode first;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        int result;
        RemapMode mode;
    };
    const Case cases[] = {
        {"Alt+K keeps the first",
         RemapMode::Dither,
         {{Qt::Key_K, Qt::AltModifier}},
         QDialog::Accepted,
         RemapMode::Dither},
        {"Enter keeps the one switched to",
         RemapMode::Dither,
         {{Qt::Key_N, Qt::AltModifier}, {Qt::Key_Return, Qt::NoModifier}},
         QDialog::Accepted,
         RemapMode::Nearest},
        {"Escape cancels",
         RemapMode::Nearest,
         {{Qt::Key_D, Qt::AltModifier}, {Qt::Key_Escape, Qt::NoModifier}},
         QDialog::Rejected,
         RemapMode::Dither},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::FitPreviewDialog dialog(QStringLiteral("band.png"), greyWithADarkBand(), c.first,
                                    nullptr);
        test::ModalHandler keys([&c](QWidget* modal) {
            QApplication::setActiveWindow(modal);
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            for (const auto& [key, modifiers] : c.keys)
                press(*modal, static_cast<Qt::Key>(key), modifiers);
        });
        EXPECT_EQ(c.result, dialog.exec());
        EXPECT_TRUE(keys.handled());
        EXPECT_EQ(c.mode, dialog.mode());
    }
}

TEST(FitPreviewDialog, EveryControlIsReachedByTabAndNamed) {
    ui::FitPreviewDialog dialog(QStringLiteral("band.png"), greyWithADarkBand(), RemapMode::Dither,
                                nullptr);
    showActive(dialog);
    // The checked switch has the focus first; the other is reached with the arrow keys.
    EXPECT_EQ(test::findChild<QWidget>(dialog, "Fit_Preview_Dither_Radio"),
              QApplication::focusWidget());
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(nullptr, focus);
        if (!reached.contains(focus->objectName()))
            reached << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (const char* name :
         {"Fit_Preview_Dither_Radio", "Fit_Preview_Zoom_Combo", "Fit_Preview_Scroll",
          "Fit_Preview_Keep_Btn", "Fit_Preview_Cancel_Btn"})
        EXPECT_TRUE(reached.contains(name))
            << name << " not in " << reached.join(", ").toStdString();

    // Named for a screen reader: the buttons by their text, the rest by their names; the
    // switches and the fitted picture say their numbers.
    for (const char* name : {"Fit_Preview_Zoom_Combo", "Fit_Preview_Scroll",
                             "Fit_Preview_Painted_Picture", "Fit_Preview_Fitted_Picture"})
        EXPECT_FALSE(test::findChild<QWidget>(dialog, name)->accessibleName().isEmpty()) << name;
    for (const char* name : {"Fit_Preview_Nearest_Radio", "Fit_Preview_Dither_Radio",
                             "Fit_Preview_Keep_Btn", "Fit_Preview_Cancel_Btn"}) {
        auto* button = test::findChild<QAbstractButton>(dialog, name);
        EXPECT_FALSE(button->text().isEmpty()) << name;
        EXPECT_FALSE(button->accessibleDescription().isEmpty()) << name;
    }
    EXPECT_TRUE(test::findChild<QWidget>(dialog, "Fit_Preview_Nearest_Radio")
                    ->accessibleDescription()
                    .contains("Remapped (nearest): 19296 pixels"));
    EXPECT_TRUE(test::findChild<QWidget>(dialog, "Fit_Preview_Fitted_Picture")
                    ->accessibleDescription()
                    .startsWith("Remapped (dither): "));
}

} // namespace
