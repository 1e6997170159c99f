// A picture and its fit to "Palette.555" side by side before anything is taken: the picture as
// painted beside the picture as the chosen remap will place it in the IMG, each at the game's
// pixel size, zoomed by whole steps with every pixel a square; a switch between nearest and
// dithered that redraws the fit at once; each remap's numbers below. Keep answers with the remap
// shown; Cancel (or Escape) changes nothing.
#pragma once

#include <QDialog>
#include <QString>

#include "img/CircuitImageFits.h"
#include "img/PaletteRemap.h"

class QButtonGroup;
class QComboBox;
class QLabel;

namespace ui {

class FitPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Zoom steps offered: 1x, 2x, 3x.
    static constexpr int LargestZoom = 3;

    // `picture`: the file's path, shown above the pictures. `fits`: both fits of it, as
    // img::fitCircuitImage or pictures::fitCircuitImageFile gave them, with the result Imported
    // (a failed fit shows empty pictures). `mode`: the remap shown first.
    FitPreviewDialog(const QString& picture, img::CircuitImageFits fits, img::RemapMode mode,
                     QWidget* parent);

    // The remap shown now: after exec() returned QDialog::Accepted (Keep), the one chosen.
    img::RemapMode mode() const { return m_mode; }
    void setMode(img::RemapMode mode);
    // Pixels of the screen's logical pixels a picture's pixel takes, 1 to LargestZoom.
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);

private:
    void showPictures();

    img::CircuitImageFits m_fits;
    img::RemapMode m_mode;
    int m_zoom = 1;
    QButtonGroup* m_modes = nullptr;
    QComboBox* m_zoomChoice = nullptr;
    QLabel* m_painted = nullptr;
    QLabel* m_fitted = nullptr;
    QLabel* m_fittedCaption = nullptr;
};

} // namespace ui
