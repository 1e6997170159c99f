/*
 * Runs the open and save dialogs and remembers what was chosen. Open and Save both go through
 * Execute, which builds a request from the filter text and the remembered state, then has it
 * answered by the installed answerer or by a Qt dialog. Each kind keeps its own file name and
 * filter index, while the starting folder is shared and moves only after a successful Open.
 * Cancelling leaves the folder and the filter index as they were.
 */
#include "ui/FileDialogs.h"

#include <utility>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include "platform/FileSystem.h"
#include "ui/FilePaths.h"

namespace ui {

namespace {

// "*.*" matches only names with a dot on this system; the original meaning is "every file".
QString Qt_Pattern(const QString& pattern) {
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

QStringList Split_Patterns(const QString& patterns) {
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    return patterns.split(separators, Qt::SkipEmptyParts);
}

} // namespace

QStringList Name_Filters(const QString& filter) {
    // The input alternates descriptions and patterns: "IMG File (*.img)|*.img|All|*.*" gives "IMG
    // File (*.img)" and "All (*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Entries come in pairs; a description without patterns has nothing to list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = Split_Patterns(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        // "IMG File (*.img)" already names its patterns; Qt appends them, so drop the copy.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // Only a bracket that repeats exactly these patterns is dropped, so "Track (old)|*.bin"
        // becomes "Track (old) (*.bin)". The comparison uses the patterns as written, before "*.*"
        // is turned into "*".
        if (open >= 0 && description.endsWith(QLatin1Char(')')) &&
            Split_Patterns(description.mid(open + 1, description.size() - open - 2)) == patterns)
            description = description.left(open).trimmed();
        QStringList qt_patterns;
        for (const QString& pattern : patterns)
            qt_patterns << Qt_Pattern(pattern);
        const QString pattern_list = qt_patterns.join(QLatin1Char(' '));
        filters << (description.isEmpty()
                        ? pattern_list
                        : description + QStringLiteral(" (") + pattern_list + QLatin1Char(')'));
    }
    return filters;
}

FileDialogs::FileDialogs(const std::string& program_folder, QWidget* parent)
    : program_folder(From_Path(program_folder)), parent(parent) {}

FileDialogs::~FileDialogs() {
    // A dialog that was never needed is still null, and deleting null does nothing.
    delete open_dialog;
    delete save_dialog;
}

QFileDialog* FileDialogs::Make_Dialog(bool open) {
    auto* dialog = new QFileDialog(parent);
    // Execute looks for the name field among the dialog's child widgets, which exist only in Qt's
    // own dialog, not in the system's.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name of a missing file is handed to the action, which reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt asks nothing about an existing file, so Save can return the path of one.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

QFileDialog* FileDialogs::Open_Dialog() {
    // Made on first use and then kept; Execute sets filters, suffix, folder and name again before
    // each showing.
    if (!open_dialog)
        open_dialog = Make_Dialog(true);
    return open_dialog;
}

QFileDialog* FileDialogs::Save_Dialog() {
    if (!save_dialog)
        save_dialog = Make_Dialog(false);
    return save_dialog;
}

std::optional<QString> FileDialogs::Open(const QString& filter,
                                           const QString& default_extension) {
    std::optional<QString> path = Execute(true, open_state, filter, default_extension);
    // Save does not do this, so saving elsewhere leaves the starting folder of both dialogs alone.
    if (path)
        last_directory = From_Path(platform::Folder_Of(To_Path(*path)));
    return path;
}

std::optional<QString> FileDialogs::Save(const QString& filter, const QString& default_extension,
                                           const QString& proposed_name) {
    // A proposed name replaces the remembered one even if the dialog is then cancelled; an empty
    // one keeps the last choice.
    if (!proposed_name.isEmpty())
        save_state.File_Name = proposed_name;
    return Execute(false, save_state, filter, default_extension);
}

std::optional<QString> FileDialogs::Execute(bool open, Dialog_State& state, const QString& filter,
                                              const QString& default_extension) {
    Dialog_Request request;
    request.Kind = open ? Dialog_Kind::Open : Dialog_Kind::Save;
    request.Filters = Name_Filters(filter);
    // The remembered index may come from a longer filter list, in which case the first entry is
    // used. The guard is needed because constFirst requires a list that is not empty.
    if (!request.Filters.isEmpty())
        request.Selected_Filter =
            request.Filters.value(state.Filter_Index, request.Filters.constFirst());
    request.Default_Suffix = default_extension;
    request.Directory = last_directory.isEmpty() ? program_folder : last_directory;
    request.Proposed_Name = state.File_Name;

    std::optional<QString> chosen;
    QString chosen_filter;
    if (answerer) {
        // The request is recorded as it was asked; the answerer works with a separate copy, from
        // which the selected filter is read back.
        requests.push_back(request);
        Dialog_Request answered = request;
        chosen = answerer(answered);
        chosen_filter = answered.Selected_Filter;
    } else {
        QFileDialog* dialog = open ? Open_Dialog() : Save_Dialog();
        dialog->setNameFilters(request.Filters);
        if (!request.Selected_Filter.isEmpty())
            dialog->selectNameFilter(request.Selected_Filter);
        dialog->setDefaultSuffix(request.Default_Suffix);
        dialog->setDirectory(request.Directory);
        // The remembered name goes into the name field as it is, without leaving the initial
        // folder; a name in that folder is shown without it.
        QString proposed = request.Proposed_Name;
        // With the folder "/tracks", the name "/tracks/a.img" is shown as "a.img", while
        // "/other/a.img" keeps its full path.
        if (!proposed.isEmpty() &&
            QFileInfo(proposed).absolutePath() == QDir(request.Directory).absolutePath())
            proposed = QFileInfo(proposed).fileName();
        // An empty name is set too, which clears what an earlier showing left in the reused
        // dialog. selectFile is the fallback when the field is not found under this name.
        if (auto* name_edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name_edit->setText(proposed);
        else if (!proposed.isEmpty())
            dialog->selectFile(proposed);
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            chosen = dialog->selectedFiles().constFirst();
            chosen_filter = dialog->selectedNameFilter();
        }
    }
    if (chosen) {
        state.File_Name = *chosen;
        const qsizetype index = request.Filters.indexOf(chosen_filter);
        // A filter that is not in the list gives -1 and leaves the remembered index unchanged.
        if (index >= 0)
            state.Filter_Index = static_cast<int>(index);
    }
    return chosen;
}

Dialog_Answerer FileDialogs::Set_Answerer(Dialog_Answerer new_answerer) {
    // Each answerer starts with an empty record of requests. The previous one is returned so that
    // the caller can put it back, and an empty one brings back the real dialogs.
    requests.clear();
    return std::exchange(answerer, std::move(new_answerer));
}

} // namespace ui
