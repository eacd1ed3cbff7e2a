#include "io/vector_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QSvgGenerator>
#include <cmath>
#include <cstddef>

#include "io/stoppable_buffer.h"

namespace parsurf {
namespace {

// The fills painted between two looks at the stop: about a millisecond.
constexpr std::size_t kFillsPerLook = 256;

// Qt's SVG or PDF writer, whose painting can be given up: the painter then
// ends without the engine completing the document, which for a large
// picture (the SVG assembled and converted, the PDF's page compressed) is
// seconds of work that nothing can interrupt.
template <class Device>
class StoppableDevice final : public Device {
 public:
  using Device::Device;

  // Ends `painter`, which paints this device. An inactive engine is not
  // ended by QPainter::end; the device then no longer counts the painter.
  void GiveUp(QPainter& painter) {
    painter.paintEngine()->setActive(false);
    painter.end();
    this->painters = 0;
  }
};

QColor ColorOf(Color color) {
  return QColor(color.red, color.green, color.blue);
}

// A path of every polyline of the curve; empty when none has two points.
// The centre of pixel (x, y) is at (x + 0.5, y + 0.5) on the page.
QPainterPath CurvePath(const std::vector<std::vector<VectorPoint>>& pieces) {
  QPainterPath path;
  for (const std::vector<VectorPoint>& piece : pieces) {
    std::size_t run = 0;  // points of the current polyline so far
    for (const VectorPoint& point : piece) {
      if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        run = 0;
        continue;
      }
      const QPointF at(point.x + 0.5, point.y + 0.5);
      if (run == 0) {
        path.moveTo(at);
      } else {
        path.lineTo(at);
      }
      ++run;
    }
  }
  return path;
}

// Ok(), or why the picture cannot be written as the file at `path`.
Status CheckPicture(const VectorPicture& picture, const std::string& path) {
  if (picture.width < 1 || picture.height < 1) return FileFailure(path, "the picture is empty");
  if (!std::isfinite(picture.lineWidth) || picture.lineWidth <= 0.0) {
    return FileFailure(path, "the line width must be a positive number");
  }
  return Ok();
}

// Paints the triangles of a shaded surface in order; false when stopped.
bool PaintFills(QPainter& painter, const std::vector<VectorTriangle>& fills,
                const StopRequest* stop) {
  for (std::size_t i = 0; i < fills.size(); ++i) {
    if (i % kFillsPerLook == 0 && IsStopRequested(stop)) return false;
    const VectorTriangle& triangle = fills[i];
    QPointF corners[3];
    bool finite = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const VectorPoint& p = triangle.corners[k];
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      corners[k] = QPointF(p.x + 0.5, p.y + 0.5);
    }
    if (!finite) continue;
    const QColor color = ColorOf(triangle.color);
    painter.setPen(QPen(color, 0.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    painter.drawPolygon(corners, 3);
  }
  return true;
}

// Strokes one path per curve; false when stopped.
bool PaintCurves(QPainter& painter, const VectorPicture& picture, const StopRequest* stop) {
  QPen pen(ColorOf(picture.pen), picture.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  PaintAxesBack(painter, picture.axes);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const bool bySurface = picture.curveSurfaces.size() == picture.curves.size();
  std::size_t penOf = 0;
  for (std::size_t c = 0; c < picture.curves.size(); ++c) {
    if (IsStopRequested(stop)) return false;
    if (bySurface && picture.curveSurfaces[c] < picture.surfacePens.size() &&
        (c == 0 || picture.curveSurfaces[c] != penOf)) {
      penOf = picture.curveSurfaces[c];
      pen.setColor(ColorOf(picture.surfacePens[penOf]));
      painter.setPen(pen);
    }
    const QPainterPath path = CurvePath(picture.curves[c]);
    if (path.elementCount() > 0) painter.drawPath(path);
  }
  if (IsStopRequested(stop)) return false;
  PaintAxesFront(painter, picture.axes, picture.barColors);
  return !IsStopRequested(stop);
}

// Paints the background, the fills and one path per curve; false when
// stopped.
bool Paint(QPainter& painter, const VectorPicture& picture, const StopRequest* stop) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A fixed font, which the SVG writer names in its header: the file then
  // does not depend on the application's default font (the windows have
  // one, the command line none).
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  painter.setFont(font);
  painter.fillRect(QRectF(0, 0, picture.width, picture.height), ColorOf(picture.background));
  return PaintFills(painter, picture.fills, stop) && PaintCurves(painter, picture, stop);
}

// Paints the picture on the device and completes the document, or gives up
// when stopped: true when the document was completed.
template <class Device>
bool PaintAndEnd(StoppableDevice<Device>& device, const VectorPicture& picture,
                 const StopRequest* stop, const std::function<void()>& completing) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  if (!Paint(painter, picture, stop)) {
    device.GiveUp(painter);
    return false;
  }
  if (completing) completing();
  return painter.end() && !IsStopRequested(stop);
}

QByteArray SvgBytes(const VectorPicture& picture, const StopRequest* stop,
                    const std::function<void()>& completing) {
  QByteArray bytes;
  StoppableBuffer buffer(&bytes, stop);
  StoppableDevice<QSvgGenerator> svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(picture.width, picture.height));
  svg.setViewBox(QRect(0, 0, picture.width, picture.height));
  svg.setTitle("parsurf");
  svg.setDescription("A parametric surface drawn as a wire mesh by parsurf");
  if (!PaintAndEnd(svg, picture, stop, completing)) return {};
  return bytes;
}

QByteArray PdfBytes(const VectorPicture& picture, const StopRequest* stop,
                    const std::function<void()>& completing) {
  QByteArray bytes;
  StoppableBuffer buffer(&bytes, stop);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  StoppableDevice<QPdfWriter> pdf(&buffer);
  pdf.setCreator("parsurf");
  pdf.setTitle("parsurf");
  // One point per pixel: the page is the picture's size.
  pdf.setResolution(72);
  pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(picture.width, picture.height), QPageSize::Point,
                                          QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  if (!PaintAndEnd(pdf, picture, stop, completing)) return {};
  return bytes;
}

std::string ToString(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QByteArray EncodeVector(const VectorPicture& picture, VectorFormat format, const StopRequest* stop,
                        const std::function<void()>& completing) {
  if (!CheckPicture(picture, {}) || IsStopRequested(stop)) return {};
  return format == VectorFormat::kSvg ? SvgBytes(picture, stop, completing)
                                      : PdfBytes(picture, stop, completing);
}

std::string EncodeSvg(const VectorPicture& picture) {
  return ToString(EncodeVector(picture, VectorFormat::kSvg));
}

std::string EncodePdf(const VectorPicture& picture) {
  return ToString(EncodeVector(picture, VectorFormat::kPdf));
}

void DrawSmoothCurves(Canvas& canvas, const VectorPicture& picture, const StopRequest* stop) {
  if (!std::isfinite(picture.lineWidth) || picture.lineWidth <= 0.0) return;
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return;
  // Painted in place, over the canvas's own bytes and row padding.
  QImage image(canvas.Bytes(), canvas.Width(), canvas.Height(),
               static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  PaintCurves(painter, picture, stop);
}

}  // namespace parsurf
