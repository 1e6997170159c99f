#include "ui/widgets/SpinEdit.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include "platform/Errors.h"

namespace ui {

namespace {

std::optional<int> Whole_Number(const QString& text) {
    try {
        return platform::Str_To_Int(text.toStdString());
    } catch (const platform::ConvertError&) {
        return std::nullopt;
    }
}

bool Is_Window_Change(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

SpinEdit::SpinEdit(int minimum_in, int maximum_in, int max_length_in, QWidget* parent)
    : QAbstractSpinBox(parent), minimum(std::min(minimum_in, maximum_in)),
      maximum(std::max(minimum_in, maximum_in)), max_length(std::max(1, max_length_in)) {
    lineEdit()->setMaxLength(max_length);
    Set_Value(minimum);
}

int SpinEdit::Value() const {
    return Whole_Number(text()).value_or(minimum);
}

void SpinEdit::Set_Value(int value) {
    Show_Text(QString::number(std::clamp(value, minimum, maximum)));
}

void SpinEdit::Show_Text(const QString& text_in) {
    if (lineEdit()->text() != text_in)
        lineEdit()->setText(text_in);
}

void SpinEdit::stepBy(int steps) {
    if (steps == 0)
        return;
    // One step per press, whatever the key (Page Up would ask for ten).
    long long next = static_cast<long long>(Value()) + (steps > 0 ? 1 : -1);
    Set_Value(static_cast<int>(std::clamp<long long>(next, minimum, maximum)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

bool SpinEdit::Accepts(QChar c) const {
    if (c.isDigit() && c.unicode() < 0x80)
        return true;
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return true;
    return QLocale().decimalPoint().contains(c);
}

QValidator::State SpinEdit::validate(QString& input, int&) const {
    // Guards paste and drop; typed keys are refused earlier, with a beep.
    if (input.size() > max_length)
        return QValidator::Invalid;
    for (QChar c : input) {
        if (!Accepts(c))
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const auto modifiers = event->modifiers();
    bool typing = !typed.isEmpty() && typed.at(0).isPrint() &&
                  (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier));
    if (typing) {
        bool accepted =
            std::all_of(typed.begin(), typed.end(), [this](QChar c) { return Accepts(c); });
        QLineEdit* edit = lineEdit();
        qsizetype length = edit->text().size() - edit->selectedText().size() + typed.size();
        if (!accepted || length > max_length) {
            event->accept();
            QApplication::beep();
            emit Refused();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    if (!Is_Window_Change(event->reason())) {
        if (auto number = Whole_Number(text()); number && (*number < minimum || *number > maximum))
            Set_Value(*number);
    }
    QAbstractSpinBox::focusOutEvent(event);
}

} // namespace ui
