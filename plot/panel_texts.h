// PanelTexts: the seventeen texts of the control panel that a run reads, and
// their defaults.
//
// The fourteen numeric texts are kept in the order in which the run converts
// them (the order of PanelField: I1, I2, J1, J2, K1, K2, X1, X2, Y1, Y2, R1,
// R2, S1, S2); the three expression texts follow. What each text is, is
// described in plot/panel_fields.h. Plain data; nothing here converts or
// checks.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "plot/panel_fields.h"

namespace parsurf {

struct PanelTexts {
  std::array<std::string, kNumericFieldCount> numeric;
  std::string x;
  std::string y;
  std::string z;

  // Any of the seventeen texts.
  const std::string& operator[](PanelField field) const {
    switch (field) {
      case PanelField::X:
        return x;
      case PanelField::Y:
        return y;
      case PanelField::Z:
        return z;
      default:
        return numeric[IndexOf(field)];
    }
  }
  std::string& operator[](PanelField field) {
    return const_cast<std::string&>(std::as_const(*this)[field]);
  }
};

// The control panel's defaults (kPanelFields): i' = (-0.6, -0.6), j' = (1, 0),
// k' = (0, 1), x from -8 to 8, y from -5 to 5, r from 0 to 6.28, s from 3.14
// to 6.28, and the torus sin(r)*(4+2*cos(s)), cos(r)*(4+2*cos(s)), 2*sin(s).
PanelTexts DefaultPanelTexts();

}  // namespace parsurf
