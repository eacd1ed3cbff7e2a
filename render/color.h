// Color: a colour as red, green and blue bytes, the one colour type of every
// layer (pen and background of a run, the colours of a picture file). Plain
// data; nothing here converts or checks.
#pragma once

#include <cstdint>

namespace parsurf {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  bool operator==(const Color&) const = default;
};

}  // namespace parsurf
