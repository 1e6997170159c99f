// The program: one window, open until it is closed. `Quarnel FILE` opens an IMG file on the IMG
// Extractor tab or a track list on the Circuits.bin Composer tab; `--help` and `--version`.
#include <cstdio>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ProgramArguments.h"
#include "ui/shell/WidgetPrompts.h"
#include "ui/shell/WindowStyle.h"

namespace {

using Action = ui::ProgramArguments::Action;

// Help and the version are printed; nothing else is done.
bool printed(const ui::ProgramArguments& arguments) {
    if (arguments.action != Action::Help && arguments.action != Action::Version)
        return false;
    std::fputs(arguments.text.toLocal8Bit().constData(), stdout);
    return true;
}

// A command line that is refused: why, on standard error, and the exit status 1.
int refused(const ui::ProgramArguments& arguments) {
    std::fprintf(stderr, "%s\n", arguments.text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Ended by a signal in the middle of a write, the program leaves no temporary file behind.
    platform::removeTemporaryFilesOnSignals();
    // --help, --version and a command line that is refused need no display: they are answered
    // before the window's application exists, Qt's own options (-platform and the like) passed
    // over. The command line is read again once that application has taken those options.
    {
        QCoreApplication core(argc, argv);
        const ui::ProgramArguments early =
            ui::parseProgramArguments(QCoreApplication::arguments(), ui::QtOptions::StillThere);
        if (printed(early))
            return 0;
        if (early.action == Action::Error)
            return refused(early);
    }
    QApplication application(argc, argv);
    const ui::ProgramArguments arguments = ui::parseProgramArguments(QApplication::arguments());
    if (printed(arguments))
        return 0;
    if (arguments.action == Action::Error)
        return refused(arguments);
    ui::useWindowStyle();
    ui::WidgetPrompts prompts;
    ui::MainWindow window(prompts, platform::programFolder(), platform::userDataFolder());
    window.show();
    // Once the window is up, so that a message box about the file stands over it.
    if (!arguments.file.isEmpty()) {
        QMetaObject::invokeMethod(
            &window, [&window, &arguments] { window.openFile(arguments.file); },
            Qt::QueuedConnection);
    }
    return application.exec();
}
