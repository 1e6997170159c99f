#include "ui/services/FileDialogs.h"

#include <utility>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include "platform/FileSystem.h"
#include "ui/services/FilePaths.h"

namespace ui {

namespace {

// "*.*" matches only names with a dot on this system; the original meaning is "every file".
QString qtPattern(const QString& pattern) {
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

QStringList splitPatterns(const QString& patterns) {
    static const QRegularExpression Separators(QStringLiteral("[;,\\s]+"));
    return patterns.split(Separators, Qt::SkipEmptyParts);
}

} // namespace

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Entries come in pairs; a description without patterns has nothing to list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = splitPatterns(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        // "IMG File (*.img)" already names its patterns; Qt appends them, so drop the copy.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && description.endsWith(QLatin1Char(')')) &&
            splitPatterns(description.mid(open + 1, description.size() - open - 2)) == patterns)
            description = description.left(open).trimmed();
        QStringList qtPatterns;
        for (const QString& pattern : patterns)
            qtPatterns << qtPattern(pattern);
        const QString patternList = qtPatterns.join(QLatin1Char(' '));
        filters << (description.isEmpty()
                        ? patternList
                        : description + QStringLiteral(" (") + patternList + QLatin1Char(')'));
    }
    return filters;
}

QString entryExtension(const QString& entry, const QString& actionExtension) {
    static const QRegularExpression OnePattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
    const QRegularExpressionMatch match = OnePattern.match(entry.trimmed());
    return match.hasMatch() ? match.captured(1) : actionExtension;
}

FileDialogs::FileDialogs(const std::string& programFolder, QWidget* parent)
    : m_programFolder(fromPath(programFolder)), m_parent(parent) {}

FileDialogs::~FileDialogs() {
    delete m_openDialog;
    delete m_saveDialog;
}

QFileDialog* FileDialogs::makeDialog(bool open) {
    auto* dialog = new QFileDialog(m_parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name of a missing file is handed to the action, which reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

QFileDialog* FileDialogs::openDialog() {
    if (!m_openDialog)
        m_openDialog = makeDialog(true);
    return m_openDialog;
}

QFileDialog* FileDialogs::saveDialog() {
    if (!m_saveDialog)
        m_saveDialog = makeDialog(false);
    return m_saveDialog;
}

std::optional<QString> FileDialogs::open(const QString& filter, const QString& defaultExtension) {
    std::optional<QString> path = execute(true, m_openState, filter, defaultExtension);
    if (path)
        recordChosen(*path);
    return path;
}

void FileDialogs::recordChosen(const QString& path) {
    m_openState.fileName = path;
    m_lastDirectory = fromPath(platform::folderOf(toPath(path)));
}

std::optional<QString> FileDialogs::save(const QString& filter, const QString& defaultExtension,
                                         const QString& proposedName) {
    if (!proposedName.isEmpty())
        m_saveState.fileName = proposedName;
    return execute(false, m_saveState, filter, defaultExtension);
}

std::optional<QString> FileDialogs::execute(bool open, DialogState& state, const QString& filter,
                                            const QString& defaultExtension) {
    DialogRequest request;
    request.kind = open ? DialogKind::Open : DialogKind::Save;
    request.filters = nameFilters(filter);
    if (!request.filters.isEmpty()) {
        request.selectedFilter =
            request.filters.contains(state.filter)
                ? state.filter
                : request.filters.value(state.filterIndex, request.filters.constFirst());
    }
    request.defaultSuffix = entryExtension(request.selectedFilter, defaultExtension);
    request.directory = m_lastDirectory.isEmpty() ? m_programFolder : m_lastDirectory;
    request.proposedName = state.fileName;

    std::optional<QString> chosen;
    QString chosenFilter;
    if (m_answerer) {
        m_requests.push_back(request);
        DialogRequest answered = request;
        chosen = m_answerer(answered);
        chosenFilter = answered.selectedFilter;
    } else {
        QFileDialog* dialog = open ? openDialog() : saveDialog();
        dialog->setNameFilters(request.filters);
        if (!request.selectedFilter.isEmpty())
            dialog->selectNameFilter(request.selectedFilter);
        dialog->setDefaultSuffix(request.defaultSuffix);
        dialog->setDirectory(request.directory);
        // The remembered name goes into the name field as it is, without leaving the initial
        // folder; a name in that folder is shown without it.
        QString proposed = request.proposedName;
        if (!proposed.isEmpty() &&
            QFileInfo(proposed).absolutePath() == QDir(request.directory).absolutePath())
            proposed = QFileInfo(proposed).fileName();
        if (auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameEdit->setText(proposed);
        else if (!proposed.isEmpty())
            dialog->selectFile(proposed);
        // Another entry chosen in the dialog brings its own extension.
        const QMetaObject::Connection followEntry =
            QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                             [dialog, defaultExtension](const QString& entry) {
                                 dialog->setDefaultSuffix(entryExtension(entry, defaultExtension));
                             });
        const bool accepted = dialog->exec() == QDialog::Accepted;
        QObject::disconnect(followEntry);
        if (accepted && !dialog->selectedFiles().isEmpty()) {
            chosen = dialog->selectedFiles().constFirst();
            chosenFilter = dialog->selectedNameFilter();
        }
    }
    if (chosen) {
        state.fileName = *chosen;
        const qsizetype index = request.filters.indexOf(chosenFilter);
        if (index >= 0) {
            state.filter = chosenFilter;
            state.filterIndex = static_cast<int>(index);
        }
    }
    return chosen;
}

DialogAnswerer FileDialogs::setAnswerer(DialogAnswerer newAnswerer) {
    m_requests.clear();
    return std::exchange(m_answerer, std::move(newAnswerer));
}

} // namespace ui
