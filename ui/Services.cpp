/*
 * Shows the window's file dialogs and message boxes, and turns exceptions from handlers into an
 * error box. Both kinds of box end in Show_Box, and both dialogs end in File_Dialogs::Execute;
 * each of these first looks for an installed test function and calls it instead of showing
 * anything. The parent widget, the test functions, the recorded requests and the dialogs object
 * live in function-local statics, so they are shared by the whole process. Set_Dialog_Parent
 * should run before the first dialog is made, because a dialog takes its parent at creation.
 */
#include "ui/Services.h"

#include <exception>
#include <memory>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "ui/MainWindow.h"

namespace ui {

namespace {

// A QPointer turns null when the parent widget is destroyed, so a box or dialog made later has no
// parent instead of a dangling one.
QPointer<QWidget>& Dialog_Parent() {
    static QPointer<QWidget> parent;
    return parent;
}

Dialog_Answerer& Answerer() {
    static Dialog_Answerer answerer;
    return answerer;
}

std::vector<Dialog_Request>& Requests() {
    static std::vector<Dialog_Request> requests;
    return requests;
}

Message_Box_Recorder& Recorder() {
    static Message_Box_Recorder recorder;
    return recorder;
}

// Owns the object behind Dialogs(). Keeping the holder apart lets Reset_Dialogs empty it and the
// next Dialogs() call fill it again.
std::unique_ptr<File_Dialogs>& Dialogs_Instance() {
    static std::unique_ptr<File_Dialogs> dialogs;
    return dialogs;
}

// Falls back to the first command-line argument when Qt reports no file path; the result is empty
// when there are no arguments either.
QString Executable_Path() {
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty())
        path = QCoreApplication::arguments().constFirst();
    return path;
}

// A message box modal to its parent. Qt centres a box over its parent; one made with on_screen
// stands at the centre of the screen that its parent is on instead.
class Message_Box : public QMessageBox {
public:
    Message_Box(QWidget* parent, bool on_screen) : QMessageBox(parent), on_screen(on_screen) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The base class gives the box its final size.
        QMessageBox::showEvent(event);
        if (!on_screen)
            return;
        // Prefers the parent's screen, then the box's own, then the primary one. With no screen at
        // all the box stays where the base class put it.
        const QWidget* parent = parentWidget();
        const QScreen* screen = parent ? parent->screen() : this->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // The frame counts, title bar included, as for the window.
        QRect frame(QPoint(0, 0), frameGeometry().size());
        // With an available area of 1920 by 1040 at the origin and a frame of 400 by 200, the
        // centre is (959, 519) and the frame's top left becomes (760, 420). move() takes the
        // frame's corner, so no title bar correction is needed.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

private:
    bool on_screen;
};

// The one way to the screen for all boxes. An installed recorder receives the finished record and
// the call returns at once; otherwise it blocks until the box is closed.
void Show_Box(const Message_Box_Record& box) {
    if (Recorder()) {
        Recorder()(box);
        return;
    }
    // The import boxes stand at the centre of the screen; the error display over the window.
    Message_Box message_box(Dialog_Parent(), box.Kind != Box_Kind::Error_Display);
    message_box.setIcon(box.Kind == Box_Kind::Information ? QMessageBox::Information
                                                          : QMessageBox::Critical);
    message_box.setWindowTitle(box.Caption);
    // Without this Qt would guess the format, and a text that looks like HTML would be rendered as
    // markup.
    message_box.setTextFormat(Qt::PlainText);
    message_box.setText(box.Text);
    QPushButton* ok = message_box.addButton(QMessageBox::Ok);
    message_box.setDefaultButton(ok);
    message_box.setEscapeButton(ok);
    message_box.exec();
}

// "*.*" matches only names with a dot on this system; the original meaning is "every file".
QString Qt_Pattern(const QString& pattern) {
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

// Cuts at any run of semicolons, commas and white space, so "*.bmp; *.tga" gives two patterns, and
// a blank text gives an empty list.
QStringList Split_Patterns(const QString& patterns) {
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    return patterns.split(separators, Qt::SkipEmptyParts);
}

} // namespace

// ---- Errors and message boxes -------------------------------------------------------------

void Run_Guarded(const std::function<void()>& handler) {
    try {
        // An empty function throws std::bad_function_call here, which is a std::exception and so
        // ends in the error display too.
        handler();
    } catch (const platform::EInOutError& error) {
        Show_Error_Display(error.what());
    } catch (const platform::EConvertError& error) {
        Show_Error_Display(error.what());
    } catch (const std::exception& error) {
        Show_Error_Display(error.what());
    } catch (...) {
        // Qt's event loop must never see an exception, whatever its type.
        Show_Error_Display("Unknown error");
    }
}

void Show_Error_Display(const std::string& message) {
    Message_Box_Record box;
    box.Kind = Box_Kind::Error_Display;
    // The platform layer works on encoded byte paths, so the executable's path is encoded for the
    // call and the title decoded again.
    box.Caption = From_Path(platform::Application_Title(To_Path(Executable_Path())));
    box.Text = QString::fromStdString(platform::Error_Display_Text(message));
    Show_Box(box);
}

void Show_Message_Box(Box_Kind kind, const QString& text) {
    Message_Box_Record box;
    box.Kind = kind;
    // Every kind other than Information is captioned "Error".
    box.Caption =
        kind == Box_Kind::Information ? QStringLiteral("Information") : QStringLiteral("Error");
    box.Text = text;
    Show_Box(box);
}

void Show_Message_Box(const Message& message) {
    Show_Message_Box(message.Kind == Message_Kind::Information ? Box_Kind::Information
                                                               : Box_Kind::Error,
                     QString::fromStdString(message.Text));
}

// Uses Qt's encoding for file names, which From_Path reverses; paths for the platform layer should
// pass through this pair rather than through toStdString.
std::string To_Path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString From_Path(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// ---- Filters ------------------------------------------------------------------------------

QStringList Name_Filters(const QString& filter) {
    // "IMG File (*.img)|*.img" splits into a description and its patterns and comes out as the
    // single entry "IMG File (*.img)". A last part without a partner is ignored.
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
        // Compares the patterns as written, before "*.*" is rewritten. "All Files (*.*)|*.*"
        // therefore loses its parentheses here and becomes "All Files (*)" below.
        if (open >= 0 && description.endsWith(QLatin1Char(')')) &&
            Split_Patterns(description.mid(open + 1, description.size() - open - 2)) == patterns)
            description = description.left(open).trimmed();
        QStringList qt_patterns;
        for (const QString& pattern : patterns)
            qt_patterns << Qt_Pattern(pattern);
        const QString pattern_list = qt_patterns.join(QLatin1Char(' '));
        // Without a description the patterns alone form the entry.
        filters << (description.isEmpty()
                        ? pattern_list
                        : description + QStringLiteral(" (") + pattern_list + QLatin1Char(')'));
    }
    return filters;
}

// ---- File dialogs -------------------------------------------------------------------------

File_Dialogs::File_Dialogs() = default;

File_Dialogs::~File_Dialogs() {
    // Widgets can only be deleted while the application exists; at process exit the system
    // reclaims them anyway.
    if (QCoreApplication::instance()) {
        // Each pointer is null if the dialog was never made or its parent window already deleted
        // it, and deleting null does nothing.
        delete open_dialog;
        delete save_dialog;
    }
}

namespace {

// The Qt dialog is used instead of the native one, which also lets Execute reach the name field as
// a child widget.
QFileDialog* Make_Dialog(bool open) {
    auto* dialog = new QFileDialog(Dialog_Parent());
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name of a missing file is handed to the action, which reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

} // namespace

// Also makes a new dialog when the earlier one was destroyed with its parent, since the QPointer
// is null then.
QFileDialog* File_Dialogs::Open_Dialog() {
    if (!open_dialog)
        open_dialog = Make_Dialog(true);
    return open_dialog;
}

QFileDialog* File_Dialogs::Save_Dialog() {
    if (!save_dialog)
        save_dialog = Make_Dialog(false);
    return save_dialog;
}

// The folder is recorded only for a chosen path, and Save starts in it as well, because Execute
// reads Last_Directory for both dialogs.
std::optional<QString> File_Dialogs::Open(const QString& filter, const QString& default_extension) {
    std::optional<QString> path = Execute(true, open_state, filter, default_extension);
    if (path)
        Last_Directory = From_Path(platform::Folder_Of(To_Path(*path)));
    return path;
}

// The proposed name goes into the remembered state before the dialog runs, so it stays there even
// after Cancel.
std::optional<QString> File_Dialogs::Save(const QString& filter, const QString& default_extension,
                                          const QString& proposed_name) {
    if (!proposed_name.isEmpty())
        save_state.File_Name = proposed_name;
    return Execute(false, save_state, filter, default_extension);
}

// Builds a request from the arguments and the remembered state, gets an answer from the answerer
// or the real dialog, and stores the choice back in state. Cancel leaves state as it was on entry.
std::optional<QString> File_Dialogs::Execute(bool open, Dialog_State& state, const QString& filter,
                                             const QString& default_extension) {
    Dialog_Request request;
    request.Kind = open ? Dialog_Kind::Open : Dialog_Kind::Save;
    request.Filters = Name_Filters(filter);
    // The remembered index may come from a longer filter list. An index of 1 with a list of one
    // entry falls back to the first entry; the check for an empty list keeps constFirst() valid.
    if (!request.Filters.isEmpty())
        request.Selected_Filter =
            request.Filters.value(state.Filter_Index, request.Filters.constFirst());
    request.Default_Suffix = default_extension;
    request.Directory =
        Last_Directory.isEmpty() ? From_Path(platform::Program_Folder()) : Last_Directory;
    request.Proposed_Name = state.File_Name;

    std::optional<QString> chosen;
    QString chosen_filter;
    if (Answerer()) {
        // The request is recorded before it is answered, and the answerer changes a copy, so the
        // record keeps what the dialog was given.
        Requests().push_back(request);
        Dialog_Request answered = request;
        chosen = Answerer()(answered);
        chosen_filter = answered.Selected_Filter;
    } else {
        QFileDialog* dialog = open ? Open_Dialog() : Save_Dialog();
        // The dialog is reused, so its filters, suffix, folder and name are all set anew; the
        // filters must be in place before one of them can be selected.
        dialog->setNameFilters(request.Filters);
        if (!request.Selected_Filter.isEmpty())
            dialog->selectNameFilter(request.Selected_Filter);
        dialog->setDefaultSuffix(request.Default_Suffix);
        dialog->setDirectory(request.Directory);
        // The remembered name goes into the name field as it is, without leaving the initial
        // folder; a name in that folder is shown without it.
        QString proposed = request.Proposed_Name;
        // With the folder "/tracks/", the name "/tracks/Circuits.bin" is shown as "Circuits.bin".
        // absolutePath() drops the trailing separator, so both sides compare as "/tracks".
        if (!proposed.isEmpty() &&
            QFileInfo(proposed).absolutePath() == QDir(request.Directory).absolutePath())
            proposed = QFileInfo(proposed).fileName();
        // Writing the field directly also clears a name left from the previous use when nothing is
        // proposed.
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
        // A filter that is not in the list gives -1, and the earlier index is kept.
        const qsizetype index = request.Filters.indexOf(chosen_filter);
        if (index >= 0)
            state.Filter_Index = static_cast<int>(index);
    }
    return chosen;
}

File_Dialogs& Dialogs() {
    if (!Dialogs_Instance())
        Dialogs_Instance() = std::make_unique<File_Dialogs>();
    return *Dialogs_Instance();
}

// Destroys the object, so a reference obtained from Dialogs() earlier must not be used afterwards.
void Reset_Dialogs() {
    Dialogs_Instance().reset();
}

// Boxes made from now on use this parent; a file dialog that already exists keeps the one it was
// created with.
void Set_Dialog_Parent(QWidget* parent) {
    Dialog_Parent() = parent;
}

// ---- Test seams ---------------------------------------------------------------------------

Dialog_Answerer Set_Dialog_Answerer(Dialog_Answerer answerer) {
    Requests().clear();
    return std::exchange(Answerer(), std::move(answerer));
}

// Refers to the live list, which grows with each answered dialog and is emptied by
// Set_Dialog_Answerer.
const std::vector<Dialog_Request>& Dialog_Requests() {
    return Requests();
}

Message_Box_Recorder Set_Message_Box_Recorder(Message_Box_Recorder recorder) {
    return std::exchange(Recorder(), std::move(recorder));
}

} // namespace ui
