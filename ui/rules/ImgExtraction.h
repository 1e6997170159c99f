// The IMG Extractor tab's rules, without its controls: the IMG file open, whether a file is
// chosen, what the source field shows and when the four extraction buttons are enabled. The tab
// renders this and feeds it the files that are chosen; the extractions write parts of the
// document open.
//
// The four extraction buttons follow the choice: enabled once a file was chosen (also one whose
// load gave an error code), disabled again when the dialog is cancelled. A load that raised an
// error leaves them as they were before.
#pragma once

#include <memory>
#include <string>

#include "img/Results.h"
#include "pictures/FileKinds.h"
#include "pictures/PictureFiles.h"
#include "ui/rules/StepField.h"

namespace img {
class ImgFile;
}

namespace ui {

// What an extraction button writes.
enum class ImgPart { CircuitImage, CircuitPalette, CircuitName, CircuitNameMirrored };

class ImgExtraction {
public:
    ImgExtraction();
    ~ImgExtraction();
    ImgExtraction(const ImgExtraction&) = delete;
    ImgExtraction& operator=(const ImgExtraction&) = delete;

    // The document of the file chosen last (nothing before the first); a cancelled dialog keeps
    // it.
    const img::ImgFile* document() const { return m_document.get(); }
    // A file was chosen, and the dialog was not cancelled since.
    bool imgFileSelected() const { return m_imgFileSelected; }
    // Whether the four extraction buttons may be used.
    bool extractionsEnabled() const { return m_extractionsEnabled; }
    // The source field: the file chosen, "Error : N" and why after a failed load, or empty.
    const StepField& sourceField() const { return m_sourceField; }
    // The source field stands for a document that loaded (the window shows its preview there).
    bool showsLoadedDocument() const { return m_loaded; }

    // A file chosen (with Browse, dropped, or named on the command line): it counts as chosen,
    // the field shows it, and a fresh document replaces the one before. The buttons stay as they
    // are until load().
    void choose(const std::string& path);
    // Loads the file chosen last into the fresh document: a failure shows "Error : N" and why in
    // the field. Then the buttons follow the choice. Throws platform::IoError where the file
    // cannot be opened or read: the field keeps the path and the buttons stay as they were.
    // Precondition: choose() was called.
    img::LoadResult load();
    // The dialog cancelled: nothing counts as chosen, the field is empty, the buttons are
    // disabled; the document is kept.
    void cancel();

    // Writes one part of the document as a file of `kind` (pictures/PictureFiles.h's exports).
    // False, writing nothing, before a file was ever chosen. Throws platform::IoError when the
    // destination cannot be written.
    bool extract(ImgPart part, const std::string& path, pictures::FileKind kind) const;

private:
    std::unique_ptr<img::ImgFile> m_document;
    std::string m_chosen;
    bool m_imgFileSelected = false;
    bool m_extractionsEnabled = false;
    bool m_loaded = false;
    StepField m_sourceField;
};

} // namespace ui
