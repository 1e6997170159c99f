// The window's frame: size, caption, the tab strip and its panels, where message boxes stand,
// the start state of every control on the two IMG tabs and focus order. Its font and captions:
// WindowLookTest.cpp.
#include <functional>
#include <utility>

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include "ui/WindowFixture.h"

namespace {

using test::WindowTest;

// Compares the window built by the fixture with literal sizes, captions and names, so a deliberate
// change of layout has to be made here too. Controls are looked up by object name, which makes
// those names part of what is checked. Tables of cases drive the larger tests, with a trace that
// names the failing row. File dialogs are answered by a script, while the box placement test lets
// real boxes open and closes them from a handler. The focus tests first make the window active,
// because Qt moves the keyboard focus only there.
TEST_F(WindowTest, FrameIsFixedCentredWithCloseBoxOnly) {
    EXPECT_EQ(m_window->size(), QSize(369, 255));
    // A minimum equal to the maximum is what fixes the size; checking the current size alone would
    // also accept a window that can be resized.
    EXPECT_EQ(m_window->minimumSize(), QSize(369, 255));
    EXPECT_EQ(m_window->maximumSize(), QSize(369, 255));
    const Qt::WindowFlags flags = m_window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // The anchors allow nothing before or after the three numbers, while any version passes, so a
    // new release needs no change here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quarnel Composer \\d+\\.\\d+\\.\\d+$"))
                    .match(m_window->windowTitle())
                    .hasMatch())
        << m_window->windowTitle().toStdString();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels, so halving an odd width or height can shift them by one. An offset
    // of (1, 1) adds up to 2 and passes; (2, 1) adds up to 3 and fails. The frame is measured,
    // title bar included, not just the client area.
    EXPECT_LE((m_window->frameGeometry().center() - screen.center()).manhattanLength(), 2)
        << "window " << m_window->frameGeometry().x() << "," << m_window->frameGeometry().y()
        << " screen " << screen.width() << "x" << screen.height();
    EXPECT_EQ(m_window->palette().color(QPalette::Window),
              m_window->palette().color(QPalette::Button));
}

// Where a real box stands, with the window moved into the top left corner of the screen.
struct BoxPlaceCase {
    const char* name;
    // Has to run the box to its end: the test reads the recorded frame right after this call.
    std::function<void()> show;
    bool onScreen; // centred on the screen, or else over the window
};

// Moves the window to a corner so that the centre of the screen and the centre of the window are
// far apart, then records the frame of each real box while it is open and compares its centre with
// the expected one.
TEST_F(WindowTest, ImportBoxesStandAtTheCentreOfTheScreenWhereverTheWindowIs) {
    const QRect screen = m_window->screen()->availableGeometry();
    m_window->move(screen.topLeft());
    // A window manager may carry out a move later, so the test waits up to two seconds for the
    // frame to arrive before it measures anything from it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_window->frameGeometry().topLeft() == screen.topLeft(); }, 2000));
    // With a free area of 1920x1080 at the origin the screen's centre is (959, 539) and that of a
    // bare 369x255 window (184, 127): 775 + 412 = 1187, far over 100. If the two centres nearly
    // met, a box in the wrong place could pass the tolerance of 2 below.
    ASSERT_GT((m_window->frameGeometry().center() - screen.center()).manhattanLength(), 100)
        << "the screen is too small to tell the two places apart";

    // Real boxes instead of recorded ones, for this test only, modal to the window as the
    // window's own.
    ui::MessageBoxes messageBoxes{prompts(), m_window.get()};
    // A named local, so that it lasts until the end of the test and covers every box opened in the
    // loop.
    const test::RealBoxes realBoxes(prompts());

    const BoxPlaceCase cases[] = {
        {"error", [&] { messageBoxes.showMessageBox(img::heightOutOfRangeMessage()); }, true},
        {"information", [&] { messageBoxes.showMessageBox(img::imageImportedMessage()); }, true},
        // The error display is not an import box: Qt places it over the window.
        {"error display", [&] { messageBoxes.showErrorDisplay("File not found"); }, false},
    };
    for (const auto& boxCase : cases) {
        SCOPED_TRACE(boxCase.name);
        const QPoint expected =
            boxCase.onScreen ? screen.center() : m_window->frameGeometry().center();
        QRect shown;
        // Must exist before the box is shown, since the box is handled during that call. The frame
        // is read before Escape is sent, while the box still stands on the screen.
        test::ModalHandler handler([&](QWidget* modal) {
            shown = modal->frameGeometry();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        boxCase.show();
        // Without a handled box the rectangle would still be empty and its centre would mean
        // nothing, so the test stops here.
        ASSERT_TRUE(handler.handled());
        EXPECT_LE((shown.center() - expected).manhattanLength(), 2)
            << "box " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
            << shown.height() << ", expected centre " << expected.x() << "," << expected.y();
    }
}

TEST_F(WindowTest, TabsBringTheirPanelToTheFront) {
    QTabBar* tabBar = tabs();
    ASSERT_EQ(tabBar->count(), 3);
    EXPECT_EQ(tabBar->tabText(0), "Circuits.bin Composer");
    EXPECT_EQ(tabBar->tabText(1), "IMG Extractor");
    EXPECT_EQ(tabBar->tabText(2), "IMG Composer");
    QWidget* tabControl = find("Tab_Control");
    // One pixel wider than the window's 369, so the last column of the tab control falls outside
    // the window.
    EXPECT_EQ(tabControl->geometry(), QRect(0, 0, 370, 255));

    const char* const names[] = {"Circuit_Bin_Panel", "IMG_Extractor_Panel", "IMG_Composer_Panel"};
    QWidget* const panels[] = {find(names[0]), find(names[1]), find(names[2])};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panels[i]->objectName(), names[i]);
        EXPECT_EQ(panels[i]->parentWidget(), tabControl);
        // Relative to the tab control: 5 + 360 leaves 5 of its 370 pixels at the right, and 25 +
        // 225 leaves 5 of its 255 at the bottom.
        EXPECT_EQ(panels[i]->geometry(), QRect(5, 25, 360, 225));
    }
    // At start the first tab is selected and its panel is the visible one.
    EXPECT_EQ(tabBar->currentIndex(), 0);
    // Starts with the tab already in front, then goes up and back down, so the middle panel is
    // reached from both sides. After each step exactly one panel may be visible.
    for (int front : {0, 1, 2, 1, 0}) {
        SCOPED_TRACE(front);
        selectTab(front);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[i]->isVisible(), i == front) << names[i];
    }
}

struct ControlCase {
    const char* name;
    const char* parent;
    // In the coordinates of the parent named above, not of the window.
    QRect geometry;
    const char* caption; // nullptr for an edit, which starts empty
    bool enabled;
};

// Checks each row against the control of that name below the given root. A missing control ends
// only this helper, as a fatal assertion returns from the function it stands in; the calling test
// goes on with its next line.
void expectStartState(QWidget* root, const std::vector<ControlCase>& controls) {
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        // The search goes through all levels, so a button inside a group box is found from the
        // panel. That is why the direct parent is compared separately.
        auto* widget = root->findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), control.parent);
        EXPECT_EQ(widget->geometry(), control.geometry);
        EXPECT_EQ(widget->isEnabled(), control.enabled);
        // The kind of control decides which text is compared. The caption is not read for an edit,
        // where it is null, and a kind not handled here fails instead of passing unchecked.
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            EXPECT_EQ(group->title(), control.caption);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            EXPECT_EQ(button->text(), control.caption);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            EXPECT_EQ(edit->text(), "");
        else
            ADD_FAILURE() << "unexpected kind of control";
    }
}

// clang-format off
TEST_F(WindowTest, ExtractorControlsStartAsDesigned) {
    // The four buttons that extract from a chosen file start disabled; the two under "Other
    // Extractions" need no source file and start enabled.
    expectStartState(find("IMG_Extractor_Panel"), {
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
    EXPECT_FALSE(extractor().imgFileSelected());
    EXPECT_EQ(extractor().currentImgFile(), nullptr);
    EXPECT_EQ(dialogs().lastDirectory(), "");
}

TEST_F(WindowTest, ComposerControlsStartAsDesigned) {
    // Only the first Browse button starts enabled; the two for the name files and the create
    // button start disabled.
    expectStartState(find("IMG_Composer_Panel"), {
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
    EXPECT_EQ(composer().composedImgFile(), nullptr);
}
// clang-format on

// Presses Tab from `start` and names the controls the focus visits.
std::vector<QWidget*> focusWalk(QWidget* start, std::size_t steps) {
    std::vector<QWidget*> visited;
    start->setFocus(Qt::OtherFocusReason);
    for (std::size_t i = 0; i < steps; ++i) {
        // The key goes to the control that has the focus now, so each step continues from the last
        // one. The start itself is not in the result: three steps give three entries. The window
        // must be active, or there may be no focus widget to send the key to.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    return visited;
}

TEST_F(WindowTest, ExtractorFocusOrderLeavesThePaletteButtonForLast) {
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    selectTab(1);
    QPushButton* const browse = findButton("Browse_Source_IMG_File_Btn");
    {
        // Any chosen file enables the extractions.
        test::DialogScript script{prompts(), {test::q(m_files.path("missing.img"))}};
        click(browse);
    }
    // The palette button stands at the top right, beside the image button, yet Tab reaches it only
    // after both name buttons, so the order differs from the layout.
    EXPECT_EQ(focusWalk(browse, 6), (std::vector<QWidget*>{
                                        findButton("Extract_Circuit_Image_From_IMG_Btn"),
                                        findButton("Extract_Circuit_Name_1_From_IMG_Btn"),
                                        findButton("Extract_Circuit_Name_2_From_IMG_Btn"),
                                        findButton("Extract_Circuit_Palette_From_IMG_Btn"),
                                        findButton("Create_New_Palette_555_Btn"),
                                        findButton("Extract_Palette_555_Btn"),
                                    }));
    // As at start, the disabled extraction buttons are skipped.
    {
        // An answer without a path. The extraction buttons are disabled again after it, which cuts
        // the walk from six stops to two.
        test::DialogScript script{prompts(), {std::nullopt}};
        click(browse);
    }
    EXPECT_EQ(focusWalk(browse, 2), (std::vector<QWidget*>{
                                        findButton("Create_New_Palette_555_Btn"),
                                        findButton("Extract_Palette_555_Btn"),
                                    }));
}

TEST_F(WindowTest, ComposerFocusOrderRunsDownTheSteps) {
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    selectTab(2);
    // The first Browse button is where the walk starts, so it is not listed. These three start
    // disabled and Tab would skip them, hence they are enabled by hand before the walk.
    const std::vector<QWidget*> steps = {
        findButton("Source_Circuit_Name_File_Btn"),
        findButton("Source_Circuit_Name_Mirrored_File_Btn"),
        findButton("Compose_IMG_File_Btn"),
    };
    // The edits are display only and never take the focus.
    for (QWidget* button : steps)
        button->setEnabled(true);
    EXPECT_EQ(focusWalk(findButton("Source_Circuit_Image_File_Btn"), 3), steps);
}

} // namespace
