#include "ui/panels/ImgComposerPanel.h"

#include <algorithm>

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

#include "img/ImgFile.h"
#include "img/PaletteRemap.h"
#include "pictures/PictureFiles.h"
#include "ui/panels/ColourListDialog.h"
#include "ui/panels/ImgPanelParts.h"
#include "ui/services/FileDialogs.h"
#include "ui/services/FileDrops.h"
#include "ui/services/FilePaths.h"
#include "ui/services/MessageBoxes.h"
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

    // The way out of "not in Palette" for a picture painted freely: found on the circuit image's
    // row, where that failure shows.
    m_circuitImageMenu = new QMenu(this);
    m_circuitImageMenu->setObjectName(QStringLiteral("Source_Circuit_Image_File_Menu"));
    m_circuitImageMenu->setAccessibleName(image->title());
    m_fitNearestAction =
        m_circuitImageMenu->addAction(QStringLiteral("Fit colours to Palette.555 (nearest)…"));
    m_fitNearestAction->setObjectName(QStringLiteral("Fit_Colours_Nearest_Action"));
    m_fitDitheredAction =
        m_circuitImageMenu->addAction(QStringLiteral("Fit colours to Palette.555 (dithered)…"));
    m_fitDitheredAction->setObjectName(QStringLiteral("Fit_Colours_Dithered_Action"));
    m_listColoursAction =
        m_circuitImageMenu->addAction(QStringLiteral("List colours not in Palette.555…"));
    m_listColoursAction->setObjectName(QStringLiteral("List_Colours_Action"));
    // The edit is display only: a right click on it reaches its group.
    image->installEventFilter(this);
    m_sourceCircuitImageFileBtn->installEventFilter(this);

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
    // The circuit image's menu belongs to its step, which is always open.
    m_fitNearestAction->setEnabled(m_sourceCircuitImageFileBtn->isEnabled());
    m_fitDitheredAction->setEnabled(m_sourceCircuitImageFileBtn->isEnabled());
    m_listColoursAction->setEnabled(m_sourceCircuitImageFileBtn->isEnabled());
}

void ImgComposerPanel::chooseCircuitImage() {
    m_boxes.runGuarded([this] {
        if (const auto path = m_dialogs.open(RawFilter, RawExtension))
            importCircuitImage(*path);
    });
}

img::ImageImportResult ImgComposerPanel::importCircuitImage(const QString& path,
                                                            std::optional<img::RemapMode> remap) {
    if (!m_composedImgFile) {
        m_composedImgFile = std::make_unique<img::ImgFile>();
        img::initComposerHeader(*m_composedImgFile);
    }
    // Shown before the import, whose message boxes appear over it.
    m_sourceCircuitImageFileEdit->setText(path);
    // A PNG of the wrong size is refused here, before the document changes.
    const pictures::CircuitImageImport import = pictures::importCircuitImage(
        *m_composedImgFile, toPath(path), colour::palette555ToRead(m_palettePlaces),
        LinkedPngFunctions, remap);
    const img::ImageImportOutcome& outcome = import.outcome;
    // Below the box's own text: what a fit changed, and a PNG's transparency that was ignored.
    QStringList detail;
    if (outcome.result == img::ImageImportResult::Imported) {
        if (import.remapped)
            detail << QString::fromStdString(img::remapSummaryText(*remap, *import.remapped));
        if (import.notOpaque > 0)
            detail << QString::fromStdString(pictures::notOpaqueText(import.notOpaque));
    }
    // The box first; the field shows the result once it is closed.
    if (outcome.box)
        m_boxes.showMessageBox(*outcome.box, detail.join(QLatin1Char('\n')));
    if (outcome.result != img::ImageImportResult::Imported)
        m_sourceCircuitImageFileEdit->setText(errorText(outcome.result));
    else
        enableStep(2);
    return outcome.result;
}

bool ImgComposerPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool onButton = watched == m_sourceCircuitImageFileBtn;
    if (!onButton && watched != m_sourceCircuitImageFilePanel)
        return QWidget::eventFilter(watched, event);
    if (!m_sourceCircuitImageFileBtn->isEnabled())
        return QWidget::eventFilter(watched, event);
    // From the keyboard the menu opens below the button, where the focus is; from the mouse at
    // the pointer.
    const QPoint belowButton =
        m_sourceCircuitImageFileBtn->mapToGlobal(m_sourceCircuitImageFileBtn->rect().bottomLeft());
    if (event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const QPoint at =
            menuEvent->reason() == QContextMenuEvent::Mouse ? menuEvent->globalPos() : belowButton;
        m_boxes.runGuarded([this, at] { offerCircuitImageMenu(at); });
        return true;
    }
    // The context-menu key comes as a context-menu event from the system; Shift+F10 does not.
    if (onButton && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            m_boxes.runGuarded([this, belowButton] { offerCircuitImageMenu(belowButton); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ImgComposerPanel::offerCircuitImageMenu(const QPoint& globalPosition,
                                             const std::optional<QString>& dropped) {
    const QAction* chosen = m_circuitImageMenu->exec(globalPosition);
    if (!chosen)
        return;
    const std::optional<QString> path = dropped ? dropped : m_dialogs.open(RawFilter, RawExtension);
    if (!path)
        return;
    if (chosen == m_listColoursAction)
        listCircuitImageColours(*path);
    else
        importCircuitImage(*path, chosen == m_fitNearestAction ? img::RemapMode::Nearest
                                                               : img::RemapMode::Dither);
}

void ImgComposerPanel::listCircuitImageColours(const QString& path) {
    // The picture is matched as the import matches it, into a document of its own, so that the
    // one being composed stays as it is.
    auto scratch = std::make_unique<img::ImgFile>();
    img::initComposerHeader(*scratch);
    const pictures::CircuitImageImport import = pictures::importCircuitImage(
        *scratch, toPath(path), colour::palette555ToRead(m_palettePlaces), LinkedPngFunctions);
    const img::ImageImportResult result = import.outcome.result;
    if (result == img::ImageImportResult::ColourNotInPalette) {
        ColourListDialog list(path, pictures::unmatchedColours(*scratch, import), scratch->palette,
                              scratch->paletteCount, this);
        list.exec();
    } else if (result == img::ImageImportResult::Imported) {
        m_boxes.showMessageBox(BoxKind::Information,
                               QStringLiteral("Every colour of the picture is in Palette.555."));
    } else if (import.outcome.box) {
        m_boxes.showMessageBox(*import.outcome.box);
    } else {
        m_boxes.showMessageBox(BoxKind::Error, errorText(result));
    }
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
    const QPoint dropPoint = mapToGlobal(event->position().toPoint());
    // The path counts as chosen in the open dialog.
    takeFileDrop(
        event, this,
        [this, step, dropPoint](const QString& file) {
            m_boxes.runGuarded([this, step, dropPoint, &file] {
                m_dialogs.recordChosen(file);
                if (step == 1) {
                    importCircuitName(m_sourceCircuitNameFileEdit, 0, 3, file);
                } else if (step == 2) {
                    importCircuitName(m_sourceCircuitNameMirroredFileEdit, 1, 4, file);
                } else if (importCircuitImage(file) == img::ImageImportResult::ColourNotInPalette) {
                    // The box and "Error : 2" as ever, then the row's menu where the picture
                    // was dropped, for that picture: a fit needs no second search for it.
                    offerCircuitImageMenu(dropPoint, file);
                }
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
