/*
 * Lays out the fields of one track and moves their values to and from a track-list file. The
 * constructor creates the widgets and then connects their signals to the handlers. A change of the
 * track file name rewrites the three picture names, and a change of the length limits it. Create
 * gathers the fields into a CircuitRecord and writes it, while Load reads a file and fills the
 * same fields. Both check the masked fields before opening a dialog, and the handlers do their
 * work inside Run_Guarded, so an exception ends the current action and is displayed.
 */
#include "ui/panels/CircuitBinPanel.h"

#include <cstdint>
#include <string>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Errors.h"
#include "tracklist/CircuitsBin.h"
#include "tracklist/FieldRules.h"
#include "ui/Cp1252Text.h"
#include "ui/FileDialogs.h"
#include "ui/FilePaths.h"
#include "ui/MessageBoxes.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace ui {

using namespace controls;

namespace {

// Kept: the save and open filters differ ("Circuits.Bin File " with a capital B and a blank,
// "Circuits.bin File"): they are the texts people see in the dialogs.
const QString Save_Filter = QStringLiteral("Circuits.Bin File |*.bin|All Files (*.*)|*.*");
const QString Open_Filter = QStringLiteral("Circuits.bin File|*.bin|All Files (*.*)|*.*");
const QString Extension = QStringLiteral("bin");
const QString Proposed_Name = QStringLiteral("Circuits.bin");

// The upper bound that Track_Length_Changed puts in place of a larger number.
constexpr int Max_Length_Value = Length_Range.Max;

// A spin edit for a field range: it takes as many characters as the range's largest value.
SpinEdit* Range_Spin_Edit(QWidget* parent, const char* name, const FieldRange& range,
                            int left, int top, int width, int height) {
    return Spin_Edit(parent, name, range.Min, range.Max, range.Digits(), left, top, width,
                     height);
}

// Keeps the lowest eight bits: 255 stays 255, while 256 would become 0. The limits of the spin
// fields must therefore stay within one byte.
std::uint8_t Low_Byte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

// Keeps references to dialogs and boxes, so both must outlive the panel. The widgets are created
// under the panel, and Qt deletes them with it.
CircuitBinPanel::CircuitBinPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                                       QWidget* parent)
    : QWidget(parent), dialogs(dialogs), boxes(boxes) {
    setObjectName(QStringLiteral("Circuit_Bin_Panel"));
    QGroupBox* box = Group(this, "Circuit_Information_Group", QStringLiteral("Circuit Information"),
                           5, 5, 350, 212);

    Label(box, "Track_File_Name_Label", QStringLiteral("Track File Name (Min 2 - Max 8 Char) :"),
          10, 25);
    Circuit_Bin_File_Name_MEdit =
        Masked_Edit(box, "Circuit_Bin_File_Name_MEdit", File_Name_Mask, 220, 20, 120, 21);
    Label(box, "Track_Menu_Name_Label", QStringLiteral("Track Menu Name (Min 2 - Max 9 Char) :"),
          10, 50);
    Circuit_Bin_Name_MEdit =
        Masked_Edit(box, "Circuit_Bin_Name_MEdit", Menu_Name_Mask, 220, 45, 120, 21);
    Label(box, "Laps_Per_Race_Label", QStringLiteral("Number of laps per race (Min 1 - Max 255) :"),
          10, 75);
    Circuit_Bin_Nbr_Laps_Spin =
        Range_Spin_Edit(box, "Circuit_Bin_Nbr_Laps_Spin", Laps_Range, 260, 70, 80, 22);
    Label(box, "Track_Length_Label", QStringLiteral("Track Length (meters) : "), 10, 100);
    Circuit_Bin_Length_MEdit =
        Masked_Edit(box, "Circuit_Bin_Length_MEdit", Length_Mask, 142, 95, 40, 21);
    Label(box, "Track_Level_Label", QStringLiteral("Track Level (2 - 4) :"), 200, 100);
    Circuit_Bin_Level_Spin =
        Range_Spin_Edit(box, "Circuit_Bin_Level_Spin", Level_Range, 300, 95, 40, 22);
    Label(box, "Track_Version_Label", QStringLiteral("Track version : "), 10, 125);
    Label(box, "ID1_Label", QStringLiteral("ID1 (1 - 3) :"), 90, 125);
    Circuit_Bin_ID1_Spin =
        Range_Spin_Edit(box, "Circuit_Bin_ID1_Spin", Id1_Range, 150, 120, 40, 22);
    Label(box, "ID2_Label", QStringLiteral("ID2 (0 - 255) :"), 228, 125);
    Circuit_Bin_ID2_Spin =
        Range_Spin_Edit(box, "Circuit_Bin_ID2_Spin", Id2_Range, 300, 120, 40, 22);
    // These three show the picture names. They are filled by Track_File_Name_Changed or by a
    // loaded file, and Create reads them back from here.
    Circuit_Bin_Tga_1_edit = Display_Edit(box, "Circuit_Bin_Tga_1_edit", 10, 150, 100, 21);
    Circuit_Bin_Tga_2_Edit = Display_Edit(box, "Circuit_Bin_Tga_2_Edit", 125, 150, 100, 21);
    Circuit_Bin_Tga_3_Edit = Display_Edit(box, "Circuit_Bin_Tga_3_Edit", 240, 150, 100, 21);
    Load_Circuit_Bin_Btn =
        Button(box, "Load_Circuit_Bin_Btn", QStringLiteral("Load Existing Circuits.bin File"), 10,
               180, 150, 22);
    Create_Circuit_Bin_Btn = Button(box, "Create_Circuit_Bin_Btn",
                                    QStringLiteral("Create Circuits.bin File"), 190, 180, 150, 22);

    // The Tab key follows this list rather than the layout: it starts at the menu name, and the
    // file name comes last.
    QWidget* const focus_order[] = {
        Circuit_Bin_Name_MEdit,   Create_Circuit_Bin_Btn, Circuit_Bin_Nbr_Laps_Spin,
        Circuit_Bin_Length_MEdit, Circuit_Bin_ID1_Spin,   Circuit_Bin_ID2_Spin,
        Circuit_Bin_Level_Spin,   Load_Circuit_Bin_Btn,   Circuit_Bin_Tga_1_edit,
        Circuit_Bin_Tga_2_Edit,   Circuit_Bin_Tga_3_Edit, Circuit_Bin_File_Name_MEdit,
    };
    // Links neighbouring pairs, so the twelve entries need eleven calls and the index starts at 1.
    for (std::size_t i = 1; i < std::size(focus_order); ++i)
        setTabOrder(focus_order[i - 1], focus_order[i]);

    // All three masked fields report a refused check through the same slot, so Confirm_Leaving
    // itself only has to return false.
    for (MaskedEdit* field :
         {Circuit_Bin_File_Name_MEdit, Circuit_Bin_Name_MEdit, Circuit_Bin_Length_MEdit})
        connect(field, &MaskedEdit::Leaving_Refused, this,
                &CircuitBinPanel::Show_Leaving_Refused);
    // The signals are connected after every widget exists, because the handlers use other fields
    // than the one that changed.
    connect(Circuit_Bin_File_Name_MEdit, &MaskedEdit::Changed, this,
            &CircuitBinPanel::Track_File_Name_Changed);
    connect(Circuit_Bin_Length_MEdit, &MaskedEdit::Changed, this,
            &CircuitBinPanel::Track_Length_Changed);
    connect(Create_Circuit_Bin_Btn, &QPushButton::clicked, this,
            &CircuitBinPanel::Create_Circuit_Bin_File);
    connect(Load_Circuit_Bin_Btn, &QPushButton::clicked, this,
            &CircuitBinPanel::Load_Circuit_Bin_File);
}

// Goes over the fields twice: first only the one with the focus, then all of them in list order.
// It stops at the first refusal, so a single call does not go on to check further fields.
bool CircuitBinPanel::Confirm_Leaving() {
    MaskedEdit* const fields[] = {Circuit_Bin_Name_MEdit, Circuit_Bin_Length_MEdit,
                                    Circuit_Bin_File_Name_MEdit};
    // The field being edited first: when it fails, the focus must not go to another field.
    const QWidget* focus = window()->focusWidget();
    // Does nothing when the focus is on a spin field, a button or another widget outside this
    // list.
    for (MaskedEdit* field : fields) {
        if (field == focus && !field->Confirm_Leaving())
            return false;
    }
    for (MaskedEdit* field : fields) {
        if (!field->Confirm_Leaving())
            return false;
    }
    return true;
}

void CircuitBinPanel::Show_Leaving_Refused(const QString& message) {
    boxes.Show_Error_Display(message.toStdString());
}

void CircuitBinPanel::Track_File_Name_Changed() {
    boxes.Run_Guarded([this] {
        // Works on the field's bytes, not its displayed text, and converts the derived names from
        // Windows-1252 only for display.
        TgaNames names = Derive_Tga_Names(Circuit_Bin_File_Name_MEdit->Field_Bytes());
        Circuit_Bin_Tga_1_edit->setText(Cp1252_To_QString(names.Tga_1));
        Circuit_Bin_Tga_2_Edit->setText(Cp1252_To_QString(names.Tga_2));
        Circuit_Bin_Tga_3_Edit->setText(Cp1252_To_QString(names.Tga_3));
    });
}

void CircuitBinPanel::Track_Length_Changed() {
    boxes.Run_Guarded([this] {
        // An empty field is accepted while typing; Create is the place where it stops the action.
        const std::string text = Circuit_Bin_Length_MEdit->Field_Bytes();
        if (text.empty())
            return;
        // A text that is no whole number (a deleted middle digit) raises the conversion error;
        // the field keeps its text.
        if (platform::Str_To_Int(text) > Max_Length_Value)
            Circuit_Bin_Length_MEdit->Set_Field_Text(QString::number(Max_Length_Value));
    });
}

// Checks the fields, asks for a path, collects the record and writes it, in that order. A refused
// check or Cancel returns before any file is touched.
void CircuitBinPanel::Create_Circuit_Bin_File() {
    boxes.Run_Guarded([this] {
        // However the focus came here: a click, a key, or the program.
        if (!Confirm_Leaving())
            return;
        auto path = dialogs.Save(Save_Filter, Extension, Proposed_Name);
        if (!path)
            return;
        // The fields are read only after the dialog was accepted.
        CircuitRecord record;
        record.File_Name = Circuit_Bin_File_Name_MEdit->Field_Bytes();
        record.Menu_Name = Circuit_Bin_Name_MEdit->Field_Bytes();
        // Takes the picture names as displayed instead of deriving them again, so names loaded
        // from a file are written back unless the track file name changed in between.
        record.Tga_1 = QString_To_Cp1252(Circuit_Bin_Tga_1_edit->text());
        record.Tga_2 = QString_To_Cp1252(Circuit_Bin_Tga_2_Edit->text());
        record.Tga_3 = QString_To_Cp1252(Circuit_Bin_Tga_3_Edit->text());
        record.Id1 = Low_Byte(Circuit_Bin_ID1_Spin->Value());
        record.Id2 = Low_Byte(Circuit_Bin_ID2_Spin->Value());
        record.Laps = Low_Byte(Circuit_Bin_Nbr_Laps_Spin->Value());
        record.Level = Low_Byte(Circuit_Bin_Level_Spin->Value());
        // An empty or broken length stops here, before anything is written.
        record.Length = static_cast<std::uint16_t>(
            platform::Str_To_Int(Circuit_Bin_Length_MEdit->Field_Bytes()) & 0xFFFF);
        Write_Circuits_Bin(To_Path(*path), record);
    });
}

// Replaces the panel's fields with those of the chosen file. Fields are set only after the read
// has succeeded, so Cancel or a failed read leaves them as they were.
void CircuitBinPanel::Load_Circuit_Bin_File() {
    boxes.Run_Guarded([this] {
        // Runs before the dialog even though the fields are about to be replaced, so a changed
        // field that fails its check blocks loading as well.
        if (!Confirm_Leaving())
            return;
        auto path = dialogs.Open(Open_Filter, Extension);
        if (!path)
            return;
        auto outcome = Read_Circuits_Bin(To_Path(*path));
        // Returns without showing a box of its own.
        if (!outcome)
            return;
        // The file name first: its change event derives picture names, which the names read
        // from the file then replace.
        Circuit_Bin_File_Name_MEdit->Set_Field_Bytes(outcome->File_Name);
        Circuit_Bin_Name_MEdit->Set_Field_Bytes(outcome->Menu_Name);
        Circuit_Bin_Tga_1_edit->setText(Cp1252_To_QString(outcome->Tga_1));
        Circuit_Bin_Tga_2_Edit->setText(Cp1252_To_QString(outcome->Tga_2));
        Circuit_Bin_Tga_3_Edit->setText(Cp1252_To_QString(outcome->Tga_3));
        // The numbers are optional in the result. Without them the names are still replaced, but
        // both IDs, the length, the laps and the level keep their earlier values.
        if (const auto& numbers = outcome->Number_Fields) {
            Circuit_Bin_ID1_Spin->Set_Value(numbers->Id1);
            Circuit_Bin_ID2_Spin->Set_Value(numbers->Id2);
            // Goes in as text because the length is a masked field, unlike the four spin fields
            // around it.
            Circuit_Bin_Length_MEdit->Set_Field_Text(QString::number(numbers->Length));
            Circuit_Bin_Nbr_Laps_Spin->Set_Value(numbers->Laps);
            Circuit_Bin_Level_Spin->Set_Value(numbers->Level);
        }
    });
}

} // namespace ui
