// Surface files: the seventeen texts of the control panel kept in a small,
// human-readable JSON file, exactly as typed.
//
// The file is one JSON object: "format" (the format version, 1), the three
// expressions "x", "y", "z" and the fourteen numeric texts by their short
// names "i1" ... "s2" (I1 I2 J1 J2 K1 K2 X1 X2 Y1 Y2 R1 R2 S1 S2), plus an
// optional "name" and "description" for an example. Every field value is a
// JSON string. Unknown keys are ignored; a missing field keeps the control
// panel's default.
//
// LoadSurfaceFile gives the texts, or nullopt and an error that names the
// file and, for a file that is not valid JSON, the line ("a.json: line 3:
// unterminated string"); a top level that is not an object, a format
// version newer than this program reads (a missing one is read as 1), and a
// field that is not a string are errors too. A file larger than 1 MiB is refused
// unread. With NonRegularFiles::kRefuse a path that is not a regular file (a
// named pipe, a device) is refused without waiting, in both directions
// ("a.json: not a regular file"). Texts are UTF-8 both ways (the language itself is ASCII), so any
// text round-trips; SaveSurfaceFile refuses a text that is not UTF-8 rather
// than write a file that reads back differently. It writes the file whole
// or not at all (see io/image_file.h) and returns an empty string on
// success, else the reason. Never throws (except std::bad_alloc).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/whole_file.h"
#include "plot/panel_texts.h"

namespace parsurf {

inline constexpr int kSurfaceFileFormat = 1;

// The texts of a surface file, with the name and description it may carry.
struct SurfaceDocument {
  PanelTexts texts = DefaultPanelTexts();
  std::string name;
  std::string description;
};

std::optional<PanelTexts> LoadSurfaceFile(const std::string& path, std::string& error,
                                          NonRegularFiles special = NonRegularFiles::kUse);

[[nodiscard]] std::string SaveSurfaceFile(const std::string& path, const PanelTexts& texts,
                                          NonRegularFiles special = NonRegularFiles::kUse);

// The same on bytes already read. `origin` names them in an error (a path,
// or ":/examples/torus.json").
std::optional<SurfaceDocument> ParseSurfaceDocument(std::string_view bytes,
                                                    const std::string& origin, std::string& error);
std::string SurfaceDocumentText(const SurfaceDocument& document);

}  // namespace parsurf
