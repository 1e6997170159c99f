/*
 * Leads the user through composing an IMG: three source pictures, then the file itself. A source
 * arrives by Browse, by a drop on its group or, for the circuit image, from a context menu, and
 * each way ends in takeCircuitImage or takeCircuitName. These make the choice in m_composition,
 * show it, import it and show the result. m_composition holds the state of the steps; the fields
 * and buttons are redrawn from it by showStepFields and updateComposerButtons. User actions run
 * inside runGuarded, and the take methods pass exceptions on to it after redrawing the fields.
 */
#include "ui/panels/ImgComposerPanel.h"

#include <utility>
#include <vector>

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "img/ImgFile.h"
#include "img/ImgLayout.h"
#include "img/PaletteRemap.h"
#include "pictures/PictureFiles.h"
#include "pictures/Pictures.h"
#include "platform/FileSystem.h"
#include "ui/panels/CircuitImageFitChoice.h"
#include "ui/panels/ColourListDialog.h"
#include "ui/panels/ImgExtractorPanel.h"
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

    // The groups are kept in members as well as locals because stepAt needs their geometry and
    // eventFilter compares the watched object with this one.
    QGroupBox* image = m_imageGroup =
        group(this, "Source_Circuit_Image_File_Panel", QStringLiteral("Source Circuit Image File"),
              5, 5, 350, 55);
    m_imageEdit = displayEdit(image, "Source_Circuit_Image_File_Edit", 10, 20, 270, 21);
    m_imageBrowse =
        button(image, "Source_Circuit_Image_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);

    QGroupBox* name = m_nameGroup =
        group(this, "Source_Circuit_Name_File_Panel", QStringLiteral("Source Circuit Name File"), 5,
              65, 350, 55);
    m_nameEdit = displayEdit(name, "Source_Circuit_Name_File_Edit", 10, 20, 270, 21);
    m_nameBrowse =
        button(name, "Source_Circuit_Name_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);

    QGroupBox* mirrored = m_mirroredGroup =
        group(this, "Source_Circuit_Name_Mirrored_File_Panel",
              QStringLiteral("Source Circuit Name Mirrored File"), 5, 125, 350, 55);
    m_mirroredEdit =
        displayEdit(mirrored, "Source_Circuit_Name_Mirrored_File_Edit", 10, 20, 270, 21);
    m_mirroredBrowse = button(mirrored, "Source_Circuit_Name_Mirrored_File_Btn",
                              QStringLiteral("Browse"), 290, 20, 50, 22);

    m_createButton =
        button(this, "Compose_IMG_File_Btn", QStringLiteral("Create IMG File"), 5, 190, 350, 22);

    nameStep(*image, m_imageEdit, m_imageBrowse);
    nameStep(*name, m_nameEdit, m_nameBrowse);
    nameStep(*mirrored, m_mirroredEdit, m_mirroredBrowse);

    setTabOrder(m_imageEdit, m_imageBrowse);
    setTabOrder(m_imageBrowse, m_nameEdit);
    setTabOrder(m_nameEdit, m_nameBrowse);
    setTabOrder(m_nameBrowse, m_mirroredEdit);
    setTabOrder(m_mirroredEdit, m_mirroredBrowse);
    setTabOrder(m_mirroredBrowse, m_createButton);

    connect(m_imageBrowse, &QPushButton::clicked, this, &ImgComposerPanel::chooseCircuitImage);
    connect(m_nameBrowse, &QPushButton::clicked, this, &ImgComposerPanel::chooseCircuitName);
    connect(m_mirroredBrowse, &QPushButton::clicked, this,
            &ImgComposerPanel::chooseCircuitNameMirrored);
    connect(m_createButton, &QPushButton::clicked, this, &ImgComposerPanel::createImgFile);

    // The way out of "not in Palette" for a picture painted freely: found on the circuit image's
    // row, where that failure shows.
    m_circuitImageMenu = new QMenu(this);
    m_circuitImageMenu->setObjectName(QStringLiteral("Source_Circuit_Image_File_Menu"));
    m_circuitImageMenu->setAccessibleName(image->title());
    // No action is connected to a slot: offerCircuitImageMenu compares the one that exec() returns
    // with these pointers. It takes whatever is neither the list action nor the nearest one as
    // dithered, so a further action needs its own branch there.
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
    // A filter sees only what is sent to the object it is installed on, so the button needs its
    // own for Shift+F10, which is sent to the widget with the focus.
    m_imageBrowse->installEventFilter(this);

    // Needs the buttons and the menu's actions to exist already, as it sets the enabled state of
    // them all.
    updateComposerButtons();
    setAcceptDrops(true);
}

ImgComposerPanel::~ImgComposerPanel() = default;

// eventFilter and stepAt ask the Browse buttons, not m_composition, whether a step is open. The
// menu and the drops therefore go by the last call of this method, which has to follow an import
// before a newly opened step can take a file.
void ImgComposerPanel::updateComposerButtons() {
    m_imageBrowse->setEnabled(m_composition.isOpen(ComposerStep::CircuitImage));
    m_nameBrowse->setEnabled(m_composition.isOpen(ComposerStep::CircuitName));
    m_mirroredBrowse->setEnabled(m_composition.isOpen(ComposerStep::CircuitNameMirrored));
    m_createButton->setEnabled(m_composition.isOpen(ComposerStep::CreateImgFile));
    // The circuit image's menu belongs to its step, which is always open.
    m_fitNearestAction->setEnabled(m_imageBrowse->isEnabled());
    m_fitDitheredAction->setEnabled(m_imageBrowse->isEnabled());
    m_listColoursAction->setEnabled(m_imageBrowse->isEnabled());
}

// Redraws all three fields whichever step changed, so callers need not know what an import did to
// the other steps.
void ImgComposerPanel::showStepFields() {
    const std::pair<ComposerStep, QLineEdit*> fields[] = {
        {ComposerStep::CircuitImage, m_imageEdit},
        {ComposerStep::CircuitName, m_nameEdit},
        {ComposerStep::CircuitNameMirrored, m_mirroredEdit},
    };
    // A source the document holds shows it on hover, drawn once for all of them.
    QString preview;
    for (const auto& [step, edit] : fields) {
        const StepField& field = m_composition.field(step);
        // Compared first because setText moves the cursor and drops the selection even when the
        // text is the same.
        if (const QString text = fromPath(field.text); edit->text() != text)
            edit->setText(text);
        showReason(edit, field.reason);
        // Comes after showReason, so that for a source the document holds the preview is the
        // tooltip that stays. The preview is made at the first such step and reused for the next
        // ones.
        if (m_composition.holds(step) && m_composition.document()) {
            if (preview.isEmpty())
                preview = previewToolTip(*m_composition.document());
            edit->setToolTip(preview);
        }
    }
}

void ImgComposerPanel::chooseCircuitImage() {
    m_boxes.runGuarded([this] {
        if (const auto path = m_dialogs.open(RawFilter, RawExtension))
            takeCircuitImage(*path);
    });
}

// Returns the import's result so that dropEvent can offer the menu after a colour failure. The
// order is choose, show the path, import, show any box, then redraw the fields and buttons.
// `remap` is handed on to the import; offerCircuitImageMenu passes the fit that the user kept.
img::ImageImportResult ImgComposerPanel::takeCircuitImage(const QString& path,
                                                          std::optional<img::RemapMode> remap) {
    // A choice that is not taken also returns Imported, although nothing was read: dropEvent
    // compares the result with ColourNotInPalette alone, so no menu follows.
    if (!m_composition.choose(ComposerStep::CircuitImage, toPath(path)))
        return img::ImageImportResult::Imported;
    // Shown before the import, whose message boxes appear over it.
    showStepFields();
    CircuitImageReport report;
    try {
        report = m_composition.importCircuitImage(colour::palette555ToRead(m_palettePlaces), remap);
    } catch (...) {
        // An import that raises may have changed the document that the held fields show.
        showStepFields();
        // Passes the same exception on, so the box, the second redraw and the button update below
        // are skipped.
        throw;
    }
    // The box first; the field shows the result once it is closed.
    if (report.box)
        m_boxes.showMessageBox(*report.box, fromPath(report.detail));
    showStepFields();
    updateComposerButtons();
    return report.result;
}

// Opens the circuit image's menu for its group and its Browse button. Returning true marks an
// event as dealt with; everything else goes on to the base class, including all events while the
// button is disabled.
bool ImgComposerPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool onButton = watched == m_imageBrowse;
    if (!onButton && watched != m_imageGroup)
        return QWidget::eventFilter(watched, event);
    if (!m_imageBrowse->isEnabled())
        return QWidget::eventFilter(watched, event);
    // From the keyboard the menu opens below the button, where the focus is; from the mouse at
    // the pointer.
    const QPoint belowButton = m_imageBrowse->mapToGlobal(m_imageBrowse->rect().bottomLeft());
    if (event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // Only a mouse request has a useful pointer position; for the others the event's point is
        // ignored in favour of the button's lower left corner.
        const QPoint at =
            menuEvent->reason() == QContextMenuEvent::Mouse ? menuEvent->globalPos() : belowButton;
        m_boxes.runGuarded([this, at] { offerCircuitImageMenu(at); });
        // Stops the event here. A context-menu event that the button leaves alone passes to its
        // parent, the group, which this filter also watches, and the menu would open a second
        // time.
        return true;
    }
    // The context-menu key comes as a context-menu event from the system; Shift+F10 does not.
    if (onButton && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out, so it makes no difference to the match. Any other
        // modifier does: Ctrl+Shift+F10 is not taken.
        if (key->key() == Qt::Key_F10 &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            m_boxes.runGuarded([this, belowButton] { offerCircuitImageMenu(belowButton); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// exec() blocks until the menu closes and returns null when it is dismissed. With `dropped` set,
// that file is used at once; otherwise a file dialog asks for one, and cancelling it ends here
// with nothing changed.
void ImgComposerPanel::offerCircuitImageMenu(const QPoint& globalPosition,
                                             const std::optional<QString>& dropped) {
    const QAction* chosen = m_circuitImageMenu->exec(globalPosition);
    if (!chosen)
        return;
    const bool fit = chosen != m_listColoursAction;
    // A picture to fit is almost always a painted PNG: its dialog opens on that entry.
    const std::optional<QString> path =
        dropped ? dropped
                : m_dialogs.open(RawFilter, RawExtension,
                                 fit ? QStringLiteral("PNG Images (*.png)") : QString());
    if (!path)
        return;
    if (!fit) {
        listCircuitImageColours(*path);
        return;
    }
    // The list action has returned above, so what is not nearest here is dithered.
    const img::RemapMode mode =
        chosen == m_fitNearestAction ? img::RemapMode::Nearest : img::RemapMode::Dither;
    // The fit that comes back may differ from the menu's, so *kept is imported and not `mode`. An
    // empty answer imports nothing and leaves the step as it was.
    if (const std::optional<img::RemapMode> kept =
            chooseCircuitImageFit(m_boxes, *path, colour::palette555ToRead(m_palettePlaces), mode))
        takeCircuitImage(*path, *kept);
}

// Only reads the picture: m_composition is not touched, so the step keeps the source it had.
void ImgComposerPanel::listCircuitImageColours(const QString& path) {
    const ColourListAnswer answer =
        colourListAnswer(toPath(path), colour::palette555ToRead(m_palettePlaces));
    // A box takes the place of the list, with `detail` as its text. Without one, the same `detail`
    // becomes the note under the dialog's heading.
    if (answer.box) {
        m_boxes.showMessageBox(*answer.box, fromPath(answer.detail));
        return;
    }
    std::vector<colour::RgbTriple> listed;
    for (const img::UnmatchedColour& colour : answer.listing.colours)
        listed.push_back(colour.colour);
    // The picture's rows alone: a raw file's bytes after its last whole row are not drawn.
    const pictures::CircuitImageImport& import = answer.listing.import;
    // The division drops a part row: pixels for ten and a half rows give a height of 10.
    const QImage marked = pictures::markedColours(
        import.triples, static_cast<int>(import.picturePixels / img::ImgWidth), listed,
        ColourListDialog::Mark);
    // The palette comes from the same answer as the colours, so the indices in the listing and the
    // swatches refer to the same words even if the palette file changes meanwhile.
    ColourListDialog list(path, answer.listing.colours, answer.listing.palette,
                          answer.listing.paletteCount, this, fromPath(answer.detail), marked);
    list.exec();
}

// Shared by both name pictures, which differ only in the step; it is captured by value.
void ImgComposerPanel::chooseName(ComposerStep step) {
    m_boxes.runGuarded([this, step] {
        if (const auto path = m_dialogs.open(RawFilter, RawExtension))
            takeCircuitName(step, *path);
    });
}

// Follows the same order as takeCircuitImage, but without a box or a result: whatever comes of the
// import is read from the step's field.
void ImgComposerPanel::takeCircuitName(ComposerStep step, const QString& path) {
    if (!m_composition.choose(step, toPath(path)))
        return;
    // Puts the chosen path in the field before the import starts; the call after the import
    // replaces it with the outcome.
    showStepFields();
    // "Error : N" is all a failed step's field shows: why is in its tooltip and description.
    try {
        m_composition.importCircuitName(step);
    } catch (...) {
        // The import may have changed the step before it raised, so the fields are redrawn before
        // the exception goes on to the caller's guard.
        showStepFields();
        throw;
    }
    showStepFields();
    updateComposerButtons();
}

void ImgComposerPanel::chooseCircuitName() {
    chooseName(ComposerStep::CircuitName);
}

void ImgComposerPanel::chooseCircuitNameMirrored() {
    chooseName(ComposerStep::CircuitNameMirrored);
}

// `position` is in the panel's coordinates, as are the groups' geometries, since the panel is
// their parent. The whole group counts as the target, not just its edit.
std::optional<ComposerStep> ImgComposerPanel::stepAt(const QPoint& position) const {
    struct Source {
        ComposerStep step;
        const QGroupBox* group;
        const QPushButton* browse;
    };
    const Source sources[] = {
        {ComposerStep::CircuitImage, m_imageGroup, m_imageBrowse},
        {ComposerStep::CircuitName, m_nameGroup, m_nameBrowse},
        {ComposerStep::CircuitNameMirrored, m_mirroredGroup, m_mirroredBrowse},
    };
    for (const Source& source : sources) {
        // The first group that holds the point decides: if its step is closed the answer is empty
        // at once, as it is for a point outside all three groups.
        if (source.group->geometry().contains(position))
            return source.browse->isEnabled() ? std::optional(source.step) : std::nullopt;
    }
    return std::nullopt;
}

// A drag-enter event is also a drag-move event, so both get their answer from the same test.
void ImgComposerPanel::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void ImgComposerPanel::dragMoveEvent(QDragMoveEvent* event) {
    // Asked again at each move, because one drag can pass over open and closed steps.
    answerFileDrag(event, stepAt(event->position().toPoint()).has_value());
}

void ImgComposerPanel::dropEvent(QDropEvent* event) {
    // The step and the point are worked out before the file is handled and copied into the
    // callback, since an import can open or close steps.
    const std::optional<ComposerStep> step = stepAt(event->position().toPoint());
    // The menu is placed in global coordinates, while the event gives the panel's own.
    const QPoint dropPoint = mapToGlobal(event->position().toPoint());
    // The path counts as chosen in the open dialog.
    takeFileDrop(
        event, this,
        [this, step, dropPoint](const QString& file) {
            // `file` is captured by reference, so this relies on the guard running the callable
            // before it returns.
            m_boxes.runGuarded([this, step, dropPoint, &file] {
                m_dialogs.recordChosen(file);
                // Dereferencing `step` needs a value, so the callback may run only when the last
                // argument below, step.has_value(), is true.
                if (*step != ComposerStep::CircuitImage) {
                    takeCircuitName(*step, file);
                } else if (takeCircuitImage(file) == img::ImageImportResult::ColourNotInPalette) {
                    // The box and "Error : 2" as ever, then the row's menu where the picture
                    // was dropped, for that picture: a fit needs no second search for it.
                    offerCircuitImageMenu(dropPoint, file);
                }
            });
        },
        step.has_value());
}

void ImgComposerPanel::createImgFile() {
    m_boxes.runGuarded([this] {
        const auto path = m_dialogs.save(ImgFilter, ImgExtension);
        if (!path)
            return;
        // The IMG never replaces a picture it was composed from.
        platform::refuseSameFile(toPath(*path),
                                 {m_composition.field(ComposerStep::CircuitImage).text,
                                  m_composition.field(ComposerStep::CircuitName).text,
                                  m_composition.field(ComposerStep::CircuitNameMirrored).text});
        // No result of the check above is read, so a refusal can stop this save only by raising.
        // The check therefore has to stay ahead of it and inside the same guard.
        m_composition.save(toPath(*path));
    });
}

} // namespace ui
