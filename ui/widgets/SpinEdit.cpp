/*
 * Edits a whole number as plain text: no number is stored, so value() parses the text at each call
 * and setValue() writes it back clamped. keyPressEvent() screens typed keys before the base class
 * sees them, and validate() applies the same accepts() test to input such as a paste. The range is
 * applied only by setValue(), stepping and leaving the field, so in between the text may be out of
 * range or no number.
 */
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

std::optional<int> wholeNumber(const QString& text) {
    try {
        return platform::strToInt(text.toStdString());
    } catch (const platform::ConvertError&) {
        return std::nullopt;
    }
}

bool isWindowChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

// Swapped bounds are put in order first, because std::clamp requires low <= high.
SpinEdit::SpinEdit(int minimumIn, int maximumIn, int maxLengthIn, QWidget* parent)
    : QAbstractSpinBox(parent), m_minimum(std::min(minimumIn, maximumIn)),
      m_maximum(std::max(minimumIn, maximumIn)), m_maxLength(std::max(1, maxLengthIn)) {
    lineEdit()->setMaxLength(m_maxLength);
    // No drops, as in the masked edit: a file dropped on the field reaches its tab.
    lineEdit()->setAcceptDrops(false);
    setAcceptDrops(false);
    setValue(m_minimum);
}

int SpinEdit::value() const {
    // Not clamped: with a range of 1 to 10, a typed "50" reads as 50 until the field is left.
    return wholeNumber(text()).value_or(m_minimum);
}

void SpinEdit::setValue(int value) {
    showText(QString::number(std::clamp(value, m_minimum, m_maximum)));
}

void SpinEdit::showText(const QString& textIn) {
    if (lineEdit()->text() != textIn)
        lineEdit()->setText(textIn);
}

void SpinEdit::stepBy(int steps) {
    if (steps == 0)
        return;
    // One step per press, whatever the key (Page Up would ask for ten).
    long long next = static_cast<long long>(value()) + (steps > 0 ? 1 : -1);
    // The sum is widened so that a step from INT_MAX cannot overflow; the clamp precedes the
    // narrowing.
    setValue(static_cast<int>(std::clamp<long long>(next, m_minimum, m_maximum)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

bool SpinEdit::accepts(QChar c) const {
    // isDigit() also accepts digits of other scripts; the 0x80 bound leaves 0 to 9.
    if (c.isDigit() && c.unicode() < 0x80)
        return true;
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return true;
    return QLocale().decimalPoint().contains(c);
}

QValidator::State SpinEdit::validate(QString& input, int&) const {
    // Guards paste; typed keys are refused earlier, with a beep, and nothing is dropped.
    if (input.size() > m_maxLength)
        return QValidator::Invalid;
    for (QChar c : input) {
        if (!accepts(c))
            return QValidator::Invalid;
    }
    // An empty text or a lone "-" passes too, so half-typed input stays.
    return QValidator::Acceptable;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const auto modifiers = event->modifiers();
    // Ctrl+Page Up and Down select another tab: they step nothing here and go on to the parent.
    if ((modifiers & Qt::ControlModifier) &&
        (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        event->ignore();
        return;
    }
    bool typing = !typed.isEmpty() && typed.at(0).isPrint() &&
                  (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier));
    if (typing) {
        bool accepted =
            std::all_of(typed.begin(), typed.end(), [this](QChar c) { return accepts(c); });
        QLineEdit* edit = lineEdit();
        // Typing replaces the selection: with a limit of 3, "123" with one character selected
        // still takes a digit (3 - 1 + 1 = 3).
        qsizetype length = edit->text().size() - edit->selectedText().size() + typed.size();
        if (!accepted || length > m_maxLength) {
            event->accept();
            QApplication::beep();
            emit refused();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    if (!isWindowChange(event->reason())) {
        // Runs before the base handler, which emits editingFinished, so its listeners read the
        // corrected number.
        if (auto number = wholeNumber(text());
            number && (*number < m_minimum || *number > m_maximum))
            setValue(*number);
    }
    QAbstractSpinBox::focusOutEvent(event);
}

} // namespace ui
