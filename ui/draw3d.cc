#include "ui/draw3d.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeySequence>
#include <QPainter>
#include <QPalette>
#include <QRect>

#include "ui/message_boxes.h"

namespace parsurf {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image"));
  // Every pixel is painted from the picture: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::ShowCanvas(const Canvas& canvas) {
  // The const constructor keeps the image read-only over the canvas's bytes:
  // painting it never detaches a copy.
  image_ = QImage(canvas.Bytes(), canvas.Width(), canvas.Height(),
                  static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  update();
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  const QRect area = event->rect();
  painter.drawImage(area, image_, area);
  // Outside the picture (never, once the sizes match) the window is white.
  const QRegion rest = QRegion(area) - QRegion(image_.rect());
  for (const QRect& r : rest) painter.fillRect(r, Qt::white);
}

TDraw3D::TDraw3D() {
  setObjectName(QStringLiteral("Draw3D"));
  // Design values; the start-up replaces the size, position and caption
  // before the window is first shown.
  setWindowTitle(QStringLiteral("3-D View Window "));
  setGeometry(311, 91, 500, 500);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("Panel"));
  // A raised bevel one pixel wide; the image covers all but its left and
  // top lines.
  panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel_->setLineWidth(1);
  panel_->setGeometry(0, 0, 500, 500);

  image_ = new PictureView(panel_);
  image_->setGeometry(1, 1, 498, 498);

  auto* save = new QAction(QStringLiteral("Save picture..."), this);
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, &TDraw3D::SavePictureAs);
  auto* control_panel = new QAction(QStringLiteral("Control panel"), this);
  connect(control_panel, &QAction::triggered, this, &TDraw3D::controlPanelRequested);
  addAction(save);
  addAction(control_panel);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TDraw3D::SetupCanvas(std::int32_t width, std::int32_t height) {
  parsurf::SetupCanvas(canvas_, width, height);
  panel_->resize(canvas_.Width(), canvas_.Height());
  image_->resize(canvas_.Width(), canvas_.Height());
  image_->ShowCanvas(canvas_);
}

void TDraw3D::UpdateChangedPicture() {
  const PixelRect changed = canvas_.TakeChangedRect();
  if (changed.Empty()) return;
  // Canvas pixel (x, y) is the image control's point (x, y).
  image_->update(
      QRect(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top));
}

void TDraw3D::ShowRunInProgress(bool running) {
  if (running) {
    image_->setCursor(Qt::BusyCursor);
  } else {
    image_->unsetCursor();
  }
}

bool TDraw3D::SavePicture(const QString& path) const {
  return image_->Picture().save(path, "PNG");
}

void TDraw3D::SavePictureAs() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"),
                                              QStringLiteral("surface.png"),
                                              QStringLiteral("PNG images (*.png)"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
  if (!SavePicture(path)) {
    ShowErrorBox(this, ("Cannot write the picture to " + path + ".").toStdString());
  }
}

void TDraw3D::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace parsurf
