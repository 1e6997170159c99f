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

#include "ui/services/FileDialogs.h"
#include "ui/services/MessageBoxes.h"

class QMimeData;
class QPoint;
class QWidget;

// gtest would print a QString as raw bytes.
void PrintTo(const QString& text, std::ostream* out);

namespace ui {
void PrintTo(BoxKind kind, std::ostream* out);
void PrintTo(DialogKind kind, std::ostream* out);
} // namespace ui

namespace test {

// The control of `root` with this object name. A missing one (or one of another kind) throws,
// which fails the test.
template <typename Control = QWidget> Control* findChild(const QObject& root, const char* name) {
    auto* control = root.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        throw std::logic_error(std::string("no control named ") + name);
    return control;
}

// Answers the file dialogs of `dialogs` in turn from a list of answers (a path for OK,
// std::nullopt for Cancel) while it lives, and keeps what each dialog was given. A dialog beyond
// the list is a test failure and is cancelled.
class DialogScript {
public:
    explicit DialogScript(ui::FileDialogs& dialogs,
                          std::initializer_list<std::optional<QString>> answers = {});
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Adds the next answer; `filter`, when given, is chosen in the dialog's filter list first.
    void answer(std::optional<QString> path, std::optional<QString> filter = std::nullopt);
    void cancel() { answer(std::nullopt); }
    // The requests seen so far, in order.
    const std::vector<ui::DialogRequest>& requests() const { return m_dialogs.requests(); }
    // Answers not used yet.
    std::size_t pending() const { return m_answers.size(); }

private:
    struct Entry {
        std::optional<QString> path;
        std::optional<QString> filter;
    };
    ui::FileDialogs& m_dialogs;
    std::deque<Entry> m_answers;
    ui::DialogAnswerer m_previous;
};

// Records every message box of `boxes` (core messages and the error display) while it lives. A
// callback, when set, runs at each box, while the box would be on screen.
class BoxRecorder {
public:
    explicit BoxRecorder(ui::MessageBoxes& boxes);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ui::MessageBoxRecord> boxes;
    std::function<void(const ui::MessageBoxRecord&)> onBox;

private:
    ui::MessageBoxes& m_boxes;
    ui::MessageBoxRecorder m_previous;
};

// Real message boxes of `boxes` instead of recorded ones while it lives; the recorder that was
// set comes back at its end.
class RealBoxes {
public:
    explicit RealBoxes(ui::MessageBoxes& boxes);
    ~RealBoxes();
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

private:
    ui::MessageBoxes& m_boxes;
    ui::MessageBoxRecorder m_previous;
};

// What became of a drag over a window and its drop.
struct DropOutcome {
    bool moveAccepted = false; // the pointer showed that the drop would be taken
    bool dropAccepted = false;
};

// Drags `data` into `window` at `position` (window coordinates), moves it there and drops it,
// as Qt delivers a drag: to the widget under the pointer that takes drops, or its nearest
// parent that does. A refused move ends the drag, as the pointer feedback tells a user to.
// Work that the drop queued has run when this returns.
DropOutcome dragAndDrop(QWidget& window, const QPoint& position, const QMimeData& data);

// What a ModalHandler waits for: a modal dialog, or a popup such as a context menu (whose exec()
// blocks just the same).
enum class ModalKind { Dialog, Popup };

// Polls for the application's active modal widget (or popup) every 10 ms until `handler` has
// been given one, then stops; `handler` must close it (accept, reject, or a key press). If no
// modal widget shows up within `timeoutMs`, or the destructor runs first, whatever modal widget
// is open is rejected so that a failed test never hangs in exec().
class ModalHandler {
public:
    explicit ModalHandler(std::function<void(QWidget* modal)> handler, int timeoutMs = 5000,
                          ModalKind kind = ModalKind::Dialog);
    ~ModalHandler();
    ModalHandler(const ModalHandler&) = delete;
    ModalHandler& operator=(const ModalHandler&) = delete;
    bool handled() const { return m_handled; }

private:
    struct Impl;
    Impl* m_impl;
    bool m_handled = false;
};

} // namespace test
