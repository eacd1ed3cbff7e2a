/*
 * Filters the drag and drop events of a window and its widgets: an event with a usable file is
 * accepted and stopped here, another goes on to the widget it was meant for.
 */
#include "ui/surface_drops.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace parsurf {

QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

void SurfaceDrops::Watch(QWidget* window) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  // findChildren reaches widgets at every depth, so one that takes drops itself does not get the
  // file before this filter.
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool SurfaceDrops::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so the cast fits both.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFile(drag->mimeData()).isEmpty()) break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DroppedFile(drop->mimeData());
      if (path.isEmpty()) break;
      drop->acceptProposedAction();
      emit dropped(path);
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace parsurf
