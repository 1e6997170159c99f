// Helpers for driving the tab's controls with real key presses and clicks in a shown window.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace test {

// Types each character as a key press carrying that text (accented letters included).
inline void typeKeys(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        char16_t u = c.toUpper().unicode();
        Qt::Key key = u < 0x80 ? static_cast<Qt::Key>(u) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

inline void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
}

// The key presses go to whichever widget has the focus, as from a keyboard.
inline QWidget* focus() {
    return QApplication::focusWidget();
}

// A click delivered to the window at the centre of `target`, as the mouse would: the window
// decides which control gets it and where the focus goes.
inline void clickInWindow(QWidget* target) {
    QWidget* top = target->window();
    QPoint position = target->mapTo(top, target->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, position);
}

// Shows `window` and makes it the active window, so that focus and Tab work offscreen.
inline ::testing::AssertionResult showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return ::testing::AssertionFailure() << "the test window did not become active";
    return ::testing::AssertionSuccess();
}

// True when the focus is on `widget` or inside it (a spin edit's line edit).
inline bool hasFocusIn(QWidget* widget) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

} // namespace test
