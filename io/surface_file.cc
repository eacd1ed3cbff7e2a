#include "io/surface_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <vector>

#include "io/whole_file.h"
#include "plot/settings_table.h"

namespace parsurf {
namespace {

constexpr qint64 kMaxFileBytes = 1 << 20;

int LineAt(std::string_view bytes, std::size_t offset) {
  offset = std::min(offset, bytes.size());
  return 1 + static_cast<int>(std::count(
                 bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A JSON string that reads back as the same bytes, or nullopt.
std::optional<QString> Utf8Text(const std::string& text) {
  const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (value.toUtf8().toStdString() != text) return std::nullopt;
  return value;
}

// A text as a JSON string literal, quotes included.
QByteArray JsonString(const QString& text) {
  // QJsonDocument escapes a lone string properly when it is in an array.
  QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

// Opens the path for reading only when it is a regular file. The open
// itself does not wait (a named pipe without a writer).
Status OpenRegularFile(const std::string& path, QFile& file) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return FileFailure(path, std::generic_category().message(errno));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return FileFailure(path, kNotRegularFile);
  }
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return FileFailure(path, file.errorString().toStdString());
  }
  return Ok();
}

// A JSON value as the file has it, for a refusal: 0, "abc", [1, 2].
std::string ShownJson(const QJsonValue& value) {
  if (value.isArray()) {
    std::string shown = "[";
    for (const QJsonValue& item : value.toArray()) {
      shown += (shown.size() > 1 ? ", " : "") + ShownJson(item);
    }
    return shown + "]";
  }
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2).toStdString();
}

// A JSON number as the texts of the command line give it: "40", "1.5".
std::string NumberText(double value) {
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return std::to_string(static_cast<long long>(value));
  }
  return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

// The texts of a setting's JSON value, or nullopt for a value of the wrong
// type.
std::optional<std::vector<std::string>> SettingTexts(const SettingRow& row,
                                                     const QJsonValue& value) {
  switch (row.control) {
    case SettingControl::kCheck:
      if (!value.isBool()) return std::nullopt;
      return std::vector<std::string>{value.toBool() ? "true" : "false"};
    case SettingControl::kChoice:
    case SettingControl::kColor:
    case SettingControl::kText:
    case SettingControl::kSize:
      if (!value.isString()) return std::nullopt;
      return std::vector<std::string>{value.toString().toStdString()};
    case SettingControl::kWholeNumber:
    case SettingControl::kNumber:
      if (!value.isDouble()) return std::nullopt;
      return std::vector<std::string>{NumberText(value.toDouble())};
    case SettingControl::kAngles: {
      const QJsonArray pair = value.toArray();
      if (!value.isArray() || pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble()) {
        return std::nullopt;
      }
      return std::vector<std::string>{NumberText(pair[0].toDouble()),
                                      NumberText(pair[1].toDouble())};
    }
  }
  return std::nullopt;
}

// A setting's texts as its JSON value: true, 60, "sides", [30, 20].
QByteArray SettingJson(const SettingRow& row, const std::vector<std::string>& texts) {
  const auto bytes = [](const std::string& text) { return QByteArray::fromStdString(text); };
  switch (row.control) {
    case SettingControl::kCheck:
    case SettingControl::kWholeNumber:
    case SettingControl::kNumber:
      return bytes(texts[0]);
    case SettingControl::kChoice:
    case SettingControl::kColor:
    case SettingControl::kText:
    case SettingControl::kSize:
      return JsonString(QString::fromStdString(texts[0]));
    case SettingControl::kAngles:
      return "[" + bytes(texts[0]) + ", " + bytes(texts[1]) + "]";
  }
  return {};
}

// Reads every setting the object has into `settings`; false, with the
// refusal that names the key, for one of the wrong type or value.
Status ReadSettings(const QJsonObject& object, const std::string& origin,
                    FigureSettings& settings) {
  for (const SettingRow& row : SettingRows()) {
    const QJsonValue value =
        object.value(QLatin1StringView(row.key.data(), static_cast<qsizetype>(row.key.size())));
    if (value.isUndefined()) continue;
    const std::optional<std::vector<std::string>> texts = SettingTexts(row, value);
    FigureSettings read = settings;
    if (!texts || !row.read(*texts, read)) {
      return Failure{FailureKind::kKey,
                     origin,
                     std::string(row.key),
                     "needs " + std::string(row.needs) + ", not " + ShownJson(value),
                     {}};
    }
    settings = std::move(read);
  }
  return Ok();
}

// The settings that differ from their defaults, in the order of the table.
std::vector<const SettingRow*> ChangedSettings(const FigureSettings& settings) {
  std::vector<const SettingRow*> changed;
  for (const SettingRow& row : SettingRows()) {
    if (row.write(settings) != DefaultTexts(row)) changed.push_back(&row);
  }
  return changed;
}

}  // namespace

Result<SurfaceDocument> ParseSurfaceDocument(std::string_view bytes, const std::string& origin) {
  QJsonParseError parse{};
  const QJsonDocument json = QJsonDocument::fromJson(
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parse);
  if (parse.error != QJsonParseError::NoError) {
    return FileFailure(
        origin,
        "line " +
            std::to_string(LineAt(bytes, static_cast<std::size_t>(std::max(0, parse.offset)))) +
            ": " + parse.errorString().toStdString());
  }
  if (!json.isObject()) {
    return FileFailure(origin, "line 1: a surface file is one JSON object");
  }
  const QJsonObject object = json.object();
  const QJsonValue format = object.value("format");
  double version = 1;
  if (!format.isUndefined()) {
    // Any whole number is a format, however large; JSON numbers are doubles.
    version = format.toDouble();
    if (!format.isDouble() || !std::isfinite(version) || version != std::trunc(version)) {
      return Failure{FailureKind::kKey, origin, "format", "must be a whole number", {}};
    }
    if (version < 1 || version > kSurfaceFileFormat) {
      const QByteArray shown = std::fabs(version) < 1e15 ? QByteArray::number(version, 'f', 0)
                                                         : QByteArray::number(version, 'g', 17);
      return FileFailure(origin, "format " + shown.toStdString() +
                                     " is not one this program reads (it reads formats 1 and 2)");
    }
  }
  SurfaceDocument document;
  std::optional<Failure> refused;
  auto take = [&](std::string_view key, std::string& into) {
    const QJsonValue value =
        object.value(QLatin1StringView(key.data(), static_cast<qsizetype>(key.size())));
    if (value.isUndefined()) return true;
    if (!value.isString()) {
      refused = Failure{
          FailureKind::kKey, origin, std::string(key), "must be a text in double quotes", {}};
      return false;
    }
    into = value.toString().toStdString();
    return true;
  };
  for (PanelField field : kFieldsInGroupOrder) {
    if (!take(RowOf(field).fileKey, document.texts[field])) return *refused;
  }
  if (!take("name", document.name) || !take("description", document.description)) {
    return *refused;
  }
  document.format = static_cast<int>(version);
  if (version == 2) {
    if (Status read = ReadSettings(object, origin, document.settings); !read) return read.failure();
  }
  document.scene = SceneOf(document.texts, document.settings);
  return document;
}

// One "key": value pair a line, in a fixed order, so that a file is easy to
// read and to compare.
std::string SurfaceDocumentText(const SurfaceDocument& document) {
  const std::vector<const SettingRow*> changed = ChangedSettings(document.settings);
  QByteArray out = "{\n  \"format\": " + QByteArray(changed.empty() ? "1" : "2");
  auto addJson = [&](std::string_view key, const QByteArray& json) {
    out += ",\n  \"" + QByteArray(key.data(), static_cast<qsizetype>(key.size())) + "\": " + json;
  };
  auto add = [&](std::string_view key, const QString& value) { addJson(key, JsonString(value)); };
  if (!document.name.empty()) add("name", QString::fromUtf8(document.name.c_str()));
  if (!document.description.empty()) {
    add("description", QString::fromUtf8(document.description.c_str()));
  }
  // The surface, its bounds, the view: one "key": value pair a line.
  for (PanelField field : kFieldsInGroupOrder) {
    const std::string& text = document.texts[field];
    add(RowOf(field).fileKey, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  for (const SettingRow* row : changed)
    addJson(row->key, SettingJson(*row, row->write(document.settings)));
  out += "\n}\n";
  return out.toStdString();
}

Result<SurfaceDocument> LoadSurfaceDocument(const std::string& path, NonRegularFiles special) {
  QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (special == NonRegularFiles::kRefuse) {
    if (Status opened = OpenRegularFile(path, file); !opened) return opened.failure();
  } else if (!file.open(QIODevice::ReadOnly)) {
    return FileFailure(path, file.errorString().toStdString());
  }
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    return FileFailure(path, file.errorString().toStdString());
  }
  if (bytes.size() > kMaxFileBytes) {
    return FileFailure(path, "larger than a surface file can be (1 MiB)");
  }
  return ParseSurfaceDocument(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), path);
}

Result<PanelTexts> LoadSurfaceFile(const std::string& path, NonRegularFiles special) {
  Result<SurfaceDocument> document = LoadSurfaceDocument(path, special);
  if (!document) return document.failure();
  return std::move(document->texts);
}

Status SaveSurfaceFile(const std::string& path, const PanelTexts& texts, NonRegularFiles special) {
  return SaveSurfaceFile(path, texts, FigureSettings{}, special);
}

Status SaveSurfaceFile(const std::string& path, const PanelTexts& texts,
                       const FigureSettings& settings, NonRegularFiles special) {
  for (PanelField field : kFieldsInGroupOrder) {
    if (!Utf8Text(texts[field])) {
      return FileFailure(path,
                         "the text of " + std::string(RowOf(field).fileKey) + " is not UTF-8");
    }
  }
  for (const SettingRow* row : ChangedSettings(settings)) {
    for (const std::string& text : row->write(settings)) {
      if (!Utf8Text(text)) {
        return FileFailure(path, "the text of " + std::string(row->key) + " is not UTF-8");
      }
    }
  }
  SurfaceDocument document;
  document.texts = texts;
  document.settings = settings;
  return WriteWholeFile(path, SurfaceDocumentText(document), special);
}

Status SaveSurfaceScene(const std::string& path, const Scene& scene, NonRegularFiles special) {
  if (Status checked = CheckScene(scene); !checked) return checked;
  if (scene.surfaces.size() == 1 && scene.surfaces[0].name.empty()) {
    return SaveSurfaceFile(path, TextsOf(scene, 0), SettingsOf(scene, 0), special);
  }
  return FileFailure(path, "a scene of several surfaces cannot be saved yet");
}

}  // namespace parsurf
