// A spin edit: a line edit with up and down arrows over a whole number from a minimum to a
// maximum. Unlike QSpinBox it keeps whatever the user typed until the field is left:
// - Value() is the text read as a whole number, or the minimum when the text is not one (an
//   emptied field counts as its minimum).
// - Typing accepts digits, "+", "-" and the decimal separator only, up to the maximum number of
//   characters; any other key that types is refused with a beep (and Refused).
// - The arrows, the Up and Down keys (and the wheel) step the value by 1 within the range.
// - A number outside the range becomes the nearer bound when the field is left and when the
//   program sets it (setValue); a text that is no number is left as it is.
// - It takes no drops: a file dropped on it goes to its tab.
#pragma once

#include <QAbstractSpinBox>

namespace ui {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    // Starts at `minimum`.
    SpinEdit(int minimum, int maximum, int maxLength, QWidget* parent);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int maxLength() const { return m_maxLength; }

    int value() const;
    // Shows `value` brought into the range, in decimal.
    void setValue(int value);

    void stepBy(int steps) override;

signals:
    void refused();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool accepts(QChar c) const;
    void showText(const QString& text);

    int m_minimum;
    int m_maximum;
    int m_maxLength;
};

} // namespace ui
