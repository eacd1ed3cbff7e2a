// Inputs for the structured fuzz targets: doubles (mostly small values on a
// grid of quarters, sometimes any value in a wide range, sometimes any bit
// pattern, NaN and infinities included), and a whole program with its
// variables read from raw bytes. Every byte string gives an input; nothing
// is read beyond the bytes given.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "expr/postfix.h"
#include "expr/variables.h"

namespace parsurf::fuzz {

inline double ConsumeValue(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      return std::bit_cast<double>(data.ConsumeIntegral<std::uint64_t>());
    case 1:
    case 2:
      return data.ConsumeFloatingPointInRange<double>(-1e12, 1e12);
    default:
      return data.ConsumeIntegralInRange<int>(-64, 64) / 4.0;
  }
}

// Reads a double from the next 8 bytes; 0 when fewer are left.
inline double TakeDouble(const std::uint8_t*& data, std::size_t& size) {
  double value = 0.0;
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  return value;
}

struct ProgramInput {
  Variables vars;
  PostfixProgram program;
};

// Any PostfixProgram, not only those the compiler makes: one flag byte (a
// multiple of 16 leaves the program without an end mark, its tail all
// numbers), r and s as 8-byte doubles, then items: a kind byte, followed by
// an 8-byte double when the kind is '$'. The empty input gives an empty
// program.
inline ProgramInput ReadProgramInput(const std::uint8_t* data, std::size_t size) {
  ProgramInput input;
  const bool endless = size > 0 && data[0] % 16 == 0;
  if (size > 0) {
    ++data;
    --size;
  }
  input.program.fill(endless ? PostfixItem{code::kNumber, 1.0} : PostfixItem{});
  input.vars.R = TakeDouble(data, size);
  input.vars.S = TakeDouble(data, size);
  for (PostfixItem& item : input.program) {
    if (size == 0) break;
    item.Kind = *data++;
    --size;
    item.Value = item.Kind == code::kNumber ? TakeDouble(data, size) : 0.0;
  }
  return input;
}

}  // namespace parsurf::fuzz
