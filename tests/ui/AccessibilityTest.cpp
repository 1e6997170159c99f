// What a screen reader is told, through Qt's accessibility interface, and what the keyboard
// reaches without a mouse: every field named after its label, every Browse after its step, the
// outcome of a step and the text of a box readable, the preview and the tabs at hand.
#include <set>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "ui/WindowFixture.h"

namespace {

using test::WindowTest;

QString accessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(kind) : QStringLiteral("<no accessible interface>");
}

QString nameOf(QObject* object) {
    return accessibleText(object, QAccessible::Name);
}

// Every text that the accessible tree under `object` offers: names, values and descriptions.
QStringList treeTexts(QAccessibleInterface* accessible) {
    QStringList texts;
    if (!accessible)
        return texts;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
        texts << accessible->text(kind);
    for (int i = 0; i < accessible->childCount(); ++i)
        texts << treeTexts(accessible->child(i));
    return texts;
}

struct NameCase {
    const char* control;
    const char* name;
};

// clang-format off
const NameCase Names[] = {
    // The Circuits.bin tab: each field after its label; the picture names after what they hold.
    {"Circuit_Bin_File_Name_MEdit", "Track File Name (Min 2 - Max 8 Char) :"},
    {"Circuit_Bin_Name_MEdit", "Track Menu Name (Min 2 - Max 9 Char) :"},
    {"Circuit_Bin_Nbr_Laps_Spin", "Number of laps per race (Min 1 - Max 255) :"},
    {"Circuit_Bin_Length_MEdit", "Track Length (meters) : "},
    {"Circuit_Bin_Level_Spin", "Track Level (2 - 4) :"},
    {"Circuit_Bin_ID1_Spin", "ID1 (1 - 3) :"},
    {"Circuit_Bin_ID2_Spin", "ID2 (0 - 255) :"},
    {"Circuit_Bin_Tga_1_edit", "Picture Name 1"},
    {"Circuit_Bin_Tga_2_Edit", "Picture Name 2"},
    {"Circuit_Bin_Tga_3_Edit", "Picture Name 3"},
    {"Load_Circuit_Bin_Btn", "Load Existing Circuits.bin File"},
    {"Create_Circuit_Bin_Btn", "Create Circuits.bin File"},
    // The IMG tabs: each edit after its step, each Browse after the same.
    {"Source_IMG_File_Edit", "Source IMG File"},
    {"Browse_Source_IMG_File_Btn", "Browse Source IMG File"},
    {"Source_Circuit_Image_File_Edit", "Source Circuit Image File"},
    {"Source_Circuit_Image_File_Btn", "Browse Source Circuit Image File"},
    {"Source_Circuit_Name_File_Edit", "Source Circuit Name File"},
    {"Source_Circuit_Name_File_Btn", "Browse Source Circuit Name File"},
    {"Source_Circuit_Name_Mirrored_File_Edit", "Source Circuit Name Mirrored File"},
    {"Source_Circuit_Name_Mirrored_File_Btn", "Browse Source Circuit Name Mirrored File"},
};
// clang-format on

TEST_F(WindowTest, EveryFieldIsNamedAfterItsLabelAndEveryBrowseAfterItsStep) {
    for (const NameCase& named : Names) {
        SCOPED_TRACE(named.control);
        EXPECT_EQ(nameOf(find(named.control)), QString::fromLatin1(named.name));
    }
    // The version numbers say which number they are part of.
    EXPECT_EQ(accessibleText(find("Circuit_Bin_ID1_Spin"), QAccessible::Description),
              "Track version");
    // The captions stay as they are.
    for (const char* browse :
         {"Browse_Source_IMG_File_Btn", "Source_Circuit_Image_File_Btn",
          "Source_Circuit_Name_File_Btn", "Source_Circuit_Name_Mirrored_File_Btn"})
        EXPECT_EQ(findButton(browse)->text(), "Browse");
}

TEST_F(WindowTest, EveryControlOfATabHasANameOfItsOwn) {
    for (const char* panel : {"Circuit_Bin_Panel", "IMG_Extractor_Panel", "IMG_Composer_Panel"}) {
        SCOPED_TRACE(panel);
        std::set<QString> names;
        for (QWidget* control : find(panel)->findChildren<QWidget*>()) {
            // The fields and buttons, not their parts (a spin box's own edit) nor the frames.
            const bool field = qobject_cast<QLineEdit*>(control) &&
                               !qobject_cast<QAbstractSpinBox*>(control->parentWidget());
            if (!field && !qobject_cast<QAbstractButton*>(control) &&
                !qobject_cast<QAbstractSpinBox*>(control))
                continue;
            const QString name = nameOf(control);
            EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
            EXPECT_TRUE(names.insert(name).second)
                << control->objectName().toStdString() << " shares its name " << name.toStdString();
        }
    }
}

TEST_F(WindowTest, AStepsOutcomeIsReadWhereTheKeyboardIs) {
    selectTab(1);
    QPushButton* browse = findButton("Browse_Source_IMG_File_Btn");
    QLineEdit* source = findEdit("Source_IMG_File_Edit");
    test::writeBytes(m_files.path("short.img"), test::Bytes(100, 1));
    {
        test::DialogScript script{prompts(), {test::q(m_files.path("short.img"))}};
        click(browse);
    }
    // The edit is display only and never has the focus: its text is its value, and the button
    // next to it tells it too.
    EXPECT_EQ(source->text(), "Error : 2");
    EXPECT_EQ(accessibleText(source, QAccessible::Value), "Error : 2");
    EXPECT_EQ(accessibleText(browse, QAccessible::Description), "Error : 2");

    // A missing circuit image on the composer tab: the same.
    selectTab(2);
    {
        test::DialogScript script{prompts(), {test::q(m_files.path("no-such.raw"))}};
        click(findButton("Source_Circuit_Image_File_Btn"));
    }
    EXPECT_EQ(findEdit("Source_Circuit_Image_File_Edit")->text(), "Error : 4");
    EXPECT_EQ(accessibleText(findButton("Source_Circuit_Image_File_Btn"), QAccessible::Description),
              "Error : 4");
}

TEST_F(WindowTest, ABoxSaysItsTextToAScreenReader) {
    // A real box for this test, modal to the window as the window's own.
    ui::MessageBoxes messageBoxes{prompts(), m_window.get()};
    const test::RealBoxes realBoxes(prompts());
    QStringList texts;
    QAccessible::Role role = QAccessible::NoRole;
    test::ModalHandler handler([&](QWidget* modal) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(modal);
        if (accessible)
            role = accessible->role();
        texts = treeTexts(accessible);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    messageBoxes.showMessageBox(img::heightOutOfRangeMessage());
    ASSERT_TRUE(handler.handled());
    EXPECT_TRUE(role == QAccessible::Dialog || role == QAccessible::AlertMessage) << role;
    EXPECT_TRUE(texts.contains(QString::fromStdString(img::heightOutOfRangeMessage().text)))
        << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Error")));
}

TEST_F(WindowTest, ThePreviewShowsWhenTheKeyboardReachesTheSourcesBrowse) {
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    test::writeBytes(m_files.path("track.img"), test::makeImgBytes(167));
    m_window->openFile(test::q(m_files.path("track.img")));
    QLineEdit* source = findEdit("Source_IMG_File_Edit");
    ASSERT_FALSE(source->toolTip().isEmpty());

    // From the tab strip, Tab reaches Browse: the preview shows, as hovering the field shows it.
    tabs()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(tabs(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), findButton("Browse_Source_IMG_File_Btn"));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), source->toolTip());
    // Moving on hides it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

    // Focus that a click gives shows nothing: the pointer is elsewhere.
    QToolTip::hideText();
    findButton("Browse_Source_IMG_File_Btn")->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(WindowTest, ControlTabSelectsTheNextTabFromAnywhere) {
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QPushButton* create = findButton("Create_Circuit_Bin_Btn");
    create->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(create, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), 1);

    // From a spin field too, whose value Page Up and Down would otherwise step.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(tabs()->currentIndex(), 0);
    auto* laps = test::findChild<QAbstractSpinBox>(*m_window, "Circuit_Bin_Nbr_Laps_Spin");
    laps->setFocus(Qt::TabFocusReason);
    QTest::keyClick(laps, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(tabs()->currentIndex(), 0);
    laps->setFocus(Qt::TabFocusReason);
    QTest::keyClick(laps, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    EXPECT_EQ(laps->text(), QStringLiteral("1")) << "the field's value stays";
}

} // namespace
