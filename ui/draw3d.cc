#include "ui/draw3d.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QResizeEvent>
#include <optional>
#include <string_view>

#include "io/examples.h"
#include "io/image_file.h"
#include "io/output_format.h"
#include "io/vector_file.h"
#include "plot/picture_size.h"
#include "ui/kept_figure.h"
#include "ui/last_folder.h"
#include "ui/message_boxes.h"

namespace parsurf {
namespace {

// The disabled line of the context menu that names the picture's keys.
constexpr const char* kPictureKeys =
    "Drag: turn; Shift+drag, middle drag: pan; wheel, +, -: zoom; arrows: turn; "
    "Shift+arrows: pan; F: fit; Home: reset; H: next surface style";

// The formats the Save picture dialog offers, each with its extension.
constexpr struct {
  const char* filter;
  const char* extension;
} kPictureFilters[] = {
    {"PNG images (*.png)", ".png"},   {"PPM images (*.ppm)", ".ppm"},
    {"SVG pictures (*.svg)", ".svg"}, {"PDF documents (*.pdf)", ".pdf"},
    {"OBJ meshes (*.obj)", ".obj"},
};
constexpr const char* kAllFilesFilter = "All files (*)";

// The extension a name without one gets: the selected filter's, else PNG.
QString ExtensionForFilter(const QString& filter) {
  for (const auto& known : kPictureFilters) {
    if (filter == QLatin1String(known.filter)) return QString::fromLatin1(known.extension);
  }
  return QStringLiteral(".png");
}

// What the white view says before the first run.
constexpr const char* kStartHint = "Press Start in the control panel, or open an example";

}  // namespace

QString PictureFileFilters() {
  QStringList filters;
  for (const auto& known : kPictureFilters) filters << QString::fromLatin1(known.filter);
  filters << QString::fromLatin1(kAllFilesFilter);
  return filters.join(QStringLiteral(";;"));
}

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
  if (!hint_.isEmpty()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, hint_);
  }
}

void PictureView::SetHint(const QString& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  update();
}

TDraw3D::TDraw3D() {
  setObjectName(QStringLiteral("Draw3D"));
  // Design values; the start-up replaces the size, position and caption
  // before the window is first shown.
  setWindowTitle(QStringLiteral("3-D View Window "));
  setGeometry(311, 91, 500, 500);
  setMinimumSize(kMinPictureSide, kMinPictureSide);
  setMaximumSize(kMaxPictureSide, kMaxPictureSide);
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
  image_->SetHint(QString::fromLatin1(kStartHint));

  connect(AddItem(QStringLiteral("Save picture..."), {QKeySequence::Save}), &QAction::triggered,
          this, &TDraw3D::SavePictureAs);
  connect(AddItem(QStringLiteral("Control panel")), &QAction::triggered, this,
          &TDraw3D::controlPanelRequested);
  AddViewActions();
  AddAxesMenu();
  AddSurfaceActions();
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

QAction* TDraw3D::AddItem(const QString& text, const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  // The first key is the one the menu shows.
  action->setShortcutVisibleInContextMenu(true);
  addAction(action);
  return action;
}

void TDraw3D::AddSeparator() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
}

void TDraw3D::AddViewActions() {
  AddSeparator();
  // A letter works with Shift held too.
  connect(AddItem(QStringLiteral("Fit"), {Qt::Key_F, Qt::SHIFT | Qt::Key_F}), &QAction::triggered,
          this, &TDraw3D::fitRequested);
  connect(AddItem(QStringLiteral("Reset view"), {Qt::Key_Home}), &QAction::triggered, this,
          &TDraw3D::resetViewRequested);
  AddSurfaceStyleMenu();
  connect(AddItem(QStringLiteral("Grid steps...")), &QAction::triggered, this,
          &TDraw3D::gridStepsRequested);
  gaps_ = KeptCheckItem(QStringLiteral("Leave gaps at undefined points"), "gaps",
                        &FigureSettings::gaps);
  addAction(gaps_);
  connect(gaps_, &QAction::toggled, this, &TDraw3D::gapsToggled);
  english_ = KeptCheckItem(QStringLiteral("Messages in English"), "lang", &FigureSettings::english);
  addAction(english_);
  AddItem(QString::fromLatin1(kPictureKeys))->setEnabled(false);
}

// The "Surface" submenu (one of four styles; key H steps to the next, in
// TriggerShortcut) and the "Smooth lines" and "Exact hidden lines" check
// items.
void TDraw3D::AddSurfaceStyleMenu() {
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
  addAction(surface->menuAction());
  smooth_lines_ = AddItem(QStringLiteral("Smooth lines"));
  smooth_lines_->setCheckable(true);
  connect(smooth_lines_, &QAction::toggled, this, &TDraw3D::smoothLinesToggled);
  exact_hidden_ = KeptCheckItem(QStringLiteral("Exact hidden lines"), "exactHidden",
                                &FigureSettings::exactHidden);
  addAction(exact_hidden_);
  connect(exact_hidden_, &QAction::toggled, this, &TDraw3D::exactHiddenToggled);
}

// The "Axes" submenu: one of three choices, kept for later sessions.
void TDraw3D::AddAxesMenu() {
  constexpr struct {
    const char* label;
    AxesStyle style;
  } kChoices[] = {
      {"None", AxesStyle::kNone}, {"Box", AxesStyle::kBox}, {"Triad", AxesStyle::kTriad}};
  axes_ = ReadKeptSettings().axes;
  auto* menu = new QMenu(QStringLiteral("Axes"), this);
  auto* group = new QActionGroup(menu);
  for (const auto& choice : kChoices) {
    QAction* item = menu->addAction(QString::fromLatin1(choice.label));
    item->setCheckable(true);
    group->addAction(item);
    axes_actions_.push_back(item);
    item->setChecked(axes_ == choice.style);
    const AxesStyle style = choice.style;
    connect(item, &QAction::triggered, this, [this, style] {
      if (style == axes_) return;
      axes_ = style;
      KeepSetting("axes", &FigureSettings::axes, style);
      emit axesChanged(style);
    });
  }
  addAction(menu->menuAction());
}

QAction* TDraw3D::KeptCheckItem(const QString& text, std::string_view key,
                                bool FigureSettings::*setting) {
  auto* item = new QAction(text, this);
  item->setCheckable(true);
  item->setChecked(ReadKeptSettings().*setting);
  connect(item, &QAction::toggled, this,
          [key, setting](bool on) { KeepSetting(key, setting, on); });
  return item;
}

void TDraw3D::AddSurfaceActions() {
  AddSeparator();
  connect(AddItem(QStringLiteral("Open surface..."), {Qt::CTRL | Qt::Key_O}), &QAction::triggered,
          this, &TDraw3D::openSurfaceRequested);
  connect(AddItem(QStringLiteral("Save surface as..."), {Qt::CTRL | Qt::SHIFT | Qt::Key_S}),
          &QAction::triggered, this, &TDraw3D::saveSurfaceRequested);
  auto* examples = new QMenu(QStringLiteral("Examples"), this);
  for (const Example& example : ListExamples()) {
    const QString name = QString::fromStdString(example.name);
    QAction* item = examples->addAction(name);
    item->setToolTip(QString::fromStdString(example.description));
    connect(item, &QAction::triggered, this, [this, name] { emit exampleRequested(name); });
  }
  addAction(examples->menuAction());
}

void TDraw3D::DrawCurve(const MappedCurve& curve, bool smooth) {
  if (!smooth) {
    DrawMappedCurve(canvas_, curve);
    return;
  }
  if (curve.fill) curve.fill->PaintOn(canvas_);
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
  // H (with Shift too) steps to the next surface style.
  if (pressed == QKeySequence(Qt::Key_H) || pressed == QKeySequence(Qt::SHIFT | Qt::Key_H)) {
    SurfaceStyleAction(NextSurfaceStyle(surface_style_))->trigger();
    return true;
  }
  for (QAction* action : actions()) {
    if (action->isEnabled() && action->shortcuts().contains(pressed)) {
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

void TDraw3D::ClearStartHint() {
  image_->SetHint(QString());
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
  // A named pipe or a device would hold the window until another process
  // opened it: refused.
  const Status written = WriteImageFile(canvas_, name, format, NonRegularFiles::kRefuse);
  return written ? std::string() : written.failure().reason;
}

void TDraw3D::SavePictureAs() {
  QString filter;
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"),
                                                    DialogStart(QStringLiteral("surface.png")),
                                                    PictureFileFilters(), &filter);
  KeepFolderOf(path);
  if (!path.isEmpty()) SavePictureNamed(path, filter);
}

void TDraw3D::SavePictureNamed(const QString& path, const QString& filter) {
  QString name = path;
  if (QFileInfo(name).suffix().isEmpty()) {
    // "klein." takes "png", not ".png".
    const QString extension = ExtensionForFilter(filter);
    name += name.endsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
  }
  const std::optional<OutputFormat> format = OutputFormatFor(QFile::encodeName(name).toStdString());
  if (!format) {
    emit saveFailed(
        SaveFailureText(name, "the name must end in " + std::string(kOutputFormatNames)));
    return;
  }
  if (*format == OutputFormat::kPng || *format == OutputFormat::kPpm) {
    const std::string failure = SavePicture(name);
    if (!failure.empty()) emit saveFailed(SaveFailureText(name, failure));
    return;
  }
  emit pictureFileRequested(name, *format);
}

void TDraw3D::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

void TDraw3D::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit resized();
}

}  // namespace parsurf
