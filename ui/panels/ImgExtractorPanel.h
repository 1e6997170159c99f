// The IMG Extractor tab: opens an IMG file and writes its parts out as raw RGB files, and
// converts between a raw palette and "Palette.555".
#pragma once

#include <memory>
#include <string>

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TImg_File;

namespace ui {

class TFile_Dialogs;
class TMessage_Boxes;

class TImg_Extractor_Panel : public QWidget {
    Q_OBJECT
public:
    // `palette_555_path`: where "Palette.555" is made and read.
    TImg_Extractor_Panel(TFile_Dialogs& dialogs, TMessage_Boxes& boxes,
                         const std::string& palette_555_path, QWidget* parent);
    ~TImg_Extractor_Panel() override;

    // The document of the file chosen last (nothing before the first); a cancelled dialog
    // keeps it.
    const TImg_File* Current_Img_File() const { return current_img_file.get(); }
    // A file was chosen, and the dialog was not cancelled since.
    bool Img_File_Selected() const { return img_file_selected; }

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

    // The four extraction buttons follow Img_File_Selected().
    void Update_Extraction_Buttons();

private:
    TFile_Dialogs& dialogs;
    TMessage_Boxes& boxes;
    const std::string palette_555_path;
    // Replaced by a fresh document on every chosen file.
    std::unique_ptr<TImg_File> current_img_file;
    bool img_file_selected = false;
};

} // namespace ui
