// Files dropped on the window: which drops a tab takes.
#pragma once

#include <optional>

#include <QString>

class QMimeData;

namespace ui {

// The one local file that a drop brings; nothing for anything else (several files, a folder, an
// address that is not a local file, text), which the tabs ignore.
std::optional<QString> droppedFile(const QMimeData* data);

} // namespace ui
