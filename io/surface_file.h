// Surface files: the seventeen texts of the control panel kept in a small,
// human-readable JSON file, exactly as typed, and the figure's settings.
//
// The file is one JSON object: "format" (the format version, 1 or 2), the
// three expressions "x", "y", "z" and the fourteen numeric texts by their
// short names "i1" ... "s2" (I1 I2 J1 J2 K1 K2 X1 X2 Y1 Y2 R1 R2 S1 S2), plus
// an optional "name" and "description" for an example. Every field value is
// a JSON string. Unknown keys are ignored; a missing field keeps the control
// panel's default.
//
// Format 2 adds the figure's settings (plot/settings_table.h), each under its
// row's key, as the JSON value that reads naturally: a number for a whole
// number or a decimal ("steps": 60, "lineWidth": 1.5), true or false for one
// that is on or off ("hidden": true, "mesh": false), a string for a colour,
// a text, a size or a named choice ("color": "0000ff", "size": "1200x1000",
// "shade": "sides"), and an array of two numbers for a turn ("turn": [30,
// 20]). A missing key keeps the setting's default. A value of
// another type, or one its row refuses, refuses the file with the key and
// what it needs ("a.json: \"steps\" needs a whole number from 1 to 800, not
// 0"). A format-1 file has no settings: such keys in it are unknown keys.
// Writing gives format 2 with the settings that differ from their defaults,
// in the order of the table after the texts; with none, the file is the
// format-1 file of the texts, byte for byte.
//
// A scene of several surfaces (plot/scene.h) is a format-2 file with
// "surfaces": [ {...}, ... ], 1 to 16 objects in the scene's order, each
// with its "name" (optional), its own texts "x", "y", "z", "r1", "r2",
// "s1", "s2", the settings of SettingScope::kSurface that differ from
// their defaults ("steps", "stepsR", "stepsS", "color", "front", "back")
// and "shown" (true when left out); the view's texts and the scene's
// settings stay at the top level, and a surface's keys there are not read.
// A surface that sets none of "x", "y" and "z" is refused, as are
// "surfaces" that is not an array, is empty or holds more than 16, an entry
// that is not an object, two entries of one name and a value of the wrong
// type, each named by its place: "a.json: surfaces[1] (\"ball\"):
// \"stepsR\" needs a whole number from 1 to 800, not 0". A scene of one
// surface without a name is written as the file of its texts and settings,
// as before; one with a name, or several, with "surfaces". A file without
// "surfaces" reads as a scene of one surface without a name.
//
// LoadSurfaceFile gives the texts, or a failure (plot/failure.h) that names
// the file and, for a file that is not valid JSON, the line ("a.json: line 3:
// unterminated string"), or the key; a top level that is not an object, a format
// version newer than this program reads (a missing one is read as 1), and a
// field that is not a string are errors too. A file larger than 1 MiB is refused
// unread. With NonRegularFiles::kRefuse a path that is not a regular file (a
// named pipe, a device) is refused without waiting, in both directions
// ("a.json: not a regular file"). Texts are UTF-8 both ways (the language itself is ASCII), so any
// text round-trips; SaveSurfaceFile refuses a text that is not UTF-8 rather
// than write a file that reads back differently. It writes the file whole
// or not at all (see io/image_file.h) and returns Ok() on success, else
// the failure that names the file. Never throws (except std::bad_alloc).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/whole_file.h"
#include "plot/failure.h"
#include "plot/figure_settings.h"
#include "plot/panel_texts.h"
#include "plot/scene.h"

namespace parsurf {

// The newest format read and written; a file with no setting beyond the
// defaults is written as format 1.
inline constexpr int kSurfaceFileFormat = 2;

// The texts of a surface file, with the name and description it may carry,
// and the figure's settings (the defaults for a format-1 file); of a file
// of several surfaces, `texts` and `settings` are its first surface's.
struct SurfaceDocument {
  PanelTexts texts = DefaultPanelTexts();
  std::string name;
  std::string description;
  FigureSettings settings;
  int format = 1;  // as read; writing derives it from the settings
  // The whole scene: its first surface is the one of `texts` and `settings`
  // (their view, bounds and expressions, and their look).
  Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
};

Result<SurfaceDocument> LoadSurfaceDocument(const std::string& path,
                                            NonRegularFiles special = NonRegularFiles::kUse);
// The texts alone.
Result<PanelTexts> LoadSurfaceFile(const std::string& path,
                                   NonRegularFiles special = NonRegularFiles::kUse);

[[nodiscard]] Status SaveSurfaceFile(const std::string& path, const PanelTexts& texts,
                                     NonRegularFiles special = NonRegularFiles::kUse);
// With the settings that differ from their defaults (format 2, if any).
[[nodiscard]] Status SaveSurfaceFile(const std::string& path, const PanelTexts& texts,
                                     const FigureSettings& settings,
                                     NonRegularFiles special = NonRegularFiles::kUse);

// The scene: a scene of one surface without a name is the file of its
// texts and settings, as SaveSurfaceFile writes it; any other, the file
// with "surfaces". A scene that CheckScene refuses, or a text that is not
// UTF-8, is refused with the file's name.
[[nodiscard]] Status SaveSurfaceScene(const std::string& path, const Scene& scene,
                                      NonRegularFiles special = NonRegularFiles::kUse);

// The same on bytes already read. `origin` names them in an error (a path,
// or ":/examples/torus.json").
Result<SurfaceDocument> ParseSurfaceDocument(std::string_view bytes, const std::string& origin);
// The file of the document: of its scene when that has several surfaces
// or one with a name, else of its texts and settings.
std::string SurfaceDocumentText(const SurfaceDocument& document);

}  // namespace parsurf
