// The window's tab strip: three tabs over a framed area on which the window stacks the tab
// panels.
#pragma once

#include <QWidget>

class QTabBar;

namespace ui {

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent);
    int tabIndex() const;
    // Selects a tab without reporting a change, for the window deciding on one.
    void selectQuietly(int index);
    // Selects a tab as a click on it does.
    void select(int index);

signals:
    void change(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The tabs keep the width of their captions in whatever font the window is given.
    void changeEvent(QEvent* event) override;
    // Ctrl+Tab and Ctrl+Page Down select the next tab, with Shift or Page Up the previous one,
    // from anywhere in the panels, as in a tab widget.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTabBar* m_tabs;
};

} // namespace ui
