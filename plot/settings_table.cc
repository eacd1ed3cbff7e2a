/*
 * Converts the figure's settings between texts and typed values, driven by one constant table.
 * Each row holds a pair of function pointers, a reader that checks texts and stores the value in a
 * FigureSettings, and a writer that turns the value back into texts. Settings of the same kind
 * share one template, instantiated with a pointer to the member it serves. Control enters through
 * ReadSetting, which counts the texts, runs the row's reader on a copy and keeps the copy only on
 * success. The readers index their texts without checking how many there are, so they depend on
 * that count having been made first.
 */
#include "plot/settings_table.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "plot/line_width.h"
#include "plot/plain_number.h"
#include "plot/view_angles.h"
#include "render/parallel_rows.h"

namespace parsurf {
namespace {

using Texts = std::span<const std::string>;
using Written = std::vector<std::string>;

// Digits only, from `min` to `max`.
std::optional<int> ReadWhole(std::string_view text, int min, int max) {
  // The limit of six characters keeps the value at 999999 or less, so the sum below cannot
  // overflow an int. It counts leading zeros too: "000040" reads as 40, but "0000040" is refused.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

// "0.0078125": the shortest text that reads back as the number.
std::string NumberText(double value) {
  // The shortest form of a double takes at most 24 characters, as "-2.2250738585072014e-308" does,
  // so 32 always suffice and the error code need not be looked at. to_chars writes no terminating
  // zero, which is why the string is built from the two pointers.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Flags and other settings that are on or off.
template <bool FigureSettings::*Member>
bool ReadBool(Texts texts, FigureSettings& settings) {
  // Only these two exact spellings pass; "True" or "1" is refused before the member is touched.
  if (texts[0] != "true" && texts[0] != "false") return false;
  settings.*Member = texts[0] == "true";
  return true;
}
template <bool FigureSettings::*Member>
Written WriteBool(const FigureSettings& settings) {
  return {settings.*Member ? "true" : "false"};
}

// One name for each value of an enumeration.
template <typename T>
struct Choice {
  // The text of the value, compared exactly, so upper and lower case differ.
  std::string_view name;
  T value;
};

// Member is declared auto so that the same code serves members of different types, an enumeration
// as well as a bool. It needs only that a choice's value can be assigned to the member.
template <auto Member, const auto& Choices>
bool ReadChoice(Texts texts, FigureSettings& settings) {
  for (const auto& choice : Choices) {
    if (texts[0] == choice.name) {
      settings.*Member = choice.value;
      return true;
    }
  }
  return false;
}
// Gives the name of the first choice equal to the member, or Unnamed when none is. Unnamed need
// not be a text that ReadChoice accepts: the shading row writes "none", which kShadingChoices does
// not list.
template <auto Member, const auto& Choices, std::string_view const& Unnamed>
Written WriteChoice(const FigureSettings& settings) {
  for (const auto& choice : Choices) {
    if (settings.*Member == choice.value) return {std::string(choice.name)};
  }
  return {std::string(Unnamed)};
}

// The value 0 to 15 of a digit in either case, or -1, which ParseColor recognises by its sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Six hexadecimal digits, an optional leading "#".
std::optional<Color> ParseColor(std::string_view text) {
  // The test for empty text comes first because front() of an empty view is undefined. Only one
  // "#" is removed, so a second one makes the length wrong and the text is refused.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Exactly six characters must remain, since the loop reads the indices 0 to 5 without further
  // checks.
  if (text.size() != 6) return std::nullopt;
  int bytes[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "ecb248" the first pair is 14 * 16 + 12 = 236, then come 178 and 72. The largest pair,
    // "ff", gives 255, so the casts below lose nothing.
    bytes[i] = high * 16 + low;
  }
  return Color{static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
               static_cast<std::uint8_t>(bytes[2])};
}
std::string ColorText(const Color& color) {
  // Room for six digits and the terminating zero. The padding to two digits matters: a red of 10
  // must become "0a", because ParseColor refuses a text of fewer than six digits.
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", color.red, color.green, color.blue);
  return text;
}

// The member is assigned only after the whole text has parsed, so a refused colour leaves the old
// one in place.
template <Color FigureSettings::*Member>
bool ReadColor(Texts texts, FigureSettings& settings) {
  const std::optional<Color> color = ParseColor(texts[0]);
  if (color) settings.*Member = *color;
  return color.has_value();
}
template <Color FigureSettings::*Member>
Written WriteColor(const FigureSettings& settings) {
  return {ColorText(settings.*Member)};
}
// A colour of the surface's own.
template <Color SurfaceLook::*Member>
bool ReadSurfaceColor(Texts texts, FigureSettings& settings) {
  const std::optional<Color> color = ParseColor(texts[0]);
  if (color) settings.surface.*Member = *color;
  return color.has_value();
}
template <Color SurfaceLook::*Member>
Written WriteSurfaceColor(const FigureSettings& settings) {
  return {ColorText(settings.surface.*Member)};
}

// The steps: "steps" sets both parameters' (and forgets the steps set for
// one alone); "stepsR" and "stepsS" set one parameter's alone.
bool ReadSteps(Texts texts, FigureSettings& settings) {
  // The order of reading counts, because SetSteps drops the steps of a single parameter:
  // "--steps-r 20" followed by "--steps 40" leaves r at 40, while the reverse order leaves r at 20
  // and s at 40.
  const std::optional<int> value = ReadWhole(texts[0], kMinSteps, kMaxSteps);
  if (value) settings.surface.SetSteps(*value);
  return value.has_value();
}
Written WriteSteps(const FigureSettings& settings) {
  return {std::to_string(settings.surface.steps)};
}
// Sets the one optional member and leaves the common steps and the other parameter's alone.
template <std::optional<int> SurfaceLook::*Member>
bool ReadStepsOf(Texts texts, FigureSettings& settings) {
  const std::optional<int> value = ReadWhole(texts[0], kMinSteps, kMaxSteps);
  if (value) settings.surface.*Member = *value;
  return value.has_value();
}
template <std::optional<int> SurfaceLook::*Member>
Written WriteStepsOf(const FigureSettings& settings) {
  const std::optional<int>& steps = settings.surface.*Member;
  // No text at all means not set, which keeps a parameter that follows the common steps apart from
  // one set to the same number.
  if (!steps) return {};
  return {std::to_string(*steps)};
}
// The steps a parameter has, set for it alone or not.
template <std::optional<int> SurfaceLook::*Member>
Written ShownStepsOf(const FigureSettings& settings) {
  // With common steps of 40, an unset stepsR shows 40 and a stepsR of 20 shows 20. This fallback
  // is for display; WriteStepsOf gives no text in the first case.
  return {std::to_string(settings.surface.*Member ? *(settings.surface.*Member)
                                                  : settings.surface.steps)};
}

// The threads of a run; unset (every core) is not written.
bool ReadThreads(Texts texts, FigureSettings& settings) {
  // The least is 1, so a 0 is refused and cannot be used to ask for every core; that is expressed
  // by leaving the member unset.
  const std::optional<int> value = ReadWhole(texts[0], 1, kMostThreads);
  if (value) settings.threads = *value;
  return value.has_value();
}
Written WriteThreads(const FigureSettings& settings) {
  if (!settings.threads) return {};
  return {std::to_string(*settings.threads)};
}

bool ReadMeshEvery(Texts texts, FigureSettings& settings) {
  const std::optional<int> value = ReadWhole(texts[0], 1, kMostMeshEvery);
  if (value) settings.meshEvery = *value;
  return value.has_value();
}
Written WriteMeshEvery(const FigureSettings& settings) {
  return {std::to_string(settings.meshEvery)};
}

// Two whole numbers joined by "x" or "X" ("1200x1000"); no sign, no spaces.
bool ReadSize(Texts texts, FigureSettings& settings) {
  const std::string_view text = texts[0];
  // Splits at the first "x": "1200x1000" has it at index 4, giving "1200" and "1000". In
  // "10x20x30" the rest is "20x30", which ReadWhole refuses for its "x". For "600x" the second
  // part starts at the end of the text, which substr allows, and the empty part is refused.
  const std::size_t by = text.find_first_of("xX");
  if (by == std::string_view::npos) return false;
  const std::optional<int> width = ReadWhole(text.substr(0, by), kMinPictureSide, kMaxPictureSide);
  const std::optional<int> height =
      ReadWhole(text.substr(by + 1), kMinPictureSide, kMaxPictureSide);
  // Both sides must be good before either is stored, so the size is never half changed.
  if (!width || !height) return false;
  settings.size = PictureSize{*width, *height};
  return true;
}
// Joins with a small "x" whichever case was read.
Written WriteSize(const FigureSettings& settings) {
  return {std::to_string(settings.size.width) + 'x' + std::to_string(settings.size.height)};
}

bool ReadLineWidth(Texts texts, FigureSettings& settings) {
  const std::optional<double> width = ReadPlainNumber(texts[0]);
  // Written as not above zero, rather than as at most zero, so that a NaN would be refused too:
  // every comparison with a NaN is false. The upper limit itself is accepted.
  if (!width || !(*width > 0.0) || *width > kMostLineWidth) return false;
  settings.lineWidth = *width;
  return true;
}
Written WriteLineWidth(const FigureSettings& settings) {
  return {NumberText(settings.lineWidth)};
}

// Two plain decimal numbers of at most 36000 degrees each.
bool ReadTurn(Texts texts, FigureSettings& settings) {
  const auto degrees = [](const std::string& text) -> std::optional<double> {
    const std::optional<double> value = ReadPlainNumber(text);
    // The limit holds in both directions and includes its ends: -36000 passes, 36000.5 does not.
    if (!value || std::fabs(*value) > 36000.0) return std::nullopt;
    return value;
  };
  const std::optional<double> z = degrees(texts[0]);
  const std::optional<double> tilt = degrees(texts[1]);
  if (!z || !tilt) return false;
  settings.turn = ViewTurn{*z, *tilt};
  return true;
}
Written WriteTurn(const FigureSettings& settings) {
  if (!settings.turn) return {};
  return {NumberText(settings.turn->degreesZ), NumberText(settings.turn->degreesTilt)};
}

// Two plain decimal numbers, the azimuth within 36000 degrees either way and
// the elevation within 90, or the name of a view.
bool ReadView(Texts texts, FigureSettings& settings) {
  // The number of texts decides the form: one is a name, two are angles. A single text gets this
  // far through ReadSetting only because the view's row sets nameAlone.
  if (texts.size() == 1) {
    const std::optional<ViewAngles> named = NamedViewAngles(texts[0]);
    if (named) settings.view = *named;
    return named.has_value();
  }
  const std::optional<double> azimuth = ReadPlainNumber(texts[0]);
  const std::optional<double> elevation = ReadPlainNumber(texts[1]);
  // The optionals are tested before they are dereferenced, and both limits are inclusive, so an
  // elevation of 90 or -90 is accepted.
  if (!azimuth || !elevation || std::fabs(*azimuth) > kMostAzimuth ||
      std::fabs(*elevation) > kMostElevation) {
    return false;
  }
  settings.view = ViewAngles{*azimuth, *elevation};
  return true;
}
// Only the angles are stored, so a view that was given by name is written as its two numbers, not
// as the name.
Written WriteView(const FigureSettings& settings) {
  if (!settings.view) return {};
  return {NumberText(settings.view->azimuth), NumberText(settings.view->elevation)};
}

// Accepts whatever it is given, the empty text included.
bool ReadTitle(Texts texts, FigureSettings& settings) {
  settings.title = texts[0];
  return true;
}
// An empty title is still one text, an empty one, unlike an unset turn or view, which gives no
// texts.
Written WriteTitle(const FigureSettings& settings) {
  return {settings.title};
}

// The choice tables are named objects at namespace scope because ReadChoice and WriteChoice take
// them as reference template arguments, which need static storage.
constexpr Choice<AxesStyle> kAxesChoices[] = {
    {"box", AxesStyle::kBox}, {"triad", AxesStyle::kTriad}, {"none", AxesStyle::kNone}};
constexpr Choice<Shading> kShadingChoices[] = {{"sides", Shading::kSides},
                                               {"height", Shading::kHeight}};
// The member behind this setting is a bool for English, so "cs" stands for false.
constexpr Choice<bool> kLanguageChoices[] = {{"cs", false}, {"en", true}};
// The name written for a value that the option has no name for.
constexpr std::string_view kNoName;
// A named constant, since a string literal cannot be passed where the template expects a reference
// to a string_view.
constexpr std::string_view kNoShading = "none";

// Masks for the rows' `takes`, tested bit by bit; kEveryCommand contains the bits of kDrawing.
constexpr unsigned kDrawing = kRenderTakes | kViewTakes;
constexpr unsigned kEveryCommand = kRenderTakes | kViewTakes | kEveryOtherTakes;
constexpr std::string_view kOnOrOff = "true or false";

using enum SettingScope;
using enum SettingControl;

// In the order of the help.
// clang-format off
constexpr SettingRow kSettingRows[] = {
    {"size", kScene, "--size", 1, "WIDTHxHEIGHT", "", "WIDTHxHEIGHT, each from 2 to 8192", "",
     "Picture size", kSize, kDrawing,
     "The picture's size in pixels, each side 2 to 8192 (default 600x500)",
     ReadSize, WriteSize},
    {"steps", kSurface, "--steps", 1, "N", "", "a whole number from 1 to 800", "view/steps",
     "Steps of each parameter", kWholeNumber, kDrawing,
     "Steps of each parameter, 1 to 800 (default 40)",
     ReadSteps, WriteSteps, kMinSteps, kMaxSteps},
    {"stepsR", kSurface, "--steps-r", 1, "N", "", "a whole number from 1 to 800", "",
     "Steps of r", kWholeNumber, kDrawing,
     "Steps of r alone, 1 to 800",
     ReadStepsOf<&SurfaceLook::stepsR>, WriteStepsOf<&SurfaceLook::stepsR>, kMinSteps, kMaxSteps,
     {}, KeptForm::kAsControl, ShownStepsOf<&SurfaceLook::stepsR>},
    {"stepsS", kSurface, "--steps-s", 1, "N", "", "a whole number from 1 to 800", "",
     "Steps of s", kWholeNumber, kDrawing,
     "Steps of s alone, 1 to 800",
     ReadStepsOf<&SurfaceLook::stepsS>, WriteStepsOf<&SurfaceLook::stepsS>, kMinSteps, kMaxSteps,
     {}, KeptForm::kAsControl, ShownStepsOf<&SurfaceLook::stepsS>},
    {"view", kScene, "--view", 2, "AZIMUTH ELEVATION", "",
     "an azimuth and an elevation in degrees (plain decimal numbers, at most 36000 and 90 either way) or front, side, top or iso",
     "", "View", kAngles, kDrawing,
     "View from an azimuth about z from the x axis and an elevation above the x-y plane (degrees), or by name: front, side, top or iso; before --turn",
     ReadView, WriteView, 0, 0, {}, KeptForm::kAsControl, nullptr, true},
    {"turn", kScene, "--turn", 2, "DEG_Z DEG_TILT", "",
     "two plain decimal numbers of degrees, at most 36000", "", "Turn", kAngles, kDrawing,
     "Turn the view as a drag does: about the z axis, then tilt (degrees)",
     ReadTurn, WriteTurn},
    {"color", kSurface, "--color", 1, "RRGGBB", "", "six hexadecimal digits RRGGBB", "",
     "Line colour", kColor, kRenderTakes,
     "The colour of the lines (default ff0000)",
     ReadSurfaceColor<&SurfaceLook::pen>, WriteSurfaceColor<&SurfaceLook::pen>},
    {"front", kSurface, "--front", 1, "RRGGBB", "", "six hexadecimal digits RRGGBB", "",
     "Front colour", kColor, kRenderTakes,
     "With --shade sides, the colour of the front side (default ecb248)",
     ReadSurfaceColor<&SurfaceLook::front>, WriteSurfaceColor<&SurfaceLook::front>},
    {"back", kSurface, "--back", 1, "RRGGBB", "", "six hexadecimal digits RRGGBB", "",
     "Back colour", kColor, kRenderTakes,
     "With --shade sides, the colour of the back side (default 4e8ace)",
     ReadSurfaceColor<&SurfaceLook::back>, WriteSurfaceColor<&SurfaceLook::back>},
    {"background", kScene, "--background", 1, "RRGGBB", "", "six hexadecimal digits RRGGBB", "",
     "Background", kColor, kRenderTakes,
     "The colour of the background (default ffffff)",
     ReadColor<&FigureSettings::background>, WriteColor<&FigureSettings::background>},
    {"lineWidth", kScene, "--line-width", 1, "W", "",
     "a plain decimal number above 0 and at most 1000", "", "Line width", kNumber, kRenderTakes,
     "The width of the lines of an SVG or PDF file (and, with --antialias, of a PNG or PPM), in pixels (default 1)",
     ReadLineWidth, WriteLineWidth},
    {"axes", kScene, "--axes", 1, "box|triad|none", "", "box, triad or none", "view/axes",
     "Axes", kChoice, kDrawing,
     "Axes with numbers: box (the bounding box, ticked) or triad (three arrows); default none",
     ReadChoice<&FigureSettings::axes, kAxesChoices>,
     WriteChoice<&FigureSettings::axes, kAxesChoices, kNoName>, 0, 0, "Box|Triad|None"},
    {"title", kScene, "--title", 1, "TEXT", "", "a text", "", "Title", kText, kDrawing,
     "A title at the top of the picture",
     ReadTitle, WriteTitle},
    {"legend", kScene, "--legend", 0, "", "true", kOnOrOff, "", "Legend", kCheck, kDrawing,
     "Name each surface in its colour in a corner of the picture",
     ReadBool<&FigureSettings::legend>, WriteBool<&FigureSettings::legend>},
    {"fit", kScene, "--fit", 0, "", "true", kOnOrOff, "", "Fit", kCheck, kDrawing,
     "Fit the window to the shown surfaces (the window fields are then ignored): the same scale across and up, a margin of 5 %",
     ReadBool<&FigureSettings::fit>, WriteBool<&FigureSettings::fit>},
    {"hidden", kScene, "--hidden", 0, "", "true", kOnOrOff, "view/surface", "Hidden lines",
     kCheck, kRenderTakes,
     "Hide the lines that the surface itself covers",
     ReadBool<&FigureSettings::hidden>, WriteBool<&FigureSettings::hidden>, 0, 0, {},
     KeptForm::kSurfaceStyle},
    {"exactHidden", kScene, "--exact-hidden", 0, "", "true", kOnOrOff, "view/exactHiddenLines",
     "Exact hidden lines", kCheck, kRenderTakes,
     "With --hidden or --shade, decide the line pixels next to an outline, a fold or a crossing exactly against the surface: no stub of a hidden line shows there and no seen line breaks (slower)",
     ReadBool<&FigureSettings::exactHidden>, WriteBool<&FigureSettings::exactHidden>},
    {"shade", kScene, "--shade", 1, "sides|height", "", "sides or height", "view/surface",
     "Shading", kChoice, kRenderTakes,
     "Fill the surface, lit, under its mesh: coloured by the side shown, or by height",
     ReadChoice<&FigureSettings::shading, kShadingChoices>,
     WriteChoice<&FigureSettings::shading, kShadingChoices, kNoShading>, 0, 0,
     "None|By side|By height", KeptForm::kSurfaceStyle},
    {"mesh", kScene, "--no-mesh", 0, "", "false", kOnOrOff, "", "Mesh over the shading",
     kCheck, kRenderTakes,
     "With --shade, leave out the mesh lines over the shaded surface",
     ReadBool<&FigureSettings::mesh>, WriteBool<&FigureSettings::mesh>},
    {"meshEvery", kScene, "--mesh-every", 1, "K", "", "a whole number from 1 to 800", "",
     "Mesh every K-th line", kWholeNumber, kDrawing,
     "With --shade, draw only every K-th line of each family of the mesh (those of index 0, K, 2K, ... and the last), the surface still shaded at full steps (default 1: every line)",
     ReadMeshEvery, WriteMeshEvery, 1, kMostMeshEvery},
    {"antialias", kScene, "--antialias", 0, "", "true", kOnOrOff, "view/smoothLines",
     "Smooth lines", kCheck, kRenderTakes,
     "Draw smooth lines into a PNG or PPM file, --line-width pixels wide, at the positions an SVG file uses",
     ReadBool<&FigureSettings::antialias>, WriteBool<&FigureSettings::antialias>},
    {"gaps", kScene, "--gaps", 0, "", "true", kOnOrOff, "view/leaveGaps",
     "Leave gaps at undefined points", kCheck, kDrawing,
     "Leave out the points whose evaluation ends with a message or a fault, break their curves there and go on; one line on standard error then counts them",
     ReadBool<&FigureSettings::gaps>, WriteBool<&FigureSettings::gaps>},
    {"threads", kScene, "--threads", 1, "N", "", "a whole number from 1 to 256", "",
     "Threads", kWholeNumber, kDrawing,
     "The threads a run uses, for scripts that share a machine (default: one for each core); the picture is the same for any number",
     ReadThreads, WriteThreads, 1, kMostThreads},
    {"lang", kScene, "--lang", 1, "cs|en", "", "cs or en", "view/englishMessages",
     "Language of messages", kChoice, kEveryCommand,
     "The language of the messages: cs (Czech, the default) or en (English)",
     ReadChoice<&FigureSettings::english, kLanguageChoices>,
     WriteChoice<&FigureSettings::english, kLanguageChoices, kNoName>, 0, 0, "Czech|English",
     KeptForm::kEnglishCheck},
};
// clang-format on

}  // namespace

// The table is static and constant, so the span, and the row pointers from SettingOfOption, stay
// valid for the whole program.
std::span<const SettingRow> SettingRows() {
  return kSettingRows;
}

// Compares the whole text with the dashes included, so "steps" finds nothing and "--steps-r" is
// not mistaken for "--steps".
const SettingRow* SettingOfOption(std::string_view option) {
  for (const SettingRow& row : kSettingRows) {
    if (row.option == option) return &row;
  }
  return nullptr;
}

// Most rows leave `shown` null and show what they write; the steps of r and s have their own
// function, so an unset count still shows a number.
std::vector<std::string> ShownTexts(const SettingRow& row, const FigureSettings& settings) {
  return row.shown != nullptr ? row.shown(settings) : row.write(settings);
}

// Obtained by writing a freshly made FigureSettings, so the defaults are kept in that type alone.
// The list is empty for a setting that starts unset.
std::vector<std::string> DefaultTexts(const SettingRow& row) {
  return row.write(FigureSettings{});
}

// Each given text follows in its own quotes, so a refused turn of "5" and "x" ends with: not '5'
// 'x'.
std::string RefusalText(const SettingRow& row, std::span<const std::string> texts) {
  std::string text = std::string(row.option) + " needs " + std::string(row.needs) + ", not";
  for (const std::string& given : texts) text += " '" + given + "'";
  return text;
}

Status ReadSetting(const SettingRow& row, std::span<const std::string> texts,
                   FigureSettings& settings) {
  // A flag takes no text on the command line, but its value still arrives here as one, "true" or
  // "false", so a count of 0 becomes 1.
  const std::size_t count = row.valueCount == 0 ? 1 : row.valueCount;
  // The reader works on a copy, so the caller's settings stay as they were even if a reader were
  // to change something before refusing.
  FigureSettings read = settings;
  const bool named = row.nameAlone && texts.size() == 1;
  // The count is tested first and the || stops there, so a reader is not called with fewer texts
  // than it indexes. For the view, one text passes as a name and two as angles; three are refused
  // unread.
  if ((texts.size() != count && !named) || !row.read(texts, read)) {
    return OptionFailure(std::string(row.option), RefusalText(row, texts));
  }
  settings = std::move(read);
  return Ok();
}

}  // namespace parsurf
