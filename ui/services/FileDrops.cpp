#include "ui/services/FileDrops.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QList>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>

namespace ui {

std::optional<QString> droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QString path = urls.constFirst().toLocalFile();
    // A folder is nothing a tab could take; a file that went away meanwhile is taken and
    // reported as a typed name of a missing file would be.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

void answerFileDrag(QDragMoveEvent* event, bool wanted) {
    if (wanted && droppedFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void takeFileDrop(QDropEvent* event, QObject* context, std::function<void(const QString&)> take,
                  bool wanted) {
    const std::optional<QString> path = droppedFile(event->mimeData());
    if (!wanted || !path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        context, [take = std::move(take), file = *path] { take(file); }, Qt::QueuedConnection);
}

} // namespace ui
