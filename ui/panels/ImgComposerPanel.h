// The IMG Composer tab: a new IMG file from a circuit image and two name images, each a raw file
// or a PNG, chosen one after the other, each success enabling the next step. Hovering a row whose
// import succeeded shows the document as it holds now, drawn as the IMG Extractor draws an IMG
// (previewToolTip); a failed row's tooltip says why; a row not chosen yet has none.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "colour/PalettePlace.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
namespace img {
class ImgFile;
enum class ImageImportResult;
enum class NameImage;
enum class RemapMode;
} // namespace img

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

    // The document being composed: nothing until the first chosen circuit image creates it;
    // then the same one until the program ends.
    const img::ImgFile* composedImgFile() const { return m_composedImgFile.get(); }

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

    // One of the two name images from a dialog; success opens `nextStep`.
    void chooseName(QLineEdit* edit, img::NameImage which, int nextStep);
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
    void takeCircuitName(QLineEdit* edit, img::NameImage which, int nextStep, const QString& path);
    // The step (0 to 2) whose group is at `position`, while its Browse is enabled; -1 elsewhere.
    int stepAt(const QPoint& position) const;
    void enableStep(int step);
    // The only place that enables or disables the buttons.
    void updateComposerButtons();
    // Each row whose last import succeeded shows, on hover, the document as it holds now.
    void showComposedPreview();

    FileDialogs& m_dialogs;
    MessageBoxes& m_boxes;
    const colour::PalettePlaces m_palettePlaces;
    std::unique_ptr<img::ImgFile> m_composedImgFile;
    // Steps open so far: 1 the circuit image only, up to 4 with "Create IMG File". Only a
    // successful step raises it; nothing lowers it.
    int m_stepsEnabled = 1;
    // The rows (circuit image, name, mirrored name) whose last import succeeded.
    std::array<bool, 3> m_rowsHolding{};

    QGroupBox* m_sourceCircuitImageFilePanel;
    QGroupBox* m_sourceCircuitNameFilePanel;
    QGroupBox* m_sourceCircuitNameMirroredFilePanel;
    QLineEdit* m_sourceCircuitImageFileEdit;
    QPushButton* m_sourceCircuitImageFileBtn;
    QLineEdit* m_sourceCircuitNameFileEdit;
    QPushButton* m_sourceCircuitNameFileBtn;
    QLineEdit* m_sourceCircuitNameMirroredFileEdit;
    QPushButton* m_sourceCircuitNameMirroredFileBtn;
    QPushButton* m_composeImgFileBtn;
    QMenu* m_circuitImageMenu;
    QAction* m_fitNearestAction;
    QAction* m_fitDitheredAction;
    QAction* m_listColoursAction;
};

} // namespace ui
