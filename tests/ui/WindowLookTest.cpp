// The window's font at the display scale of this run: ctest runs this program once per scale
// (QT_SCALE_FACTOR 1, 1.25, 1.5 and 2). Whatever faces the system has, every caption is drawn
// whole inside its control and the text grows with the scale; at 100 % the design face is kept.
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>

#include "ui/WindowFixture.h"
#include "ui/shell/WindowFont.h"

namespace {

using test::WindowTest;

// Every caption on the three tabs and the tab strip is drawn whole inside its control, read from
// the widgets as laid out.
void expectCaptionsFit(const ui::MainWindow& window) {
    QTabBar* tabs = test::findChild<QTabBar>(window, "Tab_Control_Tabs");
    EXPECT_LE(tabs->geometry().bottom(), 24) << "the tabs reach into the panels";
    EXPECT_LE(tabs->geometry().right(), 369);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + 8,
                  tabs->tabRect(i).width())
            << tabs->tabText(i).toStdString();
    for (QWidget* panel : {test::findChild(window, "Circuit_Bin_Panel"),
                           test::findChild(window, "IMG_Extractor_Panel"),
                           test::findChild(window, "IMG_Composer_Panel")}) {
        for (auto* button : panel->findChildren<QPushButton*>()) {
            const QFontMetrics metrics = button->fontMetrics();
            EXPECT_LE(metrics.horizontalAdvance(button->text()) + 8, button->width())
                << button->objectName().toStdString();
            EXPECT_LE(metrics.height() + 4, button->height()) << button->objectName().toStdString();
        }
        for (auto* group : panel->findChildren<QGroupBox*>()) {
            const QFontMetrics metrics = group->fontMetrics();
            EXPECT_LE(metrics.horizontalAdvance(group->title()) + 10, group->width())
                << group->objectName().toStdString();
            // The title ends above the controls of the group.
            const QRect contents = group->contentsRect();
            for (auto* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_GE(child->y(), contents.top()) << child->objectName().toStdString();
        }
        // A label, as wide as its caption, ends before the control after it on its row.
        for (auto* label : panel->findChildren<QLabel*>()) {
            EXPECT_EQ(label->width(), label->sizeHint().width())
                << label->objectName().toStdString();
            for (auto* next :
                 label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const bool sameRow = next->y() < label->geometry().bottom() &&
                                     next->geometry().bottom() > label->y();
                if (next != label && sameRow && next->x() > label->x()) {
                    EXPECT_LT(label->geometry().right(), next->x())
                        << label->objectName().toStdString() << " runs into "
                        << next->objectName().toStdString();
                }
            }
        }
        for (auto* edit : panel->findChildren<QLineEdit*>()) {
            // A spin box's own edit has no frame: the spin box around it is checked instead.
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) {
                EXPECT_LE(spin->fontMetrics().height() + 4, spin->height())
                    << spin->objectName().toStdString();
                continue;
            }
            EXPECT_LE(edit->fontMetrics().height() + 4, edit->height())
                << edit->objectName().toStdString();
        }
    }
}

// How many rows of device pixels the caption of `button` covers as drawn: from the top of its
// tallest letter to the bottom of its lowest.
int captionInkHeight(QPushButton& button) {
    const QImage image = button.grab().toImage();
    // Inside the frame, which is dark too.
    const int inset = static_cast<int>(std::ceil(3 * image.devicePixelRatio()));
    int top = -1;
    int bottom = -1;
    for (int y = inset; y < image.height() - inset; ++y) {
        for (int x = inset; x < image.width() - inset; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

bool scalable(const QFont& font) {
    return QFontDatabase::isSmoothlyScalable(QFontInfo(font).family());
}

// The first of `families` that this system has; empty when none.
QStringList firstPresent(const QStringList& families) {
    for (const QString& family : families) {
        if (QFontDatabase::families().contains(family))
            return {family};
    }
    return {};
}

// What the window is given to choose from.
struct FontCase {
    const char* name;
    std::function<std::optional<QFont>()> design;
    std::function<QStringList()> families;
    // Only these families could be had: without them the case cannot be made here.
    bool needsFamilies = false;
};

// gtest names a case by what it prints.
void PrintTo(const FontCase& fontCase, std::ostream* out) {
    *out << fontCase.name;
}

const FontCase FontCases[] = {
    {"the system faces", [] { return ui::designFont(ui::systemWindowFonts()); },
     [] { return ui::scalableFamilies(ui::systemWindowFonts()); }},
    {"without the design face", [] { return std::nullopt; },
     [] { return ui::scalableFamilies(ui::systemWindowFonts()); }},
    // Wider than the design face: it must shrink to fit.
    {"DejaVu Sans only", [] { return std::nullopt; },
     [] { return firstPresent({QStringLiteral("DejaVu Sans")}); }, true},
    // Where a system falls back to a serif face.
    {"a serif face only", [] { return std::nullopt; },
     [] {
         return firstPresent({QStringLiteral("DejaVu Serif"), QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif")});
     },
     true},
    {"no face at all, the application font", [] { return std::nullopt; },
     [] { return QStringList(); }},
};

class WindowLookTest : public WindowTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(WindowLookTest, EveryCaptionFitsAndTheTextGrowsWithTheScale) {
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "this platform found no font, so text has no real width";
    const FontCase& fontCase = GetParam();
    const std::optional<QFont> design = fontCase.design();
    const QStringList families = fontCase.families();
    if (fontCase.needsFamilies && families.isEmpty())
        GTEST_SKIP() << "this system has none of the faces of the case";
    const qreal scale = m_window->devicePixelRatioF();
    const QFont chosen = ui::fitWindowFont(*m_window, design, families, scale);
    QApplication::processEvents();
    EXPECT_EQ(m_window->font(), chosen);
    SCOPED_TRACE(QStringLiteral("scale %1, %2 %3 px, %4 %%")
                     .arg(scale)
                     .arg(QFontInfo(chosen).family())
                     .arg(chosen.pixelSize())
                     .arg(chosen.stretch())
                     .toStdString());

    EXPECT_EQ(ui::captionMisfits(*m_window), QStringList());
    expectCaptionsFit(*m_window);

    if (design && scale == 1.0) {
        // The design look, exactly.
        EXPECT_EQ(chosen, *design);
        EXPECT_EQ(QFontInfo(chosen).family(), design->family());
        EXPECT_EQ(chosen.pixelSize(), 11);
    } else if (scale != 1.0 && !families.isEmpty()) {
        EXPECT_TRUE(scalable(chosen)) << "a bitmap face does not grow with the scale";
    }
    // The letters grow with the scale: a caption is drawn at least 70 % as high as 11 pixels at
    // that scale (8 pixels, the smallest size tried, still is).
    auto* button = find<QPushButton>("Load_Circuit_Bin_Btn");
    EXPECT_GE(captionInkHeight(*button), 0.7 * 11 * scale);
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowLookTest, ::testing::ValuesIn(FontCases),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

TEST_F(WindowTest, WindowTakesTheFontOfItsScale) {
    // Built as the program builds it: the design face where it can be drawn, else a scalable one.
    const qreal scale = m_window->devicePixelRatioF();
    EXPECT_EQ(ui::captionMisfits(*m_window), QStringList());
    const std::optional<QFont> design = ui::designFont(ui::systemWindowFonts());
    if (scale == 1.0 && design) {
        EXPECT_EQ(m_window->font(), *design);
    } else if (!ui::scalableFamilies(ui::systemWindowFonts()).isEmpty()) {
        EXPECT_TRUE(scalable(m_window->font()))
            << QFontInfo(m_window->font()).family().toStdString();
    }
}

TEST_F(WindowTest, WindowChoosesItsFontAgainOnAnotherScreen) {
    const QFont chosen = m_window->font();
    QFont other = QApplication::font();
    other.setPixelSize(20);
    m_window->setFont(other);
    // What Qt says when the window moves to a screen, perhaps of another scale.
    QWindow* handle = m_window->windowHandle();
    ASSERT_NE(handle, nullptr);
    emit handle->screenChanged(handle->screen());
    EXPECT_EQ(m_window->font(), chosen);
}

TEST_F(WindowTest, MisfitsNameWhatAFontTooLargeCuts) {
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "this platform found no font, so text has no real width";
    QFont large = QApplication::font();
    large.setPixelSize(16);
    m_window->setFont(large);
    const QStringList misfits = ui::captionMisfits(*m_window);
    for (const char* name :
         {"Load_Circuit_Bin_Btn", "Track_Menu_Name_Label", "Extract_Circuit_Name_2_From_IMG_Btn"}) {
        EXPECT_FALSE(misfits.filter(QLatin1String(name) + QLatin1Char(':')).isEmpty())
            << name << " missing from: " << misfits.join(QStringLiteral("; ")).toStdString();
    }
    // The controls of the window's dialogs are not the window's captions.
    EXPECT_TRUE(misfits.filter(QStringLiteral("fileNameEdit")).isEmpty());
}

} // namespace
