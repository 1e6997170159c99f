// The masked edit and the spin edit, driven by key presses and clicks in a shown window.
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "WidgetTestHelpers.h"
#include "ui/QtTestSupport.h"
#include "ui/circuitbin/MaskedEdit.h"
#include "ui/circuitbin/SpinEdit.h"

namespace {

using ui::TMasked_Edit;
using ui::TSpin_Edit;

// Drives a masked edit and a spin edit with real key presses and clicks in a shown window, then
// compares what the field displays with the value it hands to the program. Each test gets fresh
// controls from SetUp, and a test of the masked edit usually enters the field through Focus_Name
// first, since the text held on entry is what Escape restores. Changed and Refused signals are
// counted with spies, and error messages are read from the shared box recorder. Typing, leaving,
// Escape and text set by the program are tested separately because the fields treat them
// differently.
const QString Invalid_Input =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// A window with a masked edit, a spin edit, another edit and a button, in that focus order.
class Controls : public ::testing::Test {
protected:
    // The window is the Qt parent of the four controls and deletes them, so the raw pointers are
    // valid only while it lives. The order of creation is also the Tab order: name, spin, other,
    // button. Tests that press Tab depend on it.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        // The mask has eight positions. The first takes a letter only, and the first two must be
        // filled: "a" is rejected when the field is left, "ab" is accepted.
        name = new TMasked_Edit(QStringLiteral("LAaaaaaa;0;_"), window.get());
        name->setGeometry(10, 10, 120, 21);
        // Minimum 1, maximum 255, at most three characters.
        spin = new TSpin_Edit(1, 255, 3, window.get());
        spin->setGeometry(10, 40, 80, 22);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 70, 120, 21);
        button = new QPushButton(QStringLiteral("Go"), window.get());
        button->setGeometry(10, 100, 80, 22);
        // Keyboard focus exists only in an active window, so without this the hasFocus() checks
        // and the focus events behind them would fail.
        ASSERT_TRUE(test::Show_Active(*window));
    }

    // Focus goes to another control first, because setFocus() on a widget that already has it
    // sends no focus event and the field would not count as entered afresh. A failed ASSERT here
    // ends only this helper, not the test that called it.
    void Focus_Name() {
        other->setFocus(Qt::OtherFocusReason);
        name->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(name->hasFocus());
    }

    std::unique_ptr<QWidget> window;
    TMasked_Edit* name = nullptr;
    TSpin_Edit* spin = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
    // Fixture members are built before SetUp runs, so boxes are already being recorded when the
    // window is created.
    test::Box_Recorder boxes;
};

// ---- Masked edit ---------------------------------------------------------------------------

TEST_F(Controls, MaskedEditStartsBlank) {
    // text() shows the mask with an underscore for each blank. Text() is the value: blanks at the
    // end are dropped and blanks between letters become spaces.
    EXPECT_EQ(QStringLiteral("________"), name->text());
    EXPECT_EQ(QString(), name->Text());
}

TEST_F(Controls, MaskedEditTypesAndRefusesWithABeep) {
    Focus_Name();
    QSignalSpy changed(name, &TMasked_Edit::Changed);
    QSignalSpy refused(name, &TMasked_Edit::Refused);

    // '1' is refused at position 0, 'M' is taken, '-' is refused at position 1 and "ountain" fills
    // the other seven positions: two refusals and eight changes. A refused key does not stop the
    // keys after it.
    test::Type_Keys(name, QStringLiteral("1M-ountain"));
    EXPECT_EQ(QStringLiteral("Mountain"), name->Text());
    EXPECT_EQ(2, refused.count()) << "'1' at the letter position and '-' are refused";
    EXPECT_EQ(8, changed.count()) << "one change per accepted key";

    test::Type_Keys(name, QStringLiteral("x"));
    EXPECT_EQ(3, refused.count()) << "no ninth position";
    EXPECT_EQ(QStringLiteral("Mountain"), name->text());
}

TEST_F(Controls, MaskedEditTakesAccentedLetters) {
    Focus_Name();
    QSignalSpy refused(name, &TMasked_Edit::Refused);
    // The field works in characters, not in UTF-8 bytes. Text_Bytes() gives one byte per character
    // in Windows-1252, where É is C9 and Š is 8A.
    test::Type_Keys(name, QString::fromUtf8("Élan\xC5\xA0\xC3\x97")); // "Élan" "Š" "×"
    EXPECT_EQ(QString::fromUtf8("ÉlanŠ"), name->Text());
    EXPECT_EQ(std::string("\xC9lan\x8A"), name->Text_Bytes());
    EXPECT_EQ(1, refused.count()) << "the multiplication sign is no letter";
    test::Type_Keys(name, QString::fromUtf8("\xE2\x82\xAC")); // "€" is in the set, no letter
    test::Type_Keys(name, QString::fromUtf8("\xC4\x80"));     // "Ā" is not in the set
    EXPECT_EQ(3, refused.count());
}

TEST_F(Controls, MaskedEditOverwritesAndEmptiesWithoutShifting) {
    Focus_Name();
    test::Type_Keys(name, QStringLiteral("Mountain"));
    test::Press(name, Qt::Key_Home);
    test::Press(name, Qt::Key_Right);
    test::Press(name, Qt::Key_Right);
    // Home and two Rights put the cursor at 2, so 'x' replaces the 'u' there and moves the cursor
    // to 3. Nothing after it shifts.
    test::Type_Keys(name, QStringLiteral("x"));
    EXPECT_EQ(QStringLiteral("Moxntain"), name->text());
    EXPECT_EQ(3, name->cursorPosition());

    // Delete blanks the 'n' under the cursor and leaves the cursor at 3. The gap shows as an
    // underscore in text() and as a space in Text().
    test::Press(name, Qt::Key_Delete);
    EXPECT_EQ(QStringLiteral("Mox_tain"), name->text());
    EXPECT_EQ(QStringLiteral("Mox tain"), name->Text());
    EXPECT_EQ(3, name->cursorPosition());

    test::Press(name, Qt::Key_End);
    test::Press(name, Qt::Key_Backspace);
    // From the end, the two Backspaces blank 'n' and then 'i'. Those blanks are at the end, so
    // they vanish from Text(), while the gap at position 3 stays as a space.
    test::Press(name, Qt::Key_Backspace);
    EXPECT_EQ(QStringLiteral("Mox_ta__"), name->text());
    EXPECT_EQ(QStringLiteral("Mox ta"), name->Text());

    test::Press(name, Qt::Key_A, Qt::ControlModifier);
    test::Press(name, Qt::Key_Delete);
    EXPECT_EQ(QStringLiteral("________"), name->text());
    EXPECT_EQ(QString(), name->Text());
}

TEST_F(Controls, MaskedEditChecksWhenLeftAfterAChange) {
    Focus_Name();
    test::Type_Keys(name, QStringLiteral("a"));
    // Only the first of the two required positions is filled, so leaving fails and the cursor is
    // put on position 1, the first one still missing.
    test::Press(name, Qt::Key_Tab);
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(ui::Box_Kind::Error_Display, boxes.Boxes[0].Kind);
    EXPECT_EQ(Invalid_Input, boxes.Boxes[0].Text);
    EXPECT_TRUE(name->hasFocus()) << "the field keeps the focus";
    EXPECT_EQ(1, name->cursorPosition()) << "on the first offending position";

    test::Press(name, Qt::Key_Return);
    EXPECT_EQ(2u, boxes.Boxes.size()) << "Enter checks too";
    EXPECT_TRUE(name->hasFocus());

    // The failed check left the cursor at position 1, so this letter completes "ab" without any
    // cursor movement.
    test::Type_Keys(name, QStringLiteral("b"));
    test::Press(name, Qt::Key_Tab);
    EXPECT_EQ(2u, boxes.Boxes.size());
    EXPECT_TRUE(test::Has_Focus_In(spin)) << "a valid field is left";
}

// What starts the check is a change made by the user, not the content: a blank field lacks both
// required letters and can still be left without a message.
TEST_F(Controls, MaskedEditNeverChangedIsNotChecked) {
    Focus_Name();
    test::Press(name, Qt::Key_Return);
    test::Press(name, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_TRUE(test::Has_Focus_In(spin));

    // Text from the program is not checked either, however short.
    name->Set_Text(QStringLiteral("x"));
    Focus_Name();
    test::Press(name, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Controls, MaskedEditKeepsTheFocusAgainstAClick) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    Focus_Name();
    test::Type_Keys(name, QStringLiteral("a"));
    // The click would move the focus to the button, so the field is checked first. When the check
    // fails the button must not act, or it would work on an invalid value.
    test::Click_In_Window(button);
    EXPECT_EQ(0, clicked.count()) << "the click is dropped";
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(Invalid_Input, boxes.Boxes[0].Text);
    EXPECT_TRUE(name->hasFocus());

    // A click on something that takes no focus does not leave the field.
    test::Click_In_Window(window.get());
    EXPECT_EQ(1u, boxes.Boxes.size());

    test::Type_Keys(name, QStringLiteral("b"));
    test::Click_In_Window(button);
    EXPECT_EQ(1, clicked.count());
    EXPECT_EQ(1u, boxes.Boxes.size());
    EXPECT_TRUE(button->hasFocus());
}

TEST_F(Controls, MaskedEditTakesTheFocusBackWhenTheProgramMovesIt) {
    Focus_Name();
    test::Type_Keys(name, QStringLiteral("a"));
    other->setFocus(Qt::OtherFocusReason);
    // The program has already moved the focus when the field reacts, so the message may come only
    // once events are processed. The wait allows up to two seconds for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes.empty(); }, 2000));
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(1, name->cursorPosition());
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(Invalid_Input, boxes.Boxes[0].Text);
    // Still the entry text of before: Escape empties the field again.
    test::Press(name, Qt::Key_Escape);
    EXPECT_EQ(QString(), name->Text());
}

TEST_F(Controls, MaskedEditEscapeRestoresTheTextOnEntry) {
    name->Set_Text(QStringLiteral("Alder"));
    Focus_Name();
    // The spy is created after Set_Text, which reports a change of its own and would make the
    // count five.
    QSignalSpy changed(name, &TMasked_Edit::Changed);
    test::Press(name, Qt::Key_Home);
    test::Press(name, Qt::Key_Delete);
    // Delete blanked 'A' and left the cursor at 0, so 'Z' fills the blank and 'x' replaces 'l':
    // "Alder" becomes "Zxder" with three blanks behind it.
    test::Type_Keys(name, QStringLiteral("Zx"));
    EXPECT_EQ(QStringLiteral("Zxder___"), name->text());
    test::Press(name, Qt::Key_Escape);
    EXPECT_EQ(QStringLiteral("Alder"), name->Text());
    EXPECT_EQ(4, changed.count()) << "Delete, two letters, Escape";
    test::Press(name, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Boxes.empty()) << "after Escape the field counts as unchanged";
}

TEST_F(Controls, MaskedEditProgramTextIsNotCut) {
    TMasked_Edit menu(QStringLiteral("LCccccccc;0;_"), window.get());
    QSignalSpy changed(&menu, &TMasked_Edit::Changed);
    // The mask has nine positions and this text ten characters. The mask limits typing, not text
    // set by the program, so the tenth character is kept.
    menu.Set_Text(QStringLiteral("Ridgeline1"));
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menu.Text());
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menu.text());
    menu.Set_Text(QStringLiteral("Ridgeline1"));
    EXPECT_EQ(2, changed.count()) << "every text set by the program is reported";
}

TEST_F(Controls, MaskedEditPasteGoesThroughTheMask) {
    Focus_Name();
    QSignalSpy refused(name, &TMasked_Edit::Refused);
    QApplication::clipboard()->setText(QStringLiteral("ab-cd"));
    // Pasting stops at the first refused character: 'a' and 'b' go in, '-' is refused, and "cd" is
    // not tried. Typing the same text would carry on after the refusal.
    test::Press(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("ab"), name->Text());
    EXPECT_EQ(1, refused.count());
}

// ---- Spin edit -----------------------------------------------------------------------------

TEST_F(Controls, SpinEditStartsAtItsMinimum) {
    EXPECT_EQ(QStringLiteral("1"), spin->text());
    EXPECT_EQ(1, spin->Value());
}

TEST_F(Controls, SpinEditTypingTakesDigitsSignsAndTheSeparatorOnly) {
    spin->setFocus(Qt::TabFocusReason); // selects the text, so typing replaces it
    QSignalSpy refused(spin, &TSpin_Edit::Refused);
    // 'a' is refused for its kind. The second '9' below is refused for length, since "129" already
    // has three characters.
    test::Type_Keys(spin, QStringLiteral("1a2"));
    EXPECT_EQ(QStringLiteral("12"), spin->text());
    EXPECT_EQ(1, refused.count());
    test::Type_Keys(spin, QStringLiteral("9"));
    test::Type_Keys(spin, QStringLiteral("9"));
    EXPECT_EQ(QStringLiteral("129"), spin->text()) << "at most 3 characters";
    EXPECT_EQ(2, refused.count());

    // The separator comes from the locale, so the test also holds where it is a comma.
    const QString decimal = QLocale().decimalPoint();
    const QString accepted[] = {QStringLiteral("+5"), QStringLiteral("-5"), decimal + "5"};
    for (const QString& text : accepted) {
        // Selecting everything makes the new text replace the old. Otherwise the three-character
        // limit would refuse it.
        test::Press(spin, Qt::Key_A, Qt::ControlModifier);
        test::Type_Keys(spin, text);
        EXPECT_EQ(text, spin->text());
    }
    EXPECT_EQ(2, refused.count());
    EXPECT_EQ(1, spin->Value()) << "a decimal number is no whole number: the minimum";
}

struct Leave_Case {
    const char* Typed;
    const char* Shown_After;
    int Value_After;
};

TEST_F(Controls, SpinEditBringsANumberIntoRangeWhenLeft) {
    // A number out of range is rewritten as the nearest limit. Text that holds no number, such as
    // "" or "-", stays as typed but counts as 1, and "+7" is in range, so it is not rewritten as
    // "7".
    const Leave_Case cases[] = {
        {"300", "255", 255}, {"0", "1", 1}, {"-5", "1", 1},      {"", "", 1},
        {"+7", "+7", 7},     {"-", "-", 1}, {"255", "255", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        spin->setFocus(Qt::TabFocusReason);
        test::Press(spin, Qt::Key_A, Qt::ControlModifier);
        // The explicit Delete serves the empty case: with nothing typed, the selected text would
        // otherwise remain.
        test::Press(spin, Qt::Key_Delete);
        test::Type_Keys(spin, QString::fromLatin1(c.Typed));
        EXPECT_EQ(QString::fromLatin1(c.Typed), spin->text()) << "kept while typing";
        test::Press(spin, Qt::Key_Tab);
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(QString::fromLatin1(c.Shown_After), spin->text());
        EXPECT_EQ(c.Value_After, spin->Value());
    }
}

TEST_F(Controls, SpinEditSetValueBringsIntoRange) {
    TSpin_Edit level(2, 4, 1, window.get());
    EXPECT_EQ(QStringLiteral("2"), level.text());
    // A value set by the program is limited at once, 7 to 4 and 0 to 2, whereas typed text waits
    // until the field is left.
    level.Set_Value(7);
    EXPECT_EQ(QStringLiteral("4"), level.text());
    level.Set_Value(0);
    EXPECT_EQ(QStringLiteral("2"), level.text());
    spin->Set_Value(0);
    EXPECT_EQ(1, spin->Value());
    spin->Set_Value(300);
    EXPECT_EQ(QStringLiteral("255"), spin->text());
}

TEST_F(Controls, SpinEditStepsByOneWithTheKeys) {
    spin->setFocus(Qt::TabFocusReason);
    test::Press(spin, Qt::Key_Up);
    test::Press(spin, Qt::Key_Up);
    EXPECT_EQ(3, spin->Value());
    test::Press(spin, Qt::Key_PageUp);
    EXPECT_EQ(4, spin->Value()) << "one step, whatever the key";
    // Three steps go from 4 to 1; the other three show that the value stops there.
    for (int i = 0; i < 6; ++i)
        test::Press(spin, Qt::Key_Down);
    EXPECT_EQ(QStringLiteral("1"), spin->text()) << "not below the minimum";

    // An emptied field counts as the minimum; a number typed out of range steps from itself.
    test::Press(spin, Qt::Key_A, Qt::ControlModifier);
    test::Press(spin, Qt::Key_Delete);
    test::Press(spin, Qt::Key_Up);
    EXPECT_EQ(QStringLiteral("2"), spin->text());
    test::Press(spin, Qt::Key_A, Qt::ControlModifier);
    test::Type_Keys(spin, QStringLiteral("300"));
    // One step down from 300 is 299, still above the range, so the result is 255 and not 254.
    test::Press(spin, Qt::Key_Down);
    EXPECT_EQ(QStringLiteral("255"), spin->text());
    test::Press(spin, Qt::Key_Up);
    EXPECT_EQ(QStringLiteral("255"), spin->text()) << "not above the maximum";
}

TEST_F(Controls, SpinEditStepsByOneWithTheArrows) {
    // The arrow areas are asked from the current style instead of being written as fixed points,
    // so the clicks hit them whatever style the platform uses.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = spin->rect();
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    QRect up =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
    QRect down =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin);
    // An empty rectangle has no usable centre, and the clicks below would miss the arrows.
    ASSERT_FALSE(up.isEmpty());
    ASSERT_FALSE(down.isEmpty());

    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, up.center());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, up.center());
    EXPECT_EQ(3, spin->Value());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, down.center());
    EXPECT_EQ(2, spin->Value());
}

} // namespace
