#include "ui/panels/ImgComposerPanel.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "ui/FileDialogs.h"
#include "ui/FileDrops.h"
#include "ui/FilePaths.h"
#include "ui/MessageBoxes.h"
#include "ui/panels/ImgPanelParts.h"
#include "ui/widgets/Controls.h"

namespace ui {

using namespace controls;

ImgComposerPanel::ImgComposerPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                                   const colour::PalettePlaces& palettePlaces, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_boxes(boxes), m_palettePlaces(palettePlaces) {
    setObjectName(QStringLiteral("IMG_Composer_Panel"));

    QGroupBox* image = m_sourceCircuitImageFilePanel =
        group(this, "Source_Circuit_Image_File_Panel", QStringLiteral("Source Circuit Image File"),
              5, 5, 350, 55);
    m_sourceCircuitImageFileEdit =
        displayEdit(image, "Source_Circuit_Image_File_Edit", 10, 20, 270, 21);
    m_sourceCircuitImageFileBtn =
        button(image, "Source_Circuit_Image_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);

    QGroupBox* name = m_sourceCircuitNameFilePanel =
        group(this, "Source_Circuit_Name_File_Panel", QStringLiteral("Source Circuit Name File"), 5,
              65, 350, 55);
    m_sourceCircuitNameFileEdit =
        displayEdit(name, "Source_Circuit_Name_File_Edit", 10, 20, 270, 21);
    m_sourceCircuitNameFileBtn =
        button(name, "Source_Circuit_Name_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);

    QGroupBox* mirrored = m_sourceCircuitNameMirroredFilePanel =
        group(this, "Source_Circuit_Name_Mirrored_File_Panel",
              QStringLiteral("Source Circuit Name Mirrored File"), 5, 125, 350, 55);
    m_sourceCircuitNameMirroredFileEdit =
        displayEdit(mirrored, "Source_Circuit_Name_Mirrored_File_Edit", 10, 20, 270, 21);
    m_sourceCircuitNameMirroredFileBtn = button(mirrored, "Source_Circuit_Name_Mirrored_File_Btn",
                                                QStringLiteral("Browse"), 290, 20, 50, 22);

    m_composeImgFileBtn =
        button(this, "Compose_IMG_File_Btn", QStringLiteral("Create IMG File"), 5, 190, 350, 22);

    nameStep(*image, m_sourceCircuitImageFileEdit, m_sourceCircuitImageFileBtn);
    nameStep(*name, m_sourceCircuitNameFileEdit, m_sourceCircuitNameFileBtn);
    nameStep(*mirrored, m_sourceCircuitNameMirroredFileEdit, m_sourceCircuitNameMirroredFileBtn);

    setTabOrder(m_sourceCircuitImageFileEdit, m_sourceCircuitImageFileBtn);
    setTabOrder(m_sourceCircuitImageFileBtn, m_sourceCircuitNameFileEdit);
    setTabOrder(m_sourceCircuitNameFileEdit, m_sourceCircuitNameFileBtn);
    setTabOrder(m_sourceCircuitNameFileBtn, m_sourceCircuitNameMirroredFileEdit);
    setTabOrder(m_sourceCircuitNameMirroredFileEdit, m_sourceCircuitNameMirroredFileBtn);
    setTabOrder(m_sourceCircuitNameMirroredFileBtn, m_composeImgFileBtn);

    connect(m_sourceCircuitImageFileBtn, &QPushButton::clicked, this,
            &ImgComposerPanel::chooseCircuitImage);
    connect(m_sourceCircuitNameFileBtn, &QPushButton::clicked, this,
            &ImgComposerPanel::chooseCircuitName);
    connect(m_sourceCircuitNameMirroredFileBtn, &QPushButton::clicked, this,
            &ImgComposerPanel::chooseCircuitNameMirrored);
    connect(m_composeImgFileBtn, &QPushButton::clicked, this, &ImgComposerPanel::createImgFile);

    updateComposerButtons();
    setAcceptDrops(true);
}

ImgComposerPanel::~ImgComposerPanel() = default;

void ImgComposerPanel::enableStep(int step) {
    m_stepsEnabled = std::max(m_stepsEnabled, step);
    updateComposerButtons();
}

void ImgComposerPanel::updateComposerButtons() {
    m_sourceCircuitImageFileBtn->setEnabled(true);
    m_sourceCircuitNameFileBtn->setEnabled(m_stepsEnabled >= 2);
    m_sourceCircuitNameMirroredFileBtn->setEnabled(m_stepsEnabled >= 3);
    m_composeImgFileBtn->setEnabled(m_stepsEnabled >= 4);
}

void ImgComposerPanel::chooseCircuitImage() {
    m_boxes.runGuarded([this] {
        if (const auto path = m_dialogs.open(RawFilter, RawExtension))
            importCircuitImage(*path);
    });
}

void ImgComposerPanel::importCircuitImage(const QString& path) {
    if (!m_composedImgFile) {
        m_composedImgFile = std::make_unique<img::ImgFile>();
        img::initComposerHeader(*m_composedImgFile);
    }
    // Shown before the import, whose message boxes appear over it.
    m_sourceCircuitImageFileEdit->setText(path);
    // A PNG of the wrong size is refused here, before the document changes.
    const img::ImageImportOutcome outcome =
        pictures::importCircuitImage(*m_composedImgFile, toPath(path),
                                     colour::palette555ToRead(m_palettePlaces), LinkedPngFunctions)
            .outcome;
    // The box first; the field shows the result once it is closed.
    if (outcome.box)
        m_boxes.showMessageBox(*outcome.box);
    if (outcome.result != img::ImageImportResult::Imported)
        m_sourceCircuitImageFileEdit->setText(errorText(outcome.result));
    else
        enableStep(2);
}

void ImgComposerPanel::chooseName(QLineEdit* edit, int image, int nextStep) {
    m_boxes.runGuarded([this, edit, image, nextStep] {
        if (const auto path = m_dialogs.open(RawFilter, RawExtension))
            importCircuitName(edit, image, nextStep, *path);
    });
}

void ImgComposerPanel::importCircuitName(QLineEdit* edit, int image, int nextStep,
                                         const QString& path) {
    // The name steps are only open once the document exists.
    if (!m_composedImgFile)
        return;
    edit->setText(path);
    const img::NameImportResult result =
        pictures::importCircuitName(*m_composedImgFile, image, toPath(path), LinkedPngFunctions);
    if (result != img::NameImportResult::Imported)
        edit->setText(errorText(result));
    else
        enableStep(nextStep);
}

void ImgComposerPanel::chooseCircuitName() {
    chooseName(m_sourceCircuitNameFileEdit, 0, 3);
}

void ImgComposerPanel::chooseCircuitNameMirrored() {
    chooseName(m_sourceCircuitNameMirroredFileEdit, 1, 4);
}

int ImgComposerPanel::stepAt(const QPoint& position) const {
    const QGroupBox* const groups[] = {m_sourceCircuitImageFilePanel, m_sourceCircuitNameFilePanel,
                                       m_sourceCircuitNameMirroredFilePanel};
    const QPushButton* const browse[] = {m_sourceCircuitImageFileBtn, m_sourceCircuitNameFileBtn,
                                         m_sourceCircuitNameMirroredFileBtn};
    for (int step = 0; step < 3; ++step) {
        if (groups[step]->geometry().contains(position))
            return browse[step]->isEnabled() ? step : -1;
    }
    return -1;
}

void ImgComposerPanel::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void ImgComposerPanel::dragMoveEvent(QDragMoveEvent* event) {
    answerFileDrag(event, stepAt(event->position().toPoint()) >= 0);
}

void ImgComposerPanel::dropEvent(QDropEvent* event) {
    const int step = stepAt(event->position().toPoint());
    // The path counts as chosen in the open dialog.
    takeFileDrop(
        event, this,
        [this, step](const QString& file) {
            m_boxes.runGuarded([this, step, &file] {
                m_dialogs.recordChosen(file);
                if (step == 0)
                    importCircuitImage(file);
                else if (step == 1)
                    importCircuitName(m_sourceCircuitNameFileEdit, 0, 3, file);
                else
                    importCircuitName(m_sourceCircuitNameMirroredFileEdit, 1, 4, file);
            });
        },
        step >= 0);
}

void ImgComposerPanel::createImgFile() {
    m_boxes.runGuarded([this] {
        const auto path = m_dialogs.save(ImgFilter, ImgExtension);
        if (path && m_composedImgFile)
            m_composedImgFile->saveImgFile(toPath(*path));
    });
}

} // namespace ui
