// A spin edit: a line edit with up and down arrows over a whole number from a minimum to a
// maximum. Unlike QSpinBox it keeps whatever the user typed until the field is left:
// - Value() is the text read as a whole number, or the minimum when the text is not one (an
//   emptied field counts as its minimum).
// - Typing accepts digits, "+", "-" and the decimal separator only, up to the maximum number of
//   characters; any other key that types is refused with a beep (and Refused).
// - The arrows, the Up and Down keys (and the wheel) step the value by 1 within the range.
// - A number outside the range becomes the nearer bound when the field is left and when the
//   program sets it (Set_Value); a text that is no number is left as it is.
#pragma once

#include <QAbstractSpinBox>

namespace ui {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    // Starts at `minimum`.
    SpinEdit(int minimum, int maximum, int max_length, QWidget* parent);

    int Minimum() const { return minimum; }
    int Maximum() const { return maximum; }
    int Max_Length() const { return max_length; }

    int Value() const;
    // Shows `value` brought into the range, in decimal.
    void Set_Value(int value);

    void stepBy(int steps) override;

signals:
    void Refused();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool Accepts(QChar c) const;
    void Show_Text(const QString& text);

    int minimum;
    int maximum;
    int max_length;
};

} // namespace ui
