// The style the window is drawn in.
#pragma once

namespace ui {

// Makes the application draw every control in the same style on every desktop, so that the
// fixed layout fits whatever theme the desktop uses. Call once, after the QApplication.
void useWindowStyle();

} // namespace ui
