// The IMG Extractor tab: opens an IMG file and writes its parts out as raw RGB files or PNG
// pictures, and converts between a raw or PNG palette and "Palette.555".
#pragma once

#include <QWidget>

#include "colour/PalettePlace.h"
#include "ui/rules/ImgExtraction.h"

class QLineEdit;
class QPushButton;
namespace img {
class ImgFile;
}

namespace ui {

class FileDialogs;
class MessageBoxes;

// The tooltip of the source field once an IMG is loaded: the document drawn as quarnel-cli's
// preview draws it (the circuit image and both names, labelled), at its own size.
QString previewToolTip(const img::ImgFile& document);

// Hovering the source field of a loaded IMG shows its preview (previewToolTip); after a failed
// load, whose field shows "Error : N" alone, its tooltip and description say why in words; the
// field has no tooltip before, or after a cancelled dialog. Without a mouse, the tooltip shows
// while the source's Browse button holds the focus that Tab or Shift+Tab gave it.
class ImgExtractorPanel : public QWidget {
    Q_OBJECT
public:
    // `palettePlaces`: where the program's "Palette.555" may be, asked again at each use
    // (colour/PalettePlace.h chooses where it is read and where it is made).
    ImgExtractorPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                      const colour::PalettePlaces& palettePlaces, QWidget* parent);
    ~ImgExtractorPanel() override;

    // The document of the file chosen last (ImgExtraction::document).
    const img::ImgFile* currentImgFile() const { return m_extraction.document(); }
    // A file was chosen, and the dialog was not cancelled since.
    bool imgFileSelected() const { return m_extraction.imgFileSelected(); }

    // Loads `path` as if it had been chosen with Browse (a file dropped on the tab or named on
    // the command line), inside the error display.
    void openImgFile(const QString& path);

protected:
    // One local file dropped anywhere on the tab is opened; any other drop is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The source's Browse button reached with the keyboard shows the preview.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Click handlers, each run inside the error display.
    void browseSourceImgFile();
    void extractCircuitImage();
    void extractCircuitPalette();
    void extractCircuitName1();
    void extractCircuitName2();
    void createNewPalette555();
    void extractPalette555();

    // A chosen file: the rules take it and load it; the field shows it first.
    void loadChosenImgFile(const QString& path);
    // Asks for a destination of a kind that `filter` offers and writes one part of the document
    // there.
    void extract(ImgPart part, const QString& filter);
    // The only place that enables or disables the four extraction buttons
    // (ImgExtraction::extractionsEnabled).
    void updateExtractionButtons();
    // The source field as the rules say: the file, "Error : N" and why, or the preview's tooltip.
    void showSourceField();
    // The preview under the source field, while its Browse button has the focus.
    void showPreviewForKeyboard();

    FileDialogs& m_dialogs;
    MessageBoxes& m_boxes;
    const colour::PalettePlaces m_palettePlaces;
    // The tab's document, the file chosen and what the source field shows.
    ImgExtraction m_extraction;

    QLineEdit* m_sourceEdit;
    QPushButton* m_browseButton;
    QPushButton* m_extractImageButton;
    QPushButton* m_extractPaletteButton;
    QPushButton* m_extractNameButton;
    QPushButton* m_extractMirroredButton;
    QPushButton* m_createPaletteButton;
    QPushButton* m_extractPalette555Button;
};

} // namespace ui
