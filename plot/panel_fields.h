// The seventeen texts of the control panel, described once: for each, the
// name of its edit in the panel, its key in a surface file, its default, the
// command-line option that sets it and its place among that option's values,
// its group, and where the run stores its value.
//
// kPanelFields is in the order of PanelField (checked at compile time): the
// fourteen numeric fields in the order in which the run reads them, then the
// three expressions. Files and the help list the texts by group
// (kFieldsInGroupOrder): the surface, its bounds, the view's axes, its
// window. Plain constant data; nothing here converts or checks a text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "plot/view_state.h"

namespace parsurf {

enum class PanelField : std::size_t {
  I1,
  I2,
  J1,
  J2,
  K1,
  K2,
  X1,
  X2,
  Y1,
  Y2,
  R1,
  R2,
  S1,
  S2,  // numeric
  X,
  Y,
  Z,  // expressions
};

// The numeric fields are the first kNumericFieldCount PanelFields; the name
// says where only those are meant.
using NumericField = PanelField;

enum class FieldGroup { kSurface, kBounds, kAxes, kWindow };

struct PanelFieldRow {
  PanelField field;
  std::string_view editName;  // "EditI1"
  std::string_view fileKey;   // "i1"; in capitals, the name `parsurf view` prints
  std::string_view defaultText;
  std::string_view option;     // "--i"
  std::size_t optionPosition;  // this text's place among the option's values
  std::string_view valueName;  // "U", in the help and in messages
  // The option's help, given with its first value (position 0) only.
  std::string_view optionHelp;
  FieldGroup group;
  // Where the run stores a numeric field's value; nullptr for an expression.
  double& (*slot)(ViewState&);
};

namespace panel_fields_detail {

template <double ViewState::*Member>
double& StateSlot(ViewState& state) {
  return state.*Member;
}
template <double AxisImages::*Member>
double& AxisSlot(ViewState& state) {
  return state.Axes.*Member;
}

using enum PanelField;
using enum FieldGroup;

// clang-format off
inline constexpr PanelFieldRow kPanelFields[] = {
  // field, edit name, file key, default, option, position, value name, option help, group, slot
    {I1, "EditI1", "i1", "-0.6", "--i", 0, "U", "Image i' of the x axis", kAxes, &AxisSlot<&AxisImages::I1>},
    {I2, "EditI2", "i2", "-0.6", "--i", 1, "V", "", kAxes, &AxisSlot<&AxisImages::I2>},
    {J1, "EditJ1", "j1", "1", "--j", 0, "U", "Image j' of the y axis", kAxes, &AxisSlot<&AxisImages::J1>},
    {J2, "EditJ2", "j2", "0", "--j", 1, "V", "", kAxes, &AxisSlot<&AxisImages::J2>},
    {K1, "EditK1", "k1", "0", "--k", 0, "U", "Image k' of the z axis", kAxes, &AxisSlot<&AxisImages::K1>},
    {K2, "EditK2", "k2", "1", "--k", 1, "V", "", kAxes, &AxisSlot<&AxisImages::K2>},
    {X1, "EditX1", "x1", "-8", "--window", 0, "LEFT", "The 2D window shown", kWindow, &StateSlot<&ViewState::X1>},
    {X2, "EditX2", "x2", "8", "--window", 1, "RIGHT", "", kWindow, &StateSlot<&ViewState::X2>},
    {Y1, "EditY1", "y1", "-5", "--window", 2, "BOTTOM", "", kWindow, &StateSlot<&ViewState::Y1>},
    {Y2, "EditY2", "y2", "5", "--window", 3, "TOP", "", kWindow, &StateSlot<&ViewState::Y2>},
    {R1, "EditR1", "r1", "0", "--r", 0, "FROM", "Bounds of r", kBounds, &StateSlot<&ViewState::R1>},
    {R2, "EditR2", "r2", "6.28", "--r", 1, "TO", "", kBounds, &StateSlot<&ViewState::R2>},
    {S1, "EditS1", "s1", "3.14", "--s", 0, "FROM", "Bounds of s", kBounds, &StateSlot<&ViewState::S1>},
    {S2, "EditS2", "s2", "6.28", "--s", 1, "TO", "", kBounds, &StateSlot<&ViewState::S2>},
    {X, "EditRovX", "x", "sin(r)*(4+2*cos(s))", "--x", 0, "EXPR", "x(r,s)", kSurface, nullptr},
    {Y, "EditRovY", "y", "cos(r)*(4+2*cos(s))", "--y", 0, "EXPR", "y(r,s)", kSurface, nullptr},
    {Z, "EditRovZ", "z", "2*sin(s)", "--z", 0, "EXPR", "z(r,s)", kSurface, nullptr},
};
// clang-format on

}  // namespace panel_fields_detail

using panel_fields_detail::kPanelFields;

inline constexpr std::size_t kPanelFieldCount = std::size(kPanelFields);
inline constexpr std::size_t kNumericFieldCount = static_cast<std::size_t>(PanelField::X);

constexpr std::size_t IndexOf(PanelField field) {
  return static_cast<std::size_t>(field);
}

// The row of a field; fields are only ever made from the enum's names.
constexpr const PanelFieldRow& RowOf(PanelField field) {
  return kPanelFields[IndexOf(field)];
}

constexpr bool IsNumeric(PanelField field) {
  return IndexOf(field) < kNumericFieldCount;
}

namespace panel_fields_detail {

// Row i describes PanelField i; an option's values are consecutive rows of
// one group at positions 0, 1, ..., its help on the first. (That a field has
// a slot exactly when it is numeric is checked by a test: a function pointer
// compared with null is no constant expression in a sanitizer build.)
constexpr bool TableIsConsistent() {
  for (std::size_t i = 0; i < kPanelFieldCount; ++i) {
    const PanelFieldRow& row = kPanelFields[i];
    if (IndexOf(row.field) != i) return false;
    if (row.optionHelp.empty() != (row.optionPosition != 0)) return false;
    if (row.optionPosition > 0 && (i == 0 || kPanelFields[i - 1].option != row.option ||
                                   kPanelFields[i - 1].optionPosition + 1 != row.optionPosition ||
                                   kPanelFields[i - 1].group != row.group)) {
      return false;
    }
  }
  return kPanelFieldCount == IndexOf(PanelField::Z) + 1;
}
static_assert(TableIsConsistent());

constexpr std::size_t CountIn(FieldGroup group) {
  return static_cast<std::size_t>(
      std::count_if(std::begin(kPanelFields), std::end(kPanelFields),
                    [group](const auto& row) { return row.group == group; }));
}

template <FieldGroup Group>
constexpr auto FieldsIn() {
  std::array<PanelField, CountIn(Group)> fields{};
  std::size_t next = 0;
  for (const PanelFieldRow& row : kPanelFields) {
    if (row.group == Group) fields[next++] = row.field;
  }
  return fields;
}

constexpr auto GroupOrder() {
  std::array<PanelField, kPanelFieldCount> fields{};
  std::size_t next = 0;
  for (FieldGroup group : {kSurface, kBounds, kAxes, kWindow}) {
    for (const PanelFieldRow& row : kPanelFields) {
      if (row.group == group) fields[next++] = row.field;
    }
  }
  return fields;
}

}  // namespace panel_fields_detail

// The fields of each group, in the table's order.
inline constexpr auto kAxisFields = panel_fields_detail::FieldsIn<FieldGroup::kAxes>();
inline constexpr auto kWindowFields = panel_fields_detail::FieldsIn<FieldGroup::kWindow>();
// The ten view fields: the axes, then the window.
inline constexpr auto kViewFields = [] {
  std::array<PanelField, kAxisFields.size() + kWindowFields.size()> fields{};
  std::copy(kAxisFields.begin(), kAxisFields.end(), fields.begin());
  std::copy(kWindowFields.begin(), kWindowFields.end(), fields.begin() + kAxisFields.size());
  return fields;
}();
// Every field, group by group: the order of surface files and of the help.
inline constexpr auto kFieldsInGroupOrder = panel_fields_detail::GroupOrder();

}  // namespace parsurf
