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
QStringList nameFilters(const QString& filter);

// The default extension while a name filter entry is chosen: the extension of its one pattern
// when that is "*.ext" ("PNG Images (*.png)" gives "png"), otherwise `actionExtension` (for
// "All Files (*)", say).
QString entryExtension(const QString& entry, const QString& actionExtension);

enum class DialogKind { Open, Save };

// What a dialog is given just before it is shown.
struct DialogRequest {
    DialogKind kind = DialogKind::Open;
    QStringList filters;    // the Qt name filters as set
    QString selectedFilter; // the entry selected when shown
    QString defaultSuffix;  // the selected entry's extension (entryExtension)
    QString directory;      // the initial folder
    QString proposedName;   // the file name the dialog proposes
};

// Test seam: answers a dialog instead of showing it, with a path for OK or std::nullopt for
// Cancel. The answerer may change request.selectedFilter to one of request.Filters, as a user
// choosing another filter entry would; the dialogs then remember that entry.
using DialogAnswerer = std::function<std::optional<QString>(DialogRequest& request)>;

// Each dialog is created once and reused by every action. Every call sets the filter and
// default extension it is given, and as initial folder lastDirectory(), or the program folder
// while lastDirectory() is empty. Each dialog remembers the last chosen file name (a full
// path, proposed again next time unless the caller gives one) and the last chosen filter entry:
// the same entry where the new filter has it, otherwise the entry at the same place. The default
// extension follows the chosen entry (entryExtension). Neither asks before replacing a file nor
// checks that a chosen file exists; neither sets a title of its own.
class FileDialogs {
public:
    // `programFolder` with its trailing separator, as platform::programFolder() gives it.
    FileDialogs(const std::string& programFolder, QWidget* parent);
    ~FileDialogs();
    FileDialogs(const FileDialogs&) = delete;
    FileDialogs& operator=(const FileDialogs&) = delete;

    // The chosen path, or nothing on Cancel. A chosen path records lastDirectory() (its folder
    // with the trailing separator) before this returns.
    std::optional<QString> open(const QString& filter, const QString& defaultExtension);
    // The chosen path, or nothing on Cancel. Never changes lastDirectory(). A non-empty
    // proposedName replaces the remembered file name.
    std::optional<QString> save(const QString& filter, const QString& defaultExtension,
                                const QString& proposedName = QString());

    // A file chosen without the dialog (dropped on the window, named on the command line), taken
    // as if chosen in the open dialog: it records lastDirectory() and is proposed next time.
    void recordChosen(const QString& path);

    // The folder of the last file chosen in the open dialog, with its trailing separator; empty
    // until then.
    const QString& lastDirectory() const { return m_lastDirectory; }
    // The file name each dialog proposes next time (empty until one was chosen or set).
    const QString& openFileName() const { return m_openState.fileName; }
    const QString& saveFileName() const { return m_saveState.fileName; }
    // The filter entry chosen in the save dialog (as Qt shows it: "PNG Images (*.png)"), the one
    // of the last accepted save once save() has returned a path; empty until then.
    const QString& saveFilter() const { return m_saveState.filter; }

    // The real dialogs, created on first use (for tests that drive them).
    QFileDialog* openDialog();
    QFileDialog* saveDialog();

    // Test seam: installs an answerer (an empty one restores the real dialogs), clears the
    // record of requests and returns the previous answerer.
    DialogAnswerer setAnswerer(DialogAnswerer answerer);
    // Every request answered since the answerer was installed, as the dialog was given it.
    const std::vector<DialogRequest>& requests() const { return m_requests; }

private:
    struct DialogState {
        QString fileName;
        QString filter;
        int filterIndex = 0;
    };
    QFileDialog* makeDialog(bool open);
    std::optional<QString> execute(bool open, DialogState& state, const QString& filter,
                                   const QString& defaultExtension);

    QString m_programFolder;
    QWidget* m_parent;
    QString m_lastDirectory;
    DialogState m_openState;
    DialogState m_saveState;
    // Children of the parent: they may go with it first.
    QPointer<QFileDialog> m_openDialog;
    QPointer<QFileDialog> m_saveDialog;
    DialogAnswerer m_answerer;
    std::vector<DialogRequest> m_requests;
};

} // namespace ui
