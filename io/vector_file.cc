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
#include <optional>
#include <string>
#include <vector>

#include "io/drawn_text.h"
#include "io/stoppable_buffer.h"

namespace parsurf {
namespace {

// The fills painted between two looks at the stop: about a millisecond.
constexpr std::size_t kFillsPerLook = 256;
// Where an SVG file's group marks stand: far outside any picture.
constexpr double kMarkAt = -7777.5;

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

// Where the groups of a picture of several surfaces begin and end, as the
// painting meets them: an SVG file marks each place with an empty rectangle
// at kMarkAt (nothing else it holds is an empty rectangle there), which
// MarkedGroups then replaces with the group's tag.
class GroupMarks {
 public:
  explicit GroupMarks(QPainter* painter) : painter_(painter) {}
  void Open(const std::string& tag) { Mark(tag); }
  void Close() { Mark("</g>\n"); }
  const std::vector<std::string>& Tags() const { return tags_; }

 private:
  void Mark(std::string tag) {
    if (painter_ == nullptr) return;
    painter_->save();
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(kMarkAt, kMarkAt, 0, 0));
    painter_->restore();
    tags_.push_back(std::move(tag));
  }
  QPainter* painter_;
  std::vector<std::string> tags_;
};

std::size_t SurfaceOf(const std::vector<std::size_t>& surfaces, std::size_t i) {
  return i < surfaces.size() ? surfaces[i] : 0;
}

// The XML of a text: & < > " escaped.
std::string XmlText(const QString& text) {
  return text.toHtmlEscaped().toStdString();
}

std::string ClassOf(std::size_t surface) {
  return "surface-" + std::to_string(surface + 1);
}

// Paints the triangles of a shaded surface in order; false when stopped.
// With `marks`, each run of one surface's fills is a group.
bool PaintFills(QPainter& painter, const VectorPicture& picture, const StopRequest* stop,
                GroupMarks* marks = nullptr) {
  const std::vector<VectorTriangle>& fills = picture.fills;
  std::optional<std::size_t> open;
  for (std::size_t i = 0; i < fills.size(); ++i) {
    if (i % kFillsPerLook == 0 && IsStopRequested(stop)) return false;
    if (marks != nullptr) {
      const std::size_t surface = SurfaceOf(picture.fillSurfaces, i);
      if (open != surface) {
        if (open) marks->Close();
        marks->Open("<g class=\"" + ClassOf(surface) + "\">\n");
        open = surface;
      }
    }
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
  if (open) marks->Close();
  return true;
}

// Strokes each curve of `surface` (of every curve, with nullopt) as one
// path in `pen`; false when stopped.
bool PaintCurvesOf(QPainter& painter, const VectorPicture& picture, Color pen,
                   std::optional<std::size_t> surface, const StopRequest* stop) {
  painter.setPen(QPen(ColorOf(pen), picture.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  for (std::size_t c = 0; c < picture.curves.size(); ++c) {
    if (IsStopRequested(stop)) return false;
    if (surface && SurfaceOf(picture.curveSurfaces, c) != *surface) continue;
    const QPainterPath path = CurvePath(picture.curves[c]);
    if (path.elementCount() > 0) painter.drawPath(path);
  }
  return true;
}

// Strokes one path per curve, surface by surface in a picture of several
// (with `marks`, each surface's curves a group); false when stopped.
bool PaintCurves(QPainter& painter, const VectorPicture& picture, const StopRequest* stop,
                 GroupMarks* marks = nullptr) {
  PaintAxesBack(painter, picture.axes);
  if (picture.surfaceNames.empty()) {
    if (!PaintCurvesOf(painter, picture, picture.pen, std::nullopt, stop)) return false;
  }
  for (std::size_t surface = 0; surface < picture.surfaceNames.size(); ++surface) {
    bool any = false;
    for (std::size_t c = 0; c < picture.curves.size() && !any; ++c) {
      any = SurfaceOf(picture.curveSurfaces, c) == surface && !picture.curves[c].empty();
    }
    if (!any) continue;
    if (marks != nullptr) {
      const std::string name = ClassOf(surface);
      marks->Open("<g id=\"" + name + "\" class=\"" + name + "\">\n<title>" +
                  XmlText(DrawnText(picture.surfaceNames[surface])) + "</title>\n");
    }
    const Color pen =
        surface < picture.surfacePens.size() ? picture.surfacePens[surface] : picture.pen;
    if (!PaintCurvesOf(painter, picture, pen, surface, stop)) return false;
    if (marks != nullptr) marks->Close();
  }
  if (IsStopRequested(stop)) return false;
  PaintAxesFront(painter, picture.axes, picture.barColors);
  return !IsStopRequested(stop);
}

// The SVG file with each mark's group of empty rectangles replaced by its
// tag; as it is when the marks found are not the marks made.
QByteArray MarkedGroups(const QByteArray& bytes, const std::vector<std::string>& tags) {
  if (tags.empty()) return bytes;
  const QByteArray mark = "<rect x=\"" + QByteArray::number(kMarkAt) + "\" y=\"" +
                          QByteArray::number(kMarkAt) + "\" width=\"0\" height=\"0\"/>\n";
  QByteArray out;
  out.reserve(bytes.size());
  qsizetype from = 0;
  for (const std::string& tag : tags) {
    const qsizetype at = bytes.indexOf(mark, from);
    if (at < 0) return bytes;
    // The mark's own group: from its opening "<g" line to its "</g>".
    const qsizetype open = bytes.lastIndexOf("\n<g ", at);
    const qsizetype close = bytes.indexOf("</g>\n", at);
    if (open < from || close < 0) return bytes;
    out += bytes.mid(from, open + 1 - from);
    out += QByteArray::fromStdString(tag);
    from = close + 5;
  }
  if (bytes.indexOf(mark, from) >= 0) return bytes;
  out += bytes.mid(from);
  return out;
}

// Paints the background, the fills and one path per curve; false when
// stopped. With `marks`, the groups of a picture of several surfaces.
bool Paint(QPainter& painter, const VectorPicture& picture, const StopRequest* stop,
           GroupMarks* marks = nullptr) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A fixed font, which the SVG writer names in its header: the file then
  // does not depend on the application's default font (the windows have
  // one, the command line none).
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  painter.setFont(font);
  painter.fillRect(QRectF(0, 0, picture.width, picture.height), ColorOf(picture.background));
  return PaintFills(painter, picture, stop, marks) && PaintCurves(painter, picture, stop, marks);
}

// Paints the picture on the device and completes the document, or gives up
// when stopped: true when the document was completed.
template <class Device>
bool PaintAndEnd(StoppableDevice<Device>& device, const VectorPicture& picture,
                 const StopRequest* stop, const std::function<void()>& completing,
                 std::vector<std::string>* groups = nullptr) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const bool grouped = groups != nullptr && !picture.surfaceNames.empty();
  GroupMarks marks(grouped ? &painter : nullptr);
  const bool painted = Paint(painter, picture, stop, grouped ? &marks : nullptr);
  if (groups != nullptr) *groups = marks.Tags();
  if (!painted) {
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
  std::vector<std::string> groups;
  if (!PaintAndEnd(svg, picture, stop, completing, &groups)) return {};
  return MarkedGroups(bytes, groups);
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
