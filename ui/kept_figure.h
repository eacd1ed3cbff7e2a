// The figure's settings that the windows keep for later sessions, read and
// written through the table of settings (plot/settings_table.h): every row
// with a keptKey is kept under that key in Qt's settings (QSettings), and
// this is the only place the windows read or write those keys.
//
// Each key keeps the form it has always had in the settings file: an on/off
// setting (a check in the windows) as a bool, a whole number as an int, the
// language as "Messages in English" on or off, hidden lines and shading
// together as one surface style ("wire", "hidden", "sides", "height"),
// every other setting as its texts (one text a string, several a list). A
// kept value reads as Qt reads that form (a bool as QVariant::toBool, a
// whole number as QVariant::toInt) and then as the row reads its texts; a
// key not there, or a value the row refuses (steps 0, axes "bogus"), leaves
// the setting at its default. Never throws (except std::bad_alloc).
#pragma once

#include <string_view>

#include "plot/figure_settings.h"
#include "plot/settings_table.h"

namespace parsurf {

// The kept settings; the default for each setting not kept or refused.
FigureSettings ReadKeptSettings();

// Keeps the row's setting as `settings` has it, under the row's keptKey;
// the other kept settings stay. A row without a keptKey keeps nothing; a
// setting that is not set (a turn not given) is no longer kept.
void Keep(const SettingRow& row, const FigureSettings& settings);

// The row whose key in a surface file is `key` ("steps"), or nullptr.
const SettingRow* KeptRowOf(std::string_view key);

// Keeps one setting changed: the kept settings with `member` set to
// `value`, kept under the row of `key`.
template <typename T>
void KeepSetting(std::string_view key, T FigureSettings::*member, const T& value) {
  const SettingRow* row = KeptRowOf(key);
  if (row == nullptr) return;
  FigureSettings settings = ReadKeptSettings();
  settings.*member = value;
  Keep(*row, settings);
}

// Keeps the steps of both parameters, as Grid steps sets them.
void KeepSteps(int steps);

}  // namespace parsurf
