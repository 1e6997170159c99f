// The IMG Composer tab: a new IMG file from a raw circuit image and two raw name images,
// chosen one after the other, each success enabling the next step.
#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {

class TImg_Composer_Panel : public QWidget {
    Q_OBJECT
public:
    explicit TImg_Composer_Panel(QWidget* parent);

    QGroupBox* Source_Circuit_Image_File_Panel;
    QLineEdit* Source_Circuit_Image_File_Edit;
    QPushButton* Source_Circuit_Image_File_Btn;
    QGroupBox* Source_Circuit_Name_File_Panel;
    QLineEdit* Source_Circuit_Name_File_Edit;
    QPushButton* Source_Circuit_Name_File_Btn;
    QGroupBox* Source_Circuit_Name_Mirrored_File_Panel;
    QLineEdit* Source_Circuit_Name_Mirrored_File_Edit;
    QPushButton* Source_Circuit_Name_Mirrored_File_Btn;
    QPushButton* Compose_IMG_File_Btn;

    // Each runs inside the error display.
    void Source_Circuit_Image_File_BtnClick();
    void Source_Circuit_Name_File_BtnClick();
    void Source_Circuit_Name_Mirrored_File_BtnClick();
    void Compose_IMG_File_BtnClick();

private:
    // Steps open so far: 1 the circuit image only, up to 4 with "Create IMG File". Only a
    // successful step raises it; nothing lowers it.
    int steps_enabled = 1;
    void Enable_Step(int step);
    void Update_Composer_Buttons();
};

} // namespace ui
