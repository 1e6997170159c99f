// A single-line edit with a mask: a thin widget over MaskField (MaskEngine.h), which holds
// the content and decides every edit. The widget only turns keys into engine calls, shows the
// engine's display and guards the ways a QLineEdit could change its text on its own (paste,
// drop, middle click, input methods, undo), so that the shown text is always the engine's.
//
// Behaviour:
// - A key that the position at the cursor does not accept is refused with a beep (and Refused).
// - Typing overwrites; Delete and Backspace empty positions without moving the rest.
// - Leaving the field after changing it (Tab, Shift+Tab or a click on another control), or
//   pressing Enter in it, checks the required positions. On failure the field keeps the focus,
//   the cursor goes to the first offending position and leavingRefused asks for the error
//   "Invalid input value.  Use escape key to abandon changes". Whoever moves the focus away in
//   a way the field cannot see coming (a tab change that hides it, a button's handler run
//   without a click) asks confirmLeaving first.
// - Focus going to another window (another application, a box the window shows) is not
//   leaving: nothing is checked.
// - Escape restores the text that the field had when it was entered.
// - setFieldText (the program) is neither checked nor cut; the cursor stays where it was shown
//   (clamped), at the start of a selection, which is dropped.
// - Changed is emitted for every change of the content, by a key or by setFieldText.
#pragma once

#include <string>

#include <QLineEdit>

#include "ui/widgets/MaskEngine.h"

namespace ui {

class MaskedEdit : public QLineEdit {
    Q_OBJECT

public:
    // `mask` in the syntax of MaskEngine.h; an invalid mask is a programming error and gives a
    // field of one optional character.
    MaskedEdit(const QString& mask, QWidget* parent);

    // The field's text (empty positions at the end dropped, inner ones as spaces).
    QString fieldText() const;
    // The same, as the Windows-1252 bytes that the engine holds.
    std::string fieldBytes() const { return m_field.text(); }
    // Text set by the program; the cursor stays where it was shown. A character outside
    // Windows-1252 becomes "?".
    void setFieldText(const QString& text);
    void setFieldBytes(const std::string& bytes);

    const MaskField& field() const { return m_field; }
    // The mask as given to the constructor.
    const QString& maskText() const { return m_maskText; }

    // The check made on leaving the field, for whoever is about to take the focus from it: true
    // when the user did not change the field or every required position is filled. Otherwise
    // the field takes the focus back if it lost it (still remembering its text on entry for
    // Escape), the cursor goes to the first offending position, leavingRefused is emitted with
    // invalidInputMessage, and the answer is false.
    bool confirmLeaving();

    static const char* invalidInputMessage;

signals:
    void changed();
    void refused();
    // A failed check on leaving: the error to show, once the focus and the cursor are in place.
    void leavingRefused(const QString& message);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeCursorFromWidget();
    void render();
    void refuse();
    // Types every character of `text`, stopping at the first refused one.
    void typeText(const QString& text);
    // Runs an engine edit and reports a change of the content.
    template <typename Edit> void editField(Edit edit);
    // The failed check: focus back in the field, cursor on the offending position, the error.
    void refuseLeaving();
    bool clickMovesFocus(QWidget* target) const;

    QString m_maskText;
    MaskField m_field;
    bool m_returningFocus = false;
};

} // namespace ui
