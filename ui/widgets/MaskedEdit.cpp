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

#include "ui/services/Cp1252Text.h"

namespace ui {

const char* MaskedEdit::invalidInputMessage =
    "Invalid input value.  Use escape key to abandon changes";

namespace {

EditMask maskOrFallback(const QString& text) {
    if (auto mask = parseMask(text.toStdString()))
        return *mask;
    qWarning("MaskedEdit: invalid mask \"%s\"", qPrintable(text));
    return EditMask{{MaskKind::CharacterOptional}, false, '_'};
}

// Focus moving to another window or a popup (a message box, say) is not leaving the field.
bool isWindowChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// A key that types its text: printable characters, without Ctrl (AltGr may arrive as
// Ctrl+Alt).
bool isTyping(const QKeyEvent* event) {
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
bool isNavigation(const QKeyEvent* event) {
    static const QKeySequence::StandardKey Keys[] = {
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
    for (auto key : Keys) {
        if (event->matches(key))
            return true;
    }
    return false;
}

} // namespace

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent)
    : QLineEdit(parent), m_maskText(mask), m_field(maskOrFallback(mask)) {
    // Every change goes through the engine: no context menu (its paste and undo would bypass
    // it), no drops.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
    // Should any path still edit the line edit directly, show the engine's content again.
    connect(this, &QLineEdit::textEdited, this, [this] { render(); });
    render();
}

QString MaskedEdit::fieldText() const {
    return cp1252ToQString(m_field.text());
}

void MaskedEdit::setFieldText(const QString& text) {
    setFieldBytes(qStringToCp1252(text));
}

void MaskedEdit::setFieldBytes(const std::string& bytes) {
    // The cursor stays where the user last put it (the keys that only move it reach the line
    // edit, not the engine), at the start of a selection.
    takeCursorFromWidget();
    m_field.setText(bytes);
    render();
    emit changed();
}

void MaskedEdit::takeCursorFromWidget() {
    if (hasSelectedText())
        m_field.select(static_cast<std::size_t>(selectionStart()),
                       static_cast<std::size_t>(selectionLength()));
    else
        m_field.setCursor(static_cast<std::size_t>(cursorPosition()));
}

void MaskedEdit::render() {
    setText(cp1252ToQString(m_field.display()));
    if (m_field.selectionLength() > 0)
        setSelection(static_cast<int>(m_field.selectionStart()),
                     static_cast<int>(m_field.selectionLength()));
    else
        setCursorPosition(static_cast<int>(m_field.cursor()));
}

void MaskedEdit::refuse() {
    QApplication::beep();
    emit refused();
}

template <typename Edit> void MaskedEdit::editField(Edit edit) {
    const std::string before = m_field.display();
    edit();
    render();
    // Last, as the change handler may show a box or set the text again.
    if (m_field.display() != before)
        emit changed();
}

void MaskedEdit::typeText(const QString& text) {
    bool refused = false;
    editField([&] {
        for (QChar c : text) {
            auto byte = qCharToCp1252(c);
            if (!byte || !m_field.type(*byte)) {
                refused = true;
                break;
            }
        }
    });
    if (refused)
        refuse();
}

bool MaskedEdit::confirmLeaving() {
    if (!m_field.checkModified())
        return true;
    refuseLeaving();
    return false;
}

void MaskedEdit::refuseLeaving() {
    // Back into the field without entering it afresh, so that Escape still restores the text
    // that it had before the change.
    if (!hasFocus() && isVisible() && isEnabled()) {
        m_returningFocus = true;
        setFocus(Qt::OtherFocusReason);
        m_returningFocus = false;
    }
    render(); // the cursor is on the first offending position
    emit leavingRefused(QString::fromLatin1(invalidInputMessage));
}

bool MaskedEdit::event(QEvent* event) {
    // Tab and Shift+Tab move the focus before keyPressEvent would see them.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !confirmLeaving()) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->matches(QKeySequence::Paste)) {
        takeCursorFromWidget();
        typeText(QApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (hasSelectedText()) {
            copy();
            takeCursorFromWidget();
            editField([this] { m_field.erase(); });
        }
        return;
    }
    if (isNavigation(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        editField([this] { m_field.escape(); });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmLeaving();
        return;
    case Qt::Key_Delete:
        takeCursorFromWidget();
        editField([this] { m_field.erase(); });
        return;
    case Qt::Key_Backspace:
        takeCursorFromWidget();
        editField([this] { m_field.backspace(); });
        return;
    default:
        break;
    }
    if (isTyping(event)) {
        takeCursorFromWidget();
        typeText(event->text());
        return;
    }
    // Undo, redo, Insert and the rest: nothing here; let the parent see them.
    event->ignore();
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text counts, and it is typed like keys.
    if (!event->commitString().isEmpty()) {
        takeCursorFromWidget();
        typeText(event->commitString());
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

bool MaskedEdit::clickMovesFocus(QWidget* target) const {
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
    if (event->type() == QEvent::MouseButtonPress && hasFocus() && m_field.modified()) {
        QWidget* top = window();
        if (watched == top->windowHandle()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QWidget* target = top->childAt(mouse->position().toPoint());
            if (clickMovesFocus(target ? target : top) && !confirmLeaving())
                return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    if (!isWindowChange(event->reason()) && !m_returningFocus)
        m_field.enter();
    qApp->installEventFilter(this);
    QLineEdit::focusInEvent(event);
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isWindowChange(event->reason()))
        return;
    qApp->removeEventFilter(this);
    // The focus left by a way that nobody checked beforehand (the program moved it, say): bring
    // it back and show the error once the move is over. A field that cannot take the focus
    // stays changed, and the next confirmLeaving checks it.
    if (m_field.checkModified()) {
        QTimer::singleShot(0, this, [this] {
            // hasFocus: a check made in the meantime already took the focus back.
            if (isVisible() && isEnabled() && !hasFocus())
                refuseLeaving();
        });
    }
}

} // namespace ui
