// The spin edit, driven by key presses and clicks in a shown window.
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

TEST_F(Controls, SpinEditStartsAtItsMinimum) {
    EXPECT_EQ(QStringLiteral("1"), spin->text());
    EXPECT_EQ(1, spin->Value());
}

TEST_F(Controls, SpinEditTypingTakesDigitsSignsAndTheSeparatorOnly) {
    spin->setFocus(Qt::TabFocusReason); // selects the text, so typing replaces it
    QSignalSpy refused(spin, &SpinEdit::Refused);
    test::Type_Keys(spin, QStringLiteral("1a2"));
    EXPECT_EQ(QStringLiteral("12"), spin->text());
    EXPECT_EQ(1, refused.count());
    test::Type_Keys(spin, QStringLiteral("9"));
    test::Type_Keys(spin, QStringLiteral("9"));
    EXPECT_EQ(QStringLiteral("129"), spin->text()) << "at most 3 characters";
    EXPECT_EQ(2, refused.count());

    const QString decimal = QLocale().decimalPoint();
    const QString accepted[] = {QStringLiteral("+5"), QStringLiteral("-5"), decimal + "5"};
    for (const QString& text : accepted) {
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
    const Leave_Case cases[] = {
        {"300", "255", 255}, {"0", "1", 1}, {"-5", "1", 1},      {"", "", 1},
        {"+7", "+7", 7},     {"-", "-", 1}, {"255", "255", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        spin->setFocus(Qt::TabFocusReason);
        test::Press(spin, Qt::Key_A, Qt::ControlModifier);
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
    SpinEdit level(2, 4, 1, window.get());
    EXPECT_EQ(QStringLiteral("2"), level.text());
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
    test::Press(spin, Qt::Key_Down);
    EXPECT_EQ(QStringLiteral("255"), spin->text());
    test::Press(spin, Qt::Key_Up);
    EXPECT_EQ(QStringLiteral("255"), spin->text()) << "not above the maximum";
}

TEST_F(Controls, SpinEditStepsByOneWithTheArrows) {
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
    ASSERT_FALSE(up.isEmpty());
    ASSERT_FALSE(down.isEmpty());

    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, up.center());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, up.center());
    EXPECT_EQ(3, spin->Value());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, down.center());
    EXPECT_EQ(2, spin->Value());
}

} // namespace
