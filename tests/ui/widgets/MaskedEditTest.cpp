// The masked edit, driven by key presses and clicks in a shown window.
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/widgets/EditsFixture.h"

namespace {

using test::Controls;
using ui::MaskedEdit;

const QString Invalid_Input =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

TEST_F(Controls, MaskedEditStartsBlank) {
    EXPECT_EQ(QStringLiteral("________"), name->text());
    EXPECT_EQ(QString(), name->Field_Text());
}

TEST_F(Controls, MaskedEditTypesAndRefusesWithABeep) {
    Focus_Name();
    QSignalSpy changed(name, &MaskedEdit::Changed);
    QSignalSpy refused(name, &MaskedEdit::Refused);

    test::Type_Keys(name, QStringLiteral("1M-ountain"));
    EXPECT_EQ(QStringLiteral("Mountain"), name->Field_Text());
    EXPECT_EQ(2, refused.count()) << "'1' at the letter position and '-' are refused";
    EXPECT_EQ(8, changed.count()) << "one change per accepted key";

    test::Type_Keys(name, QStringLiteral("x"));
    EXPECT_EQ(3, refused.count()) << "no ninth position";
    EXPECT_EQ(QStringLiteral("Mountain"), name->text());
}

TEST_F(Controls, MaskedEditTakesAccentedLetters) {
    Focus_Name();
    QSignalSpy refused(name, &MaskedEdit::Refused);
    test::Type_Keys(name, QString::fromUtf8("Élan\xC5\xA0\xC3\x97")); // "Élan" "Š" "×"
    EXPECT_EQ(QString::fromUtf8("ÉlanŠ"), name->Field_Text());
    EXPECT_EQ(std::string("\xC9lan\x8A"), name->Field_Bytes());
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
    test::Type_Keys(name, QStringLiteral("x"));
    EXPECT_EQ(QStringLiteral("Moxntain"), name->text());
    EXPECT_EQ(3, name->cursorPosition());

    test::Press(name, Qt::Key_Delete);
    EXPECT_EQ(QStringLiteral("Mox_tain"), name->text());
    EXPECT_EQ(QStringLiteral("Mox tain"), name->Field_Text());
    EXPECT_EQ(3, name->cursorPosition());

    test::Press(name, Qt::Key_End);
    test::Press(name, Qt::Key_Backspace);
    test::Press(name, Qt::Key_Backspace);
    EXPECT_EQ(QStringLiteral("Mox_ta__"), name->text());
    EXPECT_EQ(QStringLiteral("Mox ta"), name->Field_Text());

    test::Press(name, Qt::Key_A, Qt::ControlModifier);
    test::Press(name, Qt::Key_Delete);
    EXPECT_EQ(QStringLiteral("________"), name->text());
    EXPECT_EQ(QString(), name->Field_Text());
}

TEST_F(Controls, MaskedEditChecksWhenLeftAfterAChange) {
    Focus_Name();
    test::Type_Keys(name, QStringLiteral("a"));
    test::Press(name, Qt::Key_Tab);
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(ui::Box_Kind::Error_Display, boxes.Boxes[0].Kind);
    EXPECT_EQ(Invalid_Input, boxes.Boxes[0].Text);
    EXPECT_TRUE(name->hasFocus()) << "the field keeps the focus";
    EXPECT_EQ(1, name->cursorPosition()) << "on the first offending position";

    test::Press(name, Qt::Key_Return);
    EXPECT_EQ(2u, boxes.Boxes.size()) << "Enter checks too";
    EXPECT_TRUE(name->hasFocus());

    test::Type_Keys(name, QStringLiteral("b"));
    test::Press(name, Qt::Key_Tab);
    EXPECT_EQ(2u, boxes.Boxes.size());
    EXPECT_TRUE(test::Has_Focus_In(spin)) << "a valid field is left";
}

TEST_F(Controls, MaskedEditNeverChangedIsNotChecked) {
    Focus_Name();
    test::Press(name, Qt::Key_Return);
    test::Press(name, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_TRUE(test::Has_Focus_In(spin));

    // Text from the program is not checked either, however short.
    name->Set_Field_Text(QStringLiteral("x"));
    Focus_Name();
    test::Press(name, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Controls, MaskedEditKeepsTheFocusAgainstAClick) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    Focus_Name();
    test::Type_Keys(name, QStringLiteral("a"));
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes.empty(); }, 2000));
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(1, name->cursorPosition());
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(Invalid_Input, boxes.Boxes[0].Text);
    // Still the entry text of before: Escape empties the field again.
    test::Press(name, Qt::Key_Escape);
    EXPECT_EQ(QString(), name->Field_Text());
}

TEST_F(Controls, MaskedEditEscapeRestoresTheTextOnEntry) {
    name->Set_Field_Text(QStringLiteral("Alder"));
    Focus_Name();
    QSignalSpy changed(name, &MaskedEdit::Changed);
    test::Press(name, Qt::Key_Home);
    test::Press(name, Qt::Key_Delete);
    test::Type_Keys(name, QStringLiteral("Zx"));
    EXPECT_EQ(QStringLiteral("Zxder___"), name->text());
    test::Press(name, Qt::Key_Escape);
    EXPECT_EQ(QStringLiteral("Alder"), name->Field_Text());
    EXPECT_EQ(4, changed.count()) << "Delete, two letters, Escape";
    test::Press(name, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Boxes.empty()) << "after Escape the field counts as unchanged";
}

TEST_F(Controls, MaskedEditProgramTextIsNotCut) {
    MaskedEdit menu(QStringLiteral("LCccccccc;0;_"), window.get());
    QSignalSpy changed(&menu, &MaskedEdit::Changed);
    menu.Set_Field_Text(QStringLiteral("Ridgeline1"));
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menu.Field_Text());
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menu.text());
    menu.Set_Field_Text(QStringLiteral("Ridgeline1"));
    EXPECT_EQ(2, changed.count()) << "every text set by the program is reported";
}

TEST_F(Controls, MaskedEditPasteGoesThroughTheMask) {
    Focus_Name();
    QSignalSpy refused(name, &MaskedEdit::Refused);
    QApplication::clipboard()->setText(QStringLiteral("ab-cd"));
    test::Press(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("ab"), name->Field_Text());
    EXPECT_EQ(1, refused.count());
}

} // namespace
