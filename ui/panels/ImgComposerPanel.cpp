#include "ui/panels/ImgComposerPanel.h"

#include <algorithm>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "img/ImgFile.h"
#include "ui/FileDialogs.h"
#include "ui/FilePaths.h"
#include "ui/MessageBoxes.h"
#include "ui/panels/ImgPanelParts.h"
#include "ui/widgets/Controls.h"

namespace ui {

using namespace controls;

ImgComposerPanel::ImgComposerPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                                         const std::string& palette_555_path, QWidget* parent)
    : QWidget(parent), dialogs(dialogs), boxes(boxes), palette_555_path(palette_555_path) {
    setObjectName(QStringLiteral("IMG_Composer_Panel"));

    QGroupBox* image = Group(this, "Source_Circuit_Image_File_Panel",
                             QStringLiteral("Source Circuit Image File"), 5, 5, 350, 55);
    Source_Circuit_Image_File_Edit =
        Display_Edit(image, "Source_Circuit_Image_File_Edit", 10, 20, 270, 21);
    Source_Circuit_Image_File_Btn =
        Button(image, "Source_Circuit_Image_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);

    QGroupBox* name = Group(this, "Source_Circuit_Name_File_Panel",
                            QStringLiteral("Source Circuit Name File"), 5, 65, 350, 55);
    Source_Circuit_Name_File_Edit =
        Display_Edit(name, "Source_Circuit_Name_File_Edit", 10, 20, 270, 21);
    Source_Circuit_Name_File_Btn =
        Button(name, "Source_Circuit_Name_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);

    QGroupBox* mirrored =
        Group(this, "Source_Circuit_Name_Mirrored_File_Panel",
              QStringLiteral("Source Circuit Name Mirrored File"), 5, 125, 350, 55);
    Source_Circuit_Name_Mirrored_File_Edit =
        Display_Edit(mirrored, "Source_Circuit_Name_Mirrored_File_Edit", 10, 20, 270, 21);
    Source_Circuit_Name_Mirrored_File_Btn =
        Button(mirrored, "Source_Circuit_Name_Mirrored_File_Btn", QStringLiteral("Browse"), 290, 20,
               50, 22);

    Compose_IMG_File_Btn =
        Button(this, "Compose_IMG_File_Btn", QStringLiteral("Create IMG File"), 5, 190, 350, 22);

    setTabOrder(Source_Circuit_Image_File_Edit, Source_Circuit_Image_File_Btn);
    setTabOrder(Source_Circuit_Image_File_Btn, Source_Circuit_Name_File_Edit);
    setTabOrder(Source_Circuit_Name_File_Edit, Source_Circuit_Name_File_Btn);
    setTabOrder(Source_Circuit_Name_File_Btn, Source_Circuit_Name_Mirrored_File_Edit);
    setTabOrder(Source_Circuit_Name_Mirrored_File_Edit, Source_Circuit_Name_Mirrored_File_Btn);
    setTabOrder(Source_Circuit_Name_Mirrored_File_Btn, Compose_IMG_File_Btn);

    connect(Source_Circuit_Image_File_Btn, &QPushButton::clicked, this,
            &ImgComposerPanel::Choose_Circuit_Image);
    connect(Source_Circuit_Name_File_Btn, &QPushButton::clicked, this,
            &ImgComposerPanel::Choose_Circuit_Name);
    connect(Source_Circuit_Name_Mirrored_File_Btn, &QPushButton::clicked, this,
            &ImgComposerPanel::Choose_Circuit_Name_Mirrored);
    connect(Compose_IMG_File_Btn, &QPushButton::clicked, this,
            &ImgComposerPanel::Create_Img_File);

    Update_Composer_Buttons();
}

ImgComposerPanel::~ImgComposerPanel() = default;

void ImgComposerPanel::Enable_Step(int step) {
    steps_enabled = std::max(steps_enabled, step);
    Update_Composer_Buttons();
}

void ImgComposerPanel::Update_Composer_Buttons() {
    Source_Circuit_Image_File_Btn->setEnabled(true);
    Source_Circuit_Name_File_Btn->setEnabled(steps_enabled >= 2);
    Source_Circuit_Name_Mirrored_File_Btn->setEnabled(steps_enabled >= 3);
    Compose_IMG_File_Btn->setEnabled(steps_enabled >= 4);
}

void ImgComposerPanel::Choose_Circuit_Image() {
    boxes.Run_Guarded([this] {
        const auto path = dialogs.Open(Raw_Filter, Raw_Extension);
        if (!path)
            return;
        if (!composed_img_file) {
            composed_img_file = std::make_unique<ImgFile>();
            Init_Composer_Header(*composed_img_file);
        }
        // Shown before the import, whose message boxes appear over it.
        Source_Circuit_Image_File_Edit->setText(*path);
        const Image_Import_Outcome outcome =
            composed_img_file->Import_Circuit_Image(To_Path(*path), palette_555_path);
        // The box first; the field shows the result once it is closed.
        if (outcome.Box)
            boxes.Show_Message_Box(*outcome.Box);
        if (outcome.Result != Image_Import_Result::Imported)
            Source_Circuit_Image_File_Edit->setText(Error_Text(outcome.Result));
        else
            Enable_Step(2);
    });
}

template <typename Import>
void ImgComposerPanel::Choose_Name(QLineEdit* edit, Import import, int next_step) {
    boxes.Run_Guarded([this, edit, import, next_step] {
        const auto path = dialogs.Open(Raw_Filter, Raw_Extension);
        // The name buttons are only enabled once the document exists.
        if (!path || !composed_img_file)
            return;
        edit->setText(*path);
        const Name_Import_Result result = ((*composed_img_file).*import)(To_Path(*path));
        if (result != Name_Import_Result::Imported)
            edit->setText(Error_Text(result));
        else
            Enable_Step(next_step);
    });
}

void ImgComposerPanel::Choose_Circuit_Name() {
    Choose_Name(Source_Circuit_Name_File_Edit, &ImgFile::Import_Circuit_Name_1, 3);
}

void ImgComposerPanel::Choose_Circuit_Name_Mirrored() {
    Choose_Name(Source_Circuit_Name_Mirrored_File_Edit, &ImgFile::Import_Circuit_Name_2, 4);
}

void ImgComposerPanel::Create_Img_File() {
    boxes.Run_Guarded([this] {
        const auto path = dialogs.Save(Img_Filter, Img_Extension);
        if (path && composed_img_file)
            composed_img_file->Save_IMG_File(To_Path(*path));
    });
}

} // namespace ui
