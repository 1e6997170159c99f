// The Circuits.bin Composer tab: the fields of one track, written to a track-list file or
// loaded from one. The three picture names follow the track file name.
//
// The fields show Unicode text; the file holds Windows-1252 bytes (see ui/Cp1252Text.h).
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ui {

class FileDialogs;
class MessageBoxes;
class MaskedEdit;
class SpinEdit;

class CircuitBinPanel : public QWidget {
    Q_OBJECT
public:
    CircuitBinPanel(FileDialogs& dialogs, MessageBoxes& boxes, QWidget* parent);

    // Runs the leaving check of every masked field that the user changed (the field being
    // edited first): true when each may be left; otherwise the failing field has the focus and
    // its error was shown. Asked before the panel is hidden and before either button's dialog.
    bool Confirm_Leaving();

private:
    // Change and click handlers, each run inside the error display.
    // Every change of the track file name: the three picture names follow it.
    void Track_File_Name_Changed();
    // Every change of the length: the text must be a whole number, at most 65535.
    void Track_Length_Changed();
    // Neither button opens its dialog while a changed field fails its check.
    void Create_Circuit_Bin_File();
    void Load_Circuit_Bin_File();

    // A masked field that may not be left: its error, in the error display.
    void Show_Leaving_Refused(const QString& message);

    FileDialogs& dialogs;
    MessageBoxes& boxes;

    MaskedEdit* Circuit_Bin_File_Name_MEdit;
    MaskedEdit* Circuit_Bin_Name_MEdit;
    SpinEdit* Circuit_Bin_Nbr_Laps_Spin;
    MaskedEdit* Circuit_Bin_Length_MEdit;
    SpinEdit* Circuit_Bin_Level_Spin;
    SpinEdit* Circuit_Bin_ID1_Spin;
    SpinEdit* Circuit_Bin_ID2_Spin;
    QLineEdit* Circuit_Bin_Tga_1_edit;
    QLineEdit* Circuit_Bin_Tga_2_Edit;
    QLineEdit* Circuit_Bin_Tga_3_Edit;
    QPushButton* Load_Circuit_Bin_Btn;
    QPushButton* Create_Circuit_Bin_Btn;
};

} // namespace ui
