/*
 * Keeps a tab bar above a frame it paints itself, with the bar's current index as the sole record
 * of the selection. A click, select or a key moves that index, and the bar's signal goes out again
 * as change. MainWindow answers it and uses selectQuietly to move the tab during its check.
 */
#include "ui/shell/TabControl.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace ui {

TabControl::TabControl(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar(this)) {
    m_tabs->setObjectName(QStringLiteral("Tab_Control_Tabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->addTab(QStringLiteral("Circuits.bin Composer"));
    m_tabs->addTab(QStringLiteral("IMG Extractor"));
    m_tabs->addTab(QStringLiteral("IMG Composer"));
    m_tabs->setCurrentIndex(0);
    m_tabs->move(2, 0);
    m_tabs->resize(m_tabs->sizeHint());
    connect(m_tabs, &QTabBar::currentChanged, this, &TabControl::change);
}

int TabControl::tabIndex() const {
    return m_tabs->currentIndex();
}

void TabControl::selectQuietly(int index) {
    // Without the blocker, showSelectedPanel would be entered again before it has updated
    // m_frontIndex, and its check would repeat without end.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(index);
}

void TabControl::select(int index) {
    m_tabs->setCurrentIndex(index);
}

void TabControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The bar has had the new font by now: it reaches its children before their parent.
    if (event->type() == QEvent::FontChange)
        m_tabs->resize(m_tabs->sizeHint());
}

void TabControl::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    int step = 0;
    // Qt reports Shift+Tab as Key_Backtab, so Shift itself needs no test.
    if (control && (key == Qt::Key_Tab || key == Qt::Key_PageDown))
        step = 1;
    else if (control && (key == Qt::Key_Backtab || key == Qt::Key_PageUp))
        step = -1;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int count = m_tabs->count();
    // Adding count keeps the sum from going negative: back from tab 0 of 3 gives (0 - 1 + 3) % 3 =
    // 2.
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + count) % count);
}

void TabControl::paintEvent(QPaintEvent*) {
    // The frame under the tabs, drawn as a tab widget draws its own.
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = m_tabs->size();
    option.tabBarRect = m_tabs->geometry();
    // tabRect counts from the bar's corner; the shift turns it into this widget's coordinates.
    option.selectedTabRect = m_tabs->tabRect(m_tabs->currentIndex()).translated(m_tabs->pos());
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // QRect::bottom() is the last row inside: a bar 24 high at y 0 with overlap 2 gives 23 + 1 - 2
    // = 22.
    const int top = m_tabs->geometry().bottom() + 1 - overlap;
    // The strip is one pixel wider than the window; draw its frame where it can be seen.
    const int visibleWidth =
        parentWidget() ? std::min(width(), parentWidget()->width() - x()) : width();
    option.rect = QRect(0, top, visibleWidth, height() - top);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

} // namespace ui
