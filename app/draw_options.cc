/*
 * Reads the texts of the drawing options into checked values. Whole numbers go through ReadWhole,
 * which takes digits alone, and decimal ones through ReadPlainNumber, after which the range is
 * tested here. A reader gives a complete value or nullopt and prints nothing; the wording of the
 * error is the caller's.
 */
#include "app/draw_options.h"

#include <cmath>
#include <cstddef>

#include "app/plain_number.h"

namespace parsurf {
namespace {

// Digits only, up to `max`.
std::optional<int> ReadWhole(std::string_view text, int min, int max) {
  // Six digits at most keep value within 999999, so the sum below cannot overflow an int. Leading
  // zeros count: "000800" is read as 800, "0000800" is refused.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::string_view text) {
  // Splits at the first "x": "1200x1000" gives 1200 and 1000. In "12x3x4" the second part is
  // "3x4", which ReadWhole refuses for its "x".
  const std::size_t by = text.find_first_of("xX");
  if (by == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = ReadWhole(text.substr(0, by), kMinPictureSide, kMaxPictureSide);
  const std::optional<int> height =
      ReadWhole(text.substr(by + 1), kMinPictureSide, kMaxPictureSide);
  if (!width || !height) return std::nullopt;
  return PictureSize{*width, *height};
}

std::optional<int> ReadSteps(std::string_view text) {
  return ReadWhole(text, 1, 800);
}

std::optional<Color> ReadColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  int bytes[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "ff8000" gives 15 * 16 + 15 = 255, then 128, then 0.
    bytes[i] = high * 16 + low;
  }
  return Color{static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
               static_cast<std::uint8_t>(bytes[2])};
}

std::optional<double> ReadLineWidth(std::string_view text) {
  const std::optional<double> width = ReadPlainNumber(text);
  // Written as a negation so that a NaN, which fails every comparison, is refused too.
  if (!width || !(*width > 0.0) || *width > 1000.0) return std::nullopt;
  return width;
}

std::optional<double> ReadTurnDegrees(std::string_view text) {
  const std::optional<double> degrees = ReadPlainNumber(text);
  // The limit holds for both directions, and 36000 itself is allowed.
  if (!degrees || std::fabs(*degrees) > 36000.0) return std::nullopt;
  return degrees;
}

std::optional<AxesStyle> ReadAxesStyle(std::string_view text) {
  if (text == "box") return AxesStyle::kBox;
  if (text == "triad") return AxesStyle::kTriad;
  if (text == "none") return AxesStyle::kNone;
  return std::nullopt;
}

}  // namespace parsurf
