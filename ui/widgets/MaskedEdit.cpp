#include "ui/widgets/MaskedEdit.h"

#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "ui/Cp1252Text.h"

namespace ui {

const char* MaskedEdit::Invalid_Input_Message =
    "Invalid input value.  Use escape key to abandon changes";

namespace {

Edit_Mask Mask_Or_Fallback(const QString& text) {
    if (auto mask = Parse_Mask(text.toStdString()))
        return *mask;
    qWarning("MaskedEdit: invalid mask \"%s\"", qPrintable(text));
    return Edit_Mask{{MaskKind::Character_Optional}, false, '_'};
}

// Focus moving to another window or a popup (a message box, say) is not leaving the field.
bool Is_Window_Change(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// A key that types its text: printable characters, without Ctrl (AltGr may arrive as
// Ctrl+Alt).
bool Is_Typing(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const auto modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    if (modifiers & Qt::MetaModifier)
        return false;
    for (QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

// Keys that only move the cursor, select or copy: the line edit handles them itself.
bool Is_Navigation(const QKeyEvent* event) {
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::SelectAll,
        QKeySequence::Copy,
    };
    for (auto key : keys) {
        if (event->matches(key))
            return true;
    }
    return false;
}

} // namespace

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent)
    : QLineEdit(parent), mask_text(mask), field(Mask_Or_Fallback(mask)) {
    // Every change goes through the engine: no context menu (its paste and undo would bypass
    // it), no drops.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
    // Should any path still edit the line edit directly, show the engine's content again.
    connect(this, &QLineEdit::textEdited, this, [this] { Render(); });
    Render();
}

QString MaskedEdit::Field_Text() const {
    return Cp1252_To_QString(field.Text());
}

void MaskedEdit::Set_Field_Text(const QString& text) {
    Set_Field_Bytes(QString_To_Cp1252(text));
}

void MaskedEdit::Set_Field_Bytes(const std::string& bytes) {
    field.Set_Text(bytes);
    Render();
    emit Changed();
}

void MaskedEdit::Take_Cursor_From_Widget() {
    if (hasSelectedText())
        field.Select(static_cast<std::size_t>(selectionStart()),
                     static_cast<std::size_t>(selectionLength()));
    else
        field.Set_Cursor(static_cast<std::size_t>(cursorPosition()));
}

void MaskedEdit::Render() {
    setText(Cp1252_To_QString(field.Display()));
    if (field.Selection_Length() > 0)
        setSelection(static_cast<int>(field.Selection_Start()),
                     static_cast<int>(field.Selection_Length()));
    else
        setCursorPosition(static_cast<int>(field.Cursor()));
}

void MaskedEdit::Refuse() {
    QApplication::beep();
    emit Refused();
}

template <typename Edit> void MaskedEdit::Edit_Field(Edit edit) {
    const std::string before = field.Display();
    edit();
    Render();
    // Last, as the change handler may show a box or set the text again.
    if (field.Display() != before)
        emit Changed();
}

void MaskedEdit::Type_Text(const QString& text) {
    bool refused = false;
    Edit_Field([&] {
        for (QChar c : text) {
            auto byte = QChar_To_Cp1252(c);
            if (!byte || !field.Type(*byte)) {
                refused = true;
                break;
            }
        }
    });
    if (refused)
        Refuse();
}

bool MaskedEdit::Confirm_Leaving() {
    if (!field.Check_Modified())
        return true;
    Refuse_Leaving();
    return false;
}

void MaskedEdit::Refuse_Leaving() {
    // Back into the field without entering it afresh, so that Escape still restores the text
    // that it had before the change.
    if (!hasFocus() && isVisible() && isEnabled()) {
        returning_focus = true;
        setFocus(Qt::OtherFocusReason);
        returning_focus = false;
    }
    Render(); // the cursor is on the first offending position
    emit Leaving_Refused(QString::fromLatin1(Invalid_Input_Message));
}

bool MaskedEdit::event(QEvent* event) {
    // Tab and Shift+Tab move the focus before keyPressEvent would see them.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !Confirm_Leaving()) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->matches(QKeySequence::Paste)) {
        Take_Cursor_From_Widget();
        Type_Text(QApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (hasSelectedText()) {
            copy();
            Take_Cursor_From_Widget();
            Edit_Field([this] { field.Erase(); });
        }
        return;
    }
    if (Is_Navigation(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        Edit_Field([this] { field.Escape(); });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Confirm_Leaving();
        return;
    case Qt::Key_Delete:
        Take_Cursor_From_Widget();
        Edit_Field([this] { field.Erase(); });
        return;
    case Qt::Key_Backspace:
        Take_Cursor_From_Widget();
        Edit_Field([this] { field.Backspace(); });
        return;
    default:
        break;
    }
    if (Is_Typing(event)) {
        Take_Cursor_From_Widget();
        Type_Text(event->text());
        return;
    }
    // Undo, redo, Insert and the rest: nothing here; let the parent see them.
    event->ignore();
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text counts, and it is typed like keys.
    if (!event->commitString().isEmpty()) {
        Take_Cursor_From_Widget();
        Type_Text(event->commitString());
    }
    event->accept();
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    // A middle click would paste the selection clipboard past the engine.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

bool MaskedEdit::Click_Moves_Focus(QWidget* target) const {
    // The widget that a click gives the focus to: the first enabled one, from the target up to
    // its window, that takes focus by clicking.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            QWidget* focus = w;
            while (focus->focusProxy())
                focus = focus->focusProxy();
            return focus != this;
        }
        if (w->isWindow())
            break;
    }
    return false;
}

bool MaskedEdit::eventFilter(QObject* watched, QEvent* event) {
    // A click elsewhere in the window is seen here, at the window, before it moves the focus:
    // when the field may not be left, the click is dropped and the control clicked does
    // nothing.
    if (event->type() == QEvent::MouseButtonPress && hasFocus() && field.Modified()) {
        QWidget* top = window();
        if (watched == top->windowHandle()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QWidget* target = top->childAt(mouse->position().toPoint());
            if (Click_Moves_Focus(target ? target : top) && !Confirm_Leaving())
                return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    if (!Is_Window_Change(event->reason()) && !returning_focus)
        field.Enter();
    qApp->installEventFilter(this);
    QLineEdit::focusInEvent(event);
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (Is_Window_Change(event->reason()))
        return;
    qApp->removeEventFilter(this);
    // The focus left by a way that nobody checked beforehand (the program moved it, say): bring
    // it back and show the error once the move is over. A field that cannot take the focus
    // stays changed, and the next Confirm_Leaving checks it.
    if (field.Check_Modified()) {
        QTimer::singleShot(0, this, [this] {
            // hasFocus: a check made in the meantime already took the focus back.
            if (isVisible() && isEnabled() && !hasFocus())
                Refuse_Leaving();
        });
    }
}

} // namespace ui
