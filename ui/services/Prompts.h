// How the window asks a person: a file dialog, a message box, the preview of a picture's fits. The
// window is handed the one it uses (Quarnel.cpp gives it the real dialogs and boxes,
// ui/shell/WidgetPrompts.h; a test gives it its own), so that what is asked, and the answer, pass
// through this one interface.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "img/CircuitImageFits.h"
#include "img/PaletteRemap.h"

class QWidget;

namespace ui {

enum class DialogKind { Open, Save };

// What a file dialog shows when it opens.
struct DialogRequest {
    DialogKind kind = DialogKind::Open;
    QStringList filters;     // the entries of its filter list, as Qt shows them
    QString selectedFilter;  // the entry selected when shown
    QString defaultSuffix;   // the extension a name typed without one gets: the entry's
    QString actionExtension; // the extension of the action, which an entry without one of its
                             // own ("All Files (*)") brings when chosen in the dialog
    QString directory;       // the initial folder
    QString proposedName;    // the file name in the name field, a full path or a bare name
};

// A file chosen in a dialog, with the filter entry that was chosen when it was accepted.
struct DialogAnswer {
    QString path;
    QString filter;
};

enum class BoxKind { Error, Information, ErrorDisplay };

// What a message box shows. Error and ErrorDisplay carry the stop icon, Information the
// information icon; each has one OK button, which Escape presses too.
struct BoxRequest {
    BoxKind kind = BoxKind::Error;
    QString caption;
    QString text; // shown exactly as it is, never as rich text
    // Lines below the text (the program's own counts and sentences), which leave the text itself
    // as it is; empty for none.
    QString detail;
};

// What the preview of a picture's fits to Palette.555 shows when it opens.
struct FitPreviewRequest {
    QString picture;                               // the picture's path, shown above it
    img::CircuitImageFits fits;                    // both fits of it, made with the result Imported
    img::RemapMode mode = img::RemapMode::Nearest; // the remap shown first
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // Shows the file dialog that `request` describes, modal to `parent`, and returns the file
    // chosen, or nothing on Cancel.
    virtual std::optional<DialogAnswer> askForFile(QWidget* parent,
                                                   const DialogRequest& request) = 0;
    // Shows `box`, modal to `parent`, until it is closed: an import's box (Error, Information)
    // at the centre of the screen that `parent` is on, the error display over `parent`.
    virtual void showBox(QWidget* parent, const BoxRequest& box) = 0;
    // Shows the picture beside its fit, modal to `parent`, and returns the remap chosen with
    // Keep, or nothing on Cancel.
    virtual std::optional<img::RemapMode> previewFit(QWidget* parent,
                                                     const FitPreviewRequest& request) = 0;
};

} // namespace ui
