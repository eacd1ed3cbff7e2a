#include "render/title_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace parsurf {
namespace {

constexpr double kSmallest = 0.5;  // of the title's font size
constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr int kScaleSteps = 10;  // halvings in the search for the title's size

// The length of the line break that starts at `at`, or 0. UTF-8 lead bytes
// never continue another character, so a break found byte by byte is one
// that the decoding of the text finds too.
std::size_t BreakAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("\r\n")) return 2;
  if (rest[0] == '\n' || rest[0] == '\r' || rest[0] == '\v' || rest[0] == '\f') return 1;
  if (rest.starts_with("\xC2\x85")) return 2;
  if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
  return 0;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t length = BreakAt(text, at); length > 0) {
      lines.emplace_back();
      at += length;
    } else {
      lines.back() += text[at];
      ++at;
    }
  }
  return lines;
}

bool StartsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

std::string WithoutTrailingSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A line of the title as given, its words measured when it first needs
// breaking.
struct SourceLine {
  std::string text;
  TextSize size;  // at the title's size; width 0 for a blank line
  std::vector<std::string> words;
  std::vector<double> widths;
};

class TitleSetter {
 public:
  TitleSetter(const MeasureText& measure, double width) : measure_(measure), width_(width) {}

  // A text measured at the title's size; an empty one measures nothing.
  TextSize Measure(const std::string& text) const {
    return text.empty() ? TextSize{} : measure_(text, LabelKind::kTitle);
  }

  // The lines at `scale` of the title's size, until they are taller than
  // `tallest`: `overflow` tells whether lines were left out then.
  std::vector<TitleLine> At(std::vector<SourceLine>& lines, double scale, double tallest,
                            bool& overflow) {
    const double room = width_ / scale;  // at the title's size
    std::vector<TitleLine> out;
    double total = 0.0;
    overflow = false;
    const auto add = [&](TitleLine line) {
      if (total + line.height > tallest) {
        overflow = true;
        return false;
      }
      total += line.height;
      out.push_back(std::move(line));
      return true;
    };
    for (SourceLine& line : lines) {
      if (!(line.size.width > 0.0)) {
        if (!add({std::string(), 0.0, Blank() * scale, scale})) return out;
        continue;
      }
      if (line.size.width <= room) {
        if (!add({line.text, line.size.width * scale, line.size.height * scale, scale})) return out;
        continue;
      }
      for (const std::string& piece : BreakAtSpaces(line, room)) {
        const TextSize size = Measure(piece);
        if (size.width <= room || room / size.width >= kSmallest) {
          if (!add(Fitted(piece, size, scale))) return out;
          continue;
        }
        for (const std::string& cut : CutWord(piece, room)) {
          if (!add(Fitted(cut, Measure(cut), scale))) return out;
        }
      }
    }
    return out;
  }

 private:
  double Blank() {
    if (!blank_) blank_ = Measure(" ").height;
    return *blank_;
  }

  // The text at `scale`, shrunk further when it is wider than the room.
  TitleLine Fitted(const std::string& text, TextSize size, double scale) const {
    const double drawn = size.width * scale;
    const double shrink = drawn > width_ ? width_ / drawn : 1.0;
    // Never wider than the room, whatever the rounding.
    return {text, std::min(drawn * shrink, width_), size.height * scale * shrink, scale * shrink};
  }

  // The line broken at spaces into pieces no wider than `room` where its
  // words allow; every piece is a non-empty run of whole words.
  std::vector<std::string> BreakAtSpaces(SourceLine& line, double room) {
    if (line.words.empty()) {
      for (std::size_t from = 0; from <= line.text.size();) {
        std::size_t to = line.text.find(' ', from);
        if (to == std::string::npos) to = line.text.size();
        line.words.push_back(line.text.substr(from, to - from));
        line.widths.push_back(Measure(line.words.back()).width);
        from = to + 1;
      }
    }
    if (!space_) space_ = Measure(" ").width;
    std::vector<std::string> pieces;
    std::string piece;
    double pieceWidth = 0.0;
    bool started = false;  // the piece holds a word (or the line's leading spaces)
    for (std::size_t i = 0; i < line.words.size(); ++i) {
      const std::string& word = line.words[i];
      const double wordWidth = line.widths[i];
      if (!started) {
        piece = word;
        pieceWidth = wordWidth;
        started = !word.empty() || pieces.empty();
      } else if (pieceWidth + *space_ + wordWidth <= room || word.empty()) {
        piece += ' ';
        piece += word;
        pieceWidth += *space_ + wordWidth;
      } else {
        pieces.push_back(WithoutTrailingSpaces(piece));
        piece = word;
        pieceWidth = wordWidth;
        started = !word.empty();
      }
    }
    pieces.push_back(WithoutTrailingSpaces(piece));
    std::erase_if(pieces, [](const std::string& text) { return text.empty(); });
    return pieces;
  }

  // The word cut between characters into pieces no wider than `room` (a
  // piece holds at least one character).
  std::vector<std::string> CutWord(const std::string& word, double room) const {
    std::vector<std::size_t> starts{0};  // of the characters, and the word's end
    for (std::size_t at = 1; at < word.size(); ++at) {
      if (StartsCharacter(word[at])) starts.push_back(at);
    }
    starts.push_back(word.size());
    const std::size_t count = starts.size() - 1;
    const auto fits = [&](std::size_t from, std::size_t to) {
      return Measure(word.substr(starts[from], starts[to] - starts[from])).width <= room;
    };
    std::vector<std::string> pieces;
    for (std::size_t from = 0; from < count;) {
      // Doubling the run of characters until it does not fit, then halving
      // the gap between the longest that fits and the shortest that does not.
      std::size_t good = from + 1;
      std::size_t bad = good;
      while (bad < count) {
        const std::size_t longer = std::min(count, from + 2 * (bad - from));
        if (!fits(from, longer)) {
          bad = longer;
          break;
        }
        good = bad = longer;
      }
      while (bad > good + 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (fits(from, middle) ? good : bad) = middle;
      }
      pieces.push_back(word.substr(starts[from], starts[good] - starts[from]));
      from = good;
    }
    return pieces;
  }

  const MeasureText& measure_;
  double width_;
  std::optional<double> blank_;
  std::optional<double> space_;
};

// The line ended with an ellipsis, characters taken off its end until it
// still fits into `width` at its scale.
void EndWithEllipsis(TitleLine& line, double width, const TitleSetter& setter) {
  std::string text = line.text;
  for (;;) {
    text = WithoutTrailingSpaces(std::move(text));
    const std::string ended = text + kEllipsis;
    const double drawn = setter.Measure(ended).width * line.scale;
    if (text.empty() || drawn <= width) {
      // An ellipsis alone that is still too wide is shrunk too.
      if (drawn > width) {
        line.scale *= width / drawn;
        line.height *= width / drawn;
      }
      line.text = ended;
      line.width = std::min(drawn, width);
      return;
    }
    while (!text.empty() && !StartsCharacter(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
  }
}

}  // namespace

TitleBlock LayoutTitle(const std::string& title, double width, double height,
                       const MeasureText& measure) {
  TitleBlock block;
  if (!(width > 0.0) || !(height > 0.0) || title.empty()) return block;
  TitleSetter setter(measure, width);
  std::vector<SourceLine> lines;
  for (std::string& text : SplitLines(title)) {
    const TextSize size = setter.Measure(text);
    lines.push_back({std::move(text), size, {}, {}});
  }
  const auto blank = [](const SourceLine& line) { return !(line.size.width > 0.0); };
  while (!lines.empty() && blank(lines.back())) lines.pop_back();
  lines.erase(lines.begin(), std::find_if_not(lines.begin(), lines.end(), blank));
  if (lines.empty()) return block;

  // The largest size, down to kSmallest, at which every line fits.
  const double tallest = std::min(height, std::max(height / 3, lines.front().size.height));
  bool overflow = false;
  block.lines = setter.At(lines, 1.0, tallest, overflow);
  if (overflow) {
    double fits = kSmallest;
    double fails = 1.0;
    block.lines = setter.At(lines, fits, tallest, overflow);
    for (int step = 0; step < kScaleSteps && !overflow; ++step) {
      const double middle = (fits + fails) / 2;
      bool over = false;
      std::vector<TitleLine> tried = setter.At(lines, middle, tallest, over);
      if (over) {
        fails = middle;
      } else {
        fits = middle;
        block.lines = std::move(tried);
      }
    }
  }
  // Even at the smallest size some lines are left out: the last one kept
  // says so.
  if (overflow) {
    while (!block.lines.empty() && block.lines.back().text.empty()) block.lines.pop_back();
    if (block.lines.empty()) return block;  // not even one line fits the picture
    EndWithEllipsis(block.lines.back(), width, setter);
  }
  for (const TitleLine& line : block.lines) block.height += line.height;
  return block;
}

}  // namespace parsurf
