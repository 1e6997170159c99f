// The IMG Composer tab's rules, without its controls: the document being composed, which steps
// are open, and what each step's field shows. The tab renders this and feeds it the files that
// are chosen; every enabled state of the tab is read from here.
//
// The steps open one after another: the circuit image is always open; a successful import opens
// the next step, and nothing closes one again, so once "Create IMG File" is open any source may
// be taken again (after an error, say) and the file saved again. A failed step leaves the next
// one as it was.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "img/PaletteRemap.h"
#include "img/Results.h"
#include "pictures/PictureFiles.h"
#include "ui/rules/StepField.h"

namespace img {
class ImgFile;
}

namespace ui {

// The tab's four steps, top to bottom: three sources, then the file written.
enum class ComposerStep { CircuitImage, CircuitName, CircuitNameMirrored, CreateImgFile };

// What the window shows after a circuit image's import.
struct CircuitImageReport {
    img::ImageImportResult result = img::ImageImportResult::Imported;
    // The box the import asks for, if any.
    std::optional<img::Message> box;
    // The lines below the box's text, one a line: why it failed, what a fit changed, a PNG's
    // pixels that were not opaque, a raw picture's bytes after its last whole row.
    std::string detail;
};

class ImgComposition {
public:
    ImgComposition();
    ~ImgComposition();
    ImgComposition(const ImgComposition&) = delete;
    ImgComposition& operator=(const ImgComposition&) = delete;

    // Whether the step's Browse (or "Create IMG File") may be used.
    bool isOpen(ComposerStep step) const;
    // What a source's field shows; "Create IMG File" has none (an empty field).
    const StepField& field(ComposerStep step) const;
    // Whether the file chosen last for a source was imported: the document holds it (and the
    // window shows the document where that source's field is hovered). False from the choice
    // until its import succeeds, and for "Create IMG File".
    bool holds(ComposerStep step) const;
    // The document being composed: nothing until the first circuit image is chosen, then the
    // same one until the program ends. Later imports overwrite their own parts of it.
    const img::ImgFile* document() const { return m_document.get(); }

    // A file chosen for a source (with its Browse, dropped on it, or through the circuit image's
    // menu): its field shows the path. Choosing a circuit image makes the document on first use
    // (with the composer's header). False, changing nothing, for a step that is not open or that
    // takes no file.
    bool choose(ComposerStep step, const std::string& path);

    // Imports the circuit image chosen last into the document, with "Palette.555" read from
    // `palettePath`; with `remap`, the picture is fitted to it. A failure shows "Error : N" and
    // why in the field; a success opens the circuit name. Throws platform::BadContent and
    // platform::IoError as pictures::importCircuitImageFile does: the field then keeps the path
    // and the next step stays as it was (the document may have changed). Precondition:
    // choose(CircuitImage, ...) succeeded.
    CircuitImageReport importCircuitImage(const std::string& palettePath,
                                          std::optional<img::RemapMode> remap = std::nullopt);

    // Imports the name image chosen last for CircuitName (the normal one) or CircuitNameMirrored.
    // A failure shows "Error : N" and why in the field; a success opens the next step. Throws as
    // pictures::importCircuitNameFile does, leaving the field and the steps as they were.
    // Precondition: choose(step, ...) succeeded.
    img::NameImportResult importCircuitName(ComposerStep step);

    // Writes the document's IMG file to `path`, replacing it only once all of it is written.
    // False, writing nothing, before there is a document. Throws platform::IoError when the file
    // cannot be written.
    bool save(const std::string& path) const;

private:
    // The step that a success opens, if it is not open yet.
    void open(ComposerStep step);
    void showFailure(ComposerStep step, const std::string& errorText, const std::string& reason);

    std::unique_ptr<img::ImgFile> m_document;
    // The last step open; those before it are open too.
    ComposerStep m_lastOpen = ComposerStep::CircuitImage;
    // The file chosen last for each source, and what its field shows.
    std::array<std::string, 3> m_chosen;
    std::array<StepField, 3> m_fields;
    std::array<bool, 3> m_held{};
};

// What the circuit image's menu shows for "List colours not in Palette.555…": the list itself
// (listing.colours, when the picture has colours that are not in it), or else a box.
struct ColourListAnswer {
    pictures::ColourListing listing;
    // Nothing when the list is to be shown.
    std::optional<img::Message> box;
    // Below the box's text, or below the list: an indexed picture's note, or why it failed.
    std::string detail;
};

// Matches the picture at `path` against "Palette.555" at `palettePath` as the circuit image's
// import matches it, into a document of its own, so that the one being composed stays as it is.
// Throws as pictures::listColoursNotInPalette does.
ColourListAnswer colourListAnswer(const std::string& path, const std::string& palettePath);

} // namespace ui
