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

// Whether Qt's own options for a window program (-platform NAME, -style NAME, -reverse and the
// others Qt documents) may still be among the arguments: they are until QApplication has taken
// them out. Where they may be, they and their values are passed over.
enum class QtOptions { Taken, StillThere };

// Reads `arguments` (the program's name first, as QCoreApplication::arguments() gives them).
// At most one file; an unknown option or a second file is an Error. Never needs a display, so
// that help, the version and a refusal are answered before the window's application exists.
ProgramArguments parseProgramArguments(const QStringList& arguments,
                                       QtOptions qtOptions = QtOptions::Taken);

} // namespace ui
