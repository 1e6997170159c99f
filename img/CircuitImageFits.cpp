#include "img/CircuitImageFits.h"

#include <algorithm>
#include <memory>

namespace img {

CircuitImageFits fitCircuitImage(std::span<const std::uint8_t> arrived, std::int64_t fileSize,
                                 const ImgFile::PaletteReader& readPalette) {
    CircuitImageFits fits;
    // Palette.555 is read once for both imports.
    std::optional<colour::Palette555Contents> palette;
    const ImgFile::PaletteReader readOnce = [&] {
        if (!palette)
            palette = readPalette();
        return *palette;
    };
    // The import itself, on a document of its own (about 55 KB: not on the stack).
    auto scratch = std::make_unique<ImgFile>();
    initComposerHeader(*scratch);
    for (const RemapMode mode : {RemapMode::Nearest, RemapMode::Dither}) {
        const ImageImportOutcome outcome =
            scratch->importCircuitImageRgb(arrived, fileSize, readOnce, mode);
        if (outcome.result != ImageImportResult::Imported) {
            // Nothing of this depends on the mode: the height, Palette.555, a palette with no
            // usable entry. The first mode answers for both.
            fits.result = outcome.result;
            fits.box = outcome.box;
            fits.reason = outcome.reason;
            fits.bytesBeyondRows = outcome.bytesBeyondRows;
            return fits;
        }
        fits.bytesBeyondRows = outcome.bytesBeyondRows;
        fits.box = outcome.box;
        const std::size_t pixels = static_cast<std::size_t>(ImgWidth) * scratch->height();
        CircuitImageFit& fit = fits.fits[mode == RemapMode::Dither ? 1 : 0];
        fit.mode = mode;
        fit.indices.assign(scratch->pixels().begin(),
                           scratch->pixels().begin() + static_cast<std::ptrdiff_t>(pixels));
        fit.summary = outcome.remapped.value_or(RemapSummary{});
    }
    fits.height = scratch->height();
    const std::size_t bytes = static_cast<std::size_t>(ImgWidth) * fits.height * 3;
    fits.painted.assign(arrived.begin(), arrived.begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(bytes, arrived.size())));
    fits.palette = scratch->palette();
    fits.paletteCount = scratch->paletteCount();
    return fits;
}

} // namespace img
