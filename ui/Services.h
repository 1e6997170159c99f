// What every tab of the window shares: the two file dialogs, the message boxes, the error
// display that wraps every handler, and the seams through which tests answer dialogs and
// record boxes instead of showing them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "img/Results.h"

class QWidget;

namespace ui {

// Runs a click or change handler inside the error display: an input/output error, a conversion
// error or any other std::exception ends the handler at the failing step and is shown by
// Show_Error_Display. Whatever the handler changed before stays changed. Nothing escapes to
// Qt's event loop.
void Run_Guarded(const std::function<void()>& handler);

// The error display: a modal box with the stop icon and one OK button, captioned with the
// application title of the running executable, showing platform::Error_Display_Text(message).
void Show_Error_Display(const std::string& message);

enum class Box_Kind { Error, Information, Error_Display };

// A modal box with one OK button that Escape closes too: "Error" with the stop icon or
// "Information" with the information icon, the text shown exactly as given (never as rich text).
// It stands at the centre of the screen that the window is on, wherever the window is.
void Show_Message_Box(Box_Kind kind, const QString& text);

// The box an import asks for.
void Show_Message_Box(const Message& message);

// A path of the platform's file layer from a dialog's path, and back.
std::string To_Path(const QString& path);
QString From_Path(const std::string& path);

// A filter written "Description|patterns|Description|patterns" (patterns separated by ";"), as
// Qt's name filters "Description (patterns)". A description that already ends in its own
// patterns in parentheses is not repeated, and "*.*" becomes "*" so that files without a dot
// are listed too.
QStringList Name_Filters(const QString& filter);

// The window's open dialog and save dialog, each created once and reused by every action.
//
// Every call sets the filter and default extension it is given, and as initial folder
// Last_Directory, or Program_Folder() while Last_Directory is empty. The dialogs remember the
// last chosen file name (a full path, proposed again next time unless the caller gives one)
// and the index of the last chosen filter entry. Neither asks before replacing a file nor
// checks that a chosen file exists; neither sets a title of its own.
class File_Dialogs {
public:
    File_Dialogs();
    ~File_Dialogs();
    File_Dialogs(const File_Dialogs&) = delete;
    File_Dialogs& operator=(const File_Dialogs&) = delete;

    // The chosen path, or nothing on Cancel. A chosen path records Last_Directory (its folder
    // with the trailing separator) before this returns.
    std::optional<QString> Open(const QString& filter, const QString& default_extension);
    // The chosen path, or nothing on Cancel. Never changes Last_Directory. A non-empty
    // proposed_name replaces the remembered file name.
    std::optional<QString> Save(const QString& filter, const QString& default_extension,
                                const QString& proposed_name = QString());

    // The file name each dialog proposes next time (empty until one was chosen or set).
    const QString& Open_File_Name() const { return open_state.File_Name; }
    const QString& Save_File_Name() const { return save_state.File_Name; }

    // The real dialogs, created on first use (for tests that drive them).
    QFileDialog* Open_Dialog();
    QFileDialog* Save_Dialog();

private:
    struct Dialog_State {
        QString File_Name;
        int Filter_Index = 0;
    };
    std::optional<QString> Execute(bool open, Dialog_State& state, const QString& filter,
                                   const QString& default_extension);

    Dialog_State open_state;
    Dialog_State save_state;
    // The dialogs are children of the window and go with it.
    QPointer<QFileDialog> open_dialog;
    QPointer<QFileDialog> save_dialog;
};

// The window's dialogs, created on first use.
File_Dialogs& Dialogs();
// Forgets both dialogs and what they remember (the next Dialogs() starts afresh).
void Reset_Dialogs();

// The parent of the dialogs and boxes, which are modal to it: the main window once it exists.
// The file dialogs and the error display are centred over it, the other boxes on its screen.
void Set_Dialog_Parent(QWidget* parent);

// ---- Test seams ---------------------------------------------------------------------------

enum class Dialog_Kind { Open, Save };

// What a dialog was given just before it would have been shown.
struct Dialog_Request {
    Dialog_Kind Kind = Dialog_Kind::Open;
    QStringList Filters;     // the Qt name filters as set
    QString Selected_Filter; // the entry selected when shown
    QString Default_Suffix;
    QString Directory;     // the initial folder
    QString Proposed_Name; // the file name the dialog proposes
};

// Answers a dialog instead of showing it: a path for OK, std::nullopt for Cancel. The answerer
// may change request.Selected_Filter to one of request.Filters, as a user choosing another
// filter entry would; the dialogs then remember that entry.
using Dialog_Answerer = std::function<std::optional<QString>(Dialog_Request& request)>;
// Installs an answerer (an empty one restores the real dialogs) and clears the record of
// requests. Returns the previous answerer.
Dialog_Answerer Set_Dialog_Answerer(Dialog_Answerer answerer);
// Every request answered since the answerer was installed, as the dialog was given it.
const std::vector<Dialog_Request>& Dialog_Requests();

struct Message_Box_Record {
    Box_Kind Kind = Box_Kind::Error;
    QString Caption;
    QString Text;
};
// Records a box instead of showing it. An empty recorder restores the real boxes. Returns the
// previous recorder.
using Message_Box_Recorder = std::function<void(const Message_Box_Record& box)>;
Message_Box_Recorder Set_Message_Box_Recorder(Message_Box_Recorder recorder);

} // namespace ui
