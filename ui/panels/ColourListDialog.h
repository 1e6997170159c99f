// The list of a picture's colours that are not in "Palette.555", as quarnel-cli img-compose
// --report-colours prints it: each colour with its swatch beside the swatch of the palette entry
// nearest to it, so that an artist sees at a glance what a fit would give.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>
#include <QString>

#include "img/ColourReport.h"

namespace ui {

class ColourListDialog : public QDialog {
    Q_OBJECT
public:
    // `picture`: the file's path, shown above the list. `palette` and `paletteCount`: the words
    // that `colours` were judged against and how many the match may use. `note`: a line below
    // the heading when not empty (what is true of an indexed picture's colours).
    ColourListDialog(const QString& picture, const std::vector<img::UnmatchedColour>& colours,
                     const std::array<std::uint16_t, 256>& palette, std::int32_t paletteCount,
                     QWidget* parent, const QString& note = QString());
};

} // namespace ui
