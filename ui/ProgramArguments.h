// The window program's command line: `Quarnel [FILE]`, `--help` and `--version`.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// What a command line asks for.
struct ProgramArguments {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Run: the file to open, as an absolute path; empty for none.
    QString file;
    // Help and Version: what to print; Error: why the command line was refused.
    QString text;
};

// Reads `arguments` (the program's name first, as QCoreApplication::arguments() gives them).
// At most one file; an unknown option or a second file is an Error.
ProgramArguments parseProgramArguments(const QStringList& arguments);

} // namespace ui
