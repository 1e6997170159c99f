#include "ui/panels/ImgExtractorPanel.h"

#include <memory>

#include "colour/PaletteFile.h"
#include "img/ImgFile.h"
#include "ui/FileDialogs.h"
#include "ui/FilePaths.h"
#include "ui/MessageBoxes.h"
#include "ui/panels/ImgPanelParts.h"
#include "ui/widgets/Controls.h"

namespace ui {

using namespace controls;

TImg_Extractor_Panel::TImg_Extractor_Panel(TFile_Dialogs& dialogs, TMessage_Boxes& boxes,
                                           const std::string& palette_555_path, QWidget* parent)
    : QWidget(parent), dialogs(dialogs), boxes(boxes), palette_555_path(palette_555_path) {
    setObjectName(QStringLiteral("IMG_Extractor_Panel"));

    Source_IMG_File_Panel =
        Group(this, "Source_IMG_File_Panel", QStringLiteral("Source IMG File"), 5, 5, 350, 55);
    Source_IMG_File_Edit =
        Display_Edit(Source_IMG_File_Panel, "Source_IMG_File_Edit", 10, 20, 270, 21);
    Browse_Source_IMG_File_Btn = Button(Source_IMG_File_Panel, "Browse_Source_IMG_File_Btn",
                                        QStringLiteral("Browse"), 290, 20, 50, 22);

    File_IMG_Extraction_Panel = Group(this, "File_IMG_Extraction_Panel",
                                      QStringLiteral("Image Extractions"), 5, 65, 350, 90);
    Extract_Circuit_Image_From_IMG_Btn =
        Button(File_IMG_Extraction_Panel, "Extract_Circuit_Image_From_IMG_Btn",
               QStringLiteral("Extract Circuit Image"), 10, 20, 160, 25);
    Extract_Circuit_Palette_From_IMG_Btn =
        Button(File_IMG_Extraction_Panel, "Extract_Circuit_Palette_From_IMG_Btn",
               QStringLiteral("Extract Circuit Palette"), 180, 20, 160, 25);
    Extract_Circuit_Name_1_From_IMG_Btn =
        Button(File_IMG_Extraction_Panel, "Extract_Circuit_Name_1_From_IMG_Btn",
               QStringLiteral("Extract Circuit Name Normal"), 10, 55, 160, 25);
    Extract_Circuit_Name_2_From_IMG_Btn =
        Button(File_IMG_Extraction_Panel, "Extract_Circuit_Name_2_From_IMG_Btn",
               QStringLiteral("Extract Circuit Name Mirrored"), 180, 55, 160, 25);

    Empty_IMG_Extraction_Panel = Group(this, "Empty_IMG_Extraction_Panel",
                                       QStringLiteral("Other Extractions"), 5, 160, 350, 55);
    Create_New_Palette_555_Btn = Button(Empty_IMG_Extraction_Panel, "Create_New_Palette_555_Btn",
                                        QStringLiteral("Create New Palette.555"), 8, 20, 160, 25);
    Extract_Palette_555_Btn = Button(Empty_IMG_Extraction_Panel, "Extract_Palette_555_Btn",
                                     QStringLiteral("Extract Palette.555"), 180, 20, 160, 25);

    // The palette button sits top right but comes last among the extractions.
    setTabOrder(Source_IMG_File_Edit, Browse_Source_IMG_File_Btn);
    setTabOrder(Browse_Source_IMG_File_Btn, Extract_Circuit_Image_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Image_From_IMG_Btn, Extract_Circuit_Name_1_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Name_1_From_IMG_Btn, Extract_Circuit_Name_2_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Name_2_From_IMG_Btn, Extract_Circuit_Palette_From_IMG_Btn);
    setTabOrder(Extract_Circuit_Palette_From_IMG_Btn, Create_New_Palette_555_Btn);
    setTabOrder(Create_New_Palette_555_Btn, Extract_Palette_555_Btn);

    auto guarded = [this](void (TImg_Extractor_Panel::*handler)()) {
        return
            [this, handler] { this->boxes.Run_Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(Browse_Source_IMG_File_Btn, &QPushButton::clicked, this,
            guarded(&TImg_Extractor_Panel::Browse_Source_IMG_File_BtnClick));
    connect(Extract_Circuit_Image_From_IMG_Btn, &QPushButton::clicked, this,
            guarded(&TImg_Extractor_Panel::Extract_Circuit_Image_From_IMG_BtnClick));
    connect(Extract_Circuit_Palette_From_IMG_Btn, &QPushButton::clicked, this,
            guarded(&TImg_Extractor_Panel::Extract_Circuit_Palette_From_IMG_BtnClick));
    connect(Extract_Circuit_Name_1_From_IMG_Btn, &QPushButton::clicked, this,
            guarded(&TImg_Extractor_Panel::Extract_Circuit_Name_1_From_IMG_BtnClick));
    connect(Extract_Circuit_Name_2_From_IMG_Btn, &QPushButton::clicked, this,
            guarded(&TImg_Extractor_Panel::Extract_Circuit_Name_2_From_IMG_BtnClick));
    connect(Create_New_Palette_555_Btn, &QPushButton::clicked, this,
            guarded(&TImg_Extractor_Panel::Create_New_Palette_555_BtnClick));
    connect(Extract_Palette_555_Btn, &QPushButton::clicked, this,
            guarded(&TImg_Extractor_Panel::Extract_Palette_555_BtnClick));

    Update_Extraction_Buttons();
}

TImg_Extractor_Panel::~TImg_Extractor_Panel() = default;

void TImg_Extractor_Panel::Update_Extraction_Buttons() {
    for (QPushButton* button :
         {Extract_Circuit_Image_From_IMG_Btn, Extract_Circuit_Palette_From_IMG_Btn,
          Extract_Circuit_Name_1_From_IMG_Btn, Extract_Circuit_Name_2_From_IMG_Btn})
        button->setEnabled(img_file_selected);
}

void TImg_Extractor_Panel::Browse_Source_IMG_File_BtnClick() {
    if (const auto path = dialogs.Open(Img_Filter, Img_Extension)) {
        img_file_selected = true;
        Source_IMG_File_Edit->setText(*path);
        // The previous document is dropped with its replacement.
        current_img_file = std::make_unique<TImg_File>();
        const Load_Result result = current_img_file->Load_IMG_File(To_Path(*path));
        if (result != Load_Result::Loaded)
            Source_IMG_File_Edit->setText(Error_Text(result));
    } else {
        img_file_selected = false;
        Source_IMG_File_Edit->clear();
    }
    // Not reached when the load raised an error: the buttons then keep their state.
    Update_Extraction_Buttons();
}

namespace {

// The extraction buttons are only enabled once a document exists; the check keeps a stray
// click from reaching a missing one.
template <typename Export>
void Extract(TFile_Dialogs& dialogs, TImg_File* document, Export export_part) {
    if (const auto path = dialogs.Save(Raw_Filter, Raw_Extension)) {
        if (document)
            (document->*export_part)(To_Path(*path));
    }
}

} // namespace

void TImg_Extractor_Panel::Extract_Circuit_Image_From_IMG_BtnClick() {
    Extract(dialogs, current_img_file.get(), &TImg_File::Export_Circuit_Image);
}

void TImg_Extractor_Panel::Extract_Circuit_Palette_From_IMG_BtnClick() {
    Extract(dialogs, current_img_file.get(), &TImg_File::Export_Circuit_Palette);
}

void TImg_Extractor_Panel::Extract_Circuit_Name_1_From_IMG_BtnClick() {
    Extract(dialogs, current_img_file.get(), &TImg_File::Export_Circuit_Name_1);
}

void TImg_Extractor_Panel::Extract_Circuit_Name_2_From_IMG_BtnClick() {
    Extract(dialogs, current_img_file.get(), &TImg_File::Export_Circuit_Name_2);
}

void TImg_Extractor_Panel::Create_New_Palette_555_BtnClick() {
    if (const auto path = dialogs.Open(Raw_Filter, Raw_Extension))
        Create_Palette_555(To_Path(*path), palette_555_path);
}

void TImg_Extractor_Panel::Extract_Palette_555_BtnClick() {
    if (const auto path = dialogs.Save(Raw_Filter, Raw_Extension))
        Extract_Palette_555(palette_555_path, To_Path(*path));
}

} // namespace ui
