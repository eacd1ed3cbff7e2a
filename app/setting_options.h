// The figure's settings as the command line gives them: each option of the
// table of settings (plot/settings_table.h) that was given, read and checked
// by its row into one FigureSettings. Never throws (except std::bad_alloc).
#pragma once

#include <functional>
#include <string>

#include "app/argument_parser.h"
#include "plot/failure.h"
#include "plot/figure_settings.h"
#include "plot/settings_table.h"

namespace parsurf {

// A check of a command's own that follows the reading of one row given (a
// value that another option makes useless): Ok() or a failure of the option.
using SettingsCheck = std::function<Status(const SettingRow&, const FigureSettings&)>;

// Reads, in the order of the table, every row given whose `takes` has a bit
// of `takes` and none of `skip`; each must be an option of the parsed
// command. Gives the failure of the first value refused ("--steps needs
// a whole number from 1 to 800, not '0'") or of `check` after a row; the
// settings then hold the rows read before it.
Status ReadSettingOptions(const ParsedArguments& args, unsigned takes, unsigned skip,
                          FigureSettings& settings, const SettingsCheck& check = nullptr);

}  // namespace parsurf
