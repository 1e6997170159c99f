// The masked edit, driven by key presses and clicks in a shown window.
#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/widgets/EditsFixture.h"

namespace {

using test::Controls;
using ui::MaskedEdit;

// Compared character for character, including the two spaces after the first sentence.
const QString InvalidInput =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// text() is what the widget shows, blanks included, while fieldText() is the value without them.
TEST_F(Controls, MaskedEditStartsBlank) {
    EXPECT_EQ(QStringLiteral("________"), m_name->text());
    EXPECT_EQ(QString(), m_name->fieldText());
}

TEST_F(Controls, MaskedEditTypesAndRefusesWithABeep) {
    focusName();
    // The spies are created after the focus has moved, so that they count just what the keys below
    // cause.
    QSignalSpy changed(m_name, &MaskedEdit::changed);
    QSignalSpy refused(m_name, &MaskedEdit::refused);

    // Ten keys, of which eight fill the field. A refused key does not hold up the ones after it.
    test::typeKeys(m_name, QStringLiteral("1M-ountain"));
    EXPECT_EQ(QStringLiteral("Mountain"), m_name->fieldText());
    EXPECT_EQ(2, refused.count()) << "'1' at the letter position and '-' are refused";
    EXPECT_EQ(8, changed.count()) << "one change per accepted key";

    test::typeKeys(m_name, QStringLiteral("x"));
    EXPECT_EQ(3, refused.count()) << "no ninth position";
    EXPECT_EQ(QStringLiteral("Mountain"), m_name->text());
}

// Keys arrive as Unicode and are stored as Windows-1252 bytes: É becomes C9 and Š becomes 8A.
TEST_F(Controls, MaskedEditTakesAccentedLetters) {
    focusName();
    QSignalSpy refused(m_name, &MaskedEdit::refused);
    test::typeKeys(m_name, QString::fromUtf8("Élan\xC5\xA0\xC3\x97")); // "Élan" "Š" "×"
    EXPECT_EQ(QString::fromUtf8("ÉlanŠ"), m_name->fieldText());
    EXPECT_EQ(std::string("\xC9lan\x8A"), m_name->fieldBytes());
    EXPECT_EQ(1, refused.count()) << "the multiplication sign is no letter";
    // Five of the eight positions are filled, so there is room, and these two are refused for what
    // they are. With the multiplication sign that makes three.
    test::typeKeys(m_name, QString::fromUtf8("\xE2\x82\xAC")); // "€" is in the set, no letter
    test::typeKeys(m_name, QString::fromUtf8("\xC4\x80"));     // "Ā" is not in the set
    EXPECT_EQ(3, refused.count());
}

TEST_F(Controls, MaskedEditOverwritesAndEmptiesWithoutShifting) {
    focusName();
    test::typeKeys(m_name, QStringLiteral("Mountain"));
    // Home and two steps right put the cursor on 2, so 'x' replaces the 'u' and the cursor moves
    // to 3.
    test::press(m_name, Qt::Key_Home);
    test::press(m_name, Qt::Key_Right);
    test::press(m_name, Qt::Key_Right);
    test::typeKeys(m_name, QStringLiteral("x"));
    EXPECT_EQ(QStringLiteral("Moxntain"), m_name->text());
    EXPECT_EQ(3, m_name->cursorPosition());

    // Empties the 'n' at the cursor; "tain" stays in its positions and the cursor does not move.
    test::press(m_name, Qt::Key_Delete);
    EXPECT_EQ(QStringLiteral("Mox_tain"), m_name->text());
    EXPECT_EQ(QStringLiteral("Mox tain"), m_name->fieldText());
    EXPECT_EQ(3, m_name->cursorPosition());

    // End goes behind the last position, so the two Backspaces empty positions 7 and 6.
    test::press(m_name, Qt::Key_End);
    test::press(m_name, Qt::Key_Backspace);
    test::press(m_name, Qt::Key_Backspace);
    EXPECT_EQ(QStringLiteral("Mox_ta__"), m_name->text());
    EXPECT_EQ(QStringLiteral("Mox ta"), m_name->fieldText());

    test::press(m_name, Qt::Key_A, Qt::ControlModifier);
    test::press(m_name, Qt::Key_Delete);
    EXPECT_EQ(QStringLiteral("________"), m_name->text());
    EXPECT_EQ(QString(), m_name->fieldText());
}

// The second position is required and still empty after one letter, so leaving is refused. The
// fixture turns the leavingRefused signal into an error display, and the recorder keeps it for the
// test to read.
TEST_F(Controls, MaskedEditChecksWhenLeftAfterAChange) {
    focusName();
    test::typeKeys(m_name, QStringLiteral("a"));
    test::press(m_name, Qt::Key_Tab);
    // Has to be an ASSERT, because the next lines read the first box.
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(ui::BoxKind::ErrorDisplay, m_boxes.boxes[0].kind);
    EXPECT_EQ(InvalidInput, m_boxes.boxes[0].text);
    EXPECT_TRUE(m_name->hasFocus()) << "the field keeps the focus";
    EXPECT_EQ(1, m_name->cursorPosition()) << "on the first offending position";

    test::press(m_name, Qt::Key_Return);
    EXPECT_EQ(2u, m_boxes.boxes.size()) << "Enter checks too";
    EXPECT_TRUE(m_name->hasFocus());

    // The letter goes to position 1, where the cursor was left, and "ab" satisfies the mask. The
    // box count therefore stays at 2.
    test::typeKeys(m_name, QStringLiteral("b"));
    test::press(m_name, Qt::Key_Tab);
    EXPECT_EQ(2u, m_boxes.boxes.size());
    EXPECT_TRUE(test::hasFocusIn(m_spin)) << "a valid field is left";
}

TEST_F(Controls, MaskedEditNeverChangedIsNotChecked) {
    focusName();
    test::press(m_name, Qt::Key_Return);
    test::press(m_name, Qt::Key_Tab);
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(test::hasFocusIn(m_spin));

    // Text from the program is not checked either, however short.
    m_name->setFieldText(QStringLiteral("x"));
    focusName();
    test::press(m_name, Qt::Key_Tab);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(Controls, MaskedEditKeepsTheFocusAgainstAClick) {
    QSignalSpy clicked(m_button, &QPushButton::clicked);
    focusName();
    test::typeKeys(m_name, QStringLiteral("a"));
    // The button would take the focus, so the click counts as leaving the field and is checked
    // first.
    test::clickInWindow(m_button);
    EXPECT_EQ(0, clicked.count()) << "the click is dropped";
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(InvalidInput, m_boxes.boxes[0].text);
    EXPECT_TRUE(m_name->hasFocus());

    // A click on something that takes no focus does not leave the field.
    test::clickInWindow(m_window.get());
    EXPECT_EQ(1u, m_boxes.boxes.size());

    test::typeKeys(m_name, QStringLiteral("b"));
    test::clickInWindow(m_button);
    EXPECT_EQ(1, clicked.count());
    EXPECT_EQ(1u, m_boxes.boxes.size());
    EXPECT_TRUE(m_button->hasFocus());
}

// Here the focus is moved by a direct call and not by a key or click, and the field has to get it
// back afterwards.
TEST_F(Controls, MaskedEditTakesTheFocusBackWhenTheProgramMovesIt) {
    focusName();
    test::typeKeys(m_name, QStringLiteral("a"));
    m_other->setFocus(Qt::OtherFocusReason);
    // Runs the event loop until the box is recorded, for two seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_boxes.boxes.empty(); }, 2000));
    EXPECT_TRUE(m_name->hasFocus());
    EXPECT_EQ(1, m_name->cursorPosition());
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(InvalidInput, m_boxes.boxes[0].text);
    // Still the entry text of before: Escape empties the field again.
    test::press(m_name, Qt::Key_Escape);
    EXPECT_EQ(QString(), m_name->fieldText());
}

TEST_F(Controls, MaskedEditEscapeRestoresTheTextOnEntry) {
    // Set before the focus arrives, so that "Alder" is the text on entry.
    m_name->setFieldText(QStringLiteral("Alder"));
    focusName();
    QSignalSpy changed(m_name, &MaskedEdit::changed);
    test::press(m_name, Qt::Key_Home);
    test::press(m_name, Qt::Key_Delete);
    // The two letters fill the emptied position 0 and overwrite the 'l', giving "Zxder".
    test::typeKeys(m_name, QStringLiteral("Zx"));
    EXPECT_EQ(QStringLiteral("Zxder___"), m_name->text());
    test::press(m_name, Qt::Key_Escape);
    EXPECT_EQ(QStringLiteral("Alder"), m_name->fieldText());
    EXPECT_EQ(4, changed.count()) << "Delete, two letters, Escape";
    test::press(m_name, Qt::Key_Tab);
    EXPECT_TRUE(m_boxes.boxes.empty()) << "after Escape the field counts as unchanged";
}

TEST_F(Controls, MaskedEditProgramTextIsNotCut) {
    // A local widget with a parent is fine here: it is destroyed at the end of the test, before
    // the window, and takes itself off the window's list of children.
    MaskedEdit menu(QStringLiteral("LCccccccc;0;_"), m_window.get());
    QSignalSpy changed(&menu, &MaskedEdit::changed);
    menu.setFieldText(QStringLiteral("Ridgeline1"));
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menu.fieldText());
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menu.text());
    // Setting the same text again still emits the signal, hence the count of two.
    menu.setFieldText(QStringLiteral("Ridgeline1"));
    EXPECT_EQ(2, changed.count()) << "every text set by the program is reported";
}

// Each case places the cursor, replaces the text and then types, because the position reported by
// the widget and the one typing uses must agree. An 'E' typed at 0 turns "Alder" into "Elder", and
// at 1 into "AEder".
TEST_F(Controls, MaskedEditProgramTextKeepsTheCursorWhereItWasShown) {
    focusName();
    test::typeKeys(m_name, QStringLiteral("Mountain"));
    struct Case {
        const char* name;
        std::function<void()> place; // after typing, the cursor is at the end
        int cursor;
    };
    const Case cases[] = {
        {"Home", [&] { test::press(m_name, Qt::Key_Home); }, 0},
        {"Home and Right",
         [&] {
             test::press(m_name, Qt::Key_Home);
             test::press(m_name, Qt::Key_Right);
         },
         1},
        {"a click at the start",
         [&] { QTest::mouseClick(m_name, Qt::LeftButton, {}, QPoint(1, 10)); }, 0},
        {"everything selected", [&] { test::press(m_name, Qt::Key_A, Qt::ControlModifier); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the cursor back to the end, so that a case cannot pass on the position left by
        // the one before.
        test::press(m_name, Qt::Key_End);
        c.place();
        m_name->setFieldText(QStringLiteral("Alder"));
        EXPECT_EQ(c.cursor, m_name->cursorPosition());
        EXPECT_FALSE(m_name->hasSelectedText());
        // Typing goes on where the cursor is shown.
        test::typeKeys(m_name, QStringLiteral("E"));
        EXPECT_EQ(c.cursor == 0 ? QStringLiteral("Elder") : QStringLiteral("AEder"),
                  m_name->fieldText());
    }
}

// Pasted text stops at the first refused character, unlike typed keys: from "ab-cd" the field
// takes "ab", refuses '-' once and never gets "cd".
TEST_F(Controls, MaskedEditPasteGoesThroughTheMask) {
    focusName();
    QSignalSpy refused(m_name, &MaskedEdit::refused);
    QApplication::clipboard()->setText(QStringLiteral("ab-cd"));
    test::press(m_name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("ab"), m_name->fieldText());
    EXPECT_EQ(1, refused.count());
}

} // namespace
