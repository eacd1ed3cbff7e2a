#include "ui/draw3d.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <string_view>

#include "io/examples.h"
#include "io/image_file.h"
#include "io/vector_file.h"
#include "ui/message_boxes.h"

namespace parsurf {
namespace {

// The disabled line of the context menu that names the picture's keys.
constexpr const char* kPictureKeys =
    "Drag: turn; Shift+drag, middle drag: pan; wheel, +, -: zoom; arrows: turn; "
    "Shift+arrows: pan; F: fit; Home: reset; H: next surface style";

}  // namespace

std::string SaveFailureText(const QString& path, std::string_view reason) {
  return "Cannot write " + path.toStdString() + ": " + std::string(reason) + ".";
}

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
  AddViewActions();
  AddSurfaceActions();
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TDraw3D::AddViewActions() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  auto* fit = new QAction(QStringLiteral("Fit"), this);
  fit->setShortcut(QKeySequence(Qt::Key_F));
  connect(fit, &QAction::triggered, this, &TDraw3D::fitRequested);
  auto* reset = new QAction(QStringLiteral("Reset view"), this);
  reset->setShortcut(QKeySequence(Qt::Key_Home));
  connect(reset, &QAction::triggered, this, &TDraw3D::resetViewRequested);
  auto* surface = new QMenu(QStringLiteral("Surface"), this);
  auto* group = new QActionGroup(surface);
  const QString labels[kSurfaceStyleCount] = {
      QStringLiteral("Wire"), QStringLiteral("Hidden lines"), QStringLiteral("Shaded by side"),
      QStringLiteral("Shaded by height")};
  for (std::size_t i = 0; i < kSurfaceStyleCount; ++i) {
    const auto style = static_cast<SurfaceStyle>(i);
    QAction* item = surface->addAction(labels[i]);
    item->setCheckable(true);
    item->setChecked(style == surface_style_);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, style] {
      surface_style_ = style;
      emit surfaceStyleChosen(style);
    });
    surface_styles_[i] = item;
  }
  auto* keys = new QAction(QString::fromLatin1(kPictureKeys), this);
  keys->setEnabled(false);
  addAction(separator);
  addAction(fit);
  addAction(reset);
  addAction(surface->menuAction());
  smooth_lines_ = new QAction(QStringLiteral("Smooth lines"), this);
  smooth_lines_->setCheckable(true);
  connect(smooth_lines_, &QAction::toggled, this, &TDraw3D::smoothLinesToggled);
  addAction(smooth_lines_);
  addAction(keys);
}

void TDraw3D::AddSurfaceActions() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  auto* open = new QAction(QStringLiteral("Open surface..."), this);
  connect(open, &QAction::triggered, this, &TDraw3D::openSurfaceRequested);
  auto* save = new QAction(QStringLiteral("Save surface as..."), this);
  connect(save, &QAction::triggered, this, &TDraw3D::saveSurfaceRequested);
  auto* examples = new QMenu(QStringLiteral("Examples"), this);
  for (const Example& example : ListExamples()) {
    const QString name = QString::fromStdString(example.name);
    QAction* item = examples->addAction(name);
    item->setToolTip(QString::fromStdString(example.description));
    connect(item, &QAction::triggered, this, [this, name] { emit exampleRequested(name); });
  }
  addAction(separator);
  addAction(open);
  addAction(save);
  addAction(examples->menuAction());
}

void TDraw3D::DrawCurve(const MappedCurve& curve, bool smooth) {
  if (!smooth) {
    DrawMappedCurve(canvas_, curve);
    return;
  }
  if (curve.fill) CopyCanvas(canvas_, *curve.fill);
  VectorPicture picture;
  picture.pen = Color{curve.red, curve.green, curve.blue};
  auto& pieces = picture.curves.emplace_back();
  for (const auto& piece : curve.pieces) {
    auto& points = pieces.emplace_back();
    for (const UnroundedPixel& p : piece) points.push_back({p.X, p.Y});
  }
  DrawSmoothCurves(canvas_, picture);
  image_->update();  // painted past the canvas's changed rectangle
}

void TDraw3D::ShowSurfaceStyle(SurfaceStyle style) {
  surface_style_ = style;
  SurfaceStyleAction(style)->setChecked(true);
}

bool TDraw3D::TriggerShortcut(const QKeyEvent& key) {
  const QKeySequence pressed(key.keyCombination());
  if (pressed == QKeySequence(Qt::Key_H)) {
    SurfaceStyleAction(NextSurfaceStyle(surface_style_))->trigger();
    return true;
  }
  for (QAction* action : actions()) {
    if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
      action->trigger();
      return true;
    }
  }
  return false;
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

std::string TDraw3D::SavePicture(const QString& path) const {
  const std::string name = QFile::encodeName(path).toStdString();
  const ImageFormat format = ImageFormatFor(name).value_or(ImageFormat::kPng);
  return WriteImageFile(canvas_, name, format);
}

void TDraw3D::SavePictureAs() {
  QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save picture"), QStringLiteral("surface.png"),
      QStringLiteral("PNG images (*.png);;PPM images (*.ppm)"));
  if (path.isEmpty()) return;
  // A name without ".png" or ".ppm" gets ".png" added.
  if (!ImageFormatFor(QFile::encodeName(path).toStdString())) path += QStringLiteral(".png");
  const std::string failure = SavePicture(path);
  if (!failure.empty()) ShowErrorBox(this, SaveFailureText(path, failure));
}

void TDraw3D::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace parsurf
