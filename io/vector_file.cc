#include "io/vector_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QSvgGenerator>
#include <cmath>
#include <cstddef>

#include "io/whole_file.h"

namespace parsurf {
namespace {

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

std::string Refusal(const VectorPicture& picture) {
  if (picture.width < 1 || picture.height < 1) return "the picture is empty";
  if (!std::isfinite(picture.lineWidth) || picture.lineWidth <= 0.0) {
    return "the line width must be a positive number";
  }
  return {};
}

// Paints the triangles of a shaded surface in order.
void PaintFills(QPainter& painter, const std::vector<VectorTriangle>& fills) {
  for (const VectorTriangle& triangle : fills) {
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
}

// Strokes one path per curve.
void PaintCurves(QPainter& painter, const VectorPicture& picture) {
  QPen pen(ColorOf(picture.pen), picture.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  PaintAxesBack(painter, picture.axes);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const auto& curve : picture.curves) {
    const QPainterPath path = CurvePath(curve);
    if (path.elementCount() > 0) painter.drawPath(path);
  }
  PaintAxesFront(painter, picture.axes, picture.barColors);
}

// Paints the background, the fills and one path per curve.
void Paint(QPainter& painter, const VectorPicture& picture) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A fixed font, which the SVG writer names in its header: the file then
  // does not depend on the application's default font (the windows have
  // one, the command line none).
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  painter.setFont(font);
  painter.fillRect(QRectF(0, 0, picture.width, picture.height), ColorOf(picture.background));
  PaintFills(painter, picture.fills);
  PaintCurves(painter, picture);
}

std::string ToString(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::string EncodeSvg(const VectorPicture& picture) {
  if (!Refusal(picture).empty()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(picture.width, picture.height));
  svg.setViewBox(QRect(0, 0, picture.width, picture.height));
  svg.setTitle("parsurf");
  svg.setDescription("A parametric surface drawn as a wire mesh by parsurf");
  QPainter painter;
  if (!painter.begin(&svg)) return {};
  Paint(painter, picture);
  if (!painter.end()) return {};
  return ToString(bytes);
}

std::string EncodePdf(const VectorPicture& picture) {
  if (!Refusal(picture).empty()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  QPdfWriter pdf(&buffer);
  pdf.setCreator("parsurf");
  pdf.setTitle("parsurf");
  // One point per pixel: the page is the picture's size.
  pdf.setResolution(72);
  pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(picture.width, picture.height), QPageSize::Point,
                                          QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&pdf)) return {};
  Paint(painter, picture);
  if (!painter.end()) return {};
  return ToString(bytes);
}

void DrawSmoothCurves(Canvas& canvas, const VectorPicture& picture) {
  if (!std::isfinite(picture.lineWidth) || picture.lineWidth <= 0.0) return;
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return;
  // Painted in place, over the canvas's own bytes and row padding.
  QImage image(canvas.Bytes(), canvas.Width(), canvas.Height(),
               static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  PaintCurves(painter, picture);
}

std::string WriteVectorFile(const VectorPicture& picture, const std::string& path,
                            VectorFormat format) {
  if (const std::string refusal = Refusal(picture); !refusal.empty()) return refusal;
  const std::string bytes = format == VectorFormat::kSvg ? EncodeSvg(picture) : EncodePdf(picture);
  if (bytes.empty()) return "the picture cannot be encoded";
  return WriteWholeFile(path, bytes);
}

}  // namespace parsurf
