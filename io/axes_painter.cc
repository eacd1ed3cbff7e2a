/*
 * Turns a laid-out AxesDrawing into QPainter calls and supplies the text measure that the layout
 * works with. On a canvas, AddAxesToCanvas computes the layout and hands it to PaintAxesOnCanvas,
 * which merges the hidden edges into the background first and then paints the rest over the
 * result. The two painting passes save and restore the painter's state, so the helpers they call
 * set pens, brushes and fonts without undoing them. Fonts need an application object, so
 * EnsureTextSupport comes before measuring and before painting labels.
 */
#include "io/axes_painter.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "io/drawn_text.h"
#include "render/lighting.h"

namespace parsurf {
namespace {

const QColor kAxesGrey(64, 64, 64);
const QColor kTextColor(32, 32, 32);

// Measuring and painting both take their font from here: a size or style set in only one of them
// would make texts miss the boxes laid out for them.
QFont FontFor(LabelKind kind) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  // Sizes in pixels, so that every format shows the same size: a pixel is
  // an SVG unit and a PDF point.
  font.setPixelSize(kind == LabelKind::kTitle ? 16 : (kind == LabelKind::kAxisName ? 13 : 11));
  if (kind == LabelKind::kAxisName) font.setItalic(true);
  return font;
}

void PaintLines(QPainter& painter, const std::vector<AxesLine>& lines) {
  // Flat caps end a line exactly at its end points; square or round ones would add half a pixel at
  // each end.
  painter.setPen(QPen(kAxesGrey, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  for (const AxesLine& line : lines) {
    painter.drawLine(QPointF(line.from.x, line.from.y), QPointF(line.to.x, line.to.y));
  }
}

void PaintBar(QPainter& painter, const AxesBar& bar, BarColors colors) {
  if (!bar.shown || colors == nullptr) return;
  // Runs from the bottom edge up, since y grows downwards: with top 20 and height 100, t = 0 lies
  // at y = 120 and t = 1 at y = 20.
  QLinearGradient gradient(QPointF(0, bar.top + bar.height), QPointF(0, bar.top));
  constexpr int kStops = 16;
  // Seventeen stops, at 0, 1/16 and so on to 1, both ends included; Qt blends linearly between
  // neighbours, so finer changes in the colours are smoothed out.
  for (int i = 0; i <= kStops; ++i) {
    const double t = static_cast<double>(i) / kStops;
    const Color color = colors(t);
    gradient.setColorAt(t, QColor(color.red, color.green, color.blue));
  }
  const QRectF rect(bar.left, bar.top, bar.width, bar.height);
  painter.fillRect(rect, gradient);
  painter.setPen(QPen(kAxesGrey, 1.0));
  // Without a brush drawRect gives the outline only and leaves the gradient visible.
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect);
}

// The legend's marks: filled in their colours, outlined in the axes' grey
// so that a pale colour still shows on the background.
void PaintSwatches(QPainter& painter, const std::vector<AxesSwatch>& swatches) {
  painter.setPen(QPen(kAxesGrey, 0.5));
  for (const AxesSwatch& swatch : swatches) {
    painter.setBrush(QColor(swatch.color.red, swatch.color.green, swatch.color.blue));
    painter.drawRect(QRectF(swatch.left, swatch.top, swatch.width, swatch.height));
  }
  painter.setBrush(Qt::NoBrush);
}

void PaintLabels(QPainter& painter, const std::vector<AxesLabel>& labels) {
  painter.setPen(kTextColor);
  for (const AxesLabel& label : labels) {
    painter.setFont(FontFor(label.kind));
    if (label.scale == 1.0) {
      painter.drawText(QRectF(label.left, label.top, label.width, label.height),
                       Qt::AlignCenter | Qt::TextDontClip, DrawnText(label.text));
      continue;
    }
    // A shrunk text: the font's own size, scaled about the box's centre.
    if (!(label.scale > 0.0) || !std::isfinite(label.scale)) continue;
    painter.save();
    painter.translate(label.left + label.width / 2, label.top + label.height / 2);
    painter.scale(label.scale, label.scale);
    // The painter multiplies by the scale, so the box is divided by it first: a label 100 wide at
    // scale 0.5 gets a rectangle 200 wide, which covers 100 on the picture. The scale is finite
    // and above 0 here, so the division is defined.
    const double width = label.width / label.scale;
    const double height = label.height / label.scale;
    painter.drawText(QRectF(-width / 2, -height / 2, width, height),
                     Qt::AlignCenter | Qt::TextDontClip, DrawnText(label.text));
    painter.restore();
  }
}

}  // namespace

// Qt allows one application object per process, so a plain QCoreApplication, which brings no
// fonts, gives false instead of a second object being made.
bool EnsureTextSupport() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) return true;
  if (QCoreApplication::instance() != nullptr) return false;
  // The command line has no application: one on the offscreen platform,
  // kept for the rest of the process, gives Qt its fonts.
  static int argc = 3;
  // QGuiApplication keeps referring to argc and argv after its constructor, so they are static,
  // and writable because Qt may edit the list.
  static char name[] = "parsurf";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  // Its start-up notes (such as a missing XDG_RUNTIME_DIR) are not the
  // command's output.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static const auto* application = new QGuiApplication(argc, argv);
  // Put back at once, so that only messages from the construction are swallowed and later ones are
  // reported as before.
  qInstallMessageHandler(previous);
  return application != nullptr;
}

std::vector<LegendEntry> LegendEntries(const Scene& scene) {
  std::vector<LegendEntry> entries;
  if (!scene.settings.legend) return entries;
  const bool sides = scene.settings.shading == Shading::kSides;
  const bool height = scene.settings.shading == Shading::kHeight;
  for (std::size_t index : ShownSurfaces(scene)) {
    const SurfaceLook& look = scene.surfaces[index].look;
    entries.push_back({SurfaceLabel(scene, index),
                       sides ? look.front : (height ? MeshShade(look.pen) : look.pen)});
  }
  return entries;
}

MeasureText AxesMeasure() {
  return [](const std::string& text, LabelKind kind) {
    if (!EnsureTextSupport()) return TextSize{};
    const QFontMetricsF metrics(FontFor(kind));
    // The width is the advance of the text as DrawnText leaves it, but the height is the font's
    // line height, the same for every text of a kind.
    return TextSize{metrics.horizontalAdvance(DrawnText(text)), metrics.height()};
  };
}

void PaintAxesBack(QPainter& painter, const AxesDrawing& drawing) {
  if (drawing.back.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  PaintLines(painter, drawing.back);
  painter.restore();
}

// The order decides what covers what: the bar lies lowest, then lines, swatches and texts. Without
// text support the labels alone are left out.
void PaintAxesFront(QPainter& painter, const AxesDrawing& drawing, BarColors barColors) {
  if (drawing.Empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PaintBar(painter, drawing.bar, barColors);
  PaintLines(painter, drawing.front);
  if (!drawing.swatches.empty()) PaintSwatches(painter, drawing.swatches);
  if (EnsureTextSupport()) PaintLabels(painter, drawing.labels);
  painter.restore();
}

void PaintAxesOnCanvas(Canvas& canvas, Color background, const AxesDrawing& drawing,
                       BarColors barColors) {
  if (drawing.Empty() || canvas.Width() <= 0 || canvas.Height() <= 0) return;
  // Wraps the canvas's own bytes without copying them, in their blue, green, red order and with
  // the canvas's stride, so painting on the image changes the canvas.
  QImage picture(canvas.Bytes(), canvas.Width(), canvas.Height(),
                 static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  if (!drawing.back.empty()) {
    // The hidden edges on a copy, taken over only where the mesh left the
    // background: the mesh stays over them.
    QImage under = picture.copy();
    {
      // The inner block ends this painter before the copy's rows are read.
      QPainter painter(&under);
      PaintAxesBack(painter, drawing);
    }
    const std::uint8_t key[3] = {background.blue, background.green, background.red};
    for (std::int32_t y = 0; y < canvas.Height(); ++y) {
      std::uint8_t* row = canvas.Row(y);
      const uchar* from = under.constScanLine(y);
      for (std::int32_t x = 0; x < canvas.Width(); ++x) {
        std::uint8_t* pixel = row + 3 * static_cast<std::ptrdiff_t>(x);
        // All three bytes must match: on a white background a pixel of 254, 255, 255 counts as
        // mesh and stays. Antialiased edge pixels come over already blended with the background.
        if (std::memcmp(pixel, key, 3) == 0) std::memcpy(pixel, from + 3 * x, 3);
      }
    }
  }
  QPainter painter(&picture);
  PaintAxesFront(painter, drawing, barColors);
}

void AddAxesToCanvas(Canvas& canvas, Color background, const AxesRequest& request, const Box3D& box,
                     const AxisImages& axes, const PlaneMapping& mapping, BarColors barColors) {
  // Asked before the layout, since texts would otherwise measure 0; without fonts this draws
  // nothing, not even the edges.
  if (!DrawsAnything(request) || !EnsureTextSupport()) return;
  const AxesFrame frame{axes, mapping, canvas.Width(), canvas.Height()};
  PaintAxesOnCanvas(canvas, background, LayoutAxes(request, box, frame, AxesMeasure()), barColors);
}

}  // namespace parsurf
