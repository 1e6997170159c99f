// The IMG Extractor tab: opens an IMG file and writes its parts out as raw RGB files, and
// converts between a raw palette and "Palette.555".
#pragma once

#include <string>

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {

class TFile_Dialogs;
class TMessage_Boxes;

class TImg_Extractor_Panel : public QWidget {
    Q_OBJECT
public:
    // `palette_555_path`: where "Palette.555" is made and read.
    TImg_Extractor_Panel(TFile_Dialogs& dialogs, TMessage_Boxes& boxes,
                         const std::string& palette_555_path, QWidget* parent);

    QGroupBox* Source_IMG_File_Panel;
    QLineEdit* Source_IMG_File_Edit;
    QPushButton* Browse_Source_IMG_File_Btn;
    QGroupBox* File_IMG_Extraction_Panel;
    QPushButton* Extract_Circuit_Image_From_IMG_Btn;
    QPushButton* Extract_Circuit_Palette_From_IMG_Btn;
    QPushButton* Extract_Circuit_Name_1_From_IMG_Btn;
    QPushButton* Extract_Circuit_Name_2_From_IMG_Btn;
    QGroupBox* Empty_IMG_Extraction_Panel;
    QPushButton* Create_New_Palette_555_Btn;
    QPushButton* Extract_Palette_555_Btn;

    // Each runs inside the error display.
    void Browse_Source_IMG_File_BtnClick();
    void Extract_Circuit_Image_From_IMG_BtnClick();
    void Extract_Circuit_Palette_From_IMG_BtnClick();
    void Extract_Circuit_Name_1_From_IMG_BtnClick();
    void Extract_Circuit_Name_2_From_IMG_BtnClick();
    void Create_New_Palette_555_BtnClick();
    void Extract_Palette_555_BtnClick();

    // The four extraction buttons follow Img_File_Selected.
    void Update_Extraction_Buttons();

private:
    TFile_Dialogs& dialogs;
    TMessage_Boxes& boxes;
    const std::string palette_555_path;
};

} // namespace ui
