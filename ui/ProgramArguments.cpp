/*
 * Turns the argument list into one result that the caller acts on: nothing is printed, opened or
 * exited here. Checks run in a fixed order and the first match returns, so a parse error outranks
 * help, help outranks version, and the file count comes last.
 */
#include "ui/ProgramArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "ui/MainWindow.h"

namespace ui {

ProgramArguments parseProgramArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts the racing game's circuit-menu pictures (IMG files), Palette.555 and "
        "Circuits.bin for custom tracks."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("An IMG file to open on the IMG Extractor tab, or a track list (a name "
                       "ending in .bin) to load on the Circuits.bin Composer tab."),
        QStringLiteral("[FILE]"));

    ProgramArguments result;
    // parse() only reports failure, where process() would print and end the program itself.
    if (!parser.parse(arguments)) {
        result.action = ProgramArguments::Action::Error;
        result.text = parser.errorText();
        return result;
    }
    // Tested before the files are counted, so "--help a.img b.img" still gives Help.
    if (parser.isSet(help)) {
        result.action = ProgramArguments::Action::Help;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ProgramArguments::Action::Version;
        result.text = windowCaption() + QLatin1Char('\n');
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.action = ProgramArguments::Action::Error;
        // The two-argument arg() fills both places in one pass, so a "%2" inside the first name
        // stays as typed.
        result.text = QStringLiteral("Only one file can be opened: '%1' and '%2' were given.")
                          .arg(files[0], files[1]);
        return result;
    }
    // Shown in full, as a file chosen in a dialog is.
    if (!files.isEmpty())
        result.file = QFileInfo(files.constFirst()).absoluteFilePath();
    return result;
}

} // namespace ui
