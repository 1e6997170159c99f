/*
 * Keeps one IMG document to extract from: choose() puts an empty one in place and records the
 * path, load() fills it, and extract() hands it to the export for the part asked for. The button
 * flag is copied from m_imgFileSelected only in load() and cancel(), so choosing alone leaves the
 * buttons alone.
 */
#include "ui/rules/ImgExtraction.h"

#include "img/ImgFile.h"

namespace ui {

ImgExtraction::ImgExtraction() = default;
ImgExtraction::~ImgExtraction() = default;

void ImgExtraction::choose(const std::string& path) {
    m_imgFileSelected = true;
    m_chosen = path;
    m_sourceField = StepField{path, {}};
    // Stays false until load() succeeds, so the empty document is not taken for a loaded one.
    m_loaded = false;
    // The previous document is dropped with its replacement.
    m_document = std::make_unique<img::ImgFile>();
}

img::LoadResult ImgExtraction::load() {
    const img::LoadOutcome load = pictures::loadImgFile(*m_document, m_chosen);
    m_loaded = load.result == img::LoadResult::Loaded;
    if (!m_loaded) {
        m_sourceField =
            StepField{img::errorFieldText(load.result),
                      pictures::failureReason(
                          load.reason, load.result == img::LoadResult::NoSuchFile, m_chosen)};
    }
    // Runs after a failure code too, but not when loadImgFile() throws.
    m_extractionsEnabled = m_imgFileSelected;
    return load.result;
}

void ImgExtraction::cancel() {
    m_imgFileSelected = false;
    m_loaded = false;
    m_sourceField = StepField{};
    m_extractionsEnabled = m_imgFileSelected;
}

bool ImgExtraction::extract(ImgPart part, const std::string& path, pictures::FileKind kind) const {
    if (!m_document)
        return false;
    switch (part) {
    case ImgPart::CircuitImage:
        pictures::exportCircuitImage(*m_document, path, kind);
        break;
    case ImgPart::CircuitPalette:
        pictures::exportCircuitPalette(*m_document, path, kind);
        break;
    case ImgPart::CircuitName:
        pictures::exportCircuitName(*m_document, img::NameImage::Normal, path, kind);
        break;
    case ImgPart::CircuitNameMirrored:
        pictures::exportCircuitName(*m_document, img::NameImage::Mirrored, path, kind);
        break;
    }
    return true;
}

} // namespace ui
