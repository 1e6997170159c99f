/*
 * Carries one IMG document through its steps: choose() records a path for an open source, the
 * matching import writes that picture into the shared document, and a success moves m_lastOpen on.
 * Three arrays, indexed by the source's enum value, keep the path chosen, what the field shows and
 * whether the document holds it. The imports use the document and the chosen path without checking
 * them, so choose() has to succeed first. colourListAnswer() touches none of this state.
 */
#include "ui/rules/ImgComposition.h"

#include <cstddef>
#include <vector>

#include "img/ImgFile.h"

namespace ui {

namespace {

// The sources, in the order of their fields.
std::size_t sourceIndex(ComposerStep step) {
    // Relies on the enum's order: the sources are 0, 1 and 2, which fit the three-element arrays.
    // CreateImgFile would give 3, one past the end, so it has to be ruled out before this is
    // called.
    return static_cast<std::size_t>(step);
}

bool isSource(ComposerStep step) {
    return step != ComposerStep::CreateImgFile;
}

// CircuitName gives CircuitNameMirrored, which gives CreateImgFile. That last step has no
// successor and must not be passed.
ComposerStep nextStep(ComposerStep step) {
    return static_cast<ComposerStep>(static_cast<int>(step) + 1);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        // Skipping empty lines lets callers push details that may have nothing to say: "", "a",
        // "", "b" become "a" and "b" with a single break between them.
        if (line.empty())
            continue;
        if (!joined.empty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

} // namespace

// Defined here, where img::ImgFile is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
ImgComposition::ImgComposition() = default;
ImgComposition::~ImgComposition() = default;

bool ImgComposition::isOpen(ComposerStep step) const {
    // Enum order is step order: with m_lastOpen at CircuitName, CircuitImage is open too and
    // CircuitNameMirrored is not.
    return step <= m_lastOpen;
}

const StepField& ImgComposition::field(ComposerStep step) const {
    // Static because a reference to it is returned and has to outlive the call.
    static const StepField None;
    return isSource(step) ? m_fields[sourceIndex(step)] : None;
}

bool ImgComposition::holds(ComposerStep step) const {
    return isSource(step) && m_held[sourceIndex(step)];
}

void ImgComposition::open(ComposerStep step) {
    // Moves forward only: importing the circuit image again while CreateImgFile is open asks for
    // CircuitName and changes nothing.
    if (step > m_lastOpen)
        m_lastOpen = step;
}

bool ImgComposition::choose(ComposerStep step, const std::string& path) {
    if (!isSource(step) || !isOpen(step))
        return false;
    // The name steps need no such check: they open only after a circuit image import, which
    // already had the document. The header is set once, so choosing another circuit image does not
    // start over.
    if (step == ComposerStep::CircuitImage && !m_document) {
        m_document = std::make_unique<img::ImgFile>();
        img::initComposerHeader(*m_document);
    }
    m_chosen[sourceIndex(step)] = path;
    m_fields[sourceIndex(step)] = StepField{path, {}};
    // The document may still hold the previous picture, but the field now names a file that has
    // not been imported.
    m_held[sourceIndex(step)] = false;
    return true;
}

void ImgComposition::showFailure(ComposerStep step, const std::string& errorText,
                                 const std::string& reason) {
    m_fields[sourceIndex(step)] = StepField{errorText, reason};
}

CircuitImageReport ImgComposition::importCircuitImage(const std::string& palettePath,
                                                      std::optional<img::RemapMode> remap) {
    const std::string& path = m_chosen[sourceIndex(ComposerStep::CircuitImage)];
    // A picture of another format or a PNG of the wrong size is refused here, before the
    // document changes.
    const pictures::CircuitImageImport import =
        pictures::importCircuitImageFile(*m_document, path, palettePath, remap);
    const img::ImageImportOutcome& outcome = import.outcome;
    const bool imported = outcome.result == img::ImageImportResult::Imported;
    const std::string reason = pictures::failureReason(
        outcome.reason, outcome.result == img::ImageImportResult::NoSuchFile, path);

    CircuitImageReport report;
    report.result = outcome.result;
    report.box = outcome.box;
    std::vector<std::string> detail{reason};
    // The summary needs both the mode asked for and the changes the import reports, so an import
    // without a remap adds no line.
    if (imported && outcome.remapped && remap)
        detail.push_back(img::remapSummaryText(*remap, *outcome.remapped));
    if (imported)
        detail.push_back(pictures::notOpaqueText(import.notOpaque));
    // Pushed for a failed import too, unlike the two lines before it.
    detail.push_back(pictures::beyondRowsLine(import, path));
    report.detail = joinLines(detail);

    // Reached only when the import did not throw, so an exception leaves the field, this flag and
    // the open steps untouched.
    m_held[sourceIndex(ComposerStep::CircuitImage)] = imported;
    if (imported)
        open(ComposerStep::CircuitName);
    else
        showFailure(ComposerStep::CircuitImage, img::errorFieldText(outcome.result), reason);
    return report;
}

img::NameImportResult ImgComposition::importCircuitName(ComposerStep step) {
    const img::NameImage which = step == ComposerStep::CircuitNameMirrored
                                     ? img::NameImage::Mirrored
                                     : img::NameImage::Normal;
    const std::string& path = m_chosen[sourceIndex(step)];
    const img::NameImportOutcome outcome =
        pictures::importCircuitNameFile(*m_document, which, path);
    // Assigned on failure as well, so importing the same choice again with an error clears an
    // earlier true.
    m_held[sourceIndex(step)] = outcome.result == img::NameImportResult::Imported;
    if (outcome.result == img::NameImportResult::Imported) {
        open(nextStep(step));
    } else {
        showFailure(step, img::errorFieldText(outcome.result),
                    pictures::failureReason(
                        outcome.reason, outcome.result == img::NameImportResult::NoSuchFile, path));
    }
    return outcome.result;
}

bool ImgComposition::save(const std::string& path) const {
    if (!m_document)
        return false;
    pictures::saveImgFile(*m_document, path);
    return true;
}

ColourListAnswer colourListAnswer(const std::string& path, const std::string& palettePath) {
    ColourListAnswer answer{pictures::listColoursNotInPalette(path, palettePath), {}, {}};
    const img::ImageImportOutcome& outcome = answer.listing.import.outcome;
    // Said of an indexed picture, whatever its colours: its import keeps its own palette.
    const std::string indexed =
        answer.listing.import.indexed ? pictures::indexedPictureText() : std::string();
    switch (outcome.result) {
    case img::ImageImportResult::ColourNotInPalette:
        // Leaving the box empty is what makes the window show the list.
        answer.detail = indexed;
        break;
    case img::ImageImportResult::Imported:
        answer.box = img::Message{img::MessageKind::Information,
                                  "Every colour of the picture is in Palette.555."};
        answer.detail = indexed;
        break;
    default:
        // A failure that brings no box of its own gets one made from its result code, so this case
        // always sets a box.
        answer.box = outcome.box ? *outcome.box
                                 : img::Message{img::MessageKind::Error,
                                                img::errorFieldText(outcome.result)};
        answer.detail = pictures::failureReason(
            outcome.reason, outcome.result == img::ImageImportResult::NoSuchFile, path);
        break;
    }
    return answer;
}

} // namespace ui
