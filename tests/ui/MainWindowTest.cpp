// The window's frame: size, caption, font, the tab strip and its panels, where message boxes
// stand, the start state of every control on the two IMG tabs, focus order, and captions that
// fit their controls.
#include <functional>
#include <utility>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include "ui/WindowFixture.h"

namespace {

using test::Window_Test;

TEST_F(Window_Test, FrameIsFixedCentredWithCloseBoxOnly) {
    EXPECT_EQ(window->size(), QSize(369, 255));
    EXPECT_EQ(window->minimumSize(), QSize(369, 255));
    EXPECT_EQ(window->maximumSize(), QSize(369, 255));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quarnel Composer \\d+\\.\\d+\\.\\d+$"))
                    .match(window->windowTitle())
                    .hasMatch())
        << window->windowTitle().toStdString();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 2)
        << "window " << window->frameGeometry().x() << "," << window->frameGeometry().y()
        << " screen " << screen.width() << "x" << screen.height();
    EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
    // The dialogs belong to the window.
    EXPECT_EQ(Dialogs().Open_Dialog()->parentWidget(), window.get());
    EXPECT_EQ(Dialogs().Save_Dialog()->parentWidget(), window.get());
}

// Where a real box stands, with the window moved into the top left corner of the screen.
struct Box_Place_Case {
    const char* Name;
    std::function<void()> Show;
    bool On_Screen; // centred on the screen, or else over the window
};

TEST_F(Window_Test, ImportBoxesStandAtTheCentreOfTheScreenWhereverTheWindowIs) {
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.topLeft());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->frameGeometry().topLeft() == screen.topLeft(); }, 2000));
    ASSERT_GT((window->frameGeometry().center() - screen.center()).manhattanLength(), 100)
        << "the screen is too small to tell the two places apart";

    // Real boxes instead of recorded ones, for this test only.
    ui::MessageBoxes& message_boxes = window->Message_Boxes();
    struct Real_Boxes {
        ui::MessageBoxes& boxes;
        ui::Message_Box_Recorder saved = boxes.Set_Recorder({});
        ~Real_Boxes() { boxes.Set_Recorder(std::move(saved)); }
    } real_boxes{message_boxes};

    const Box_Place_Case cases[] = {
        {"error", [&] { message_boxes.Show_Message_Box(Height_Out_Of_Range_Message()); }, true},
        {"information", [&] { message_boxes.Show_Message_Box(Image_Imported_Message()); }, true},
        // The error display is not an import box: Qt places it over the window.
        {"error display", [&] { message_boxes.Show_Error_Display("File not found"); }, false},
    };
    for (const auto& box_case : cases) {
        SCOPED_TRACE(box_case.Name);
        const QPoint expected =
            box_case.On_Screen ? screen.center() : window->frameGeometry().center();
        QRect shown;
        test::Modal_Handler handler([&](QWidget* modal) {
            shown = modal->frameGeometry();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        box_case.Show();
        ASSERT_TRUE(handler.Handled());
        EXPECT_LE((shown.center() - expected).manhattanLength(), 2)
            << "box " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
            << shown.height() << ", expected centre " << expected.x() << "," << expected.y();
    }
}

TEST_F(Window_Test, UsesMsSansSerifWhenTheFontFileIsThere) {
    if (!QFile::exists(ui::Default_Window_Font_File()))
        GTEST_SKIP() << "the fonts-wine package is not installed";
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(QFontInfo(window->font()).family(), "MS Sans Serif");
}

TEST_F(Window_Test, TabsBringTheirPanelToTheFront) {
    QTabBar* tabs = Tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Circuits.bin Composer");
    EXPECT_EQ(tabs->tabText(1), "IMG Extractor");
    EXPECT_EQ(tabs->tabText(2), "IMG Composer");
    QWidget* tab_control = Find("Tab_Control");
    EXPECT_EQ(tab_control->geometry(), QRect(0, 0, 370, 255));

    const char* const names[] = {"Circuit_Bin_Panel", "IMG_Extractor_Panel", "IMG_Composer_Panel"};
    QWidget* const panels[] = {Find(names[0]), Find(names[1]), Find(names[2])};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panels[i]->objectName(), names[i]);
        EXPECT_EQ(panels[i]->parentWidget(), tab_control);
        EXPECT_EQ(panels[i]->geometry(), QRect(5, 25, 360, 225));
    }
    // At start the first tab is selected and its panel is the visible one.
    EXPECT_EQ(tabs->currentIndex(), 0);
    for (int front : {0, 1, 2, 1, 0}) {
        SCOPED_TRACE(front);
        Select_Tab(front);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[i]->isVisible(), i == front) << names[i];
    }
}

struct Control_Case {
    const char* Name;
    const char* Parent;
    QRect Geometry;
    const char* Caption; // nullptr for an edit, which starts empty
    bool Enabled;
};

void Expect_Start_State(QWidget* root, const std::vector<Control_Case>& controls) {
    for (const auto& control : controls) {
        SCOPED_TRACE(control.Name);
        auto* widget = root->findChild<QWidget*>(QString::fromLatin1(control.Name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), control.Parent);
        EXPECT_EQ(widget->geometry(), control.Geometry);
        EXPECT_EQ(widget->isEnabled(), control.Enabled);
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            EXPECT_EQ(group->title(), control.Caption);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            EXPECT_EQ(button->text(), control.Caption);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            EXPECT_EQ(edit->text(), "");
        else
            ADD_FAILURE() << "unexpected kind of control";
    }
}

// clang-format off
TEST_F(Window_Test, ExtractorControlsStartAsDesigned) {
    Expect_Start_State(Find("IMG_Extractor_Panel"), {
        {"Source_IMG_File_Panel", "IMG_Extractor_Panel", {5, 5, 350, 55}, "Source IMG File", true},
        {"Source_IMG_File_Edit", "Source_IMG_File_Panel", {10, 20, 270, 21}, nullptr, false},
        {"Browse_Source_IMG_File_Btn", "Source_IMG_File_Panel", {290, 20, 50, 22}, "Browse", true},
        {"File_IMG_Extraction_Panel", "IMG_Extractor_Panel", {5, 65, 350, 90}, "Image Extractions", true},
        {"Extract_Circuit_Image_From_IMG_Btn", "File_IMG_Extraction_Panel", {10, 20, 160, 25}, "Extract Circuit Image", false},
        {"Extract_Circuit_Palette_From_IMG_Btn", "File_IMG_Extraction_Panel", {180, 20, 160, 25}, "Extract Circuit Palette", false},
        {"Extract_Circuit_Name_1_From_IMG_Btn", "File_IMG_Extraction_Panel", {10, 55, 160, 25}, "Extract Circuit Name Normal", false},
        {"Extract_Circuit_Name_2_From_IMG_Btn", "File_IMG_Extraction_Panel", {180, 55, 160, 25}, "Extract Circuit Name Mirrored", false},
        {"Empty_IMG_Extraction_Panel", "IMG_Extractor_Panel", {5, 160, 350, 55}, "Other Extractions", true},
        {"Create_New_Palette_555_Btn", "Empty_IMG_Extraction_Panel", {8, 20, 160, 25}, "Create New Palette.555", true},
        {"Extract_Palette_555_Btn", "Empty_IMG_Extraction_Panel", {180, 20, 160, 25}, "Extract Palette.555", true},
    });
    EXPECT_FALSE(Extractor().Img_File_Selected());
    EXPECT_EQ(Extractor().Current_Img_File(), nullptr);
    EXPECT_EQ(Dialogs().Last_Directory(), "");
}

TEST_F(Window_Test, ComposerControlsStartAsDesigned) {
    Expect_Start_State(Find("IMG_Composer_Panel"), {
        {"Source_Circuit_Image_File_Panel", "IMG_Composer_Panel", {5, 5, 350, 55}, "Source Circuit Image File", true},
        {"Source_Circuit_Image_File_Edit", "Source_Circuit_Image_File_Panel", {10, 20, 270, 21}, nullptr, false},
        {"Source_Circuit_Image_File_Btn", "Source_Circuit_Image_File_Panel", {290, 20, 50, 22}, "Browse", true},
        {"Source_Circuit_Name_File_Panel", "IMG_Composer_Panel", {5, 65, 350, 55}, "Source Circuit Name File", true},
        {"Source_Circuit_Name_File_Edit", "Source_Circuit_Name_File_Panel", {10, 20, 270, 21}, nullptr, false},
        {"Source_Circuit_Name_File_Btn", "Source_Circuit_Name_File_Panel", {290, 20, 50, 22}, "Browse", false},
        {"Source_Circuit_Name_Mirrored_File_Panel", "IMG_Composer_Panel", {5, 125, 350, 55}, "Source Circuit Name Mirrored File", true},
        {"Source_Circuit_Name_Mirrored_File_Edit", "Source_Circuit_Name_Mirrored_File_Panel", {10, 20, 270, 21}, nullptr, false},
        {"Source_Circuit_Name_Mirrored_File_Btn", "Source_Circuit_Name_Mirrored_File_Panel", {290, 20, 50, 22}, "Browse", false},
        {"Compose_IMG_File_Btn", "IMG_Composer_Panel", {5, 190, 350, 22}, "Create IMG File", false},
    });
    EXPECT_EQ(Composer().Composed_Img_File(), nullptr);
}
// clang-format on

// Presses Tab from `start` and names the controls the focus visits.
std::vector<QWidget*> Focus_Walk(QWidget* start, std::size_t steps) {
    std::vector<QWidget*> visited;
    start->setFocus(Qt::OtherFocusReason);
    for (std::size_t i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    return visited;
}

TEST_F(Window_Test, ExtractorFocusOrderLeavesThePaletteButtonForLast) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Select_Tab(1);
    QPushButton* const browse = Find_Button("Browse_Source_IMG_File_Btn");
    {
        // Any chosen file enables the extractions.
        test::Dialog_Script script{Dialogs(), {test::Q(files.Path("missing.img"))}};
        Click(browse);
    }
    EXPECT_EQ(Focus_Walk(browse, 6), (std::vector<QWidget*>{
                                         Find_Button("Extract_Circuit_Image_From_IMG_Btn"),
                                         Find_Button("Extract_Circuit_Name_1_From_IMG_Btn"),
                                         Find_Button("Extract_Circuit_Name_2_From_IMG_Btn"),
                                         Find_Button("Extract_Circuit_Palette_From_IMG_Btn"),
                                         Find_Button("Create_New_Palette_555_Btn"),
                                         Find_Button("Extract_Palette_555_Btn"),
                                     }));
    // As at start, the disabled extraction buttons are skipped.
    {
        test::Dialog_Script script{Dialogs(), {std::nullopt}};
        Click(browse);
    }
    EXPECT_EQ(Focus_Walk(browse, 2), (std::vector<QWidget*>{
                                         Find_Button("Create_New_Palette_555_Btn"),
                                         Find_Button("Extract_Palette_555_Btn"),
                                     }));
}

TEST_F(Window_Test, ComposerFocusOrderRunsDownTheSteps) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Select_Tab(2);
    const std::vector<QWidget*> steps = {
        Find_Button("Source_Circuit_Name_File_Btn"),
        Find_Button("Source_Circuit_Name_Mirrored_File_Btn"),
        Find_Button("Compose_IMG_File_Btn"),
    };
    // The edits are display only and never take the focus.
    for (QWidget* button : steps)
        button->setEnabled(true);
    EXPECT_EQ(Focus_Walk(Find_Button("Source_Circuit_Image_File_Btn"), 3), steps);
}

// Every caption on the IMG tabs and the tab strip is drawn whole inside its control.
void Expect_Captions_Fit(const ui::MainWindow& window) {
    QTabBar* tabs = test::Find_Child<QTabBar>(window, "Tab_Control_Tabs");
    EXPECT_LE(tabs->geometry().bottom(), 24) << "the tabs reach into the panels";
    EXPECT_LE(tabs->geometry().right(), 369);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + 8,
                  tabs->tabRect(i).width())
            << tabs->tabText(i).toStdString();
    for (QWidget* panel : {test::Find_Child(window, "IMG_Extractor_Panel"),
                           test::Find_Child(window, "IMG_Composer_Panel")}) {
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
        for (auto* edit : panel->findChildren<QLineEdit*>())
            EXPECT_LE(edit->fontMetrics().height() + 4, edit->height())
                << edit->objectName().toStdString();
    }
}

TEST_F(Window_Test, CaptionsFitTheirControls) {
    Expect_Captions_Fit(*window);
}

TEST_F(Window_Test, CaptionsFitTheirControlsInTheFallbackFont) {
    const QFont fallback = ui::Window_Font(files.Path("no-such-font.ttf").c_str());
    EXPECT_NE(fallback.family(), "MS Sans Serif");
    window->setFont(fallback);
    QApplication::processEvents();
    Expect_Captions_Fit(*window);
}

} // namespace
