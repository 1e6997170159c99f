/*
 * Prepares the window's open and save dialogs and keeps what the next one starts from. Both go
 * through execute(), which turns the filter into Qt's entries, picks the one to select, asks
 * Prompts and stores an accepted answer in that dialog's own state. The last folder is shared:
 * open() and recordChosen() set it, and save() only reads it.
 */
#include "ui/services/FileDialogs.h"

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
    // A run of separators counts as one, so "*.bmp; *.png" gives two patterns.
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
        // Both sides are compared as split lists, before "*.*" is rewritten: "All Files (*.*)"
        // with the pattern "*.*" loses its copy and ends as "All Files (*)". Parentheses holding
        // anything else stay in the description.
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
    // Matches a single "*.ext" in the closing parentheses. "Pictures (*.bmp *.png)" does not match
    // and takes the action's extension.
    static const QRegularExpression OnePattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
    const QRegularExpressionMatch match = OnePattern.match(entry.trimmed());
    return match.hasMatch() ? match.captured(1) : actionExtension;
}

FileDialogs::FileDialogs(Prompts& prompts, const std::string& programFolder, QWidget* parent)
    : m_prompts(prompts), m_programFolder(fromPath(programFolder)), m_parent(parent) {}

std::optional<QString> FileDialogs::open(const QString& filter, const QString& defaultExtension,
                                         const QString& startEntry) {
    std::optional<QString> path =
        execute(DialogKind::Open, m_openState, filter, defaultExtension, startEntry);
    // execute() has already stored the file name; this adds the folder, which a save must not
    // change.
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
    // Stored before the dialog is shown, so the name remains the next proposal even after Cancel.
    if (!proposedName.isEmpty())
        m_saveState.fileName = proposedName;
    return execute(DialogKind::Save, m_saveState, filter, defaultExtension);
}

std::optional<QString> FileDialogs::execute(DialogKind kind, DialogState& state,
                                            const QString& filter, const QString& defaultExtension,
                                            const QString& startEntry) {
    DialogRequest request;
    request.kind = kind;
    request.filters = nameFilters(filter);
    if (!request.filters.isEmpty()) {
        // The remembered entry is looked for by its text first, then by its place. A remembered
        // place of 2 in a filter with two entries is out of range and gives the first entry.
        request.selectedFilter =
            request.filters.contains(state.filter)
                ? state.filter
                : request.filters.value(state.filterIndex, request.filters.constFirst());
        if (request.filters.contains(startEntry))
            request.selectedFilter = startEntry;
    }
    // Has to follow the selection above, since the suffix is read from the selected entry.
    request.defaultSuffix = entryExtension(request.selectedFilter, defaultExtension);
    request.actionExtension = defaultExtension;
    request.directory = m_lastDirectory.isEmpty() ? m_programFolder : m_lastDirectory;
    request.proposedName = state.fileName;

    const std::optional<DialogAnswer> answer = m_prompts.askForFile(m_parent, request);
    // Cancel returns before the state is updated, so the remembered name and entry stay.
    if (!answer)
        return std::nullopt;
    state.fileName = answer->path;
    const qsizetype index = request.filters.indexOf(answer->filter);
    // An answer that is none of the entries gives -1 and leaves the remembered entry alone, as
    // does a dialog opened on a valid startEntry. The default empty startEntry is never found,
    // because each entry holds at least one pattern.
    if (index >= 0 && !request.filters.contains(startEntry)) {
        state.filter = answer->filter;
        state.filterIndex = static_cast<int>(index);
    }
    return answer->path;
}

} // namespace ui
