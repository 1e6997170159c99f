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

const QString Invalid_Input =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// Each way a user or the program can ask for the IMG Extractor tab while the first tab is in
// front.
struct Tab_Route {
    const char* Name;
    std::function<void(ui::MainWindow& window)> To_Extractor;
};

// A click delivered to the window where the tab is drawn, as the mouse would.
QTabBar* Tabs_Of(const ui::MainWindow& window) {
    return test::Find_Child<QTabBar>(window, "Tab_Control_Tabs");
}

void Click_Tab(ui::MainWindow& window, int index) {
    QTabBar* tabs = Tabs_Of(window);
    const QPoint at = tabs->mapTo(&window, tabs->tabRect(index).center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// One notch of a mouse wheel turned towards the user over the first tab: the next tab.
void Wheel_Over_Tabs(ui::MainWindow& window) {
    QTabBar* tabs = Tabs_Of(window);
    const QPointF at = tabs->tabRect(0).center();
    QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs, &wheel);
}

const Tab_Route Routes[] = {
    {"click on the tab", [](ui::MainWindow& window) { Click_Tab(window, 1); }},
    {"wheel over the tabs", Wheel_Over_Tabs},
    {"Right key on the tabs",
     [](ui::MainWindow& window) { QTest::keyClick(Tabs_Of(window), Qt::Key_Right); }},
    {"program", [](ui::MainWindow& window) { Tabs_Of(window)->setCurrentIndex(1); }},
};

class Leaving_Field_Test : public test::Window_Test {
public:
    void SetUp() override {
        Window_Test::SetUp();
        if (HasFatalFailure())
            return;
        // Focus moves only in the active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    ui::MaskedEdit* Menu_Name() const { return Find<ui::MaskedEdit>("Circuit_Bin_Name_MEdit"); }
    int Tab_Index() const { return Tabs()->currentIndex(); }

    // Enters the menu name as Tab does (which selects its text) and types over it.
    void Type_Menu_Name(const QString& text) {
        Menu_Name()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Menu_Name()->hasFocus());
        test::Type_Keys(Menu_Name(), text);
    }

    // Lets a check that the field defers to after a focus move run.
    static void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void Expect_Front(int index) {
        EXPECT_EQ(Tab_Index(), index);
        QWidget* const panels[] = {Find("Circuit_Bin_Panel"), Find("IMG_Extractor_Panel"),
                                   Find("IMG_Composer_Panel")};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[i]->isVisible(), i == index) << "panel " << i;
    }
};

TEST_F(Leaving_Field_Test, TabChangeIsRefusedWhileTheMenuNameFailsItsCheck) {
    // The error stands under the tab of the field it is about.
    int tab_under_box = -1;
    boxes.On_Box = [&](const ui::Message_Box_Record&) { tab_under_box = Tab_Index(); };
    for (const Tab_Route& route : Routes) {
        SCOPED_TRACE(route.Name);
        Tabs()->setCurrentIndex(0);
        boxes.Boxes.clear();
        tab_under_box = -1;
        Type_Menu_Name(QStringLiteral("a"));

        route.To_Extractor(*window);
        Settle();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
        EXPECT_EQ(boxes.Boxes[0].Text, Invalid_Input);
        EXPECT_EQ(tab_under_box, 0);
        Expect_Front(0);
        EXPECT_TRUE(Menu_Name()->hasFocus());
        EXPECT_EQ(Menu_Name()->cursorPosition(), 1) << "on the first offending position";
        EXPECT_EQ(Menu_Name()->Field_Text(), "a");

        // Escape abandons the change; then the same route changes the tab.
        test::Press(Menu_Name(), Qt::Key_Escape);
        route.To_Extractor(*window);
        Settle();
        EXPECT_EQ(boxes.Boxes.size(), 1u);
        Expect_Front(1);
        EXPECT_EQ(Menu_Name()->Field_Text(), QString());
    }
}

// A field that needs no check, or passes it, never holds the tab.
struct Field_State {
    const char* Name;
    std::function<void(Leaving_Field_Test& test)> Prepare;
};

TEST_F(Leaving_Field_Test, FieldThatNeedsNoCheckOrPassesItLetsTheTabChange) {
    const Field_State states[] = {
        {"untouched and empty",
         [](Leaving_Field_Test& t) { t.Menu_Name()->setFocus(Qt::TabFocusReason); }},
        // Text set by the program is not checked, however short.
        {"one letter set by the program",
         [](Leaving_Field_Test& t) {
             t.Menu_Name()->Set_Field_Text(QStringLiteral("x"));
             t.Menu_Name()->setFocus(Qt::TabFocusReason);
         }},
        {"two letters typed",
         [](Leaving_Field_Test& t) { t.Type_Menu_Name(QStringLiteral("ab")); }},
        {"one letter typed, then Escape",
         [](Leaving_Field_Test& t) {
             t.Type_Menu_Name(QStringLiteral("a"));
             test::Press(t.Menu_Name(), Qt::Key_Escape);
         }},
    };
    for (const Field_State& state : states) {
        SCOPED_TRACE(state.Name);
        Tabs()->setCurrentIndex(0);
        state.Prepare(*this);
        ASSERT_TRUE(Menu_Name()->hasFocus());
        Click_Tab(*window, 1);
        Settle();
        EXPECT_TRUE(boxes.Boxes.empty());
        Expect_Front(1);
    }
}

// Another application taking the focus is no leaving: nothing is checked until the user
// leaves the field in the window.
TEST_F(Leaving_Field_Test, AnotherWindowTakingTheFocusChecksNothing) {
    Type_Menu_Name(QStringLiteral("a"));
    QWidget other;
    ASSERT_TRUE(test::Show_Active(other));
    ASSERT_TRUE(test::Show_Active(*window));
    Settle();
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_TRUE(Menu_Name()->hasFocus());

    Click_Tab(*window, 1);
    ASSERT_EQ(boxes.Boxes.size(), 1u) << "the change made before still counts";
    EXPECT_EQ(boxes.Boxes[0].Text, Invalid_Input);
    Expect_Front(0);
}

} // namespace
