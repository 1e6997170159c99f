/*
 * Puts Qt's built-in Fusion style in place of the platform's own.
 */
#include "ui/shell/WindowStyle.h"

#include <QApplication>
#include <QString>

namespace ui {

void useWindowStyle() {
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace ui
