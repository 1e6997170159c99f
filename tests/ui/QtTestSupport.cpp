/*
 * Puts scripted answers and recorders in place of a window's dialogs and boxes, and drives drags
 * and blocking modal widgets for tests. TestPrompts sends each call to an installed callback or,
 * with none, to the real prompts. The script and recorder classes install a callback capturing
 * `this`, keep the one it replaced and put that back on destruction, so nested ones on the same
 * prompts must end in reverse order. ModalHandler works from a timer instead, which still fires
 * inside the event loop of a dialog's exec().
 */
#include "QtTestSupport.h"

#include <utility>

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Stands in the global namespace, as QString does, because GoogleTest finds PrintTo by
// argument-dependent lookup. The quotes make an empty text or outer spaces visible.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace ui {

void PrintTo(BoxKind kind, std::ostream* out) {
    switch (kind) {
    case BoxKind::Error:
        *out << "Error";
        break;
    case BoxKind::Information:
        *out << "Information";
        break;
    case BoxKind::ErrorDisplay:
        *out << "Error_Display";
        break;
    }
}

void PrintTo(DialogKind kind, std::ostream* out) {
    *out << (kind == DialogKind::Open ? "Open" : "Save");
}

} // namespace ui

namespace test {

// Only calls that reach the answerer are recorded, cancelled ones included; real dialogs leave no
// entry.
std::optional<ui::DialogAnswer> TestPrompts::askForFile(QWidget* parent,
                                                        const ui::DialogRequest& request) {
    if (!m_answerer)
        return m_real.askForFile(parent, request);
    m_requests.push_back(request);
    // The answerer works on a copy, so a filter it picks reaches the returned answer while the
    // recorded request keeps the filter first proposed.
    ui::DialogRequest answered = request;
    std::optional<QString> path = m_answerer(answered);
    if (!path)
        return std::nullopt;
    return ui::DialogAnswer{*path, answered.selectedFilter};
}

void TestPrompts::showBox(QWidget* parent, const ui::BoxRequest& box) {
    if (m_recorder)
        m_recorder(box);
    else
        m_real.showBox(parent, box);
}

std::optional<img::RemapMode> TestPrompts::previewFit(QWidget* parent,
                                                      const ui::FitPreviewRequest& request) {
    if (!m_fitAnswerer)
        return m_real.previewFit(parent, request);
    m_fitRequests.push_back(request);
    return m_fitAnswerer(request);
}

// The record is cleared on every install, including when a script restores its predecessor, so
// requests have to be read while the script is alive.
TestPrompts::FitAnswerer TestPrompts::setFitAnswerer(FitAnswerer answerer) {
    m_fitRequests.clear();
    return std::exchange(m_fitAnswerer, std::move(answerer));
}

FitScript::FitScript(TestPrompts& prompts,
                     std::initializer_list<std::optional<img::RemapMode>> answers)
    : m_prompts(prompts), m_answers(answers) {
    m_previous = prompts.setFitAnswerer(
        [this](const ui::FitPreviewRequest&) -> std::optional<img::RemapMode> {
            if (m_answers.empty()) {
                // A non-fatal failure: the test is marked failed, but the caller still gets a
                // cancel and runs on instead of blocking on a real preview.
                ADD_FAILURE() << "a fit's preview beyond the script, cancelled";
                return std::nullopt;
            }
            const std::optional<img::RemapMode> answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
}

FitScript::~FitScript() {
    m_prompts.setFitAnswerer(std::move(m_previous));
}

TestPrompts::Answerer TestPrompts::setAnswerer(Answerer answerer) {
    m_requests.clear();
    return std::exchange(m_answerer, std::move(answerer));
}

// Unlike the answerer setters this has no record to clear: TestPrompts keeps no boxes, the
// recorder does.
TestPrompts::Recorder TestPrompts::setRecorder(Recorder recorder) {
    return std::exchange(m_recorder, std::move(recorder));
}

DialogScript::DialogScript(TestPrompts& prompts,
                           std::initializer_list<std::optional<QString>> initial)
    : m_prompts(prompts) {
    // Answers given up front carry no filter, so those dialogs keep the filter that the request
    // proposed.
    for (const auto& path : initial)
        m_answers.push_back({path, std::nullopt});
    m_previous = prompts.setAnswerer([this](ui::DialogRequest& request) -> std::optional<QString> {
        if (m_answers.empty()) {
            ADD_FAILURE() << "a file dialog was shown that the test did not expect";
            return std::nullopt;
        }
        Entry entry = std::move(m_answers.front());
        m_answers.pop_front();
        if (entry.filter)
            request.selectedFilter = *entry.filter;
        return entry.path;
    });
}

// Must run before m_answers goes, since the installed callback reads it through `this`.
DialogScript::~DialogScript() {
    m_prompts.setAnswerer(std::move(m_previous));
}

void DialogScript::answer(std::optional<QString> path, std::optional<QString> filter) {
    m_answers.push_back({std::move(path), std::move(filter)});
}

BoxRecorder::BoxRecorder(TestPrompts& prompts) : m_prompts(prompts) {
    m_previous = prompts.setRecorder([this](const ui::BoxRequest& box) {
        // Stored before the callback runs, so onBox already finds this box at the end of `boxes`.
        this->boxes.push_back(box);
        if (onBox)
            onBox(box);
    });
}

BoxRecorder::~BoxRecorder() {
    m_prompts.setRecorder(std::move(m_previous));
}

// An empty recorder makes showBox fall through to the real box.
RealBoxes::RealBoxes(TestPrompts& prompts)
    : m_prompts(prompts), m_previous(prompts.setRecorder({})) {}

RealBoxes::~RealBoxes() {
    m_prompts.setRecorder(std::move(m_previous));
}

DropOutcome dragAndDrop(QWidget& window, const QPoint& position, const QMimeData& data) {
    DropOutcome outcome;
    QWidget* target = window.childAt(position);
    if (!target)
        target = &window;
    // Stopping at a window keeps `target` from becoming null, as a top-level widget may have no
    // parent.
    while (!target->acceptDrops() && !target->isWindow())
        target = target->parentWidget();
    if (!target->acceptDrops())
        return outcome;
    const QPointF local = target->mapFrom(&window, position);
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;

    QDragEnterEvent enter(local.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    // Each event starts out refused, so an accepted flag afterwards comes from its delivery and
    // not from a default.
    enter.setAccepted(false);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return outcome;
    QDragMoveEvent move(local.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(target, &move);
    outcome.moveAccepted = move.isAccepted();
    if (!outcome.moveAccepted) {
        // The target has already accepted the enter, so it is told that the drag left and can undo
        // what it began then.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return outcome;
    }
    QDropEvent drop(local, actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    outcome.dropAccepted = drop.isAccepted();
    QApplication::processEvents();
    return outcome;
}

struct ModalHandler::Impl {
    QTimer timer;
    // Counted in ticks of 10 ms, not read from a clock: the default timeout of 5000 is 500 ticks,
    // and a busy event loop stretches it.
    int elapsedMs = 0;
    int handledAtMs = 0;
    // Becomes null when the widget is deleted, so a dialog destroyed after its exec() is not
    // touched.
    QPointer<QWidget> modal;
};

namespace {

// reject() ends a dialog's exec() as a cancel; other widgets, such as a menu, have no such result
// and are just closed.
void closeModal(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

// Create it before the action that opens the modal widget, since that action does not return until
// the widget closes.
ModalHandler::ModalHandler(std::function<void(QWidget* modal)> handler, int timeoutMs,
                           ModalKind kind)
    : m_impl(new Impl) {
    m_impl->timer.setInterval(10);
    QObject::connect(
        &m_impl->timer, &QTimer::timeout, [this, handler = std::move(handler), timeoutMs, kind] {
            m_impl->elapsedMs += 10;
            if (!m_handled) {
                QWidget* modal = kind == ModalKind::Popup ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget();
                if (modal && modal->isVisible()) {
                    // Set before the call, so a tick delivered while the handler runs goes to the
                    // watch below instead of calling it a second time.
                    m_handled = true;
                    m_impl->modal = modal;
                    m_impl->handledAtMs = m_impl->elapsedMs;
                    handler(modal);
                } else if (m_impl->elapsedMs >= timeoutMs) {
                    m_impl->timer.stop();
                    ADD_FAILURE() << "no modal dialog appeared within " << timeoutMs << " ms";
                }
                return;
            }
            // Watch the handled dialog: if the handler left it open, close it so that the test
            // fails instead of hanging in exec().
            if (!m_impl->modal || !m_impl->modal->isVisible()) {
                // Closed or deleted: nothing is left to watch.
                m_impl->timer.stop();
            } else if (m_impl->elapsedMs - m_impl->handledAtMs >= timeoutMs) {
                // The limit counts anew from the handling: handled at 30 ms with a timeout of
                // 5000, the dialog is closed at 5030.
                m_impl->timer.stop();
                ADD_FAILURE() << "the handler left its modal dialog open";
                closeModal(m_impl->modal);
            }
        });
    m_impl->timer.start();
}

ModalHandler::~ModalHandler() {
    m_impl->timer.stop();
    // Only a widget already given to the handler is remembered here.
    if (m_impl->modal && m_impl->modal->isVisible())
        closeModal(m_impl->modal);
    delete m_impl;
}

} // namespace test
