// The window's open dialog and save dialog, with what they remember between actions: the last
// folder chosen in an open dialog, and each dialog's last file name and filter entry. One per
// window; its dialogs are modal to it, and shown by the Prompts it is given.
#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include "ui/services/Prompts.h"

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

// Every call gives its dialog the filter and default extension it is given, and as initial
// folder lastDirectory(), or the program folder while lastDirectory() is empty. Each dialog
// remembers the last chosen file name (a full path, proposed again next time unless the caller
// gives one) and the last chosen filter entry: the same entry where the new filter has it,
// otherwise the entry at the same place. The default extension follows the chosen entry
// (entryExtension).
class FileDialogs {
public:
    // `programFolder` with its trailing separator, as platform::programFolder() gives it. The
    // dialogs are shown by `prompts`, modal to `parent`.
    FileDialogs(Prompts& prompts, const std::string& programFolder, QWidget* parent);
    FileDialogs(const FileDialogs&) = delete;
    FileDialogs& operator=(const FileDialogs&) = delete;

    // The chosen path, or nothing on Cancel. A chosen path records lastDirectory() (its folder
    // with the trailing separator) before this returns. A `startEntry` of the filter (as Qt
    // shows it: "PNG Images (*.png)") is the entry selected when the dialog opens, instead of
    // the remembered one; the entry chosen in that dialog is then not remembered, so that the
    // next dialog opens where it would have.
    std::optional<QString> open(const QString& filter, const QString& defaultExtension,
                                const QString& startEntry = QString());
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

private:
    struct DialogState {
        QString fileName;
        QString filter;
        int filterIndex = 0;
    };
    std::optional<QString> execute(DialogKind kind, DialogState& state, const QString& filter,
                                   const QString& defaultExtension,
                                   const QString& startEntry = QString());

    Prompts& m_prompts;
    QString m_programFolder;
    QWidget* m_parent;
    QString m_lastDirectory;
    DialogState m_openState;
    DialogState m_saveState;
};

} // namespace ui
