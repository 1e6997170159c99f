// The window's open dialog and save dialog, with what they remember between actions: the last
// folder chosen in an open dialog, and each dialog's last file name and filter entry. One per
// window; its dialogs are modal to it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace ui {

// A filter written "Description|patterns|Description|patterns" (patterns separated by ";"), as
// Qt's name filters "Description (patterns)". A description that already ends in its own
// patterns in parentheses is not repeated, and "*.*" becomes "*" so that files without a dot
// are listed too.
QStringList Name_Filters(const QString& filter);

enum class Dialog_Kind { Open, Save };

// What a dialog is given just before it is shown.
struct Dialog_Request {
    Dialog_Kind Kind = Dialog_Kind::Open;
    QStringList Filters;     // the Qt name filters as set
    QString Selected_Filter; // the entry selected when shown
    QString Default_Suffix;
    QString Directory;     // the initial folder
    QString Proposed_Name; // the file name the dialog proposes
};

// Test seam: answers a dialog instead of showing it, with a path for OK or std::nullopt for
// Cancel. The answerer may change request.Selected_Filter to one of request.Filters, as a user
// choosing another filter entry would; the dialogs then remember that entry.
using Dialog_Answerer = std::function<std::optional<QString>(Dialog_Request& request)>;

// Each dialog is created once and reused by every action. Every call sets the filter and
// default extension it is given, and as initial folder Last_Directory(), or the program folder
// while Last_Directory() is empty. Each dialog remembers the last chosen file name (a full
// path, proposed again next time unless the caller gives one) and the index of the last chosen
// filter entry. Neither asks before replacing a file nor checks that a chosen file exists;
// neither sets a title of its own.
class FileDialogs {
public:
    // `program_folder` with its trailing separator, as platform::Program_Folder() gives it.
    FileDialogs(const std::string& program_folder, QWidget* parent);
    ~FileDialogs();
    FileDialogs(const FileDialogs&) = delete;
    FileDialogs& operator=(const FileDialogs&) = delete;

    // The chosen path, or nothing on Cancel. A chosen path records Last_Directory() (its folder
    // with the trailing separator) before this returns.
    std::optional<QString> Open(const QString& filter, const QString& default_extension);
    // The chosen path, or nothing on Cancel. Never changes Last_Directory(). A non-empty
    // proposed_name replaces the remembered file name.
    std::optional<QString> Save(const QString& filter, const QString& default_extension,
                                const QString& proposed_name = QString());

    // The folder of the last file chosen in the open dialog, with its trailing separator; empty
    // until then.
    const QString& Last_Directory() const { return last_directory; }
    // The file name each dialog proposes next time (empty until one was chosen or set).
    const QString& Open_File_Name() const { return open_state.File_Name; }
    const QString& Save_File_Name() const { return save_state.File_Name; }

    // The real dialogs, created on first use (for tests that drive them).
    QFileDialog* Open_Dialog();
    QFileDialog* Save_Dialog();

    // Test seam: installs an answerer (an empty one restores the real dialogs), clears the
    // record of requests and returns the previous answerer.
    Dialog_Answerer Set_Answerer(Dialog_Answerer answerer);
    // Every request answered since the answerer was installed, as the dialog was given it.
    const std::vector<Dialog_Request>& Requests() const { return requests; }

private:
    struct Dialog_State {
        QString File_Name;
        int Filter_Index = 0;
    };
    QFileDialog* Make_Dialog(bool open);
    std::optional<QString> Execute(bool open, Dialog_State& state, const QString& filter,
                                   const QString& default_extension);

    QString program_folder;
    QWidget* parent;
    QString last_directory;
    Dialog_State open_state;
    Dialog_State save_state;
    // Children of the parent: they may go with it first.
    QPointer<QFileDialog> open_dialog;
    QPointer<QFileDialog> save_dialog;
    Dialog_Answerer answerer;
    std::vector<Dialog_Request> requests;
};

} // namespace ui
