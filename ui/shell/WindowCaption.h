// The window's caption, which `Quarnel --version` prints too.
#pragma once

#include <QString>

namespace ui {

// "Quarnel Composer" followed by a blank and the version.
QString windowCaption();

} // namespace ui
