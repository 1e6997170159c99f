// Both fits of a circuit image to "Palette.555" at once, for a person to look at before choosing
// one: the picture as each remap (nearest, dithered) would place it in the IMG file, and the
// numbers that import prints, from the import itself, run on a document of its own, so that no
// document and no file changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "colour/PaletteFile.h"
#include "img/ImgFile.h"
#include "img/PaletteRemap.h"
#include "img/Results.h"
#include "platform/Errors.h"

namespace img {

// One way of fitting: the picture as it will stand in the IMG file and what the fit changed.
struct CircuitImageFit {
    RemapMode mode = RemapMode::Nearest;
    // The palette indices of the picture's 288 x height pixels, row after row, into
    // CircuitImageFits::palette.
    std::vector<std::uint8_t> indices;
    RemapSummary summary;

    // The line the import prints about it: "Remapped (nearest): 12 pixels in 3 colours ...".
    std::string summaryText() const { return remapSummaryText(mode, summary); }
};

struct CircuitImageFits {
    // Imported when both fits were made; otherwise what the import with a remap answers
    // (HeightOutOfRange, BadPalette, or ColourNotInPalette when no usable entry has bit 15
    // clear), with its box and reason, and no pixels then.
    ImageImportResult result = ImageImportResult::Imported;
    std::optional<Message> box;
    std::optional<platform::BadContent> reason;
    // A raw picture's bytes after its last whole row, which neither fit keeps.
    std::size_t bytesBeyondRows = 0;

    // The picture's rows (167 to 170; 0 where it failed), and its pixels as they were given:
    // 288 x height RGB triples, bytes after the last whole row left out.
    int height = 0;
    std::vector<std::uint8_t> painted;

    // Palette.555's words as the import read them, and how many the match may use.
    colour::PaletteWords palette{};
    std::int32_t paletteCount = 0;

    // Both fits, in the order of RemapMode: nearest, then dithered.
    std::array<CircuitImageFit, 2> fits{};
    const CircuitImageFit& fit(RemapMode mode) const {
        return fits[mode == RemapMode::Dither ? 1 : 0];
    }
};

// Fits the raw picture `arrived` (a file of `fileSize` bytes, as ImgFile::importCircuitImageRgb
// takes it; a PNG's pixels with their own size) both ways, asking `readPalette` once for
// Palette.555, and only when the height is in range. Throws what the import throws
// (platform::IoError from `readPalette`, or "I/O error 5" when fewer bytes arrived than the size
// promised).
CircuitImageFits fitCircuitImage(std::span<const std::uint8_t> arrived, std::int64_t fileSize,
                                 const ImgFile::PaletteReader& readPalette);

} // namespace img
