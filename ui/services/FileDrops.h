// Files dropped on the window: which drops a tab takes.
#pragma once

#include <functional>
#include <optional>

#include <QString>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;

namespace ui {

// The one local file that a drop brings; nothing for anything else (several files, a folder, an
// address that is not a local file, text), which the tabs ignore.
std::optional<QString> droppedFile(const QMimeData* data);

// Accepts a drag that brings one local file where `wanted`, and ignores any other, so that the
// pointer shows whether a drop would be taken.
void answerFileDrag(QDragMoveEvent* event, bool wanted = true);

// Takes a drop that brings one local file where `wanted`: the drop is accepted at once and
// `take` runs with the file just after it, on `context`'s thread, so that the program that the
// file came from is not kept waiting by a message box. Any other drop is ignored.
void takeFileDrop(QDropEvent* event, QObject* context, std::function<void(const QString&)> take,
                  bool wanted = true);

} // namespace ui
