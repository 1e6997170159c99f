// The Circuits.bin Composer tab in a shown window: layout, focus order, the change events, and
// writing and loading track-list files through scripted dialogs.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/QtTestSupport.h"
#include "ui/WidgetTestHelpers.h"
#include "ui/panels/TrackListPanel.h"
#include "ui/services/FileDialogs.h"
#include "ui/services/MessageBoxes.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace {

using test::Bytes;
using ui::MaskedEdit;
using ui::SpinEdit;
using ui::TrackListPanel;

// The exact text of the box raised when a changed masked field still lacks a required character;
// both tests that leave a field half filled compare against it.
const QString InvalidInput =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// ---- Track-list files built from the layout -------------------------------------------------

struct Track {
    // The space for each text follows from the offsets in trackFile(): 20, 64, 13, 13 and 14
    // bytes, in this order. A longer text runs into whatever is placed after it.
    std::string fileName, menuName, tga1, tga2, tga3;
    // The defaults for id1, id2, laps and level equal the start values of their spin fields, so a
    // test sets only the numbers it is about.
    int id1 = 1, id2 = 0, length = 0, laps = 1, level = 2;
    // With 3 here the loader takes the numbers too; BadByte128Or129FillsOnlyTheTexts sets 2 and
    // gets the texts alone.
    int byte128 = 3;
};

// 4,484 bytes: the count 1 plainly, then every byte XOR 0x50. Each text is followed by a zero
// byte; the numbers are placed after the texts.
Bytes trackFile(const Track& track) {
    // Bytes that nothing below sets stay 0 and so end up as 0x50 in the file, which matters
    // because the writing tests compare whole files.
    Bytes image(4484, 0);
    // Copies a text byte by byte and ends it with a zero. at() throws if a text would run past the
    // end of the image.
    auto put = [&](std::size_t offset, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            image.at(offset + i) = static_cast<std::uint8_t>(text[i]);
        image.at(offset + text.size()) = 0;
    };
    // The texts go in by rising offset because a full one puts its zero on the next one's first
    // byte. "sm_Mounta.tga" has 13 characters: 88 + 13 = 101, and the next call writes over that
    // zero.
    put(4, track.fileName);
    put(24, track.menuName);
    put(88, track.tga1);
    put(101, track.tga2);
    put(114, track.tga3);
    // Setting the numbers last also cuts the third picture name to 14 characters.
    // "sk_Mounta_2.tga" has 15, so its final "a" falls on byte 128 and its zero on byte 129; both
    // are replaced here, leaving "sk_Mounta_2.tg".
    image[128] = static_cast<std::uint8_t>(track.byte128);
    image[129] = static_cast<std::uint8_t>(track.id1);
    image[130] = static_cast<std::uint8_t>(track.id2);
    image[131] = 0;
    test::putU16(image, 132, static_cast<std::uint16_t>(track.length));
    image[134] = image[135] = 0;
    image[136] = static_cast<std::uint8_t>(track.laps);
    image[137] = static_cast<std::uint8_t>(track.level);
    // Starts at 4 to leave the count plain. A byte128 of 3 is stored as 0x53, for example.
    for (std::size_t i = 4; i < image.size(); ++i)
        image[i] ^= 0x50;
    image[0] = 1;
    image[1] = image[2] = image[3] = 0;
    return image;
}

// ---- Fixture -------------------------------------------------------------------------------

class CircuitBinTab : public ::testing::Test {
protected:
    // If showing the window fails here, GoogleTest does not run the test body.
    void SetUp() override { buildWindow(); }

    // A window of its own around the tab; the dialogs and boxes stay.
    void buildWindow() {
        // Deletes the old window, and the old panel with it, before a new panel is given the same
        // dialogs and boxes. Control pointers taken before this call are invalid afterwards.
        m_window.reset();
        m_window = std::make_unique<QWidget>();
        m_window->resize(369, 255);
        // The window is handed over as the parent and deletes the panel; m_panel only points to
        // it.
        m_panel = new TrackListPanel(m_fileDialogs, m_messageBoxes, m_window.get());
        m_panel->setGeometry(5, 25, 360, 225);
        // The tests send keys to whichever control has the focus, so the window has to be active
        // before any of them starts.
        ASSERT_TRUE(test::showActive(*m_window));
    }

    // Enters a field, selects its text (so that typing replaces it) and types.
    void fill(QWidget* field, const QString& text) {
        // Enters the field as the Tab key would, so what it does on entry, such as noting the text
        // Escape returns to, takes place.
        field->setFocus(Qt::TabFocusReason);
        // A failed ASSERT returns from fill() alone; the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(test::hasFocusIn(field));
        test::press(test::focus(), Qt::Key_A, Qt::ControlModifier);
        test::typeKeys(test::focus(), text);
    }
    // Tab goes to whichever control has the focus. Leaving a field is what triggers its checks,
    // and a field that refuses keeps the focus, so callers cannot assume that it moved.
    void leave() { test::press(test::focus(), Qt::Key_Tab); }

    // Every control's text (a masked field's text, not its blanks), to see what changed.
    std::vector<QString> snapshot() const {
        // Expected lists have to follow this order: file name, menu name, laps, length, level,
        // ID1, ID2, then the three picture names.
        return {fileName()->fieldText(), menuName()->fieldText(), laps()->text(),
                length()->fieldText(),   level()->text(),         id1()->text(),
                id2()->text(),           tga1()->text(),          tga2()->text(),
                tga3()->text()};
    }

    // In the order names() uses, so the two lists can be compared directly.
    std::vector<QString> tgaNames() const {
        return {tga1()->text(), tga2()->text(), tga3()->text()};
    }

    QString pathOf(const char* name) const { return QString::fromStdString(m_folder.path(name)); }

    // The tab's controls, by object name.
    template <typename Control = QWidget> Control* find(const char* name) const {
        // Searches the current panel on every call, so the accessors below stay right after
        // buildWindow() has replaced it.
        return test::findChild<Control>(*m_panel, name);
    }
    QGroupBox* group() const { return find<QGroupBox>("Circuit_Information_Group"); }
    MaskedEdit* fileName() const { return find<MaskedEdit>("Circuit_Bin_File_Name_MEdit"); }
    MaskedEdit* menuName() const { return find<MaskedEdit>("Circuit_Bin_Name_MEdit"); }
    MaskedEdit* length() const { return find<MaskedEdit>("Circuit_Bin_Length_MEdit"); }
    SpinEdit* laps() const { return find<SpinEdit>("Circuit_Bin_Nbr_Laps_Spin"); }
    SpinEdit* level() const { return find<SpinEdit>("Circuit_Bin_Level_Spin"); }
    SpinEdit* id1() const { return find<SpinEdit>("Circuit_Bin_ID1_Spin"); }
    SpinEdit* id2() const { return find<SpinEdit>("Circuit_Bin_ID2_Spin"); }
    // Qt compares object names by case, and this one ends in "edit" where the next two end in
    // "Edit".
    QLineEdit* tga1() const { return find<QLineEdit>("Circuit_Bin_Tga_1_edit"); }
    QLineEdit* tga2() const { return find<QLineEdit>("Circuit_Bin_Tga_2_Edit"); }
    QLineEdit* tga3() const { return find<QLineEdit>("Circuit_Bin_Tga_3_Edit"); }
    QPushButton* loadButton() const { return find<QPushButton>("Load_Circuit_Bin_Btn"); }
    QPushButton* createButton() const { return find<QPushButton>("Create_Circuit_Bin_Btn"); }

    // Declared before m_fileDialogs, which is built from its path; members are initialised in the
    // order they are declared.
    test::TempFolder m_folder;
    // The program folder is never shown: every dialog is answered.
    test::TestPrompts m_prompts;
    ui::FileDialogs m_fileDialogs{m_prompts, m_folder.path(), nullptr};
    ui::MessageBoxes m_messageBoxes{m_prompts, nullptr};
    // Collects the message boxes in the order they come up. The list grows through a test, so a
    // test that counts afresh has to clear it.
    test::BoxRecorder m_boxes{m_prompts};
    // Declared after the dialogs and boxes, and so destroyed before them: the panel does not
    // outlive the services it was given.
    std::unique_ptr<QWidget> m_window;
    TrackListPanel* m_panel = nullptr;
};

// Reads its arguments as UTF-8, which the cases with "É" and "é" need.
std::vector<QString> names(const char* a, const char* b, const char* c) {
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
}

// ---- Layout --------------------------------------------------------------------------------

struct GeometryCase {
    const char* name;
    // Pixels from the top left corner of the group box, not of the window, since a child's
    // geometry() is relative to its parent.
    int left, top, width, height;
};

TEST_F(CircuitBinTab, ControlsSitWhereTheFormPutsThem) {
    ASSERT_TRUE(group());
    EXPECT_EQ(QStringLiteral("Circuit Information"), group()->title());
    EXPECT_EQ(QRect(5, 5, 350, 212), group()->geometry());

    const GeometryCase cases[] = {
        {"Circuit_Bin_File_Name_MEdit", 220, 20, 120, 21},
        {"Circuit_Bin_Name_MEdit", 220, 45, 120, 21},
        {"Circuit_Bin_Nbr_Laps_Spin", 260, 70, 80, 22},
        {"Circuit_Bin_Length_MEdit", 142, 95, 40, 21},
        {"Circuit_Bin_Level_Spin", 300, 95, 40, 22},
        {"Circuit_Bin_ID1_Spin", 150, 120, 40, 22},
        {"Circuit_Bin_ID2_Spin", 300, 120, 40, 22},
        {"Circuit_Bin_Tga_1_edit", 10, 150, 100, 21},
        {"Circuit_Bin_Tga_2_Edit", 125, 150, 100, 21},
        {"Circuit_Bin_Tga_3_Edit", 240, 150, 100, 21},
        {"Load_Circuit_Bin_Btn", 10, 180, 150, 22},
        {"Create_Circuit_Bin_Btn", 190, 180, 150, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = group()->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(control);
        // findChild() also searches deeper levels, so finding the control does not yet show that
        // it sits directly in the group.
        EXPECT_EQ(group(), control->parentWidget());
        EXPECT_EQ(QRect(c.left, c.top, c.width, c.height), control->geometry());
    }
}

struct LabelCase {
    const char* name;
    int left, top;
    const char* caption;
};

// Labels are checked by position and caption but not by size, so a label that grew over its
// neighbour would still pass.
TEST_F(CircuitBinTab, LabelsAndCaptions) {
    // The captions are compared whole, including the space that ends "Track Length (meters) : "
    // and "Track version : ".
    const LabelCase cases[] = {
        {"Track_File_Name_Label", 10, 25, "Track File Name (Min 2 - Max 8 Char) :"},
        {"Track_Menu_Name_Label", 10, 50, "Track Menu Name (Min 2 - Max 9 Char) :"},
        {"Laps_Per_Race_Label", 10, 75, "Number of laps per race (Min 1 - Max 255) :"},
        {"Track_Length_Label", 10, 100, "Track Length (meters) : "},
        {"Track_Level_Label", 200, 100, "Track Level (2 - 4) :"},
        {"Track_Version_Label", 10, 125, "Track version : "},
        {"ID1_Label", 90, 125, "ID1 (1 - 3) :"},
        {"ID2_Label", 228, 125, "ID2 (0 - 255) :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = group()->findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(label);
        EXPECT_EQ(QPoint(c.left, c.top), label->pos());
        EXPECT_EQ(QString::fromLatin1(c.caption), label->text());
    }
    EXPECT_EQ(QStringLiteral("Load Existing Circuits.bin File"), loadButton()->text());
    EXPECT_EQ(QStringLiteral("Create Circuits.bin File"), createButton()->text());
}

struct SpinCase {
    const char* objectName;
    const char* name;
    // maxLength limits the typed characters, not the value. Laps takes three, so 300 can be typed
    // although the maximum is 255.
    int minimum, maximum, maxLength;
};

TEST_F(CircuitBinTab, SettingsAndStartValues) {
    // In these masks L, A, C and 0 mark positions that must be filled, while a, c and 9 may stay
    // blank. The file name thus has two required and six optional positions, matching the "Min 2 -
    // Max 8" of its label.
    EXPECT_EQ(QStringLiteral("LAaaaaaa;0;_"), fileName()->maskText());
    EXPECT_EQ(QStringLiteral("LCccccccc;0;_"), menuName()->maskText());
    EXPECT_EQ(QStringLiteral("09999;0;_"), length()->maskText());
    // text() includes the blanks, one underscore for each mask position: eight, nine and five.
    // fieldText() leaves them out, which is why snapshot() uses it for the masked fields.
    EXPECT_EQ(QStringLiteral("________"), fileName()->text());
    EXPECT_EQ(QStringLiteral("_________"), menuName()->text());
    EXPECT_EQ(QStringLiteral("_____"), length()->text());

    const SpinCase spins[] = {
        {"Circuit_Bin_Nbr_Laps_Spin", "laps", 1, 255, 3},
        {"Circuit_Bin_Level_Spin", "level", 2, 4, 1},
        {"Circuit_Bin_ID1_Spin", "ID1", 1, 3, 1},
        {"Circuit_Bin_ID2_Spin", "ID2", 0, 255, 3},
    };
    for (const auto& c : spins) {
        SCOPED_TRACE(c.name);
        SpinEdit* spin = find<SpinEdit>(c.objectName);
        EXPECT_EQ(c.minimum, spin->minimum());
        EXPECT_EQ(c.maximum, spin->maximum());
        EXPECT_EQ(c.maxLength, spin->maxLength());
        // Each spin field starts at its minimum: laps 1, level 2, ID1 1 and ID2 0.
        EXPECT_EQ(QString::number(c.minimum), spin->text());
    }

    for (QLineEdit* edit : {tga1(), tga2(), tga3()}) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(QString(), edit->text());
    }
}

TEST_F(CircuitBinTab, TabMovesThroughTheFormOrder) {
    // This is not the order on the screen: the file name is the topmost field but comes last, and
    // "Create" comes second.
    const std::vector<QWidget*> expected = {
        menuName(), createButton(), laps(), length(), id1(), id2(), level(), loadButton(),
        fileName(), // the display-only edits take no focus
    };
    menuName()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]->objectName().toStdString());
        EXPECT_TRUE(test::hasFocusIn(expected[i]));
        leave();
    }
    // The masked fields were entered and left empty without a box: required positions are only
    // checked once the text has changed.
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// ---- Change events -------------------------------------------------------------------------

struct NameCase {
    const char* typed; // UTF-8
    std::vector<QString> tgaNames;
};

// The picture names use at most the first six characters of the file name with their case kept:
// "Mountain" gives "Mounta", while "ab" is used whole.
TEST_F(CircuitBinTab, PictureNamesFollowTheFileName) {
    const NameCase cases[] = {
        {"Mountain", names("sm_Mounta.tga", "sk_Mounta.tga", "sk_Mounta_2.tga")},
        {"ab", names("sm_ab.tga", "sk_ab.tga", "sk_ab_2.tga")},
        {"mountain", names("sm_mounta.tga", "sk_mounta.tga", "sk_mounta_2.tga")},
        {"Élan", names("sm_Élan.tga", "sk_Élan.tga", "sk_Élan_2.tga")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Nothing leaves the field here, so the picture names must already follow while typing.
        // The next fill() replaces the text.
        fill(fileName(), QString::fromUtf8(c.typed));
        EXPECT_EQ(c.tgaNames, tgaNames());
    }

    // Clearing the field.
    test::press(test::focus(), Qt::Key_A, Qt::ControlModifier);
    test::press(test::focus(), Qt::Key_Delete);
    // An emptied name still leaves the fixed parts, "sk_" + "" + "_2.tga", unlike the start, when
    // all three edits are empty.
    EXPECT_EQ(names("sm_.tga", "sk_.tga", "sk__2.tga"), tgaNames());

    // A letter typed after an emptied position: the blank is part of the name.
    test::press(test::focus(), Qt::Key_Right);
    test::typeKeys(test::focus(), QStringLiteral("b"));
    EXPECT_EQ(names("sm_ b.tga", "sk_ b.tga", "sk_ b_2.tga"), tgaNames());
}

TEST_F(CircuitBinTab, LengthAboveTheMaximumBecomes65535) {
    // Typed text first, then the text shown. 65535 is the largest value that the two bytes at
    // offset 132 hold, and 65536 is the first to be replaced.
    const char* cases[][2] = {
        {"70000", "65535"}, {"99999", "65535"}, {"65536", "65535"},
        {"65535", "65535"}, {"2500", "2500"},   {"0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        fill(length(), QString::fromLatin1(c[0]));
        // Read before the field is left, so the limit must act on the change itself, not on
        // leaving.
        EXPECT_EQ(QString::fromLatin1(c[1]), length()->fieldText());
    }
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(CircuitBinTab, LengthWithAGapRaisesTheConversionError) {
    fill(length(), QStringLiteral("2500"));
    // Home and Right put the cursor behind the 2. Delete then blanks the first 5 without closing
    // the gap, so "2500" becomes "2 00".
    test::press(test::focus(), Qt::Key_Home);
    test::press(test::focus(), Qt::Key_Right);
    test::press(test::focus(), Qt::Key_Delete);
    // The box comes from the deletion itself; the field has not been left. Its text is then kept
    // as it is, gap included.
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(ui::BoxKind::ErrorDisplay, m_boxes.boxes[0].kind);
    EXPECT_EQ(QStringLiteral("'2 00' is not a valid integer value."), m_boxes.boxes[0].text);
    EXPECT_EQ(QStringLiteral("2 00"), length()->fieldText());
}

// A spin field accepts any number that fits its length while typing and applies its range on
// leaving, the reverse of the track length field.
TEST_F(CircuitBinTab, LapsOf300Shows255WhenLeft) {
    fill(laps(), QStringLiteral("300"));
    EXPECT_EQ(QStringLiteral("300"), laps()->text());
    leave();
    EXPECT_EQ(QStringLiteral("255"), laps()->text());
}

TEST_F(CircuitBinTab, HalfFilledFileNameKeepsTheFocus) {
    test::DialogScript dialogs{m_prompts}; // no dialog may open
    // One letter fills the first required position and leaves the second blank.
    fill(fileName(), QStringLiteral("a"));
    leave();
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(InvalidInput, m_boxes.boxes[0].text);
    EXPECT_TRUE(fileName()->hasFocus());
    // The cursor is put at the first missing character, position 1 counted from 0.
    EXPECT_EQ(1, fileName()->cursorPosition());

    // A click on "Create Circuits.bin File" is refused the same way: no dialog.
    test::clickInWindow(createButton());
    EXPECT_EQ(2u, m_boxes.boxes.size());
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_TRUE(fileName()->hasFocus());

    // Escape abandons the change; the picture names follow.
    test::press(test::focus(), Qt::Key_Escape);
    EXPECT_EQ(QString(), fileName()->fieldText());
    EXPECT_EQ(names("sm_.tga", "sk_.tga", "sk__2.tga"), tgaNames());
    leave();
    // With the text back to what it was on entry, Tab is let through and adds no third box.
    EXPECT_EQ(2u, m_boxes.boxes.size());
    EXPECT_FALSE(fileName()->hasFocus());
}

// ---- A changed field is checked before a dialog opens --------------------------------------

struct UncheckedCase {
    const char* name;
    bool load;            // "Load Existing Circuits.bin File", else "Create Circuits.bin File"
    bool leftWhileHidden; // the field lost the focus while hidden, so nothing checked it
};

// However the focus moved, neither button opens its dialog while the menu name holds one typed
// letter: the field is checked as Tab checks it, and it takes the focus back.
TEST_F(CircuitBinTab, CreateAndLoadFirstCheckAChangedField) {
    // The menu name differs from both the empty start text and the typed "a", so a load that went
    // through shows.
    Track track{"Mountain", "Ridgeline", "sm_Mounta.tga", "sk_Mounta.tga", "sk_Mounta_2.tga"};
    track.length = 2500;
    const std::string source = m_folder.path("track.bin");
    test::writeBytes(source, trackFile(track));
    const std::string target = m_folder.path("Circuits.bin");
    // A valid length, so that a write that got through would succeed.
    fill(length(), QStringLiteral("2500"));
    leave();

    const UncheckedCase cases[] = {
        {"Create, field focused", false, false},
        {"Load, field focused", true, false},
        {"Create, field left while hidden", false, true},
        {"Load, field left while hidden", true, true},
    };
    MaskedEdit* menu = menuName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass expects exactly one box, so those of the pass before have to go.
        m_boxes.boxes.clear();
        QPushButton* button = c.load ? loadButton() : createButton();
        // The answer is ready: a dialog that opened would load or write at once.
        test::DialogScript dialogs{m_prompts, {QString::fromStdString(c.load ? source : target)}};
        // Entered afresh: Escape goes back to the text it has now.
        laps()->setFocus(Qt::TabFocusReason);
        // Empty in the first two passes. The second then loads "Ridgeline", which is what Escape
        // must bring back in the last two.
        const QString before = menu->fieldText();
        fill(menu, QStringLiteral("a"));
        if (c.leftWhileHidden) {
            // Hiding the field takes the focus away without the check that Tab would cause,
            // leaving a changed field that nothing has refused yet.
            menu->hide();
            QCoreApplication::processEvents(); // the deferred check finds the field hidden
            menu->show();
            ASSERT_FALSE(menu->hasFocus());
            ASSERT_TRUE(m_boxes.boxes.empty());
        }
        // click() runs the handler wherever the focus is.
        button->click();
        EXPECT_TRUE(dialogs.requests().empty());
        ASSERT_EQ(1u, m_boxes.boxes.size());
        EXPECT_EQ(InvalidInput, m_boxes.boxes[0].text);
        EXPECT_TRUE(menu->hasFocus());
        EXPECT_EQ(1, menu->cursorPosition());
        EXPECT_EQ(QStringLiteral("a"), menu->fieldText());
        EXPECT_FALSE(test::exists(target));

        // Escape abandons the change (taking the focus back did not enter the field afresh);
        // then the dialog opens and the action runs.
        test::press(menu, Qt::Key_Escape);
        EXPECT_EQ(before, menu->fieldText());
        button->click();
        // The count covers both clicks: the refused one asked for no file, so this is the first
        // request.
        EXPECT_EQ(1u, dialogs.requests().size());
        EXPECT_EQ(1u, m_boxes.boxes.size());
        if (c.load) {
            EXPECT_EQ(QStringLiteral("Ridgeline"), menu->fieldText());
        } else {
            EXPECT_TRUE(test::exists(target));
            // The next pass again expects that no target file exists before its refused click.
            std::filesystem::remove(target);
        }
    }
}

// ---- Create Circuits.bin File --------------------------------------------------------------

TEST_F(CircuitBinTab, CreateWritesTheFields) {
    fill(fileName(), QStringLiteral("mountain"));
    leave();
    fill(menuName(), QStringLiteral("Ridge Top"));
    leave();
    fill(laps(), QStringLiteral("12"));
    leave();
    fill(length(), QStringLiteral("2500"));
    leave();
    fill(id1(), QStringLiteral("2"));
    leave();
    fill(id2(), QStringLiteral("200"));
    leave();
    // Level is not left with Tab. The click on the button follows directly, and the 4 just typed
    // must still be written.
    fill(level(), QStringLiteral("4"));

    const QString path = pathOf("Circuits.bin");
    test::DialogScript dialogs{m_prompts, {path}};
    test::clickInWindow(createButton());
    EXPECT_TRUE(m_boxes.boxes.empty());

    ASSERT_EQ(1u, dialogs.requests().size());
    const auto& request = dialogs.requests()[0];
    EXPECT_EQ(ui::DialogKind::Save, request.kind);
    // The save filter is spelt "Circuits.Bin File |", with a capital B and a space, unlike the
    // load filter.
    EXPECT_EQ(ui::nameFilters(QStringLiteral("Circuits.Bin File |*.bin|All Files (*.*)|*.*")),
              request.filters);
    EXPECT_EQ(QStringLiteral("bin"), request.defaultSuffix);
    EXPECT_EQ(QStringLiteral("Circuits.bin"), request.proposedName);
    EXPECT_EQ(QString(), m_fileDialogs.lastDirectory()) << "saving records no folder";

    // The file name is stored normalised; the picture names keep the lower-case m as typed.
    Track expected{"Mountain", "Ridge Top", "sm_mounta.tga", "sk_mounta.tga", "sk_mounta_2.tga"};
    expected.id1 = 2;
    expected.id2 = 200;
    expected.length = 2500;
    expected.laps = 12;
    expected.level = 4;
    // Compares all 4,484 bytes, so the unused ones must be written as well, each as 0x50.
    EXPECT_TRUE(test::bytesEqual(trackFile(expected), test::readBytes(path.toStdString())));
}

TEST_F(CircuitBinTab, EmptiedLapsIsWrittenAsOne) {
    fill(length(), QStringLiteral("2500"));
    leave();
    laps()->setFocus(Qt::TabFocusReason);
    test::press(test::focus(), Qt::Key_Delete);
    // Leaving the box empty is the point of the test, so it stops here if Delete did not clear the
    // "1".
    ASSERT_EQ(QString(), laps()->text());

    const QString path = pathOf("Circuits.bin");
    test::DialogScript dialogs{m_prompts, {path}};
    test::clickInWindow(createButton());
    EXPECT_EQ(QString(), laps()->text()) << "no number, so kept";
    // The picture names are empty because the file name was not touched; typing and clearing it
    // would have given "sm_.tga" and the like.
    Track expected{"", "", "", "", ""};
    expected.length = 2500;
    expected.laps = 1;
    EXPECT_TRUE(test::bytesEqual(trackFile(expected), test::readBytes(path.toStdString())));
}

TEST_F(CircuitBinTab, CreateRightAfterStartRaisesTheConversionError) {
    const QString path = pathOf("Circuits.bin");
    test::DialogScript dialogs{m_prompts, {path}};
    test::clickInWindow(createButton());
    // The dialog is answered before the empty length is converted, so the error comes after a path
    // was chosen but before any file is created.
    EXPECT_EQ(1u, dialogs.requests().size());
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(ui::BoxKind::ErrorDisplay, m_boxes.boxes[0].kind);
    EXPECT_EQ(QStringLiteral("'' is not a valid integer value."), m_boxes.boxes[0].text);
    EXPECT_FALSE(test::exists(path.toStdString()));
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(CircuitBinTab, CreateCancelledWritesNothing) {
    // With a valid length, the cancelled dialog is the only thing that can stop the write.
    fill(length(), QStringLiteral("2500"));
    test::DialogScript dialogs{m_prompts, {std::nullopt}};
    createButton()->click();
    EXPECT_EQ(1u, dialogs.requests().size());
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(CircuitBinTab, CreateKeepsAReadOnlyFile) {
    const std::string path = m_folder.path("Circuits.bin");
    const Bytes original = {1, 2, 3};
    test::writeBytes(path, original);
    test::makeReadOnly(path);
    fill(length(), QStringLiteral("2500"));
    test::DialogScript dialogs{m_prompts, {QString::fromStdString(path)}};
    test::clickInWindow(createButton());
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(QStringLiteral("File access denied."), m_boxes.boxes[0].text);
    // The old three bytes must survive, so a refused write may not empty the file first.
    EXPECT_TRUE(test::bytesEqual(original, test::readBytes(path)));
}

// ---- Load Existing Circuits.bin File -------------------------------------------------------

TEST_F(CircuitBinTab, LoadSetsEveryField) {
    // A menu name of ten characters and a third picture name of fourteen, as read.
    Track track{"Mountain", "Ridgeline1", "sm_Mounta.tga", "sk_Mounta.tga", "sk_Mounta_2.tg"};
    track.id1 = 3;
    track.id2 = 200;
    // Above 32767 on purpose: read as a signed 16-bit number, it would show as 65000 - 65536 =
    // -536.
    track.length = 65000;
    track.laps = 12;
    track.level = 3;
    const std::string path = m_folder.path("track.bin");
    test::writeBytes(path, trackFile(track));

    test::DialogScript dialogs{m_prompts, {QString::fromStdString(path)}};
    test::clickInWindow(loadButton());
    EXPECT_TRUE(m_boxes.boxes.empty());
    ASSERT_EQ(1u, dialogs.requests().size());
    EXPECT_EQ(ui::DialogKind::Open, dialogs.requests()[0].kind);
    EXPECT_EQ(ui::nameFilters(QStringLiteral("Circuits.bin File|*.bin|All Files (*.*)|*.*")),
              dialogs.requests()[0].filters);
    EXPECT_EQ(QStringLiteral("bin"), dialogs.requests()[0].defaultSuffix);
    // A load records the folder of the chosen file, whereas saving leaves lastDirectory() empty.
    EXPECT_EQ(QString::fromStdString(m_folder.path()), m_fileDialogs.lastDirectory());

    const std::vector<QString> expected = {
        "Mountain",      "Ridgeline1",    "12", "65000", "3", "3", "200", "sm_Mounta.tga",
        "sk_Mounta.tga", "sk_Mounta_2.tg"};
    EXPECT_EQ(expected, snapshot());
    // Ten characters in a mask of nine positions: a loaded text is shown whole, not cut to what
    // could be typed.
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menuName()->fieldText());

    // Escape in a loaded field brings back what was loaded.
    menuName()->setFocus(Qt::TabFocusReason);
    test::typeKeys(test::focus(), QStringLiteral("Xy"));
    test::press(test::focus(), Qt::Key_Escape);
    EXPECT_EQ(QStringLiteral("Ridgeline1"), menuName()->fieldText());
}

TEST_F(CircuitBinTab, WrittenFileLoadsBack) {
    // Nine characters typed into eight positions: the last E is not taken, which leaves
    // "éLANDRIV".
    fill(fileName(), QString::fromUtf8("éLANDRIVE"));
    leave();
    fill(menuName(), QString::fromUtf8("Ça va"));
    leave();
    fill(laps(), QStringLiteral("7"));
    leave();
    fill(length(), QStringLiteral("65535"));
    leave();
    fill(id1(), QStringLiteral("3"));
    leave();
    fill(id2(), QStringLiteral("255"));
    leave();
    fill(level(), QStringLiteral("3"));
    leave();
    const QString path = pathOf("Circuits.bin");
    {
        test::DialogScript dialogs{m_prompts, {path}};
        test::clickInWindow(createButton());
    }
    ASSERT_TRUE(m_boxes.boxes.empty());

    // A new window starts with empty fields, so everything shown after the load has come from the
    // file.
    buildWindow();
    test::DialogScript dialogs{m_prompts, {path}};
    loadButton()->click();
    // "éLANDRIV" is stored as "élandriv": only A to Z change case.
    const std::vector<QString> expected = {QString::fromUtf8("élandriv"),
                                           QString::fromUtf8("Ça va"),
                                           "7",
                                           "65535",
                                           "3",
                                           "3",
                                           "255",
                                           QString::fromUtf8("sm_éLANDR.tga"),
                                           QString::fromUtf8("sk_éLANDR.tga"),
                                           QString::fromUtf8("sk_éLANDR_2.tg")};
    // The picture names keep the typed case, unlike the file name, and the third comes back one
    // character short because its place in the file holds only 14.
    EXPECT_EQ(expected, snapshot());
    EXPECT_TRUE(m_boxes.boxes.empty());
}

struct RejectedCase {
    const char* name;
    // Changes a valid file in place, so each case differs from a loadable one in a single respect.
    std::function<void(Bytes&)> damage;
};

// A file of the wrong size or with a count other than 1 is ignored as a whole and without a box.
TEST_F(CircuitBinTab, RejectedFileChangesNoControl) {
    const RejectedCase cases[] = {
        {"one byte short", [](Bytes& bytes) { bytes.pop_back(); }},
        {"two tracks", [](Bytes& bytes) { bytes[0] = 2; }},
        {"count stored XOR 0x50", [](Bytes& bytes) { bytes[0] = 0x51; }},
        {"empty", [](Bytes& bytes) { bytes.clear(); }},
    };
    // These values differ from the start values and from those in the file, so both a reset and a
    // partial load would show.
    fill(fileName(), QStringLiteral("Alder"));
    leave();
    fill(length(), QStringLiteral("300"));
    leave();
    const auto before = snapshot();
    Track track{"Mountain", "Ridge", "a", "b", "c"};
    track.laps = 9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = trackFile(track);
        c.damage(bytes);
        const std::string path = m_folder.path("bad.bin");
        test::writeBytes(path, bytes);
        test::DialogScript dialogs{m_prompts, {QString::fromStdString(path)}};
        test::clickInWindow(loadButton());
        EXPECT_EQ(1u, dialogs.requests().size());
        EXPECT_EQ(before, snapshot());
        EXPECT_TRUE(m_boxes.boxes.empty());
    }
}

struct BadNumberCase {
    const char* name;
    int byte128;
    int id1;
};

// The texts are taken before bytes 128 and 129 are judged. If byte 128 is not 3, or ID1 is outside
// 1 to 3, no number is taken.
TEST_F(CircuitBinTab, BadByte128Or129FillsOnlyTheTexts) {
    const BadNumberCase cases[] = {
        {"byte 128 is 2", 2, 1},
        {"byte 129 is 0", 3, 0},
        {"byte 129 is 4", 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected numbers are start values, so each pass needs controls that no earlier pass
        // has changed.
        buildWindow();
        Track track{"Mountain", "Ridge", "t1", "t2", "t3"};
        track.byte128 = c.byte128;
        track.id1 = c.id1;
        track.id2 = 9;
        track.length = 1234;
        track.laps = 9;
        track.level = 3;
        const std::string path = m_folder.path("numbers.bin");
        test::writeBytes(path, trackFile(track));
        test::DialogScript dialogs{m_prompts, {QString::fromStdString(path)}};
        loadButton()->click();
        // In snapshot() order, the numbers are laps 1, no length, level 2, ID1 1 and ID2 0,
        // although the file holds 9, 1234, 3 and others.
        const std::vector<QString> expected = {"Mountain", "Ridge", "1",  "",   "2",
                                               "1",        "0",     "t1", "t2", "t3"};
        EXPECT_EQ(expected, snapshot());
    }
}

struct ClampCase {
    int laps, level, id1;
    const char* lapsShown;
    const char* levelShown;
};

// Laps and level are moved to the nearest limit instead of being rejected: laps 0 becomes 1, level
// 7 becomes 4 and level 1 becomes 2.
TEST_F(CircuitBinTab, LoadedNumbersAreBroughtIntoRange) {
    const ClampCase cases[] = {
        {0, 7, 1, "1", "4"},
        {255, 1, 2, "255", "2"},
        {1, 255, 3, "1", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "laps " << c.laps << ", level " << c.level);
        Track track{"Ab", "Cd", "x", "y", "z"};
        track.laps = c.laps;
        track.level = c.level;
        track.id1 = c.id1;
        const std::string path = m_folder.path("range.bin");
        test::writeBytes(path, trackFile(track));
        test::DialogScript dialogs{m_prompts, {QString::fromStdString(path)}};
        loadButton()->click();
        EXPECT_EQ(QString::fromLatin1(c.lapsShown), laps()->text());
        EXPECT_EQ(QString::fromLatin1(c.levelShown), level()->text());
        // ID1 stays within 1 to 3 here, since a value outside that range would keep all the
        // numbers from loading.
        EXPECT_EQ(QString::number(c.id1), id1()->text());
    }
}

TEST_F(CircuitBinTab, LoadOfAMissingFileShowsFileNotFound) {
    const QString path = pathOf("missing.bin");
    const auto before = snapshot();
    {
        test::DialogScript dialogs{m_prompts, {std::nullopt}};
        loadButton()->click();
        EXPECT_EQ(QString(), m_fileDialogs.lastDirectory()) << "Cancel records nothing";
    }
    test::DialogScript dialogs{m_prompts, {path}};
    loadButton()->click();
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(QStringLiteral("File not found."), m_boxes.boxes[0].text);
    // The folder is recorded once a file is chosen, even though the load then fails.
    EXPECT_EQ(QString::fromStdString(m_folder.path()), m_fileDialogs.lastDirectory());
    EXPECT_EQ(before, snapshot());
}

} // namespace
