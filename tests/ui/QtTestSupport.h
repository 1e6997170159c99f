// Helpers for the window's tests: printing Qt texts in gtest messages, finding controls by
// name, answering the file dialogs from a script, recording message boxes, and closing a real
// modal dialog that a click opens.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"

class QWidget;

// gtest would print a QString as raw bytes.
void PrintTo(const QString& text, std::ostream* out);

namespace ui {
void PrintTo(Box_Kind kind, std::ostream* out);
void PrintTo(Dialog_Kind kind, std::ostream* out);
} // namespace ui

namespace test {

// The control of `root` with this object name. A missing one (or one of another kind) throws,
// which fails the test.
template <typename Control = QWidget> Control* Find_Child(const QObject& root, const char* name) {
    auto* control = root.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        throw std::logic_error(std::string("no control named ") + name);
    return control;
}

// Answers the file dialogs of `dialogs` in turn from a list of answers (a path for OK,
// std::nullopt for Cancel) while it lives, and keeps what each dialog was given. A dialog beyond
// the list is a test failure and is cancelled.
class Dialog_Script {
public:
    explicit Dialog_Script(ui::FileDialogs& dialogs,
                           std::initializer_list<std::optional<QString>> answers = {});
    ~Dialog_Script();
    Dialog_Script(const Dialog_Script&) = delete;
    Dialog_Script& operator=(const Dialog_Script&) = delete;

    // Adds the next answer; `filter`, when given, is chosen in the dialog's filter list first.
    void Answer(std::optional<QString> path, std::optional<QString> filter = std::nullopt);
    void Cancel() { Answer(std::nullopt); }
    // The requests seen so far, in order.
    const std::vector<ui::Dialog_Request>& Requests() const { return dialogs.Requests(); }
    // Answers not used yet.
    std::size_t Pending() const { return answers.size(); }

private:
    struct Entry {
        std::optional<QString> Path;
        std::optional<QString> Filter;
    };
    ui::FileDialogs& dialogs;
    std::deque<Entry> answers;
    ui::Dialog_Answerer previous;
};

// Records every message box of `boxes` (core messages and the error display) while it lives. A
// callback, when set, runs at each box, while the box would be on screen.
class Box_Recorder {
public:
    explicit Box_Recorder(ui::MessageBoxes& boxes);
    ~Box_Recorder();
    Box_Recorder(const Box_Recorder&) = delete;
    Box_Recorder& operator=(const Box_Recorder&) = delete;

    std::vector<ui::Message_Box_Record> Boxes;
    std::function<void(const ui::Message_Box_Record&)> On_Box;

private:
    ui::MessageBoxes& boxes;
    ui::Message_Box_Recorder previous;
};

// Polls for the application's active modal widget every 10 ms until `handler` has been given
// one, then stops; `handler` must close it (accept, reject, or a key press). If no modal widget
// shows up within `timeout_ms`, or the destructor runs first, whatever modal widget is open is
// rejected so that a failed test never hangs in exec().
class Modal_Handler {
public:
    explicit Modal_Handler(std::function<void(QWidget* modal)> handler, int timeout_ms = 5000);
    ~Modal_Handler();
    Modal_Handler(const Modal_Handler&) = delete;
    Modal_Handler& operator=(const Modal_Handler&) = delete;
    bool Handled() const { return handled; }

private:
    struct Impl;
    Impl* impl;
    bool handled = false;
};

} // namespace test
