// Variables: the values an expression reads for its eight variable letters.
//
// R and S are the surface parameters; K, N, T, X, Y and Z are accepted by the
// language and hold whatever the caller puts here (a run leaves them 0).
// Plain data; a new record has every value zero.
#pragma once

namespace parsurf {

struct Variables {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  double K = 0.0;
  double T = 0.0;
  double R = 0.0;
  double S = 0.0;
  double N = 0.0;
};

// The value a variable letter reads, or nullptr for a byte that is no
// variable letter.
constexpr double Variables::*VariableSlot(unsigned char letter) {
  switch (letter) {
    case 'K':
      return &Variables::K;
    case 'N':
      return &Variables::N;
    case 'R':
      return &Variables::R;
    case 'S':
      return &Variables::S;
    case 'T':
      return &Variables::T;
    case 'X':
      return &Variables::X;
    case 'Y':
      return &Variables::Y;
    case 'Z':
      return &Variables::Z;
    default:
      return nullptr;
  }
}

}  // namespace parsurf
