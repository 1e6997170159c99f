// The IMG Composer tab: a new IMG file from a raw circuit image and two raw name images,
// chosen one after the other, each success enabling the next step.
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

class ImgComposerPanel : public QWidget {
    Q_OBJECT
public:
    // `palette_555_path`: the palette that the circuit image is matched against.
    ImgComposerPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                        const std::string& palette_555_path, QWidget* parent);
    ~ImgComposerPanel() override;

    // The document being composed: nothing until the first chosen circuit image creates it;
    // then the same one until the program ends.
    const ImgFile* Composed_Img_File() const { return composed_img_file.get(); }

private:
    // Click handlers, each run inside the error display.
    void Choose_Circuit_Image();
    void Choose_Circuit_Name();
    void Choose_Circuit_Name_Mirrored();
    void Create_Img_File();

    // One of the two name images into the document; success opens `next_step`.
    template <typename Import> void Choose_Name(QLineEdit* edit, Import import, int next_step);
    void Enable_Step(int step);
    // The only place that enables or disables the buttons.
    void Update_Composer_Buttons();

    FileDialogs& dialogs;
    MessageBoxes& boxes;
    const std::string palette_555_path;
    std::unique_ptr<ImgFile> composed_img_file;
    // Steps open so far: 1 the circuit image only, up to 4 with "Create IMG File". Only a
    // successful step raises it; nothing lowers it.
    int steps_enabled = 1;

    QLineEdit* Source_Circuit_Image_File_Edit;
    QPushButton* Source_Circuit_Image_File_Btn;
    QLineEdit* Source_Circuit_Name_File_Edit;
    QPushButton* Source_Circuit_Name_File_Btn;
    QLineEdit* Source_Circuit_Name_Mirrored_File_Edit;
    QPushButton* Source_Circuit_Name_Mirrored_File_Btn;
    QPushButton* Compose_IMG_File_Btn;
};

} // namespace ui
