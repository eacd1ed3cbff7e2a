// Checks shared by the fuzz targets. A broken invariant aborts with a short
// reason, which libFuzzer records as a crash with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "render/canvas.h"

namespace parsurf::fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The input's lines replace the texts in order; a line of only "=" and
// every missing line keep the text as it is.
inline void ReplaceByLines(std::string_view input, std::span<std::string* const> slots) {
  std::size_t index = 0;
  while (!input.empty() && index < slots.size()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    if (line != "=") *slots[index] = std::string(line);
    ++index;
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
}

inline bool IsCompileMessage(std::string_view text) {
  return text == messages::kBadExpression || text == messages::kBadNumber;
}

inline bool IsEvaluationMessage(std::string_view text) {
  for (std::string_view m :
       {messages::kDivisionByZero, messages::kBadPowerBase, messages::kBadLogArgument,
        messages::kUndefinedTangent, messages::kNegativeRootArgument, messages::kBadArcsinArgument,
        messages::kBadArccosArgument, messages::kBadFactorialArgument,
        messages::kMalformedProgram}) {
    if (text == m) return true;
  }
  return false;
}

// Whether a kind may appear in a compiled program.
inline bool IsProgramKind(std::uint8_t kind) {
  return RoleOf(kind) != ItemRole::kNone;
}

// The padding bytes at the end of each row: set them to a marker before the
// code under test runs, and check afterwards that nothing wrote there.
inline constexpr std::uint8_t kPaddingMarker = 0xA5;

inline void MarkPadding(Canvas& canvas) {
  const std::size_t used = 3 * static_cast<std::size_t>(canvas.Width());
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::size_t i = used; i < canvas.Stride(); ++i) canvas.Row(y)[i] = kPaddingMarker;
  }
}

inline void CheckPadding(const Canvas& canvas) {
  const std::size_t used = 3 * static_cast<std::size_t>(canvas.Width());
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::size_t i = used; i < canvas.Stride(); ++i) {
      Check(canvas.Row(y)[i] == kPaddingMarker, "a row's padding was written");
    }
  }
}

// Every pixel is one of the two colours given (as blue, green, red bytes).
inline void CheckTwoColours(const Canvas& canvas, const std::uint8_t a[3],
                            const std::uint8_t b[3]) {
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    const std::uint8_t* row = canvas.Row(y);
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      const bool isA = p[0] == a[0] && p[1] == a[1] && p[2] == a[2];
      const bool isB = p[0] == b[0] && p[1] == b[1] && p[2] == b[2];
      Check(isA || isB, "a pixel of a third colour");
    }
  }
}

}  // namespace parsurf::fuzz
