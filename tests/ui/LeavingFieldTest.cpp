// Changing the tab while a masked field of the Circuits.bin tab holds a change: every way of
// changing the tab checks the field as Tab does, and a field that fails keeps the tab, the
// panel and the focus.
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include "ui/WidgetTestHelpers.h"
#include "ui/WindowFixture.h"
#include "ui/widgets/MaskedEdit.h"

namespace {

const QString InvalidInput =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// Each way a user or the program can ask for the IMG Extractor tab while the first tab is in
// front.
struct TabRoute {
    const char* name;
    std::function<void(ui::MainWindow& window)> toExtractor;
};

// A click delivered to the window where the tab is drawn, as the mouse would.
QTabBar* tabsOf(const ui::MainWindow& window) {
    return test::findChild<QTabBar>(window, "Tab_Control_Tabs");
}

void clickTab(ui::MainWindow& window, int index) {
    QTabBar* tabs = tabsOf(window);
    const QPoint at = tabs->mapTo(&window, tabs->tabRect(index).center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// One notch of a mouse wheel turned towards the user over the first tab: the next tab.
void wheelOverTabs(ui::MainWindow& window) {
    QTabBar* tabs = tabsOf(window);
    const QPointF at = tabs->tabRect(0).center();
    QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs, &wheel);
}

const TabRoute Routes[] = {
    {"click on the tab", [](ui::MainWindow& window) { clickTab(window, 1); }},
    {"wheel over the tabs", wheelOverTabs},
    {"Right key on the tabs",
     [](ui::MainWindow& window) { QTest::keyClick(tabsOf(window), Qt::Key_Right); }},
    {"program", [](ui::MainWindow& window) { tabsOf(window)->setCurrentIndex(1); }},
};

class LeavingFieldTest : public test::WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Focus moves only in the active window.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    ui::MaskedEdit* menuName() const { return find<ui::MaskedEdit>("Circuit_Bin_Name_MEdit"); }
    int tabIndex() const { return tabs()->currentIndex(); }

    // Enters the menu name as Tab does (which selects its text) and types over it.
    void typeMenuName(const QString& text) {
        menuName()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(menuName()->hasFocus());
        test::typeKeys(menuName(), text);
    }

    // Lets a check that the field defers to after a focus move run.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void expectFront(int index) {
        EXPECT_EQ(tabIndex(), index);
        QWidget* const panels[] = {find("Circuit_Bin_Panel"), find("IMG_Extractor_Panel"),
                                   find("IMG_Composer_Panel")};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[i]->isVisible(), i == index) << "panel " << i;
    }
};

TEST_F(LeavingFieldTest, TabChangeIsRefusedWhileTheMenuNameFailsItsCheck) {
    // The error stands under the tab of the field it is about.
    int tabUnderBox = -1;
    m_boxes.onBox = [&](const ui::BoxRequest&) { tabUnderBox = tabIndex(); };
    for (const TabRoute& route : Routes) {
        SCOPED_TRACE(route.name);
        tabs()->setCurrentIndex(0);
        m_boxes.boxes.clear();
        tabUnderBox = -1;
        typeMenuName(QStringLiteral("a"));

        route.toExtractor(*m_window);
        settle();
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
        EXPECT_EQ(m_boxes.boxes[0].text, InvalidInput);
        EXPECT_EQ(tabUnderBox, 0);
        expectFront(0);
        EXPECT_TRUE(menuName()->hasFocus());
        EXPECT_EQ(menuName()->cursorPosition(), 1) << "on the first offending position";
        EXPECT_EQ(menuName()->fieldText(), "a");

        // Escape abandons the change; then the same route changes the tab.
        test::press(menuName(), Qt::Key_Escape);
        route.toExtractor(*m_window);
        settle();
        EXPECT_EQ(m_boxes.boxes.size(), 1u);
        expectFront(1);
        EXPECT_EQ(menuName()->fieldText(), QString());
    }
}

// A field that needs no check, or passes it, never holds the tab.
struct FieldState {
    const char* name;
    std::function<void(LeavingFieldTest& test)> prepare;
};

TEST_F(LeavingFieldTest, FieldThatNeedsNoCheckOrPassesItLetsTheTabChange) {
    const FieldState states[] = {
        {"untouched and empty",
         [](LeavingFieldTest& t) { t.menuName()->setFocus(Qt::TabFocusReason); }},
        // Text set by the program is not checked, however short.
        {"one letter set by the program",
         [](LeavingFieldTest& t) {
             t.menuName()->setFieldText(QStringLiteral("x"));
             t.menuName()->setFocus(Qt::TabFocusReason);
         }},
        {"two letters typed", [](LeavingFieldTest& t) { t.typeMenuName(QStringLiteral("ab")); }},
        {"one letter typed, then Escape",
         [](LeavingFieldTest& t) {
             t.typeMenuName(QStringLiteral("a"));
             test::press(t.menuName(), Qt::Key_Escape);
         }},
    };
    for (const FieldState& state : states) {
        SCOPED_TRACE(state.name);
        tabs()->setCurrentIndex(0);
        state.prepare(*this);
        ASSERT_TRUE(menuName()->hasFocus());
        clickTab(*m_window, 1);
        settle();
        EXPECT_TRUE(m_boxes.boxes.empty());
        expectFront(1);
    }
}

// Another application taking the focus is no leaving: nothing is checked until the user
// leaves the field in the window.
TEST_F(LeavingFieldTest, AnotherWindowTakingTheFocusChecksNothing) {
    typeMenuName(QStringLiteral("a"));
    QWidget other;
    ASSERT_TRUE(test::showActive(other));
    ASSERT_TRUE(test::showActive(*m_window));
    settle();
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(menuName()->hasFocus());

    clickTab(*m_window, 1);
    ASSERT_EQ(m_boxes.boxes.size(), 1u) << "the change made before still counts";
    EXPECT_EQ(m_boxes.boxes[0].text, InvalidInput);
    expectFront(0);
}

} // namespace
