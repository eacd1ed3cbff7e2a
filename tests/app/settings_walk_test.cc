// Every row of the table of settings, walked each way a setting travels: its
// default, a good value and a bad one, with the value read and the refusal
// checked. A row without a sample here fails the walk.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/argument_parser.h"
#include "app/option_table.h"
#include "app/setting_options.h"
#include "io/surface_file.h"
#include "plot/settings_table.h"

namespace parsurf {
namespace {

using Texts = std::vector<std::string>;

// One row's values as texts (a flag's as "true" or "false"): its default, a
// good value and what the row writes back for it, and a bad value with the
// command line's refusal (none for a setting that takes every text).
struct Sample {
  std::string_view option;
  Texts defaults;
  Texts good;
  Texts goodWritten;
  std::optional<Texts> bad;
  std::string commandLineRefusal;
};

// clang-format off
const Sample kSamples[] = {
    {"--size", {"600x500"}, {"1200X30"}, {"1200x30"}, Texts{"8193x2"},
     "--size needs WIDTHxHEIGHT, each from 2 to 8192, not '8193x2'"},
    {"--steps", {"40"}, {"800"}, {"800"}, Texts{"0"},
     "--steps needs a whole number from 1 to 800, not '0'"},
    {"--steps-r", {}, {"12"}, {"12"}, Texts{"801"},
     "--steps-r needs a whole number from 1 to 800, not '801'"},
    {"--steps-s", {}, {"7"}, {"7"}, Texts{"0"},
     "--steps-s needs a whole number from 1 to 800, not '0'"},
    {"--view", {}, {"-37,5", "90"}, {"-37.5", "90"}, Texts{"0", "90.5"},
     "--view needs an azimuth and an elevation in degrees (plain decimal numbers, at most 36000 "
     "and 90 either way) or front, side, top or iso, not '0' '90.5'"},
    {"--turn", {}, {"30", "-20,5"}, {"30", "-20.5"}, Texts{"1", "36001"},
     "--turn needs two plain decimal numbers of degrees, at most 36000, not '1' '36001'"},
    {"--color", {"ff0000"}, {"#00FF7f"}, {"00ff7f"}, Texts{"ff000"},
     "--color needs six hexadecimal digits RRGGBB, not 'ff000'"},
    {"--front", {"ecb248"}, {"#102030"}, {"102030"}, Texts{"1020304"},
     "--front needs six hexadecimal digits RRGGBB, not '1020304'"},
    {"--back", {"4e8ace"}, {"ABCDEF"}, {"abcdef"}, Texts{""},
     "--back needs six hexadecimal digits RRGGBB, not ''"},
    {"--background", {"ffffff"}, {"102030"}, {"102030"}, Texts{"gg0000"},
     "--background needs six hexadecimal digits RRGGBB, not 'gg0000'"},
    {"--line-width", {"1"}, {"2,5"}, {"2.5"}, Texts{"0"},
     "--line-width needs a plain decimal number above 0 and at most 1000, not '0'"},
    {"--axes", {"none"}, {"triad"}, {"triad"}, Texts{"Box"},
     "--axes needs box, triad or none, not 'Box'"},
    {"--title", {""}, {"Torus -1, 40 steps"}, {"Torus -1, 40 steps"}, std::nullopt, ""},
    {"--legend", {"false"}, {"true"}, {"true"}, Texts{"yes"}, "--legend takes no value"},
    {"--fit", {"false"}, {"true"}, {"true"}, Texts{"yes"}, "--fit takes no value"},
    {"--hidden", {"false"}, {"true"}, {"true"}, Texts{"yes"}, "--hidden takes no value"},
    {"--exact-hidden", {"false"}, {"true"}, {"true"}, Texts{"yes"},
     "--exact-hidden takes no value"},
    {"--shade", {"none"}, {"height"}, {"height"}, Texts{"none"},
     "--shade needs sides or height, not 'none'"},
    {"--no-mesh", {"true"}, {"false"}, {"false"}, Texts{"no"}, "--no-mesh takes no value"},
    {"--mesh-every", {"1"}, {"800"}, {"800"}, Texts{"0"},
     "--mesh-every needs a whole number from 1 to 800, not '0'"},
    {"--antialias", {"false"}, {"true"}, {"true"}, Texts{"yes"}, "--antialias takes no value"},
    {"--gaps", {"false"}, {"true"}, {"true"}, Texts{"yes"}, "--gaps takes no value"},
    {"--lang", {"cs"}, {"en"}, {"en"}, Texts{"EN"}, "--lang needs cs or en, not 'EN'"},
    {"--threads", {}, {"256"}, {"256"}, Texts{"257"},
     "--threads needs a whole number from 1 to 256, not '257'"},
};
// clang-format on

const Sample* SampleOf(const SettingRow& row) {
  for (const Sample& sample : kSamples) {
    if (sample.option == row.option) return &sample;
  }
  return nullptr;
}

// One way a setting travels into a FigureSettings: it reads the row's texts
// into the settings and gives its refusal, and says what it refuses a bad
// sample with. The surface file and the windows' kept settings are each one
// more leg.
struct Leg {
  std::string_view name;
  std::optional<std::string> (*read)(const SettingRow& row, const Texts& texts,
                                     FigureSettings& settings);
  std::string (*refusal)(const Sample& sample);
};

// As `parsurf render` takes it: a value after its option, a flag given alone
// (or, for a text it does not say, with the text joined by "=").
std::optional<std::string> ThroughCommandLine(const SettingRow& row, const Texts& texts,
                                              FigureSettings& settings) {
  Texts args{std::string(row.option)};
  if (row.valueCount > 0) {
    args.insert(args.end(), texts.begin(), texts.end());
  } else if (texts != Texts{std::string(row.givenText)}) {
    args.front() += '=' + texts.front();
  }
  args.insert(args.end(), {"--output", "walk.png"});
  const ParseOutcome outcome = ParseArguments(args, *CommandNamed("render"));
  if (!outcome.usage) return FailureText(outcome.usage.failure());
  const Status read =
      ReadSettingOptions(outcome.parsed, kRenderTakes | kViewTakes | kEveryOtherTakes, 0, settings);
  if (!read) return FailureText(read.failure());
  return std::nullopt;
}

std::string CommandLineRefusal(const Sample& sample) {
  return sample.commandLineRefusal;
}

// A text as the file writes it: a decimal comma becomes a point, a string
// is quoted.
std::string Number(std::string text) {
  for (char& c : text) c = c == ',' ? '.' : c;
  return text;
}
std::string Quoted(const std::string& text) {
  return '"' + text + '"';
}

// The row's texts as the JSON value of its key in a surface file: a number,
// true or false, [a, b] for two angles, else a string (a flag's text that is
// neither true nor false is a string too).
std::string FileValue(const SettingRow& row, const Texts& texts) {
  switch (row.control) {
    case SettingControl::kCheck:
      return texts[0] == "true" || texts[0] == "false" ? texts[0] : Quoted(texts[0]);
    case SettingControl::kWholeNumber:
    case SettingControl::kNumber:
      return Number(texts[0]);
    case SettingControl::kAngles:
      return '[' + Number(texts[0]) + ", " + Number(texts[1]) + ']';
    default:
      return Quoted(texts[0]);
  }
}

// As a format-2 surface file gives it: the value under the row's key.
std::optional<std::string> ThroughSurfaceFile(const SettingRow& row, const Texts& texts,
                                              FigureSettings& settings) {
  const std::string bytes =
      "{\"format\": 2, \"" + std::string(row.key) + "\": " + FileValue(row, texts) + "}";
  const Result<SurfaceDocument> document = ParseSurfaceDocument(bytes, "walk.json");
  if (!document) return FailureText(document.failure());
  settings = document->settings;
  // The file writes back what it read, in the same JSON.
  const std::string written = SurfaceDocumentText(*document);
  const std::vector<std::string> defaults = DefaultTexts(row);
  if (row.write(settings) == defaults) {
    EXPECT_NE(written.find("\"format\": 1,"), std::string::npos) << written;
  } else {
    EXPECT_NE(written.find("\n  \"" + std::string(row.key) +
                           "\": " + FileValue(row, row.write(settings)) + "\n}\n"),
              std::string::npos)
        << written;
  }
  return std::nullopt;
}

// The file, the key and what the row needs, as the command line says it.
std::string SurfaceFileRefusal(const Sample& sample) {
  const SettingRow& row = *SettingOfOption(sample.option);
  return "walk.json: \"" + std::string(row.key) + "\" needs " + std::string(row.needs) + ", not " +
         FileValue(row, *sample.bad);
}

const Leg kLegs[] = {
    {"command line", ThroughCommandLine, CommandLineRefusal},
    {"surface file", ThroughSurfaceFile, SurfaceFileRefusal},
};

// Every row but `row` still at its default.
void ExpectOthersDefault(const SettingRow& row, const FigureSettings& settings) {
  for (const SettingRow& other : SettingRows()) {
    if (&other == &row) continue;
    EXPECT_EQ(other.write(settings), DefaultTexts(other))
        << other.option << " after " << row.option;
  }
}

TEST(SettingsTable, EveryRowWalksEveryLeg) {
  for (const SettingRow& row : SettingRows()) {
    const Sample* sample = SampleOf(row);
    ASSERT_NE(sample, nullptr) << row.option << " has no sample in this walk";
    EXPECT_EQ(DefaultTexts(row), sample->defaults) << row.option;
    for (const Leg& leg : kLegs) {
      SCOPED_TRACE(std::string(row.option) + " through the " + std::string(leg.name));
      FigureSettings settings;
      const std::optional<std::string> goodError = leg.read(row, sample->good, settings);
      EXPECT_EQ(goodError, std::nullopt);
      EXPECT_EQ(row.write(settings), sample->goodWritten);
      ExpectOthersDefault(row, settings);
      // What a row writes, it reads back to the same value.
      FigureSettings again;
      EXPECT_EQ(leg.read(row, row.write(settings), again), std::nullopt);
      EXPECT_EQ(row.write(again), sample->goodWritten);

      if (!sample->bad) continue;
      FigureSettings refused;
      EXPECT_EQ(leg.read(row, *sample->bad, refused), leg.refusal(*sample));
      ExpectOthersDefault(row, refused);
      EXPECT_EQ(row.write(refused), sample->defaults) << "a refused value is not kept";
    }
  }
}

// Each row's option is in the help of each command that takes it, and only
// there.
TEST(SettingsTable, RowsAreTheOptionsOfTheCommandsThatTakeThem) {
  for (const Command command : {kRender, kView, kEval, kNoCommand}) {
    const std::vector<Option> options = OptionsOf(command);
    for (const SettingRow& row : SettingRows()) {
      bool listed = false;
      for (const Option& option : options) listed = listed || option.name == row.option;
      EXPECT_EQ(listed, (row.takes & SettingTakesOf(command)) != 0)
          << row.option << " of command " << command;
    }
  }
}

}  // namespace
}  // namespace parsurf
