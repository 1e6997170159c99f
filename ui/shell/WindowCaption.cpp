/*
 * Joins the fixed program name, trailing blank included, to the version constant.
 */
#include "ui/shell/WindowCaption.h"

#include <QLatin1String>

#include "QuarnelVersion.h"

namespace ui {

QString windowCaption() {
    return QStringLiteral("Quarnel Composer ") + QLatin1String(QuarnelVersion);
}

} // namespace ui
