#include "QtTestSupport.h"

#include <utility>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace ui {

void PrintTo(Box_Kind kind, std::ostream* out) {
    switch (kind) {
    case Box_Kind::Error:
        *out << "Error";
        break;
    case Box_Kind::Information:
        *out << "Information";
        break;
    case Box_Kind::Error_Display:
        *out << "Error_Display";
        break;
    }
}

void PrintTo(Dialog_Kind kind, std::ostream* out) {
    *out << (kind == Dialog_Kind::Open ? "Open" : "Save");
}

} // namespace ui

namespace test {

Dialog_Script::Dialog_Script(ui::FileDialogs& dialogs,
                             std::initializer_list<std::optional<QString>> initial)
    : dialogs(dialogs) {
    for (const auto& path : initial)
        answers.push_back({path, std::nullopt});
    previous = dialogs.Set_Answerer([this](ui::Dialog_Request& request) -> std::optional<QString> {
        if (answers.empty()) {
            ADD_FAILURE() << "a file dialog was shown that the test did not expect";
            return std::nullopt;
        }
        Entry entry = std::move(answers.front());
        answers.pop_front();
        if (entry.Filter)
            request.Selected_Filter = *entry.Filter;
        return entry.Path;
    });
}

Dialog_Script::~Dialog_Script() {
    dialogs.Set_Answerer(std::move(previous));
}

void Dialog_Script::Answer(std::optional<QString> path, std::optional<QString> filter) {
    answers.push_back({std::move(path), std::move(filter)});
}

Box_Recorder::Box_Recorder(ui::MessageBoxes& boxes) : boxes(boxes) {
    previous = boxes.Set_Recorder([this](const ui::Message_Box_Record& box) {
        Boxes.push_back(box);
        if (On_Box)
            On_Box(box);
    });
}

Box_Recorder::~Box_Recorder() {
    boxes.Set_Recorder(std::move(previous));
}

struct Modal_Handler::Impl {
    QTimer timer;
    int elapsed_ms = 0;
    int handled_at_ms = 0;
    QPointer<QWidget> modal;
};

namespace {

void Close_Modal(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

Modal_Handler::Modal_Handler(std::function<void(QWidget* modal)> handler, int timeout_ms)
    : impl(new Impl) {
    impl->timer.setInterval(10);
    QObject::connect(
        &impl->timer, &QTimer::timeout, [this, handler = std::move(handler), timeout_ms] {
            impl->elapsed_ms += 10;
            if (!handled) {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal && modal->isVisible()) {
                    handled = true;
                    impl->modal = modal;
                    impl->handled_at_ms = impl->elapsed_ms;
                    handler(modal);
                } else if (impl->elapsed_ms >= timeout_ms) {
                    impl->timer.stop();
                    ADD_FAILURE() << "no modal dialog appeared within " << timeout_ms << " ms";
                }
                return;
            }
            // Watch the handled dialog: if the handler left it open, close it so that the test
            // fails instead of hanging in exec().
            if (!impl->modal || !impl->modal->isVisible()) {
                impl->timer.stop();
            } else if (impl->elapsed_ms - impl->handled_at_ms >= timeout_ms) {
                impl->timer.stop();
                ADD_FAILURE() << "the handler left its modal dialog open";
                Close_Modal(impl->modal);
            }
        });
    impl->timer.start();
}

Modal_Handler::~Modal_Handler() {
    impl->timer.stop();
    if (impl->modal && impl->modal->isVisible())
        Close_Modal(impl->modal);
    delete impl;
}

} // namespace test
