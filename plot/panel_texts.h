// PanelTexts: the seventeen texts of the control panel that a run reads, and
// their defaults.
//
// The fourteen numeric texts are kept in the order in which the run converts
// them (I1, I2, J1, J2, K1, K2, X1, X2, Y1, Y2, R1, R2, S1, S2); the three
// expression texts follow. Plain data; nothing here converts or checks.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace parsurf {

enum class NumericField : std::size_t { I1, I2, J1, J2, K1, K2, X1, X2, Y1, Y2, R1, R2, S1, S2 };

inline constexpr std::size_t kNumericFieldCount = 14;

struct PanelTexts {
  std::array<std::string, kNumericFieldCount> numeric;
  std::string x;
  std::string y;
  std::string z;

  std::string& operator[](NumericField field) { return numeric[static_cast<std::size_t>(field)]; }
  const std::string& operator[](NumericField field) const {
    return numeric[static_cast<std::size_t>(field)];
  }
};

// The control panel's defaults: i' = (-0.6, -0.6), j' = (1, 0), k' = (0, 1),
// x from -8 to 8, y from -5 to 5, r from 0 to 6.28, s from 3.14 to 6.28, and
// the torus sin(r)*(4+2*cos(s)), cos(r)*(4+2*cos(s)), 2*sin(s).
PanelTexts DefaultPanelTexts();

// The name of the control panel's edit for a field, such as "EditR1"; empty
// for a value outside the enum.
std::string_view NumericFieldEditName(NumericField field);

}  // namespace parsurf
