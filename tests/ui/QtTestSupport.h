// Helpers for the window's tests: printing Qt texts in gtest messages, finding controls by
// name, the window's dialogs and boxes answered from a script and recorded (or the real ones),
// and closing a real modal dialog that a click opens.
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

#include "ui/services/Prompts.h"
#include "ui/shell/WidgetPrompts.h"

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

// The dialogs and boxes that a test hands a window (or FileDialogs, MessageBoxes): each dialog
// answered by the answerer installed and each box taken by the recorder installed, and where
// none is, the real dialog or box shown (WidgetPrompts), for a test that drives it.
class TestPrompts final : public ui::Prompts {
public:
    // Answers a dialog with a path for OK or std::nullopt for Cancel. It may change
    // request.selectedFilter to one of request.filters, as a user choosing another filter entry
    // would; that entry is then the one chosen.
    using Answerer = std::function<std::optional<QString>(ui::DialogRequest& request)>;
    using Recorder = std::function<void(const ui::BoxRequest& box)>;
    // Answers the preview of a picture's fits: the remap kept, or std::nullopt for Cancel.
    using FitAnswerer = std::function<std::optional<img::RemapMode>(const ui::FitPreviewRequest&)>;

    TestPrompts() = default;
    TestPrompts(const TestPrompts&) = delete;
    TestPrompts& operator=(const TestPrompts&) = delete;

    std::optional<ui::DialogAnswer> askForFile(QWidget* parent,
                                               const ui::DialogRequest& request) override;
    void showBox(QWidget* parent, const ui::BoxRequest& box) override;
    std::optional<img::RemapMode> previewFit(QWidget* parent,
                                             const ui::FitPreviewRequest& request) override;

    // Installs an answerer (an empty one brings the real dialogs back), clears the record of
    // requests and returns the previous answerer.
    Answerer setAnswerer(Answerer answerer);
    // Installs a recorder (an empty one brings the real boxes back) and returns the previous one.
    Recorder setRecorder(Recorder recorder);
    // Every request answered since the answerer was installed, as the dialog was given it.
    const std::vector<ui::DialogRequest>& requests() const { return m_requests; }
    // Installs a fit answerer (an empty one brings the real preview back), clears the record of
    // previews and returns the previous answerer.
    FitAnswerer setFitAnswerer(FitAnswerer answerer);
    // Every preview answered since the fit answerer was installed, as it was asked.
    const std::vector<ui::FitPreviewRequest>& fitRequests() const { return m_fitRequests; }
    // The real dialogs and boxes, shown where no answerer or recorder is installed.
    ui::WidgetPrompts& real() { return m_real; }

private:
    ui::WidgetPrompts m_real;
    Answerer m_answerer;
    Recorder m_recorder;
    std::vector<ui::DialogRequest> m_requests;
    FitAnswerer m_fitAnswerer;
    std::vector<ui::FitPreviewRequest> m_fitRequests;
};

// Answers the file dialogs of `prompts` in turn from a list of answers (a path for OK,
// std::nullopt for Cancel) while it lives, and keeps what each dialog was given. A dialog beyond
// the list is a test failure and is cancelled.
class DialogScript {
public:
    explicit DialogScript(TestPrompts& prompts,
                          std::initializer_list<std::optional<QString>> answers = {});
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Adds the next answer; `filter`, when given, is chosen in the dialog's filter list first.
    void answer(std::optional<QString> path, std::optional<QString> filter = std::nullopt);
    void cancel() { answer(std::nullopt); }
    // The requests seen so far, in order.
    const std::vector<ui::DialogRequest>& requests() const { return m_prompts.requests(); }
    // Answers not used yet.
    std::size_t pending() const { return m_answers.size(); }

private:
    struct Entry {
        std::optional<QString> path;
        std::optional<QString> filter;
    };
    TestPrompts& m_prompts;
    std::deque<Entry> m_answers;
    TestPrompts::Answerer m_previous;
};

// Answers the fit previews of `prompts` in turn from a list of answers (the remap kept, or
// std::nullopt for Cancel) while it lives; what each preview was asked is in requests(). A
// preview beyond the list is a test failure and is cancelled.
class FitScript {
public:
    explicit FitScript(TestPrompts& prompts,
                       std::initializer_list<std::optional<img::RemapMode>> answers = {});
    ~FitScript();
    FitScript(const FitScript&) = delete;
    FitScript& operator=(const FitScript&) = delete;

    void answer(std::optional<img::RemapMode> mode) { m_answers.push_back(mode); }
    const std::vector<ui::FitPreviewRequest>& requests() const { return m_prompts.fitRequests(); }
    std::size_t pending() const { return m_answers.size(); }

private:
    TestPrompts& m_prompts;
    std::deque<std::optional<img::RemapMode>> m_answers;
    TestPrompts::FitAnswerer m_previous;
};

// Records every message box of `prompts` (core messages and the error display) while it lives.
// A callback, when set, runs at each box, while the box would be on screen.
class BoxRecorder {
public:
    explicit BoxRecorder(TestPrompts& prompts);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ui::BoxRequest> boxes;
    std::function<void(const ui::BoxRequest&)> onBox;

private:
    TestPrompts& m_prompts;
    TestPrompts::Recorder m_previous;
};

// Real message boxes of `prompts` instead of recorded ones while it lives; the recorder that was
// set comes back at its end.
class RealBoxes {
public:
    explicit RealBoxes(TestPrompts& prompts);
    ~RealBoxes();
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

private:
    TestPrompts& m_prompts;
    TestPrompts::Recorder m_previous;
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
