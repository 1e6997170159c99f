/*
 * Tries the fits of a picture first and opens the preview only if that attempt ended as Imported;
 * in every other case the caller gets its own mode back.
 */
#include "ui/panels/CircuitImageFitChoice.h"

#include <utility>

#include "platform/Errors.h"
#include "ui/panels/ImgPanelParts.h"
#include "ui/services/FilePaths.h"
#include "ui/services/MessageBoxes.h"

namespace ui {

std::optional<img::RemapMode> chooseCircuitImageFit(MessageBoxes& boxes, const QString& path,
                                                    const std::string& palettePath,
                                                    img::RemapMode mode) {
    FitPreviewRequest request{path, {}, mode};
    try {
        request.fits = pictures::fitCircuitImageFile(toPath(path), palettePath).fits;
    } catch (const platform::BadContent&) {
        // The import says why, in its own words, where it has always said it.
        return mode;
    } catch (const platform::IoError&) {
        return mode;
    }
    // A refusal can also arrive as a result instead of an exception, so it is checked apart from
    // the handlers above.
    if (request.fits.result != img::ImageImportResult::Imported)
        return mode;
    return boxes.previewFit(request);
}

} // namespace ui
