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
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <memory>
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

// Paints the triangles [from, to) of a shaded surface in order; false when
// stopped. With `marks`, each run of one surface's fills is a group: `open`
// is the surface whose group is open, kept from one range to the next; the
// last range (`last`) closes it.
bool PaintFills(QPainter& painter, const VectorPicture& picture, std::size_t from, std::size_t to,
                bool last, const StopRequest* stop, GroupMarks* marks,
                std::optional<std::size_t>& open) {
  const std::vector<VectorTriangle>& fills = picture.fills;
  for (std::size_t i = from; i < to; ++i) {
    if ((i - from) % kFillsPerLook == 0 && IsStopRequested(stop)) return false;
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
  if (last && open) marks->Close();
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

// Sets up the painter as every part of a picture has it.
void SetUpPainter(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A fixed font, which the SVG writer names in its header: the file then
  // does not depend on the application's default font (the windows have
  // one, the command line none).
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  painter.setFont(font);
}

// A part of the picture's painting: the fills [from, to), with the
// background before them in the first part and the curves and axes after
// them in the last.
struct PaintPart {
  std::size_t from = 0;
  std::size_t to = 0;
  bool first = true;
  bool last = true;
};

// Paints one part; false when stopped. With `marks`, the groups of a
// picture of several surfaces (`open` as PaintFills keeps it).
bool Paint(QPainter& painter, const VectorPicture& picture, const PaintPart& part,
           const StopRequest* stop, GroupMarks* marks, std::optional<std::size_t>& open) {
  SetUpPainter(painter);
  if (part.first) {
    painter.fillRect(QRectF(0, 0, picture.width, picture.height), ColorOf(picture.background));
  }
  if (!PaintFills(painter, picture, part.from, part.to, part.last, stop, marks, open)) {
    return false;
  }
  return !part.last || PaintCurves(painter, picture, stop, marks);
}

// Paints the picture on the device and completes the document, or gives up
// when stopped: true when the document was completed.
template <class Device>
bool PaintAndEnd(StoppableDevice<Device>& device, const VectorPicture& picture,
                 const StopRequest* stop, const std::function<void()>& completing) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  std::optional<std::size_t> open;
  if (!Paint(painter, picture, PaintPart{0, picture.fills.size()}, stop, nullptr, open)) {
    device.GiveUp(painter);
    return false;
  }
  if (completing) completing();
  return painter.end() && !IsStopRequested(stop);
}

// The end of every SVG document Qt writes once something was painted: the
// last state's group, Qt's defaults' group, the document.
constexpr std::string_view kSvgEnd = "</g>\n</g>\n</svg>\n";
// What Qt writes between two drawings of different states: the first
// state's group closed, the next one opened.
constexpr std::string_view kStateBreak = "</g>\n\n";

// Qt's SVG writer for one part of a picture, into memory.
class SvgPartWriter {
 public:
  SvgPartWriter(const VectorPicture& picture, const StopRequest* stop) : buffer_(&bytes_, stop) {
    svg_.setOutputDevice(&buffer_);
    svg_.setSize(QSize(picture.width, picture.height));
    svg_.setViewBox(QRect(0, 0, picture.width, picture.height));
    svg_.setTitle("parsurf");
    svg_.setDescription("A parametric surface drawn as a wire mesh by parsurf");
  }
  StoppableDevice<QSvgGenerator>& Device() { return svg_; }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
  StoppableBuffer buffer_;
  StoppableDevice<QSvgGenerator> svg_;
};

// The header Qt writes before anything is painted: what each part's
// document begins with. Empty when Qt cannot write it.
QByteArray SvgHeader(const VectorPicture& picture) {
  SvgPartWriter writer(picture, nullptr);
  QPainter painter;
  if (!painter.begin(&writer.Device())) return {};
  if (!painter.end()) return {};
  // Nothing painted: only Qt's defaults' group and the document to close.
  const QByteArray& bytes = writer.Bytes();
  constexpr std::string_view kEmptyEnd = "</g>\n</svg>\n";
  if (!bytes.endsWith(QByteArrayView(kEmptyEnd.data(), kEmptyEnd.size()))) return {};
  return bytes.first(bytes.size() - static_cast<qsizetype>(kEmptyEnd.size()));
}

// The fills [from, to) painted as one part: it ends where a new part may
// begin, at a finite fill of another colour than the finite one before it
// and of the same surface (Qt then opens a new state there, as it would in
// one document, and no group mark of several surfaces stands at the
// border), once `fillsPerPart` fills are in the part.
std::vector<PaintPart> PartsOf(const VectorPicture& picture, std::size_t fillsPerPart) {
  const std::vector<VectorTriangle>& fills = picture.fills;
  const auto finite = [&fills](std::size_t i) {
    for (const VectorPoint& p : fills[i].corners) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
  };
  std::vector<PaintPart> parts{PaintPart{0, fills.size(), true, true}};
  if (fillsPerPart == 0) return parts;
  for (std::size_t i = fillsPerPart; i < fills.size(); ++i) {
    if (i - parts.back().from < fillsPerPart) continue;
    const VectorTriangle& before = fills[i - 1];
    const VectorTriangle& at = fills[i];
    if (before.color == at.color || !finite(i) || !finite(i - 1)) continue;
    if (SurfaceOf(picture.fillSurfaces, i) != SurfaceOf(picture.fillSurfaces, i - 1)) continue;
    parts.back().to = i;
    parts.back().last = false;
    parts.push_back(PaintPart{i, fills.size(), false, true});
  }
  return parts;
}

// Where a document's header ends: after its <defs> (which the last part
// fills when it paints a gradient, as the colour bar does) and Qt's
// defaults' group.
constexpr std::string_view kDefsEnd = "</defs>\n";

// A part's document: its header and its drawings (without the end, the
// group marks replaced).
struct PartDocument {
  QByteArray header;
  QByteArray drawn;
};

// One part painted through a writer of its own; nullopt when Qt cannot
// paint it or a stop came. `empty` is the header of a document with nothing
// painted, which the part's header is, but for what its <defs> hold. `open`
// is the surface whose group is open where the part begins. `completing`,
// when given, is called before the part's document is completed. Safe on
// any thread: it shares nothing but the picture, which it only reads.
std::optional<PartDocument> PaintedPart(const VectorPicture& picture, const PaintPart& part,
                                        const QByteArray& empty, std::optional<std::size_t> open,
                                        const StopRequest* stop,
                                        const std::function<void()>& completing) {
  const bool grouped = !picture.surfaceNames.empty();
  SvgPartWriter writer(picture, stop);
  QPainter painter;
  if (!painter.begin(&writer.Device())) return std::nullopt;
  GroupMarks marks(grouped ? &painter : nullptr);
  if (!Paint(painter, picture, part, stop, grouped ? &marks : nullptr, open)) {
    // A part is small: Qt completes it at once (into a buffer that refuses
    // bytes once stopped) and frees its engine's state, which giving up
    // would leave behind.
    painter.end();
    return std::nullopt;
  }
  if (completing) completing();
  if (!painter.end() || IsStopRequested(stop)) return std::nullopt;
  const QByteArray& bytes = writer.Bytes();
  const QByteArrayView defsEnd(kDefsEnd.data(), static_cast<qsizetype>(kDefsEnd.size()));
  const qsizetype emptyDefs = empty.indexOf(defsEnd);
  const qsizetype defs = bytes.indexOf(defsEnd, emptyDefs);
  const auto endSize = static_cast<qsizetype>(kSvgEnd.size());
  if (emptyDefs < 0 || defs < 0 || !bytes.startsWith(empty.first(emptyDefs))) return std::nullopt;
  const qsizetype headerSize = defs + (empty.size() - emptyDefs);
  if (bytes.size() < headerSize + endSize ||
      bytes.sliced(defs, headerSize - defs) != empty.sliced(emptyDefs) ||
      !bytes.endsWith(QByteArrayView(kSvgEnd.data(), endSize))) {
    return std::nullopt;
  }
  return PartDocument{
      bytes.first(headerSize),
      MarkedGroups(bytes.sliced(headerSize, bytes.size() - headerSize - endSize), marks.Tags())};
}

// The parts painted ahead of the one being written, per thread: enough to
// keep every thread busy, few enough that the parts in memory stay a few
// megabytes each.
constexpr int kPartsAheadPerThread = 2;

}  // namespace

bool WriteSvgPieces(const VectorPicture& picture, const SvgPieceSink& write,
                    const StopRequest* stop, const std::function<void()>& completing,
                    std::size_t fillsPerPart) {
  if (!CheckPicture(picture, {}) || IsStopRequested(stop)) return false;
  const QByteArray empty = SvgHeader(picture);
  if (empty.isEmpty()) return false;
  const std::vector<PaintPart> parts = PartsOf(picture, fillsPerPart);
  const bool grouped = !picture.surfaceNames.empty();
  // The group open where part k begins: that of the fill before it.
  const auto openAt = [&picture, grouped](const PaintPart& part) -> std::optional<std::size_t> {
    if (!grouped || part.from == 0) return std::nullopt;
    return SurfaceOf(picture.fillSurfaces, part.from - 1);
  };
  const auto writeBytes = [&write](const QByteArray& bytes) {
    return write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  };
  const std::size_t fillParts = parts.size() - 1;
  // The last part, with the curves, the axes and the text, is painted first,
  // here: its header is the document's (a gradient's definition in it).
  // Alone, it is the document, and Qt completing it is the completion.
  const std::optional<PartDocument> last =
      PaintedPart(picture, parts.back(), empty, openAt(parts.back()), stop,
                  fillParts == 0 ? completing : std::function<void()>());
  if (!last || !writeBytes(last->header)) return false;
  // Every other part is fills alone, painted on the pool's threads (as many
  // as the application's pool has) while this thread writes them in order.
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
  const std::size_t ahead = static_cast<std::size_t>(pool.maxThreadCount()) * kPartsAheadPerThread;
  std::vector<std::future<std::optional<PartDocument>>> painted(fillParts);
  std::size_t started = 0;
  bool ok = true;
  for (std::size_t k = 0; k < fillParts && ok; ++k) {
    for (; started < fillParts && started < k + ahead; ++started) {
      auto task = std::make_shared<std::packaged_task<std::optional<PartDocument>()>>(
          [&picture, &empty, stop, part = parts[started], open = openAt(parts[started])] {
            return PaintedPart(picture, part, empty, open, stop, {});
          });
      painted[started] = task->get_future();
      pool.start([task] { (*task)(); });
    }
    const std::optional<PartDocument> part = painted[k].get();
    ok = !IsStopRequested(stop) && part && part->header == empty &&
         (k == 0 || write(kStateBreak)) && writeBytes(part->drawn);
  }
  // Stopped or failed: the parts under way end at their next look at the
  // stop, or at once, and are dropped.
  pool.waitForDone();
  if (!ok) return false;
  if (fillParts > 0) {
    if (completing) completing();
    if (IsStopRequested(stop) || !write(kStateBreak)) return false;
  }
  return writeBytes(last->drawn) && write(kSvgEnd) && !IsStopRequested(stop);
}

namespace {

QByteArray SvgBytes(const VectorPicture& picture, const StopRequest* stop,
                    const std::function<void()>& completing) {
  QByteArray bytes;
  const auto append = [&bytes](std::string_view piece) {
    bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
    return true;
  };
  if (!WriteSvgPieces(picture, append, stop, completing, 0)) return {};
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
