// The IMG Extractor tab: opens an IMG file and writes its parts out as raw RGB files, and
// converts between a raw palette and "Palette.555".
#pragma once

#include <memory>
#include <string>

#include <QWidget>

class QLineEdit;
class QPushButton;
class ImgFile;

namespace ui {

class FileDialogs;
class MessageBoxes;

class ImgExtractorPanel : public QWidget {
    Q_OBJECT
public:
    // `palette_555_path`: where "Palette.555" is made and read.
    ImgExtractorPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                         const std::string& palette_555_path, QWidget* parent);
    ~ImgExtractorPanel() override;

    // The document of the file chosen last (nothing before the first); a cancelled dialog
    // keeps it.
    const ImgFile* Current_Img_File() const { return current_img_file.get(); }
    // A file was chosen, and the dialog was not cancelled since.
    bool Img_File_Selected() const { return img_file_selected; }

private:
    // Click handlers, each run inside the error display.
    void Browse_Source_Img_File();
    void Extract_Circuit_Image();
    void Extract_Circuit_Palette();
    void Extract_Circuit_Name_1();
    void Extract_Circuit_Name_2();
    void Create_New_Palette_555();
    void Extract_Palette_555_As_Raw();

    // Asks for a raw destination and writes one part of the document there.
    template <typename Export> void Extract(Export export_part);
    // The four extraction buttons follow Img_File_Selected(); nothing else enables or disables
    // them.
    void Update_Extraction_Buttons();

    FileDialogs& dialogs;
    MessageBoxes& boxes;
    const std::string palette_555_path;
    // Replaced by a fresh document on every chosen file.
    std::unique_ptr<ImgFile> current_img_file;
    bool img_file_selected = false;

    QLineEdit* Source_IMG_File_Edit;
    QPushButton* Browse_Source_IMG_File_Btn;
    QPushButton* Extract_Circuit_Image_From_IMG_Btn;
    QPushButton* Extract_Circuit_Palette_From_IMG_Btn;
    QPushButton* Extract_Circuit_Name_1_From_IMG_Btn;
    QPushButton* Extract_Circuit_Name_2_From_IMG_Btn;
    QPushButton* Create_New_Palette_555_Btn;
    QPushButton* Extract_Palette_555_Btn;
};

} // namespace ui
