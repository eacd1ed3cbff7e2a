/*
 * Carries figure settings between sessions through QSettings, driven by the table of setting rows.
 * Reading starts from a default FigureSettings and lets each row that has a kept key overwrite its
 * part. FormOf picks how a row is stored, and TextsOf and KeptOf convert between the row's texts
 * and the stored value in opposite directions, so a change to a form must be made in both. A
 * surface style bypasses both: it is kept as one name worked out from the whole figure.
 */
#include "ui/kept_figure.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "plot/surface_style.h"

namespace parsurf {
namespace {

using Texts = std::vector<std::string>;

// How a row's value is held in the settings file, by its KeptForm and
// control.
enum class StoredAs { kTexts, kFlag, kWholeNumber, kEnglish, kSurfaceStyle };

// The kept form is tested before the control: a kEnglishCheck row whose control is kCheck must
// give "en" or "cs", not "true" or "false".
StoredAs FormOf(const SettingRow& row) {
  if (row.keptForm == KeptForm::kSurfaceStyle) return StoredAs::kSurfaceStyle;
  if (row.keptForm == KeptForm::kEnglishCheck) return StoredAs::kEnglish;
  switch (row.control) {
    case SettingControl::kCheck:
      return StoredAs::kFlag;
    case SettingControl::kWholeNumber:
      return StoredAs::kWholeNumber;
    default:
      return StoredAs::kTexts;
  }
}

QString KeyOf(const SettingRow& row) {
  return QString::fromUtf8(row.keptKey.data(), static_cast<qsizetype>(row.keptKey.size()));
}

// The row's texts of a kept value, or nullopt for one that is no value of
// its form.
std::optional<Texts> TextsOf(StoredAs form, const QVariant& kept) {
  switch (form) {
    case StoredAs::kFlag:
      return Texts{kept.toBool() ? "true" : "false"};
    case StoredAs::kEnglish:
      return Texts{kept.toBool() ? "en" : "cs"};
    case StoredAs::kWholeNumber: {
      bool ok = false;
      const int value = kept.toInt(&ok);
      // Text such as "abc" ends here and the row keeps its default; a flag has no such refusal,
      // since toBool always gives an answer.
      if (!ok) return std::nullopt;
      return Texts{std::to_string(value)};
    }
    case StoredAs::kTexts: {
      Texts texts;
      // KeptOf stores a single text as a plain string and several as a list, so both types must be
      // accepted here.
      if (kept.typeId() == QMetaType::QStringList) {
        for (const QString& text : kept.toStringList()) texts.push_back(text.toStdString());
      } else {
        texts.push_back(kept.toString().toStdString());
      }
      return texts;
    }
    case StoredAs::kSurfaceStyle:
      break;
  }
  return std::nullopt;
}

// The kept value of the row's texts; nullopt to keep none.
std::optional<QVariant> KeptOf(StoredAs form, const Texts& texts) {
  // Must come before the calls of front(), which are undefined on an empty vector; Keep then
  // removes the key, and the next read gives the default.
  if (texts.empty()) return std::nullopt;
  switch (form) {
    case StoredAs::kFlag:
      return QVariant(texts.front() == "true");
    case StoredAs::kEnglish:
      return QVariant(texts.front() == "en");
    case StoredAs::kWholeNumber:
      return QVariant(QString::fromStdString(texts.front()).toInt());
    case StoredAs::kTexts: {
      if (texts.size() == 1) return QVariant(QString::fromStdString(texts.front()));
      QStringList list;
      for (const std::string& text : texts) list.push_back(QString::fromStdString(text));
      return QVariant(list);
    }
    case StoredAs::kSurfaceStyle:
      break;
  }
  return std::nullopt;
}

}  // namespace

FigureSettings ReadKeptSettings() {
  FigureSettings settings;
  const QSettings kept;
  for (const SettingRow& row : SettingRows()) {
    if (row.keptKey.empty()) continue;
    const QVariant value = kept.value(KeyOf(row));
    // A key never stored gives an invalid QVariant; without this skip, toBool would turn a flag
    // that defaults to true into false.
    if (!value.isValid()) continue;
    const StoredAs form = FormOf(row);
    if (form == StoredAs::kSurfaceStyle) {
      // Read once for each of its rows: the same style each time.
      if (const std::optional<SurfaceStyle> style =
              SurfaceStyleNamed(value.toString().toStdString())) {
        ApplySurfaceStyle(settings, *style);
      }
      continue;
    }
    if (const std::optional<Texts> texts = TextsOf(form, value)) {
      ReadSetting(row, *texts, settings);  // a refused value leaves the default
    }
  }
  return settings;
}

void Keep(const SettingRow& row, const FigureSettings& settings) {
  if (row.keptKey.empty()) return;
  QSettings kept;
  const StoredAs form = FormOf(row);
  if (form == StoredAs::kSurfaceStyle) {
    kept.setValue(KeyOf(row), QString::fromLatin1(SurfaceStyleName(SurfaceStyleOf(settings))));
    return;
  }
  if (const std::optional<QVariant> value = KeptOf(form, row.write(settings))) {
    kept.setValue(KeyOf(row), *value);
  } else {
    kept.remove(KeyOf(row));
  }
}

void KeepSteps(int steps) {
  const SettingRow* row = KeptRowOf("steps");
  if (row == nullptr) return;
  // The kept settings only fill the figure around the new steps; the single row "steps" is written
  // back.
  FigureSettings settings = ReadKeptSettings();
  settings.surface.SetSteps(steps);
  Keep(*row, settings);
}

// Searches by the row's key, not its keptKey, so the row found may have nothing to keep; Keep then
// returns at once.
const SettingRow* KeptRowOf(std::string_view key) {
  for (const SettingRow& row : SettingRows()) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

}  // namespace parsurf
