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
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/QtTestSupport.h"
#include "ui/WidgetTestHelpers.h"
#include "ui/panels/CircuitBinPanel.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace {

using test::Bytes;
using ui::CircuitBinPanel;
using ui::MaskedEdit;
using ui::SpinEdit;

// Operates the track form as a user would and compares its controls, the recorded message boxes
// and the files on disk. Track_File builds the expected bytes on its own, so writing and loading
// are each checked against the layout and not only against each other. A typical test fills fields
// with Fill, moves on with Leave so that they are checked and limited, sets up a Dialog_Script
// with the answers for the file dialogs, and then presses a button. The script must exist before
// the press, because the dialog is answered during it. Snapshot gives all fields at once for
// checks that a load set them or left them alone.
const QString Invalid_Input =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// ---- Track-list files built from the layout -------------------------------------------------

struct Track {
    std::string File_Name, Menu_Name, Tga_1, Tga_2, Tga_3;
    // These defaults equal what an untouched form writes, except that the form's length starts
    // blank. Tests therefore set only the numbers they change.
    int Id1 = 1, Id2 = 0, Length = 0, Laps = 1, Level = 2;
    // Loading takes the numbers only when this byte is 3; with 2 it fills the texts alone.
    int Byte_128 = 3;
};

// 4,484 bytes: the count 1 plainly, then every byte XOR 0x50. Each text is followed by a zero
// byte; the numbers are placed after the texts.
Bytes Track_File(const Track& track) {
    // Bytes that no field sets stay zero here and become 0x50 in the finished file.
    Bytes image(4484, 0);
    // at() throws if a text would run past the image, so a wrong offset fails loudly.
    auto put = [&](std::size_t offset, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            image.at(offset + i) = static_cast<std::uint8_t>(text[i]);
        image.at(offset + text.size()) = 0;
    };
    // The calls must go in ascending order. A 13-letter picture name at 88 fills bytes 88 to 100
    // and its zero falls on 101, where the next name then writes its first letter. In reverse
    // order the zero would wipe that letter out.
    put(4, track.File_Name);
    put(24, track.Menu_Name);
    put(88, track.Tga_1);
    put(101, track.Tga_2);
    put(114, track.Tga_3);
    // The numbers must come after the texts. "sk_Mounta_2.tga" has 15 characters, so from 114 it
    // reaches byte 128 and its zero reaches 129. Both are overwritten here, and the name reads
    // back as "sk_Mounta_2.tg".
    image[128] = static_cast<std::uint8_t>(track.Byte_128);
    image[129] = static_cast<std::uint8_t>(track.Id1);
    image[130] = static_cast<std::uint8_t>(track.Id2);
    image[131] = 0;
    // The length takes two bytes, 132 and 133, which is why the form limits it to 65535.
    test::Put_U16(image, 132, static_cast<std::uint16_t>(track.Length));
    image[134] = image[135] = 0;
    image[136] = static_cast<std::uint8_t>(track.Laps);
    image[137] = static_cast<std::uint8_t>(track.Level);
    // The XOR starts after the four count bytes. A laps value of 1, for example, is stored as
    // 0x51.
    for (std::size_t i = 4; i < image.size(); ++i)
        image[i] ^= 0x50;
    image[0] = 1;
    image[1] = image[2] = image[3] = 0;
    return image;
}

// ---- Fixture -------------------------------------------------------------------------------

class CircuitBinTab : public ::testing::Test {
protected:
    void SetUp() override { Build_Window(); }

    // A window of its own around the tab; the dialogs and boxes stay.
    void Build_Window() {
        // The old window goes first. Assigning the new one directly would build it while the old
        // one still existed, leaving two windows for a moment. Pointers to controls of the old
        // panel are invalid afterwards.
        window.reset();
        window = std::make_unique<QWidget>();
        window->resize(369, 255);
        // The window owns the panel. The panel is given the fixture's dialogs and boxes, so a
        // rebuilt window goes on using the same recorder and the same remembered folder.
        panel = new CircuitBinPanel(file_dialogs, message_boxes, window.get());
        panel->setGeometry(5, 25, 360, 225);
        ASSERT_TRUE(test::Show_Active(*window));
    }

    // Enters a field, selects its text (so that typing replaces it) and types.
    void Fill(QWidget* field, const QString& text) {
        // The field still has the focus when this returns, so checks and limits that apply on
        // leaving have not run yet; call Leave for those. Keys go to the widget that really has
        // the focus, which may be an editor inside the field. A failed ASSERT ends only this
        // helper.
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::Has_Focus_In(field));
        test::Press(test::Focus(), Qt::Key_A, Qt::ControlModifier);
        test::Type_Keys(test::Focus(), text);
    }
    // Tab is only an attempt to leave: a field that fails its check keeps the focus.
    void Leave() { test::Press(test::Focus(), Qt::Key_Tab); }

    // Every control's text (a masked field's text, not its blanks), to see what changed.
    std::vector<QString> Snapshot() const {
        // The order is file name, menu name, laps, length, level, ID1, ID2 and the three picture
        // names. Expected lists in the loading tests must follow it.
        return {File_Name()->Field_Text(), Menu_Name()->Field_Text(), Laps()->text(), Length()->Field_Text(),
                Level()->text(),     Id1()->text(),       Id2()->text(),  Tga_1()->text(),
                Tga_2()->text(),     Tga_3()->text()};
    }

    std::vector<QString> Tga_Names() const {
        return {Tga_1()->text(), Tga_2()->text(), Tga_3()->text()};
    }

    QString Path(const char* name) const { return QString::fromStdString(folder.Path(name)); }

    // The tab's controls, by object name.
    template <typename Control = QWidget> Control* Find(const char* name) const {
        // Controls are looked up on each call and not stored, so these accessors stay right after
        // Build_Window replaces the panel.
        return test::Find_Child<Control>(*panel, name);
    }
    QGroupBox* Group() const { return Find<QGroupBox>("Circuit_Information_Group"); }
    MaskedEdit* File_Name() const { return Find<MaskedEdit>("Circuit_Bin_File_Name_MEdit"); }
    MaskedEdit* Menu_Name() const { return Find<MaskedEdit>("Circuit_Bin_Name_MEdit"); }
    MaskedEdit* Length() const { return Find<MaskedEdit>("Circuit_Bin_Length_MEdit"); }
    SpinEdit* Laps() const { return Find<SpinEdit>("Circuit_Bin_Nbr_Laps_Spin"); }
    SpinEdit* Level() const { return Find<SpinEdit>("Circuit_Bin_Level_Spin"); }
    SpinEdit* Id1() const { return Find<SpinEdit>("Circuit_Bin_ID1_Spin"); }
    SpinEdit* Id2() const { return Find<SpinEdit>("Circuit_Bin_ID2_Spin"); }
    // Object names must match exactly, including the small "edit" at the end of this one.
    QLineEdit* Tga_1() const { return Find<QLineEdit>("Circuit_Bin_Tga_1_edit"); }
    QLineEdit* Tga_2() const { return Find<QLineEdit>("Circuit_Bin_Tga_2_Edit"); }
    QLineEdit* Tga_3() const { return Find<QLineEdit>("Circuit_Bin_Tga_3_Edit"); }
    QPushButton* Load_Button() const { return Find<QPushButton>("Load_Circuit_Bin_Btn"); }
    QPushButton* Create_Button() const { return Find<QPushButton>("Create_Circuit_Bin_Btn"); }

    // Declared first because the dialogs below are constructed with its path.
    test::Temp_Folder folder;
    // The program folder is never shown: every dialog is answered.
    ui::FileDialogs file_dialogs{folder.Path(), nullptr};
    ui::MessageBoxes message_boxes{nullptr};
    // It attaches to the message boxes declared just above, so it must come after them.
    test::Box_Recorder boxes{message_boxes};
    // Declared after the dialogs and boxes, so it is destroyed before them and the panel does not
    // outlive what it was given.
    std::unique_ptr<QWidget> window;
    CircuitBinPanel* panel = nullptr;
};

// Decoding as UTF-8 keeps accented names such as "sm_Élan.tga" intact.
std::vector<QString> Names(const char* a, const char* b, const char* c) {
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
}

// ---- Layout --------------------------------------------------------------------------------

struct Geometry_Case {
    const char* Name;
    // Positions are relative to the group box, not to the panel or the window.
    int Left, Top, Width, Height;
};

TEST_F(CircuitBinTab, ControlsSitWhereTheFormPutsThem) {
    ASSERT_TRUE(Group());
    EXPECT_EQ(QStringLiteral("Circuit Information"), Group()->title());
    EXPECT_EQ(QRect(5, 5, 350, 212), Group()->geometry());

    const Geometry_Case cases[] = {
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
        SCOPED_TRACE(c.Name);
        auto* control = Group()->findChild<QWidget*>(QString::fromLatin1(c.Name));
        // Stops the test before a missing control is dereferenced. A child of another widget would
        // give coordinates with a different origin, hence the parent check that follows.
        ASSERT_TRUE(control);
        EXPECT_EQ(Group(), control->parentWidget());
        EXPECT_EQ(QRect(c.Left, c.Top, c.Width, c.Height), control->geometry());
    }
}

struct Label_Case {
    const char* Name;
    // Only the position is compared, since a label's size depends on the font of the system.
    int Left, Top;
    const char* Caption;
};

TEST_F(CircuitBinTab, LabelsAndCaptions) {
    const Label_Case cases[] = {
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
        SCOPED_TRACE(c.Name);
        auto* label = Group()->findChild<QLabel*>(QString::fromLatin1(c.Name));
        ASSERT_TRUE(label);
        EXPECT_EQ(QPoint(c.Left, c.Top), label->pos());
        EXPECT_EQ(QString::fromLatin1(c.Caption), label->text());
    }
    EXPECT_EQ(QStringLiteral("Load Existing Circuits.bin File"), Load_Button()->text());
    EXPECT_EQ(QStringLiteral("Create Circuits.bin File"), Create_Button()->text());
}

struct Spin_Case {
    // Object_Name finds the control; Name only labels a failure.
    const char* Object_Name;
    const char* Name;
    int Minimum, Maximum, Max_Length;
};

TEST_F(CircuitBinTab, SettingsAndStartValues) {
    EXPECT_EQ(QStringLiteral("LAaaaaaa;0;_"), File_Name()->Mask_Text());
    EXPECT_EQ(QStringLiteral("LCccccccc;0;_"), Menu_Name()->Mask_Text());
    EXPECT_EQ(QStringLiteral("09999;0;_"), Length()->Mask_Text());
    // The number of underscores is the number of mask positions: eight, nine and five.
    EXPECT_EQ(QStringLiteral("________"), File_Name()->text());
    EXPECT_EQ(QStringLiteral("_________"), Menu_Name()->text());
    EXPECT_EQ(QStringLiteral("_____"), Length()->text());

    const Spin_Case spins[] = {
        {"Circuit_Bin_Nbr_Laps_Spin", "laps", 1, 255, 3},
        {"Circuit_Bin_Level_Spin", "level", 2, 4, 1},
        {"Circuit_Bin_ID1_Spin", "ID1", 1, 3, 1},
        {"Circuit_Bin_ID2_Spin", "ID2", 0, 255, 3},
    };
    for (const auto& c : spins) {
        SCOPED_TRACE(c.Name);
        SpinEdit* spin = Find<SpinEdit>(c.Object_Name);
        EXPECT_EQ(c.Minimum, spin->Minimum());
        EXPECT_EQ(c.Maximum, spin->Maximum());
        EXPECT_EQ(c.Max_Length, spin->Max_Length());
        // Each spin edit starts at its own minimum, so level shows 2 and ID2 shows 0.
        EXPECT_EQ(QString::number(c.Minimum), spin->text());
    }

    for (QLineEdit* edit : {Tga_1(), Tga_2(), Tga_3()}) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(QString(), edit->text());
    }
}

TEST_F(CircuitBinTab, TabMovesThroughTheFormOrder) {
    // The order differs from the layout on screen: Create comes right after the menu name, and
    // level comes after both IDs although it sits above them.
    const std::vector<QWidget*> expected = {
        Menu_Name(), Create_Button(), Laps(), Length(), Id1(), Id2(), Level(), Load_Button(),
        File_Name(), // the display-only edits take no focus
    };
    Menu_Name()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]->objectName().toStdString());
        EXPECT_TRUE(test::Has_Focus_In(expected[i]));
        Leave();
    }
    // Tab passes through blank masked fields without a message because nothing in them was
    // changed.
    EXPECT_TRUE(boxes.Boxes.empty());
}

// ---- Change events -------------------------------------------------------------------------

struct Name_Case {
    const char* Typed; // UTF-8
    std::vector<QString> Tga_Names;
};

TEST_F(CircuitBinTab, PictureNamesFollowTheFileName) {
    // Each picture name uses at most the first six characters: "Mountain" gives "Mounta" and "ab"
    // stays whole. Letter case is kept as typed, and É counts as one character.
    const Name_Case cases[] = {
        {"Mountain", Names("sm_Mounta.tga", "sk_Mounta.tga", "sk_Mounta_2.tga")},
        {"ab", Names("sm_ab.tga", "sk_ab.tga", "sk_ab_2.tga")},
        {"mountain", Names("sm_mounta.tga", "sk_mounta.tga", "sk_mounta_2.tga")},
        {"Élan", Names("sm_Élan.tga", "sk_Élan.tga", "sk_Élan_2.tga")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // The field is not left before the comparison, so the names must follow the typing itself.
        Fill(File_Name(), QString::fromUtf8(c.Typed));
        EXPECT_EQ(c.Tga_Names, Tga_Names());
    }

    // Clearing the field.
    test::Press(test::Focus(), Qt::Key_A, Qt::ControlModifier);
    test::Press(test::Focus(), Qt::Key_Delete);
    // An empty name leaves only the fixed parts: "sk_" and "_2.tga" join into "sk__2.tga".
    EXPECT_EQ(Names("sm_.tga", "sk_.tga", "sk__2.tga"), Tga_Names());

    // A letter typed after an emptied position: the blank is part of the name.
    test::Press(test::Focus(), Qt::Key_Right);
    // Right moves past the blank first position, so 'b' lands on the second and the value is " b"
    // with a leading space.
    test::Type_Keys(test::Focus(), QStringLiteral("b"));
    EXPECT_EQ(Names("sm_ b.tga", "sk_ b.tga", "sk_ b_2.tga"), Tga_Names());
}

TEST_F(CircuitBinTab, LengthAboveTheMaximumBecomes65535) {
    // 65536 is the smallest value that is cut and 65535 the largest that is kept. The correction
    // comes while typing, without leaving the field and without a message.
    const char* cases[][2] = {
        {"70000", "65535"}, {"99999", "65535"}, {"65536", "65535"},
        {"65535", "65535"}, {"2500", "2500"},   {"0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Fill(Length(), QString::fromLatin1(c[0]));
        EXPECT_EQ(QString::fromLatin1(c[1]), Length()->Field_Text());
    }
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(CircuitBinTab, LengthWithAGapRaisesTheConversionError) {
    Fill(Length(), QStringLiteral("2500"));
    test::Press(test::Focus(), Qt::Key_Home);
    test::Press(test::Focus(), Qt::Key_Right);
    // This blanks the '5' of "2500". The length is converted on each change, so the gap is
    // reported at once, without leaving the field.
    test::Press(test::Focus(), Qt::Key_Delete);
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(ui::Box_Kind::Error_Display, boxes.Boxes[0].Kind);
    EXPECT_EQ(QStringLiteral("'2 00' is not a valid integer value."), boxes.Boxes[0].Text);
    // The failed conversion leaves the field's text alone.
    EXPECT_EQ(QStringLiteral("2 00"), Length()->Field_Text());
}

TEST_F(CircuitBinTab, LapsOf300Shows255WhenLeft) {
    // Unlike the length, the laps are not corrected during typing; 300 stays until the field is
    // left.
    Fill(Laps(), QStringLiteral("300"));
    EXPECT_EQ(QStringLiteral("300"), Laps()->text());
    Leave();
    EXPECT_EQ(QStringLiteral("255"), Laps()->text());
}

TEST_F(CircuitBinTab, HalfFilledFileNameKeepsTheFocus) {
    test::Dialog_Script dialogs{file_dialogs}; // no dialog may open
    // One letter fills only the first of two required positions, so the check fails and the cursor
    // goes to position 1.
    Fill(File_Name(), QStringLiteral("a"));
    Leave();
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(Invalid_Input, boxes.Boxes[0].Text);
    EXPECT_TRUE(File_Name()->hasFocus());
    EXPECT_EQ(1, File_Name()->cursorPosition());

    // A click on "Create Circuits.bin File" is refused the same way: no dialog.
    test::Click_In_Window(Create_Button());
    // The recorder keeps the message of the Tab attempt, so the refused click brings the count to
    // two.
    EXPECT_EQ(2u, boxes.Boxes.size());
    EXPECT_TRUE(dialogs.Requests().empty());
    EXPECT_TRUE(File_Name()->hasFocus());

    // Escape abandons the change; the picture names follow.
    test::Press(test::Focus(), Qt::Key_Escape);
    // Two failed attempts to leave have not replaced the text remembered on entry, which was
    // empty.
    EXPECT_EQ(QString(), File_Name()->Field_Text());
    EXPECT_EQ(Names("sm_.tga", "sk_.tga", "sk__2.tga"), Tga_Names());
    Leave();
    EXPECT_EQ(2u, boxes.Boxes.size());
    EXPECT_FALSE(File_Name()->hasFocus());
}

// ---- A changed field is checked before a dialog opens --------------------------------------

struct Unchecked_Case {
    const char* Name;
    bool Load;              // "Load Existing Circuits.bin File", else "Create Circuits.bin File"
    bool Left_While_Hidden; // the field lost the focus while hidden, so nothing checked it
};

// However the focus moved, neither button opens its dialog while the menu name holds one typed
// letter: the field is checked as Tab checks it, and it takes the focus back.
TEST_F(CircuitBinTab, CreateAndLoadFirstCheckAChangedField) {
    Track track{"Mountain", "Ridgeline", "sm_Mounta.tga", "sk_Mounta.tga", "sk_Mounta_2.tga"};
    track.Length = 2500;
    const std::string source = folder.Path("track.bin");
    test::Write_Bytes(source, Track_File(track));
    // Must not exist before the first round, since its absence shows that the refused click wrote
    // nothing.
    const std::string target = folder.Path("Circuits.bin");
    // A valid length, so that a write that got through would succeed.
    Fill(Length(), QStringLiteral("2500"));
    Leave();

    const Unchecked_Case cases[] = {
        {"Create, field focused", false, false},
        {"Load, field focused", true, false},
        {"Create, field left while hidden", false, true},
        {"Load, field left while hidden", true, true},
    };
    MaskedEdit* menu = Menu_Name();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counts below are per round, while the recorder lives as long as the fixture.
        boxes.Boxes.clear();
        QPushButton* button = c.Load ? Load_Button() : Create_Button();
        // The answer is ready: a dialog that opened would load or write at once.
        test::Dialog_Script dialogs{file_dialogs,
                                    {QString::fromStdString(c.Load ? source : target)}};
        // Entered afresh: Escape goes back to the text it has now.
        Laps()->setFocus(Qt::TabFocusReason);
        // The text differs by round: empty in the first two, then "Ridgeline", which the second
        // round loaded.
        const QString before = menu->Field_Text();
        Fill(menu, QStringLiteral("a"));
        if (c.Left_While_Hidden) {
            // Hiding the field takes the focus away without a check. The two ASSERTs below confirm
            // that the round really starts from a changed, unchecked field without the focus.
            menu->hide();
            QCoreApplication::processEvents(); // the deferred check finds the field hidden
            menu->show();
            ASSERT_FALSE(menu->hasFocus());
            ASSERT_TRUE(boxes.Boxes.empty());
        }
        // click() runs the handler wherever the focus is.
        button->click();
        EXPECT_TRUE(dialogs.Requests().empty());
        ASSERT_EQ(1u, boxes.Boxes.size());
        EXPECT_EQ(Invalid_Input, boxes.Boxes[0].Text);
        EXPECT_TRUE(menu->hasFocus());
        EXPECT_EQ(1, menu->cursorPosition());
        EXPECT_EQ(QStringLiteral("a"), menu->Field_Text());
        EXPECT_FALSE(test::Exists(target));

        // Escape abandons the change (taking the focus back did not enter the field afresh);
        // then the dialog opens and the action runs.
        test::Press(menu, Qt::Key_Escape);
        EXPECT_EQ(before, menu->Field_Text());
        button->click();
        EXPECT_EQ(1u, dialogs.Requests().size());
        // Still one message, the one from the refused click; the second click added none.
        EXPECT_EQ(1u, boxes.Boxes.size());
        if (c.Load) {
            EXPECT_EQ(QStringLiteral("Ridgeline"), menu->Field_Text());
        } else {
            EXPECT_TRUE(test::Exists(target));
            // Later rounds expect the target to be missing after their refused click.
            std::filesystem::remove(target);
        }
    }
}

// ---- Create Circuits.bin File --------------------------------------------------------------

TEST_F(CircuitBinTab, CreateWritesTheFields) {
    Fill(File_Name(), QStringLiteral("mountain"));
    Leave();
    Fill(Menu_Name(), QStringLiteral("Ridge Top"));
    Leave();
    Fill(Laps(), QStringLiteral("12"));
    Leave();
    Fill(Length(), QStringLiteral("2500"));
    Leave();
    Fill(Id1(), QStringLiteral("2"));
    Leave();
    Fill(Id2(), QStringLiteral("200"));
    Leave();
    // Level is not left with Tab; the mouse click on the button takes the focus from it.
    Fill(Level(), QStringLiteral("4"));

    const QString path = Path("Circuits.bin");
    test::Dialog_Script dialogs{file_dialogs, {path}};
    test::Click_In_Window(Create_Button());
    EXPECT_TRUE(boxes.Boxes.empty());

    ASSERT_EQ(1u, dialogs.Requests().size());
    // The script records what the panel asked for, so filters, suffix and proposed name can be
    // checked without a real dialog.
    const auto& request = dialogs.Requests()[0];
    EXPECT_EQ(ui::Dialog_Kind::Save, request.Kind);
    EXPECT_EQ(ui::Name_Filters(QStringLiteral("Circuits.Bin File |*.bin|All Files (*.*)|*.*")),
              request.Filters);
    EXPECT_EQ(QStringLiteral("bin"), request.Default_Suffix);
    EXPECT_EQ(QStringLiteral("Circuits.bin"), request.Proposed_Name);
    EXPECT_EQ(QString(), file_dialogs.Last_Directory()) << "saving records no folder";

    // The file name is stored normalised; the picture names keep the lower-case m as typed.
    Track expected{"Mountain", "Ridge Top", "sm_mounta.tga", "sk_mounta.tga", "sk_mounta_2.tga"};
    expected.Id1 = 2;
    expected.Id2 = 200;
    expected.Length = 2500;
    expected.Laps = 12;
    expected.Level = 4;
    // The whole image is compared, so a stray value in an unused byte fails too.
    EXPECT_TRUE(test::Bytes_Equal(Track_File(expected), test::Read_Bytes(path.toStdString())));
}

TEST_F(CircuitBinTab, EmptiedLapsIsWrittenAsOne) {
    Fill(Length(), QStringLiteral("2500"));
    Leave();
    Laps()->setFocus(Qt::TabFocusReason);
    // Entering by Tab selects the text, so one Delete empties the field.
    test::Press(test::Focus(), Qt::Key_Delete);
    ASSERT_EQ(QString(), Laps()->text());

    const QString path = Path("Circuits.bin");
    test::Dialog_Script dialogs{file_dialogs, {path}};
    test::Click_In_Window(Create_Button());
    // Leaving the field does not put the minimum back in it; the 1 in the file comes from the
    // value an empty field counts as.
    EXPECT_EQ(QString(), Laps()->text()) << "no number, so kept";
    // The picture names are empty and not "sm_.tga", because they are made only when the file name
    // changes, and here it did not.
    Track expected{"", "", "", "", ""};
    expected.Length = 2500;
    expected.Laps = 1;
    EXPECT_TRUE(test::Bytes_Equal(Track_File(expected), test::Read_Bytes(path.toStdString())));
}

TEST_F(CircuitBinTab, CreateRightAfterStartRaisesTheConversionError) {
    const QString path = Path("Circuits.bin");
    test::Dialog_Script dialogs{file_dialogs, {path}};
    test::Click_In_Window(Create_Button());
    // The dialog opens before the blank length is converted, so there is one request even though
    // nothing can be written.
    EXPECT_EQ(1u, dialogs.Requests().size());
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(ui::Box_Kind::Error_Display, boxes.Boxes[0].Kind);
    EXPECT_EQ(QStringLiteral("'' is not a valid integer value."), boxes.Boxes[0].Text);
    EXPECT_FALSE(test::Exists(path.toStdString()));
    // The conversion fails before anything is created, so not even a partial or temporary file is
    // left.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(CircuitBinTab, CreateCancelledWritesNothing) {
    // A valid length rules out the conversion error, so the missing message and file come from the
    // cancelled dialog alone.
    Fill(Length(), QStringLiteral("2500"));
    // An empty optional as the answer stands for Cancel.
    test::Dialog_Script dialogs{file_dialogs, {std::nullopt}};
    Create_Button()->click();
    EXPECT_EQ(1u, dialogs.Requests().size());
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(CircuitBinTab, CreateKeepsAReadOnlyFile) {
    const std::string path = folder.Path("Circuits.bin");
    const Bytes original = {1, 2, 3};
    test::Write_Bytes(path, original);
    test::Make_Read_Only(path);
    // With a valid length the write gets as far as the file itself, so the refusal comes from the
    // read-only target.
    Fill(Length(), QStringLiteral("2500"));
    test::Dialog_Script dialogs{file_dialogs, {QString::fromStdString(path)}};
    test::Click_In_Window(Create_Button());
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(QStringLiteral("File access denied."), boxes.Boxes[0].Text);
    // The old content must survive whole; a write that emptied the file before failing would show
    // here.
    EXPECT_TRUE(test::Bytes_Equal(original, test::Read_Bytes(path)));
}

// ---- Load Existing Circuits.bin File -------------------------------------------------------

TEST_F(CircuitBinTab, LoadSetsEveryField) {
    // A menu name of ten characters and a third picture name of fourteen, as read.
    Track track{"Mountain", "Ridgeline1", "sm_Mounta.tga", "sk_Mounta.tga", "sk_Mounta_2.tg"};
    track.Id1 = 3;
    track.Id2 = 200;
    // Above 32767, so reading the two bytes as a signed number would give a wrong length.
    track.Length = 65000;
    track.Laps = 12;
    track.Level = 3;
    const std::string path = folder.Path("track.bin");
    test::Write_Bytes(path, Track_File(track));

    test::Dialog_Script dialogs{file_dialogs, {QString::fromStdString(path)}};
    test::Click_In_Window(Load_Button());
    EXPECT_TRUE(boxes.Boxes.empty());
    ASSERT_EQ(1u, dialogs.Requests().size());
    EXPECT_EQ(ui::Dialog_Kind::Open, dialogs.Requests()[0].Kind);
    EXPECT_EQ(ui::Name_Filters(QStringLiteral("Circuits.bin File|*.bin|All Files (*.*)|*.*")),
              dialogs.Requests()[0].Filters);
    EXPECT_EQ(QStringLiteral("bin"), dialogs.Requests()[0].Default_Suffix);
    // Opening remembers the folder of the chosen file, unlike saving.
    EXPECT_EQ(QString::fromStdString(folder.Path()), file_dialogs.Last_Directory());

    const std::vector<QString> expected = {
        "Mountain",      "Ridgeline1",    "12", "65000", "3", "3", "200", "sm_Mounta.tga",
        "sk_Mounta.tga", "sk_Mounta_2.tg"};
    // The ten-character menu name is shown whole although the mask has nine positions, because the
    // mask does not cut text set by the program.
    EXPECT_EQ(expected, Snapshot());
    EXPECT_EQ(QStringLiteral("Ridgeline1"), Menu_Name()->Field_Text());

    // Escape in a loaded field brings back what was loaded.
    Menu_Name()->setFocus(Qt::TabFocusReason);
    // Typing alters the loaded name, so Escape has something to undo.
    test::Type_Keys(test::Focus(), QStringLiteral("Xy"));
    test::Press(test::Focus(), Qt::Key_Escape);
    EXPECT_EQ(QStringLiteral("Ridgeline1"), Menu_Name()->Field_Text());
}

TEST_F(CircuitBinTab, WrittenFileLoadsBack) {
    // Nine characters for eight positions: the last 'E' is refused, without a message box, and
    // "éLANDRIV" remains.
    Fill(File_Name(), QString::fromUtf8("éLANDRIVE"));
    Leave();
    Fill(Menu_Name(), QString::fromUtf8("Ça va"));
    Leave();
    Fill(Laps(), QStringLiteral("7"));
    Leave();
    Fill(Length(), QStringLiteral("65535"));
    Leave();
    Fill(Id1(), QStringLiteral("3"));
    Leave();
    Fill(Id2(), QStringLiteral("255"));
    Leave();
    Fill(Level(), QStringLiteral("3"));
    Leave();
    const QString path = Path("Circuits.bin");
    {
        // The braces end this script before another is attached to the same dialogs.
        test::Dialog_Script dialogs{file_dialogs, {path}};
        test::Click_In_Window(Create_Button());
    }
    ASSERT_TRUE(boxes.Boxes.empty());

    // A fresh form shows only its start values, so what appears after loading must come from the
    // file.
    Build_Window();
    test::Dialog_Script dialogs{file_dialogs, {path}};
    Load_Button()->click();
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
    // The picture names keep the case that was typed because they were made from the field, not
    // from the normalised name in the file. The third one lost its last letter to byte 128.
    EXPECT_EQ(expected, Snapshot());
    EXPECT_TRUE(boxes.Boxes.empty());
}

struct Rejected_Case {
    const char* Name;
    // Applied to the finished image, after the XOR, so byte 0 is the count as stored.
    std::function<void(Bytes&)> Damage;
};

TEST_F(CircuitBinTab, RejectedFileChangesNoControl) {
    // The third case is a file whose count was XORed like the rest: 1 becomes 0x51. The count has
    // to be plain, so this is refused as well.
    const Rejected_Case cases[] = {
        {"one byte short", [](Bytes& bytes) { bytes.pop_back(); }},
        {"two tracks", [](Bytes& bytes) { bytes[0] = 2; }},
        {"count stored XOR 0x50", [](Bytes& bytes) { bytes[0] = 0x51; }},
        {"empty", [](Bytes& bytes) { bytes.clear(); }},
    };
    Fill(File_Name(), QStringLiteral("Alder"));
    Leave();
    Fill(Length(), QStringLiteral("300"));
    Leave();
    const auto before = Snapshot();
    Track track{"Mountain", "Ridge", "a", "b", "c"};
    // Differs from the 1 on the form, so a load that took even part of the file would show in the
    // snapshot.
    track.Laps = 9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes bytes = Track_File(track);
        c.Damage(bytes);
        const std::string path = folder.Path("bad.bin");
        test::Write_Bytes(path, bytes);
        test::Dialog_Script dialogs{file_dialogs, {QString::fromStdString(path)}};
        test::Click_In_Window(Load_Button());
        EXPECT_EQ(1u, dialogs.Requests().size());
        EXPECT_EQ(before, Snapshot());
        // A file of the wrong size or count is ignored silently: the dialog was answered, but no
        // message follows.
        EXPECT_TRUE(boxes.Boxes.empty());
    }
}

struct Bad_Number_Case {
    const char* Name;
    int Byte_128;
    int Id1;
};

TEST_F(CircuitBinTab, BadByte128Or129FillsOnlyTheTexts) {
    // ID1 is byte 129 and may be 1 to 3, so 0 and 4 are the nearest values outside.
    const Bad_Number_Case cases[] = {
        {"byte 128 is 2", 2, 1},
        {"byte 129 is 0", 3, 0},
        {"byte 129 is 4", 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each round needs untouched numbers, because the expected ones are the form's start
        // values.
        Build_Window();
        Track track{"Mountain", "Ridge", "t1", "t2", "t3"};
        track.Byte_128 = c.Byte_128;
        track.Id1 = c.Id1;
        track.Id2 = 9;
        track.Length = 1234;
        track.Laps = 9;
        track.Level = 3;
        const std::string path = folder.Path("numbers.bin");
        test::Write_Bytes(path, Track_File(track));
        test::Dialog_Script dialogs{file_dialogs, {QString::fromStdString(path)}};
        Load_Button()->click();
        // The texts come from the file, while laps, length, level and both IDs keep their start
        // values: one bad byte holds back all the numbers, including the valid ones.
        const std::vector<QString> expected = {"Mountain", "Ridge", "1",  "",   "2",
                                               "1",        "0",     "t1", "t2", "t3"};
        EXPECT_EQ(expected, Snapshot());
    }
}

struct Clamp_Case {
    int Laps, Level, Id1;
    const char* Laps_Shown;
    const char* Level_Shown;
};

TEST_F(CircuitBinTab, LoadedNumbersAreBroughtIntoRange) {
    // Laps 0 rises to 1. Level 7 and 255 drop to 4, and level 1 rises to 2. The window is kept
    // between rounds, and neighbouring rounds expect different values, so a load that set nothing
    // would be noticed.
    const Clamp_Case cases[] = {
        {0, 7, 1, "1", "4"},
        {255, 1, 2, "255", "2"},
        {1, 255, 3, "1", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "laps " << c.Laps << ", level " << c.Level);
        Track track{"Ab", "Cd", "x", "y", "z"};
        track.Laps = c.Laps;
        track.Level = c.Level;
        track.Id1 = c.Id1;
        const std::string path = folder.Path("range.bin");
        test::Write_Bytes(path, Track_File(track));
        test::Dialog_Script dialogs{file_dialogs, {QString::fromStdString(path)}};
        Load_Button()->click();
        EXPECT_EQ(QString::fromLatin1(c.Laps_Shown), Laps()->text());
        EXPECT_EQ(QString::fromLatin1(c.Level_Shown), Level()->text());
        // ID1 is within 1 to 3 in these cases, so it is shown as stored.
        EXPECT_EQ(QString::number(c.Id1), Id1()->text());
    }
}

TEST_F(CircuitBinTab, LoadOfAMissingFileShowsFileNotFound) {
    const QString path = Path("missing.bin");
    const auto before = Snapshot();
    {
        // Cancel is tried first, while no folder has been remembered yet, so an empty result shows
        // that it recorded none.
        test::Dialog_Script dialogs{file_dialogs, {std::nullopt}};
        Load_Button()->click();
        EXPECT_EQ(QString(), file_dialogs.Last_Directory()) << "Cancel records nothing";
    }
    test::Dialog_Script dialogs{file_dialogs, {path}};
    Load_Button()->click();
    ASSERT_EQ(1u, boxes.Boxes.size());
    EXPECT_EQ(QStringLiteral("File not found."), boxes.Boxes[0].Text);
    // The folder is remembered once a file is chosen, even though the load then fails.
    EXPECT_EQ(QString::fromStdString(folder.Path()), file_dialogs.Last_Directory());
    EXPECT_EQ(before, Snapshot());
}

} // namespace
