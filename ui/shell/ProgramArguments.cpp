#include "ui/shell/ProgramArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "ui/shell/WindowCaption.h"

namespace ui {

namespace {

// Qt's documented options for every window program, each as QApplication takes it: with one or
// two dashes, a value after it as the next word or after '='.
const char* const QtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger", "dialogs", "fontengine"};
const char* const QtFlags[] = {"reverse", "widgetcount"};

// `arguments` without Qt's own options and their values, up to a "--" (after which every word
// is a file).
QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList kept{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        QString name = word;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        if (!name.startsWith(QLatin1Char('-'))) {
            kept += word;
            continue;
        }
        name.remove(0, 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const QString bare = equals < 0 ? name : name.left(equals);
        bool flag = false;
        for (const char* qt : QtFlags)
            flag = flag || (equals < 0 && bare == QLatin1String(qt));
        bool valued = false;
        for (const char* qt : QtOptionsWithValue)
            valued = valued || bare == QLatin1String(qt);
        if (valued && equals < 0)
            ++i; // its value is the next word
        if (!flag && !valued)
            kept += word;
    }
    return kept;
}

} // namespace

ProgramArguments parseProgramArguments(const QStringList& arguments, QtOptions qtOptions) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts the racing game's circuit-menu pictures (IMG files), Palette.555 and "
        "Circuits.bin for custom tracks."));
    // Not addHelpOption(): it offers --help-all too, for Qt's own options, which this program
    // would not act on.
    const QCommandLineOption help(
        {QStringLiteral("?"), QStringLiteral("h"), QStringLiteral("help")},
        QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("An IMG file to open on the IMG Extractor tab, or a track list (a name "
                       "ending in .bin) to load on the Circuits.bin Composer tab."),
        QStringLiteral("[FILE]"));

    ProgramArguments result;
    const QStringList words =
        qtOptions == QtOptions::StillThere ? withoutQtOptions(arguments) : arguments;
    if (!parser.parse(words)) {
        result.action = ProgramArguments::Action::Error;
        result.text = parser.errorText();
        return result;
    }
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
