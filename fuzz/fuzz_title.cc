// Random titles, picture sizes and glyph widths -> LayoutTitle and the
// title's labels in LayoutAxes. Checks: every line fits the room across and
// the lines together its height, each is drawn at its measure times its
// scale (at most 1), the lines of a title of whole UTF-8 characters hold
// whole characters, and the title's labels stay inside the picture, one
// under another.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "render/axes_layout.h"
#include "render/title_layout.h"

using namespace parsurf;
using parsurf::fuzz::Check;

namespace {

// Each lead byte followed by as many continuation bytes as it announces.
bool WholeCharacters(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int width = input.ConsumeIntegralInRange<int>(1, 800);
  const int height = input.ConsumeIntegralInRange<int>(1, 600);
  const double glyph = input.ConsumeIntegralInRange<int>(1, 40);  // pixels per byte
  const std::string title = input.ConsumeRemainingBytesAsString();
  // Bytes below 0x20 measure nothing, as the drawn text drops them; a text
  // of such bytes only is one that draws nothing.
  const MeasureText measure = [glyph](const std::string& text, LabelKind) {
    Check(!text.empty(), "an empty text measured");
    double across = 0.0;
    for (char byte : text) across += static_cast<unsigned char>(byte) < 0x20 ? 0.0 : glyph;
    return TextSize{across, 1.25 * glyph};
  };

  const double room = width - 4.0;
  const double tall = height - 4.0;
  const TitleBlock block = LayoutTitle(title, room, tall, measure);
  double sum = 0.0;
  for (const TitleLine& line : block.lines) {
    Check(line.scale > 0.0 && line.scale <= 1.0, "a line's scale out of (0, 1]");
    Check(line.width <= room, "a line wider than the room");
    if (!line.text.empty()) {
      Check(!WholeCharacters(title) || WholeCharacters(line.text), "a line cut inside a character");
      Check(std::fabs(line.width - measure(line.text, LabelKind::kTitle).width * line.scale) <=
                1e-9 * (1.0 + line.width),
            "a line's width is not its measure at its scale");
    }
    sum += line.height;
  }
  Check(std::fabs(sum - block.height) <= 1e-9 * (1.0 + sum),
        "the block's height is not its lines'");
  Check(block.lines.empty() || block.height <= tall * (1.0 + 1e-12),
        "the lines taller than the room");

  AxesRequest request;
  request.title = title;
  AxesFrame frame;
  frame.width = width;
  frame.height = height;
  const AxesDrawing drawing = LayoutAxes(request, Box3D{}, frame, measure);
  double below = 0.0;
  for (const AxesLabel& label : drawing.labels) {
    Check(label.kind == LabelKind::kTitle, "a label that is not the title's");
    Check(label.left >= 0.0 && label.left + label.width <= width, "a title line outside across");
    Check(label.top >= 0.0 && label.top + label.height <= height + 1e-9,
          "a title line outside down");
    Check(label.top >= below - 1e-9, "title lines out of order or overlapping");
    below = label.top + label.height;
  }
  return 0;
}
