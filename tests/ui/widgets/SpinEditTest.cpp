// The spin edit, driven by key presses and clicks in a shown window.
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/widgets/EditsFixture.h"

namespace {

using test::Controls;
using ui::SpinEdit;

// Drives a whole-number field that accepts 1 to 255 in at most three characters, through the
// fixture's m_spin. Text and value are checked separately because they may differ: an empty field
// or a lone sign stays as typed while the value reads as the minimum. Typing may leave a number
// out of range; leaving the field, setting a value or stepping brings it back. The tests lean on
// the starting value of 1, so expected results after steps are counted from there.
TEST_F(Controls, SpinEditStartsAtItsMinimum) {
    EXPECT_EQ(QStringLiteral("1"), m_spin->text());
    EXPECT_EQ(1, m_spin->value());
}

TEST_F(Controls, SpinEditTypingTakesDigitsSignsAndTheSeparatorOnly) {
    m_spin->setFocus(Qt::TabFocusReason); // selects the text, so typing replaces it
    QSignalSpy refused(m_spin, &SpinEdit::refused);
    // The letter is dropped and signalled once, while the digits around it go in, giving "12".
    test::typeKeys(m_spin, QStringLiteral("1a2"));
    EXPECT_EQ(QStringLiteral("12"), m_spin->text());
    EXPECT_EQ(1, refused.count());
    test::typeKeys(m_spin, QStringLiteral("9"));
    // The first 9 fills the field to "129"; this one is the fourth character, so it raises the
    // count to 2.
    test::typeKeys(m_spin, QStringLiteral("9"));
    EXPECT_EQ(QStringLiteral("129"), m_spin->text()) << "at most 3 characters";
    EXPECT_EQ(2, refused.count());

    // Taken from the default locale, so the test also holds where the separator is a comma.
    const QString decimal = QLocale().decimalPoint();
    const QString accepted[] = {QStringLiteral("+5"), QStringLiteral("-5"), decimal + "5"};
    for (const QString& text : accepted) {
        // Selecting all lets each text replace the last one; otherwise the full "129" would leave
        // no room.
        test::press(m_spin, Qt::Key_A, Qt::ControlModifier);
        test::typeKeys(m_spin, text);
        EXPECT_EQ(text, m_spin->text());
    }
    EXPECT_EQ(2, refused.count());
    EXPECT_EQ(1, m_spin->value()) << "a decimal number is no whole number: the minimum";
}

struct LeaveCase {
    const char* typed;
    const char* shownAfter;
    int valueAfter;
};

TEST_F(Controls, SpinEditBringsANumberIntoRangeWhenLeft) {
    // "+7" is in range and keeps its sign, whereas "" and "-" hold no number and are left as they
    // are.
    const LeaveCase cases[] = {
        {"300", "255", 255}, {"0", "1", 1}, {"-5", "1", 1},      {"", "", 1},
        {"+7", "+7", 7},     {"-", "-", 1}, {"255", "255", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The Tab that ends each round moved the focus to m_other, so it has to come back first.
        m_spin->setFocus(Qt::TabFocusReason);
        test::press(m_spin, Qt::Key_A, Qt::ControlModifier);
        // Needed for the empty case, which types nothing and would otherwise still show the
        // previous round's "1".
        test::press(m_spin, Qt::Key_Delete);
        test::typeKeys(m_spin, QString::fromLatin1(c.typed));
        EXPECT_EQ(QString::fromLatin1(c.typed), m_spin->text()) << "kept while typing";
        test::press(m_spin, Qt::Key_Tab);
        EXPECT_TRUE(m_other->hasFocus());
        EXPECT_EQ(QString::fromLatin1(c.shownAfter), m_spin->text());
        EXPECT_EQ(c.valueAfter, m_spin->value());
    }
}

TEST_F(Controls, SpinEditSetValueBringsIntoRange) {
    // A local widget with a parent is fine here: it is destroyed before m_window and takes itself
    // off the parent's child list.
    SpinEdit level(2, 4, 1, m_window.get());
    EXPECT_EQ(QStringLiteral("2"), level.text());
    level.setValue(7);
    EXPECT_EQ(QStringLiteral("4"), level.text());
    level.setValue(0);
    EXPECT_EQ(QStringLiteral("2"), level.text());
    m_spin->setValue(0);
    EXPECT_EQ(1, m_spin->value());
    m_spin->setValue(300);
    EXPECT_EQ(QStringLiteral("255"), m_spin->text());
}

TEST_F(Controls, SpinEditStepsByOneWithTheKeys) {
    m_spin->setFocus(Qt::TabFocusReason);
    test::press(m_spin, Qt::Key_Up);
    test::press(m_spin, Qt::Key_Up);
    EXPECT_EQ(3, m_spin->value());
    test::press(m_spin, Qt::Key_PageUp);
    EXPECT_EQ(4, m_spin->value()) << "one step, whatever the key";
    // Three presses go from 4 to 1; the other three must change nothing.
    for (int i = 0; i < 6; ++i)
        test::press(m_spin, Qt::Key_Down);
    EXPECT_EQ(QStringLiteral("1"), m_spin->text()) << "not below the minimum";

    // An emptied field counts as the minimum; a number typed out of range steps from itself.
    test::press(m_spin, Qt::Key_A, Qt::ControlModifier);
    test::press(m_spin, Qt::Key_Delete);
    test::press(m_spin, Qt::Key_Up);
    EXPECT_EQ(QStringLiteral("2"), m_spin->text());
    test::press(m_spin, Qt::Key_A, Qt::ControlModifier);
    test::typeKeys(m_spin, QStringLiteral("300"));
    // 300 steps to 299, which is then limited to 255. Limiting before the step would give 254.
    test::press(m_spin, Qt::Key_Down);
    EXPECT_EQ(QStringLiteral("255"), m_spin->text());
    test::press(m_spin, Qt::Key_Up);
    EXPECT_EQ(QStringLiteral("255"), m_spin->text()) << "not above the maximum";
}

TEST_F(Controls, SpinEditLeavesCtrlPageUpAndDownToItsParent) {
    // They select another tab; the field keeps its value.
    m_spin->setFocus(Qt::TabFocusReason);
    // Away from both limits, so a step either way would show as 8 or 6.
    m_spin->setValue(7);
    for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown}) {
        // Built by hand because the accepted flag has to be read after delivery.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(m_spin, &press);
        EXPECT_FALSE(press.isAccepted()) << key;
        EXPECT_EQ(7, m_spin->value()) << key;
    }
    test::press(m_spin, Qt::Key_PageUp);
    EXPECT_EQ(8, m_spin->value()) << "without Ctrl it still steps";
}

TEST_F(Controls, SpinEditStepsByOneWithTheArrows) {
    QStyleOptionSpinBox option;
    option.initFrom(m_spin);
    // The widget's own coordinates, so the rectangles found below can be clicked without
    // conversion.
    option.rect = m_spin->rect();
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    QRect up =
        m_spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, m_spin);
    QRect down = m_spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                 QStyle::SC_SpinBoxDown, m_spin);
    // An empty rectangle has no arrow to hit, so the clicks below would prove nothing.
    ASSERT_FALSE(up.isEmpty());
    ASSERT_FALSE(down.isEmpty());

    QTest::mouseClick(m_spin, Qt::LeftButton, Qt::NoModifier, up.center());
    QTest::mouseClick(m_spin, Qt::LeftButton, Qt::NoModifier, up.center());
    EXPECT_EQ(3, m_spin->value());
    QTest::mouseClick(m_spin, Qt::LeftButton, Qt::NoModifier, down.center());
    EXPECT_EQ(2, m_spin->value());
}

} // namespace
