// The windows' kept settings, walked row by row through the table: each row
// with a kept key keeps its default, a good value (the value the command
// line gives for it) and refuses a bad one back to the default, in the form
// the settings file has always held it. A settings file that the windows
// wrote before the table reads back to the same choices, and is written
// again byte for byte.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QVariant>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/argument_parser.h"
#include "app/option_table.h"
#include "app/setting_options.h"
#include "plot/settings_table.h"
#include "ui/draw3d.h"
#include "ui/kept_figure.h"
#include "ui/message_boxes.h"

namespace parsurf {
namespace {

using Texts = std::vector<std::string>;

// One kept row: its command-line texts of a good value and how the settings
// file holds that value (as this session holds it, with its type, and as a
// later session reads it back from the file, a text); how it holds the
// default; and hand-edited values the row refuses.
struct KeptSample {
  std::string_view key;
  Texts good;
  QVariant keptGood;
  QString keptGoodInFile;
  QVariant keptDefault;
  std::vector<QVariant> refused;
};

// An on/off setting reads as Qt reads a bool: every text is a value (only
// "", "0" and "false" are off), so none is refused; the command line has no
// bad value for a flag either.
const KeptSample kSamples[] = {
    {"steps", {"120"}, 120, "120", 40, {"0", "801", "abc", "4.5", "", -3}},
    {"axes", {"triad"}, "triad", "triad", "none", {"bogus", "Box", QStringList{"box", "triad"}}},
    {"hidden", {"true"}, "hidden", "hidden", "wire", {"bogus", "Hidden", ""}},
    {"shade", {"height"}, "height", "height", "wire", {"none", "Height"}},
    {"exactHidden", {"true"}, true, "true", false, {}},
    {"antialias", {"true"}, true, "true", false, {}},
    {"gaps", {"true"}, true, "true", false, {}},
    {"lang", {"en"}, true, "true", false, {}},
};

const KeptSample* SampleOf(const SettingRow& row) {
  for (const KeptSample& sample : kSamples) {
    if (sample.key == row.key) return &sample;
  }
  return nullptr;
}

QString KeyOf(const SettingRow& row) {
  return QString::fromUtf8(row.keptKey.data(), static_cast<qsizetype>(row.keptKey.size()));
}

// The settings `parsurf render` reads from the row's option and texts.
FigureSettings FromCommandLine(const SettingRow& row, const Texts& texts) {
  Texts args{std::string(row.option)};
  if (row.valueCount > 0) args.insert(args.end(), texts.begin(), texts.end());
  args.insert(args.end(), {"--output", "kept.png"});
  const ParseOutcome outcome = ParseArguments(args, *CommandNamed("render"));
  EXPECT_TRUE(outcome.usage);
  FigureSettings settings;
  EXPECT_TRUE(ReadSettingOptions(outcome.parsed, kRenderTakes | kViewTakes | kEveryOtherTakes, 0,
                                 settings));
  return settings;
}

// Every row but `row` (and those kept under the same key) at its default.
void ExpectOthersDefault(const SettingRow& row, const FigureSettings& settings) {
  for (const SettingRow& other : SettingRows()) {
    if (&other == &row || (!row.keptKey.empty() && other.keptKey == row.keptKey)) continue;
    EXPECT_EQ(other.write(settings), DefaultTexts(other)) << other.option;
  }
}

class KeptFigureTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().clear(); }
  void TearDown() override { QSettings().clear(); }
};

TEST_F(KeptFigureTest, EveryKeptRowKeepsItsDefaultAGoodValueAndRefusesABadOne) {
  for (const SettingRow& row : SettingRows()) {
    if (row.keptKey.empty()) continue;
    SCOPED_TRACE(std::string(row.option) + " kept under " + std::string(row.keptKey));
    const KeptSample* sample = SampleOf(row);
    ASSERT_NE(sample, nullptr) << "no sample of this kept row";
    QSettings().clear();

    // Nothing kept: the default; the default kept in its form reads so too.
    EXPECT_EQ(row.write(ReadKeptSettings()), DefaultTexts(row));
    Keep(row, FigureSettings{});
    EXPECT_EQ(QSettings().value(KeyOf(row)), sample->keptDefault);
    EXPECT_EQ(row.write(ReadKeptSettings()), DefaultTexts(row));

    // The command line's value, kept, is held in the key's form and read
    // back; so is the text a later session reads from the file.
    const FigureSettings given = FromCommandLine(row, sample->good);
    Keep(row, given);
    EXPECT_EQ(QSettings().value(KeyOf(row)), sample->keptGood);
    EXPECT_EQ(QSettings().value(KeyOf(row)).typeId(), sample->keptGood.typeId());
    FigureSettings read = ReadKeptSettings();
    EXPECT_EQ(row.write(read), row.write(given));
    ExpectOthersDefault(row, read);
    QSettings().setValue(KeyOf(row), sample->keptGoodInFile);
    EXPECT_EQ(row.write(ReadKeptSettings()), row.write(given));

    // A hand-edited value the row refuses gives the default.
    for (const QVariant& bad : sample->refused) {
      SCOPED_TRACE(bad.toString().toStdString());
      QSettings().setValue(KeyOf(row), bad);
      read = ReadKeptSettings();
      EXPECT_EQ(row.write(read), DefaultTexts(row));
      ExpectOthersDefault(row, read);
    }
  }
}

// Each sample is of a row that is kept: a row whose key goes stays in the
// walk only by mistake.
TEST_F(KeptFigureTest, EverySampleIsOfAKeptRow) {
  for (const KeptSample& sample : kSamples) {
    const SettingRow* row = KeptRowOf(sample.key);
    ASSERT_NE(row, nullptr) << sample.key;
    EXPECT_FALSE(row->keptKey.empty()) << sample.key;
  }
  EXPECT_EQ(KeptRowOf("gaps")->keptKey, "view/leaveGaps");
  EXPECT_EQ(KeptRowOf("exactHidden")->keptKey, "view/exactHiddenLines");
  EXPECT_EQ(KeptRowOf("lang")->keptKey, "view/englishMessages");
  EXPECT_EQ(KeptRowOf("no such key"), nullptr);
}

// On/off settings read as Qt reads a bool, as the windows always have.
TEST_F(KeptFigureTest, OnOffSettingsReadAsQtReadsABool) {
  const struct {
    QVariant kept;
    bool on;
  } kCases[] = {{true, true}, {false, false}, {"true", true}, {"false", false}, {"FALSE", false},
                {"0", false}, {"1", true},    {"", false},    {"yes", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kept.toString().toStdString());
    QSettings().setValue(QStringLiteral("view/leaveGaps"), c.kept);
    QSettings().setValue(QStringLiteral("view/englishMessages"), c.kept);
    EXPECT_EQ(ReadKeptSettings().gaps, c.on);
    EXPECT_EQ(ReadKeptSettings().english, c.on);
  }
}

// The settings file's text, written out.
QByteArray SettingsFileText() {
  QSettings settings;
  settings.sync();
  QFile file(settings.fileName());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// A settings file as the windows wrote it before their kept settings came
// from the table: each key set by hand, with the type it was set with then.
void WriteEarlierSettings() {
  QSettings settings;
  settings.setValue(QStringLiteral("view/steps"), 120);
  settings.setValue(QStringLiteral("view/surface"), QStringLiteral("sides"));
  settings.setValue(QStringLiteral("view/smoothLines"), true);
  settings.setValue(QStringLiteral("view/leaveGaps"), true);
  settings.setValue(QStringLiteral("view/englishMessages"), true);
  settings.setValue(QStringLiteral("view/exactHiddenLines"), true);
  settings.setValue(QStringLiteral("view/axes"), QStringLiteral("box"));
}

TEST_F(KeptFigureTest, AnEarlierSettingsFileReadsTheSameAndIsWrittenAgainByteForByte) {
  WriteEarlierSettings();
  const QByteArray earlier = SettingsFileText();
  ASSERT_TRUE(earlier.contains("steps=120"));
  FigureSettings expected;
  expected.surface.SetSteps(120);
  expected.shading = Shading::kSides;
  expected.antialias = true;
  expected.gaps = true;
  expected.english = true;
  expected.exactHidden = true;
  expected.axes = AxesStyle::kBox;
  const FigureSettings read = ReadKeptSettings();
  for (const SettingRow& row : SettingRows()) {
    EXPECT_EQ(row.write(read), row.write(expected)) << row.option;
  }

  // Kept again through the table, in the same order: the same file.
  QSettings().clear();
  ASSERT_FALSE(SettingsFileText().contains("steps"));
  for (const char* key : {"steps", "shade", "antialias", "gaps", "lang", "exactHidden", "axes"}) {
    Keep(*KeptRowOf(key), read);
  }
  EXPECT_EQ(SettingsFileText(), earlier);
}

// Keeping one setting leaves the others as they were kept.
TEST_F(KeptFigureTest, KeepingOneSettingLeavesTheOthers) {
  WriteEarlierSettings();
  KeepSteps(7);
  KeepSetting("hidden", &FigureSettings::hidden, true);  // shaded stays shaded
  const FigureSettings read = ReadKeptSettings();
  EXPECT_EQ(read.surface.steps, 7);
  EXPECT_EQ(read.shading, Shading::kSides);
  EXPECT_EQ(read.axes, AxesStyle::kBox);
  EXPECT_TRUE(read.gaps);
  EXPECT_EQ(QSettings().value(QStringLiteral("view/steps")), QVariant(7));
}

}  // namespace
}  // namespace parsurf
