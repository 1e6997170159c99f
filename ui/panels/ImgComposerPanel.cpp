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
            takeCircuitImage(*path);
    });
}

img::ImageImportResult ImgComposerPanel::takeCircuitImage(const QString& path,
                                                          std::optional<img::RemapMode> remap) {
    if (!m_composedImgFile) {
        m_composedImgFile = std::make_unique<img::ImgFile>();
        img::initComposerHeader(*m_composedImgFile);
    }
    // Shown before the import, whose message boxes appear over it.
    m_sourceCircuitImageFileEdit->setText(path);
    showReason(m_sourceCircuitImageFileEdit, {});
    // A picture of another format or a PNG of the wrong size is refused here, before the
    // document changes.
    const std::string file = toPath(path);
    const pictures::CircuitImageImport import = pictures::importCircuitImageFile(
        *m_composedImgFile, file, colour::palette555ToRead(m_palettePlaces), remap);
    const img::ImageImportOutcome& outcome = import.outcome;
    const bool imported = outcome.result == img::ImageImportResult::Imported;
    const std::string reason = pictures::failureReason(
        outcome.reason, outcome.result == img::ImageImportResult::NoSuchFile, file);
    // Below the box's own text: why it failed, what a fit changed, a PNG's transparency that
    // was ignored, and a raw picture's bytes after its last whole row.
    QStringList detail;
    if (!reason.empty())
        detail << fromPath(reason);
    if (imported && outcome.remapped)
        detail << QString::fromStdString(img::remapSummaryText(*remap, *outcome.remapped));
    if (imported && import.notOpaque > 0)
        detail << QString::fromStdString(pictures::notOpaqueText(import.notOpaque));
    if (const std::string beyond = pictures::beyondRowsLine(import, file); !beyond.empty())
        detail << fromPath(beyond);
    // The box first; the field shows the result once it is closed.
    if (outcome.box)
        m_boxes.showMessageBox(*outcome.box, detail.join(QLatin1Char('\n')));
    if (!imported) {
        m_sourceCircuitImageFileEdit->setText(errorText(outcome.result));
        showReason(m_sourceCircuitImageFileEdit, reason);
    } else {
        enableStep(2);
    }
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
        takeCircuitImage(*path, chosen == m_fitNearestAction ? img::RemapMode::Nearest
                                                             : img::RemapMode::Dither);
}

void ImgComposerPanel::listCircuitImageColours(const QString& path) {
    // The picture is matched as the import matches it, into a document of its own, so that the
    // one being composed stays as it is.
    const std::string file = toPath(path);
    const pictures::ColourListing listing =
        pictures::listColoursNotInPalette(file, colour::palette555ToRead(m_palettePlaces));
    const img::ImageImportOutcome& outcome = listing.import.outcome;
    // Said of an indexed picture, whatever its colours: its import keeps its own palette.
    const QString indexed =
        listing.import.indexed ? QString::fromStdString(pictures::indexedPictureText()) : QString();
    if (outcome.result == img::ImageImportResult::ColourNotInPalette) {
        ColourListDialog list(path, listing.colours, listing.palette, listing.paletteCount, this,
                              indexed);
        list.exec();
    } else if (outcome.result == img::ImageImportResult::Imported) {
        m_boxes.showMessageBox(img::Message{img::MessageKind::Information,
                                            "Every colour of the picture is in Palette.555."},
                               indexed);
    } else {
        const std::string reason = pictures::failureReason(
            outcome.reason, outcome.result == img::ImageImportResult::NoSuchFile, file);
        if (outcome.box)
            m_boxes.showMessageBox(*outcome.box, fromPath(reason));
        else
            m_boxes.showMessageBox(
                img::Message{img::MessageKind::Error, img::errorFieldText(outcome.result)},
                fromPath(reason));
    }
}

void ImgComposerPanel::chooseName(QLineEdit* edit, img::NameImage which, int nextStep) {
    m_boxes.runGuarded([this, edit, which, nextStep] {
        if (const auto path = m_dialogs.open(RawFilter, RawExtension))
            takeCircuitName(edit, which, nextStep, *path);
    });
}

void ImgComposerPanel::takeCircuitName(QLineEdit* edit, img::NameImage which, int nextStep,
                                       const QString& path) {
    // The name steps are only open once the document exists.
    if (!m_composedImgFile)
        return;
    edit->setText(path);
    showReason(edit, {});
    const std::string file = toPath(path);
    const img::NameImportOutcome outcome =
        pictures::importCircuitNameFile(*m_composedImgFile, which, file);
    if (outcome.result != img::NameImportResult::Imported) {
        // "Error : N" is all the field shows: why is in its tooltip and description.
        edit->setText(errorText(outcome.result));
        showReason(edit,
                   pictures::failureReason(
                       outcome.reason, outcome.result == img::NameImportResult::NoSuchFile, file));
    } else {
        enableStep(nextStep);
    }
}

void ImgComposerPanel::chooseCircuitName() {
    chooseName(m_sourceCircuitNameFileEdit, img::NameImage::Normal, 3);
}

void ImgComposerPanel::chooseCircuitNameMirrored() {
    chooseName(m_sourceCircuitNameMirroredFileEdit, img::NameImage::Mirrored, 4);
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
                    takeCircuitName(m_sourceCircuitNameFileEdit, img::NameImage::Normal, 3, file);
                } else if (step == 2) {
                    takeCircuitName(m_sourceCircuitNameMirroredFileEdit, img::NameImage::Mirrored,
                                    4, file);
                } else if (takeCircuitImage(file) == img::ImageImportResult::ColourNotInPalette) {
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
            pictures::saveImgFile(*m_composedImgFile, toPath(*path));
    });
}

} // namespace ui
