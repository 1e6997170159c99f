// The fit chosen from the circuit image's menu, seen before it is kept: both fits of the picture
// are made without touching the document and shown side by side, and the person keeps one or
// cancels.
#pragma once

#include <optional>
#include <string>

#include <QString>

#include "img/PaletteRemap.h"

namespace ui {

class MessageBoxes;

// The remap to import `path` with, or nothing when the preview was cancelled (the row, the
// document and every file then stay as they were). The preview opens on `mode`, the menu's
// entry. A picture that cannot be fitted (no such file, another format, a PNG of the wrong
// size, a bad Palette.555 read from `palettePath`, ...) gets `mode` back without a preview, so
// that its import refuses it with the answer it has always given.
std::optional<img::RemapMode> chooseCircuitImageFit(MessageBoxes& boxes, const QString& path,
                                                    const std::string& palettePath,
                                                    img::RemapMode mode);

} // namespace ui
