// The scene a command line gives: --load or --example, then each surface's
// texts and settings and the scene's, read into a ViewRequest.
//
// The first surface is the file's or example's first, else the control
// panel's defaults; the options of a surface (--x --y --z --r --s and the
// settings of SettingScope::kSurface) before the first --surface edit it.
// Each `--surface NAME` after that edits the surface of the file or example
// so named, or adds a new one (the panel's default texts and the default
// look); without --load or --example, a first --surface with no option of a
// surface before it names the first surface instead of adding one, so that
// `--surface a ... --surface b ...` is a scene of two. The view's options
// (--i --j --k --window) and every other setting are the scene's wherever
// they stand.
//
// Usage errors (failures of kind kOption), each naming the surface:
// "--surface needs a name", a name given twice, a 17th surface, a new
// surface that sets none of --x, --y, --z, and a value its row refuses
// ("surface 'b': --steps-r needs a whole number from 1 to 800, not '0'").
// A file that cannot be read gives its own failure. Never throws (except
// std::bad_alloc).
#pragma once

#include "app/argument_parser.h"
#include "app/commands.h"
#include "app/setting_options.h"
#include "plot/failure.h"

namespace parsurf {

// --load or --example, the field options of every surface, and the
// surfaces that --surface starts or names; no setting is read here beyond
// the file's.
Status ReadSceneTexts(const ParsedArguments& args, ViewRequest& view);

// The settings given whose `takes` has a bit of `takes` and none of `skip`
// (setting_options.h): the scene's and the first surface's from the line
// before the first --surface (and the scene's after it), each other
// surface's from its own part. Called after ReadSceneTexts.
Status ReadSceneSettings(const ParsedArguments& args, unsigned takes, unsigned skip,
                         ViewRequest& view, const SettingsCheck& check = nullptr);

}  // namespace parsurf
