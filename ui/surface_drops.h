// Surface files dropped on a window. A drag whose data holds URLs, the first
// a local file, is taken by each window watched and by every widget inside
// it (a text dragged into an edit stays the edit's); its drop gives that
// first file's path, for the control panel to open as Open surface does.
// Never opens, reads or looks at the file itself.
#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace parsurf {

// The first URL's local path when `data` holds URLs and the first is a
// local file; empty otherwise (no URLs, a remote one, null data).
QString DroppedFile(const QMimeData* data);

class SurfaceDrops : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Takes such drags on `window` and the widgets it holds now.
  void Watch(QWidget* window);

 signals:
  // A file was dropped (emitted from within the drop).
  void dropped(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace parsurf
