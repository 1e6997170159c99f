// The list of a picture's colours that are not in "Palette.555", as quarnel-cli img-compose
// --report-colours prints it: each colour with its swatch beside the swatch of the palette entry
// nearest to it, so that an artist sees at a glance what a fit would give; and under the list the
// picture with the pixels of those colours marked, to see where they are.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QRgb>
#include <QString>

#include "img/ColourReport.h"

namespace ui {

class ColourListDialog : public QDialog {
    Q_OBJECT
public:
    // `picture`: the file's path, shown above the list. `palette` and `paletteCount`: the words
    // that `colours` were judged against and how many the match may use. `note`: a line below
    // the heading when not empty (what is true of an indexed picture's colours). `marked`: the
    // picture with the listed colours' pixels in Mark (pictures::markedColours), shown under the
    // list at the game's pixel size when not null.
    ColourListDialog(const QString& picture, const std::vector<img::UnmatchedColour>& colours,
                     const std::array<std::uint16_t, 256>& palette, std::int32_t paletteCount,
                     QWidget* parent, const QString& note = QString(),
                     const QImage& marked = QImage());

    // The colour that marks the listed colours' pixels: a magenta that painted circuit pictures
    // seldom hold.
    static constexpr QRgb Mark = 0xffff00ff;
};

} // namespace ui
