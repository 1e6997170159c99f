// The IMG Composer tab: a new IMG file from a circuit image and two name images, each a raw file
// or a PNG, chosen one after the other, each success enabling the next step. Hovering a row whose
// import succeeded shows the document as it holds now, drawn as the IMG Extractor draws an IMG
// (previewToolTip); a failed row's tooltip says why; a row not chosen yet has none.
#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "colour/PalettePlace.h"
#include "ui/rules/ImgComposition.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ui {

class FileDialogs;
class MessageBoxes;

class ImgComposerPanel : public QWidget {
    Q_OBJECT
public:
    // `palettePlaces`: where the program's "Palette.555", which the circuit image is matched
    // against, may be; colour::palette555ToRead chooses at each import.
    ImgComposerPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                     const colour::PalettePlaces& palettePlaces, QWidget* parent);
    ~ImgComposerPanel() override;

    // The document being composed (ImgComposition::document).
    const img::ImgFile* composedImgFile() const { return m_composition.document(); }

protected:
    // One local file dropped on a step's group is taken as if chosen with its Browse, only while
    // that Browse is enabled; any other drop is refused. A picture dropped on the circuit image's
    // group that stops at a colour not in Palette.555 is then offered the circuit image's menu.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The circuit image's menu on its group and Browse button: a right click, the context-menu
    // key or Shift+F10 on the button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Click handlers, each run inside the error display.
    void chooseCircuitImage();
    void chooseCircuitName();
    void chooseCircuitNameMirrored();
    void createImgFile();

    // One of the two name images from a dialog (`step` CircuitName or CircuitNameMirrored);
    // success opens the step after it.
    void chooseName(ComposerStep step);
    // The steps' work once a file is chosen (with Browse or dropped); run inside the error
    // display. A failed step shows "Error : N" in its field, and why in the field's tooltip and
    // description (and below the box where there is one).
    // With `remap`, the picture is fitted to Palette.555 (its colours that are not in it
    // remapped) and the box says what changed.
    img::ImageImportResult takeCircuitImage(const QString& path,
                                            std::optional<img::RemapMode> remap = std::nullopt);
    // The circuit image's menu at `globalPosition`: fit a picture to Palette.555 (nearest or
    // dithered) or list its colours that are not in it. `dropped`: the picture, when one was
    // dropped; otherwise the open dialog asks for it. Run inside the error display.
    void offerCircuitImageMenu(const QPoint& globalPosition,
                               const std::optional<QString>& dropped = std::nullopt);
    // Lists the picture's colours that are not in Palette.555; the document is not touched. An
    // indexed picture's too, with a line that says its import keeps its own palette.
    void listCircuitImageColours(const QString& path);
    void takeCircuitName(ComposerStep step, const QString& path);
    // The source step whose group is at `position`, while its Browse is enabled; none elsewhere.
    std::optional<ComposerStep> stepAt(const QPoint& position) const;
    // The only place that enables or disables the buttons, and that fills the steps' fields: both
    // as m_composition says.
    void updateComposerButtons();
    void showStepFields();

    FileDialogs& m_dialogs;
    MessageBoxes& m_boxes;
    const colour::PalettePlaces m_palettePlaces;
    // The tab's document, its steps and what their fields show.
    ImgComposition m_composition;

    QGroupBox* m_imageGroup;
    QGroupBox* m_nameGroup;
    QGroupBox* m_mirroredGroup;
    QLineEdit* m_imageEdit;
    QPushButton* m_imageBrowse;
    QLineEdit* m_nameEdit;
    QPushButton* m_nameBrowse;
    QLineEdit* m_mirroredEdit;
    QPushButton* m_mirroredBrowse;
    QPushButton* m_createButton;
    QMenu* m_circuitImageMenu;
    QAction* m_fitNearestAction;
    QAction* m_fitDitheredAction;
    QAction* m_listColoursAction;
};

} // namespace ui
