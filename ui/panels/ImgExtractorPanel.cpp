#include "ui/panels/ImgExtractorPanel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "colour/PaletteFile.h"
#include "img/ImgFile.h"
#include "ui/FileDialogs.h"
#include "ui/FilePaths.h"
#include "ui/MessageBoxes.h"
#include "ui/panels/ImgPanelParts.h"
#include "ui/widgets/Controls.h"

namespace ui {

using namespace controls;

ImgExtractorPanel::ImgExtractorPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                                           const std::string& palette_555_path, QWidget* parent)
    : QWidget(parent), dialogs(dialogs), boxes(boxes), palette_555_path(palette_555_path) {
    setObjectName(QStringLiteral("IMG_Extractor_Panel"));

    QGroupBox* source =
        Group(this, "Source_IMG_File_Panel", QStringLiteral("Source IMG File"), 5, 5, 350, 55);
    Source_IMG_File_Edit = Display_Edit(source, "Source_IMG_File_Edit", 10, 20, 270, 21);
    Browse_Source_IMG_File_Btn =
        Button(source, "Browse_Source_IMG_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);

    QGroupBox* extractions = Group(this, "File_IMG_Extraction_Panel",
                                   QStringLiteral("Image Extractions"), 5, 65, 350, 90);
    Extract_Circuit_Image_From_IMG_Btn =
        Button(extractions, "Extract_Circuit_Image_From_IMG_Btn",
               QStringLiteral("Extract Circuit Image"), 10, 20, 160, 25);
    Extract_Circuit_Palette_From_IMG_Btn =
        Button(extractions, "Extract_Circuit_Palette_From_IMG_Btn",
               QStringLiteral("Extract Circuit Palette"), 180, 20, 160, 25);
    Extract_Circuit_Name_1_From_IMG_Btn =
        Button(extractions, "Extract_Circuit_Name_1_From_IMG_Btn",
               QStringLiteral("Extract Circuit Name Normal"), 10, 55, 160, 25);
    Extract_Circuit_Name_2_From_IMG_Btn =
        Button(extractions, "Extract_Circuit_Name_2_From_IMG_Btn",
               QStringLiteral("Extract Circuit Name Mirrored"), 180, 55, 160, 25);

    QGroupBox* others = Group(this, "Empty_IMG_Extraction_Panel",
                              QStringLiteral("Other Extractions"), 5, 160, 350, 55);
    Create_New_Palette_555_Btn = Button(others, "Create_New_Palette_555_Btn",
                                        QStringLiteral("Create New Palette.555"), 8, 20, 160, 25);
    Extract_Palette_555_Btn = Button(others, "Extract_Palette_555_Btn",
                                     QStringLiteral("Extract Palette.555"), 180, 20, 160, 25);

    // The palette button sits top right but comes last among the extractions.
    setTabOrder(Source_IMG_File_Edit, Browse_Source_IMG_File_Btn);
    setTabOrder(Browse_Source_IMG_File_Btn, Extract_Circuit_Image_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Image_From_IMG_Btn, Extract_Circuit_Name_1_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Name_1_From_IMG_Btn, Extract_Circuit_Name_2_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Name_2_From_IMG_Btn, Extract_Circuit_Palette_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Palette_From_IMG_Btn, Create_New_Palette_555_Btn);
    setTabOrder(Create_New_Palette_555_Btn, Extract_Palette_555_Btn);

    connect(Browse_Source_IMG_File_Btn, &QPushButton::clicked, this,
            &ImgExtractorPanel::Browse_Source_Img_File);
    connect(Extract_Circuit_Image_From_IMG_Btn, &QPushButton::clicked, this,
            &ImgExtractorPanel::Extract_Circuit_Image);
    connect(Extract_Circuit_Palette_From_IMG_Btn, &QPushButton::clicked, this,
            &ImgExtractorPanel::Extract_Circuit_Palette);
    connect(Extract_Circuit_Name_1_From_IMG_Btn, &QPushButton::clicked, this,
            &ImgExtractorPanel::Extract_Circuit_Name_1);
    connect(Extract_Circuit_Name_2_From_IMG_Btn, &QPushButton::clicked, this,
            &ImgExtractorPanel::Extract_Circuit_Name_2);
    connect(Create_New_Palette_555_Btn, &QPushButton::clicked, this,
            &ImgExtractorPanel::Create_New_Palette_555);
    connect(Extract_Palette_555_Btn, &QPushButton::clicked, this,
            &ImgExtractorPanel::Extract_Palette_555_As_Raw);

    Update_Extraction_Buttons();
}

ImgExtractorPanel::~ImgExtractorPanel() = default;

void ImgExtractorPanel::Update_Extraction_Buttons() {
    for (QPushButton* button :
         {Extract_Circuit_Image_From_IMG_Btn, Extract_Circuit_Palette_From_IMG_Btn,
          Extract_Circuit_Name_1_From_IMG_Btn, Extract_Circuit_Name_2_From_IMG_Btn})
        button->setEnabled(img_file_selected);
}

void ImgExtractorPanel::Browse_Source_Img_File() {
    boxes.Run_Guarded([this] {
        if (const auto path = dialogs.Open(Img_Filter, Img_Extension)) {
            img_file_selected = true;
            Source_IMG_File_Edit->setText(*path);
            // The previous document is dropped with its replacement.
            current_img_file = std::make_unique<ImgFile>();
            const Load_Result result = current_img_file->Load_IMG_File(To_Path(*path));
            if (result != Load_Result::Loaded)
                Source_IMG_File_Edit->setText(Error_Text(result));
        } else {
            img_file_selected = false;
            Source_IMG_File_Edit->clear();
        }
        // Not reached when the load raised an error: the buttons then keep their state.
        Update_Extraction_Buttons();
    });
}

template <typename Export> void ImgExtractorPanel::Extract(Export export_part) {
    boxes.Run_Guarded([this, export_part] {
        if (const auto path = dialogs.Save(Raw_Filter, Raw_Extension)) {
            // The extraction buttons are only enabled once a document exists; the check keeps
            // a stray click from reaching a missing one.
            if (current_img_file)
                ((*current_img_file).*export_part)(To_Path(*path));
        }
    });
}

void ImgExtractorPanel::Extract_Circuit_Image() {
    Extract(&ImgFile::Export_Circuit_Image);
}

void ImgExtractorPanel::Extract_Circuit_Palette() {
    Extract(&ImgFile::Export_Circuit_Palette);
}

void ImgExtractorPanel::Extract_Circuit_Name_1() {
    Extract(&ImgFile::Export_Circuit_Name_1);
}

void ImgExtractorPanel::Extract_Circuit_Name_2() {
    Extract(&ImgFile::Export_Circuit_Name_2);
}

void ImgExtractorPanel::Create_New_Palette_555() {
    boxes.Run_Guarded([this] {
        if (const auto path = dialogs.Open(Raw_Filter, Raw_Extension))
            Create_Palette_555(To_Path(*path), palette_555_path);
    });
}

void ImgExtractorPanel::Extract_Palette_555_As_Raw() {
    boxes.Run_Guarded([this] {
        if (const auto path = dialogs.Save(Raw_Filter, Raw_Extension))
            Extract_Palette_555(palette_555_path, To_Path(*path));
    });
}

} // namespace ui
