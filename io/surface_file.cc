/*
 * Reads and writes surface files as JSON in two shapes: one surface with its texts and settings at
 * the top level, or a scene whose shared view and settings stand above an array "surfaces".
 * Loading reads a limited number of bytes and hands them to ParseSurfaceDocument, which settles
 * the format number first and then fills the texts, the settings and the scene from the same data.
 * Saving checks the texts for UTF-8, builds the whole file in memory and passes it to
 * WriteWholeFile. The settings table drives both directions: its rows supply the key, the reading,
 * the writing and the scope, which tells a scene's settings from a surface's.
 */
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

// 1,048,576 bytes; a file of exactly this size is still read.
constexpr qint64 kMaxFileBytes = 1 << 20;

int LineAt(std::string_view bytes, std::size_t offset) {
  // An offset past the end would carry the iterator below out of the text.
  offset = std::min(offset, bytes.size());
  return 1 + static_cast<int>(std::count(
                 bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A JSON string that reads back as the same bytes, or nullopt.
std::optional<QString> Utf8Text(const std::string& text) {
  // fromUtf8 puts a replacement character where the bytes are not valid UTF-8, so such a text
  // comes back different and the comparison finds it.
  const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (value.toUtf8().toStdString() != text) return std::nullopt;
  return value;
}

// A text as a JSON string literal, quotes included.
QByteArray JsonString(const QString& text) {
  // QJsonDocument escapes a lone string properly when it is in an array.
  QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // Cuts off the array's brackets: ["a"] is 5 bytes, and the 3 from position 1 are "a" with its
  // quotes.
  return array.mid(1, array.size() - 2);
}

// Opens the path for reading only when it is a regular file. The open
// itself does not wait (a named pipe without a writer).
Status OpenRegularFile(const std::string& path, QFile& file) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return FileFailure(path, std::generic_category().message(errno));
  struct stat status {};
  // The open descriptor is examined, not the path, so the file that is judged is the one that will
  // be read, even if the path is replaced meanwhile.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return FileFailure(path, kNotRegularFile);
  }
  // With AutoCloseHandle the QFile owns the descriptor once this succeeds; until then every way
  // out has to close it here.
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
      // A text longer than its opening bracket already holds an item, so the separator goes before
      // every item but the first. The call to itself handles arrays within arrays.
      shown += (shown.size() > 1 ? ", " : "") + ShownJson(item);
    }
    return shown + "]";
  }
  // Anything but an array is printed by Qt inside a one-item array, whose brackets are then cut
  // off.
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2).toStdString();
}

// A JSON number as the texts of the command line give it: "40", "1.5".
std::string NumberText(double value) {
  // Below 1e15 a whole double is exact and fits a long long, so 40.0 becomes "40" without point or
  // exponent, and negative zero becomes "0". Other values get the fewest digits that read back as
  // the same double.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return std::to_string(static_cast<long long>(value));
  }
  return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

// The texts of a setting's JSON value, or nullopt for a value of the wrong
// type.
std::optional<std::vector<std::string>> SettingTexts(const SettingRow& row,
                                                     const QJsonValue& value) {
  // Only the JSON type is judged here, by the setting's control. Whether the value is allowed is
  // left to the row's own read: 1.5 for a whole number passes this point as "1.5".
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
      // toArray gives an empty array for any other type, and the size is tested before the two
      // items are looked at.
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
  // The reverse of SettingTexts. It relies on the row's write giving at least one text, and two
  // for angles.
  switch (row.control) {
    case SettingControl::kCheck:
    case SettingControl::kWholeNumber:
    case SettingControl::kNumber:
      // Written without quotes, so the text must itself be a JSON literal, such as true or 60.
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

// Reads every setting the object has into `settings` (of one scope, when
// given); false, with the refusal that names the key, for one of the wrong
// type or value.
Status ReadSettings(const QJsonObject& object, const std::string& origin, FigureSettings& settings,
                    std::optional<SettingScope> scope = std::nullopt) {
  // The loop goes over the table, not over the object, so a key the table does not have is passed
  // over without a failure.
  for (const SettingRow& row : SettingRows()) {
    if (scope && row.scope != *scope) continue;
    const QJsonValue value =
        object.value(QLatin1StringView(row.key.data(), static_cast<qsizetype>(row.key.size())));
    // A missing key keeps the value the settings came with. A JSON null is not a missing key: it
    // goes on and is refused as the wrong type.
    if (value.isUndefined()) continue;
    const std::optional<std::vector<std::string>> texts = SettingTexts(row, value);
    // The row reads into a copy, so a refused value never reaches the caller's settings; keys
    // accepted before it stay applied.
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

// The settings that differ from their defaults (of one scope, when given),
// in the order of the table.
std::vector<const SettingRow*> ChangedSettings(const FigureSettings& settings,
                                               std::optional<SettingScope> scope = std::nullopt) {
  std::vector<const SettingRow*> changed;
  for (const SettingRow& row : SettingRows()) {
    if (scope && row.scope != *scope) continue;
    // Settings are compared as texts, the form in which they are written. The list points into the
    // table's rows, so the table must outlive it.
    if (row.write(settings) != DefaultTexts(row)) changed.push_back(&row);
  }
  return changed;
}

// The view copies nothing: the key's characters must outlive it.
QLatin1StringView KeyView(std::string_view key) {
  return QLatin1StringView(key.data(), static_cast<qsizetype>(key.size()));
}

// Unlike Utf8Text this does not report bytes that are not UTF-8, but replaces them; the save
// functions therefore test the texts they are given beforehand.
QString TextOf(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The keys of a surface's own texts, in the order they are written.
constexpr PanelField kOwnFields[] = {PanelField::X,  PanelField::Y,  PanelField::Z, PanelField::R1,
                                     PanelField::R2, PanelField::S1, PanelField::S2};

// Reads one entry of "surfaces" into `surface`; the failure names the
// entry ("a.json: surfaces[1] (\"ball\"): ...").
Status ReadSceneSurface(const QJsonValue& entry, std::size_t index, const std::string& origin,
                        const Scene& scene, SceneSurface& surface) {
  // The name is added to the place as soon as it is known, and refuse holds the place by
  // reference, so later failures carry it too.
  std::string place = origin + ": surfaces[" + std::to_string(index) + "]";
  const auto refuse = [&place](std::string key, std::string reason) -> Status {
    return Failure{FailureKind::kKey, place, std::move(key), std::move(reason), {}};
  };
  if (!entry.isObject()) {
    return FileFailure(place, "a surface is a JSON object, not " + ShownJson(entry));
  }
  const QJsonObject object = entry.toObject();
  const QJsonValue name = object.value("name");
  if (!name.isUndefined()) {
    if (!name.isString()) return refuse("name", "must be a text in double quotes");
    surface.name = name.toString().toStdString();
    if (!surface.name.empty()) place += " (" + ShownJson(name) + ")";
  }
  // Keys the entry leaves out keep the default texts. An entry with only a "z" is accepted, with
  // the default "x" and "y".
  PanelTexts texts = DefaultPanelTexts();
  bool expressions = false;
  for (PanelField field : kOwnFields) {
    const std::string_view key = RowOf(field).fileKey;
    const QJsonValue value = object.value(KeyView(key));
    if (value.isUndefined()) continue;
    if (!value.isString()) return refuse(std::string(key), "must be a text in double quotes");
    texts[field] = value.toString().toStdString();
    // A numeric field, such as a bound, does not count as an expression. The key's presence is
    // what matters: an empty text counts.
    expressions = expressions || !IsNumeric(field);
  }
  if (!expressions) {
    return FileFailure(place,
                       "a surface needs its expressions: at least one of \"x\", \"y\" and \"z\"");
  }
  surface.texts = SurfaceTextsOf(texts);
  // The look starts from the defaults, not from the file's top level, and only the surface part of
  // the settings is kept.
  FigureSettings look;
  if (Status read = ReadSettings(object, place, look, SettingScope::kSurface); !read) return read;
  surface.look = look.surface;
  const QJsonValue shown = object.value("shown");
  if (!shown.isUndefined()) {
    if (!shown.isBool()) return refuse("shown", "needs true or false, not " + ShownJson(shown));
    surface.shown = shown.toBool();
  }
  // Unnamed surfaces may be repeated; a name may not. The scene holds only the entries before this
  // one, so the failure is placed at the later of the two.
  if (!surface.name.empty()) {
    for (const SceneSurface& earlier : scene.surfaces) {
      if (earlier.name == surface.name) {
        return FileFailure(place, "two surfaces are named " + ShownJson(name));
      }
    }
  }
  return Ok();
}

// The surfaces of a format-2 file's "surfaces" into the scene, whose view
// and settings are read already.
Status ReadSceneSurfaces(const QJsonValue& list, const std::string& origin, Scene& scene) {
  const auto refuse = [&origin](std::string reason) -> Status {
    return Failure{FailureKind::kKey, origin, "surfaces", std::move(reason), {}};
  };
  if (!list.isArray()) return refuse("must be an array of surfaces, not " + ShownJson(list));
  // The count is checked before any entry is read, so an overlong list is refused as a whole.
  const QJsonArray entries = list.toArray();
  if (entries.isEmpty()) return refuse("needs at least one surface");
  if (static_cast<std::size_t>(entries.size()) > kMostSurfaces) {
    return refuse("holds at most " + std::to_string(kMostSurfaces) + " surfaces, not " +
                  std::to_string(entries.size()));
  }
  // Removes the surface that SceneOf made from the top-level texts; the entries take its place.
  scene.surfaces.clear();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    SceneSurface surface;
    if (Status read =
            ReadSceneSurface(entries[i], static_cast<std::size_t>(i), origin, scene, surface);
        !read) {
      return read;
    }
    // Added only after its reading succeeded, so the search for equal names never meets the
    // surface itself. After a failure the scene holds just the earlier entries, and the caller
    // drops it.
    scene.surfaces.push_back(std::move(surface));
  }
  return Ok();
}

// Whether a scene is written with "surfaces": several, or one with a name.
bool WritesSurfaces(const Scene& scene) {
  // The size is tested before surfaces[0] is touched, so a scene without surfaces gives false.
  return scene.surfaces.size() > 1 ||
         (scene.surfaces.size() == 1 && !scene.surfaces[0].name.empty());
}

// The file of a scene with "surfaces": the view, the scene's settings,
// then each surface as an object of its name, texts, look and shown flag.
std::string SceneDocumentText(const SurfaceDocument& document) {
  const Scene& scene = document.scene;
  // No comma is written here: each later member brings its own in front, so none is left hanging
  // after the last one.
  QByteArray out = "{\n  \"format\": 2";
  auto addJson = [&out](std::string_view indent, std::string_view key, const QByteArray& json) {
    out += QByteArray(indent.data(), static_cast<qsizetype>(indent.size())) + "\"" +
           QByteArray(key.data(), static_cast<qsizetype>(key.size())) + "\": " + json;
  };
  constexpr std::string_view kTop = ",\n  ";
  if (!document.name.empty()) addJson(kTop, "name", JsonString(TextOf(document.name)));
  if (!document.description.empty()) {
    addJson(kTop, "description", JsonString(TextOf(document.description)));
  }
  // The view is shared by all surfaces, so the first one's texts supply it. There is a first one,
  // because WritesSurfaces was true. The filter below lets only the axes and window groups
  // through, as a surface's own texts belong in its entry.
  const PanelTexts view = TextsOf(scene, 0);
  for (PanelField field : kFieldsInGroupOrder) {
    const PanelFieldRow& row = RowOf(field);
    if (row.group != FieldGroup::kAxes && row.group != FieldGroup::kWindow) continue;
    addJson(kTop, row.fileKey, JsonString(TextOf(view[field])));
  }
  for (const SettingRow* row : ChangedSettings(scene.settings, SettingScope::kScene)) {
    addJson(kTop, row->key, SettingJson(*row, row->write(scene.settings)));
  }
  out += ",\n  \"surfaces\": [";
  for (std::size_t i = 0; i < scene.surfaces.size(); ++i) {
    const SceneSurface& surface = scene.surfaces[i];
    out += i == 0 ? "\n    {" : ",\n    {";
    // The first member follows the brace without a comma. Whichever member comes first, the name
    // or "x", switches the indent to the one with a comma.
    std::string_view indent = "\n      ";
    if (!surface.name.empty()) {
      addJson(indent, "name", JsonString(TextOf(surface.name)));
      indent = ",\n      ";
    }
    const PanelTexts texts = TextsOf(scene, i);
    // A surface's own texts are written in full, default or not, while of its settings only the
    // changed ones are.
    for (PanelField field : kOwnFields) {
      addJson(indent, RowOf(field).fileKey, JsonString(TextOf(texts[field])));
      indent = ",\n      ";
    }
    const FigureSettings look = SettingsOf(scene, i);
    for (const SettingRow* row : ChangedSettings(look, SettingScope::kSurface)) {
      addJson(indent, row->key, SettingJson(*row, row->write(look)));
    }
    // Written only for a hidden surface; when the key is missing, the reader leaves the flag at
    // its initial value.
    if (!surface.shown) addJson(indent, "shown", "false");
    out += "\n    }";
  }
  out += "\n  ]\n}\n";
  return out.toStdString();
}

}  // namespace

// Parses a file's bytes; the origin serves only to name the file in failures. The format is
// settled before any other key is read, so a file of an unknown format is refused for its number
// and not for some key in it. On success the texts, settings and scene are all filled, whichever
// shape the file had.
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
  // A file without the key counts as format 1.
  double version = 1;
  if (!format.isUndefined()) {
    // Any whole number is a format, however large; JSON numbers are doubles.
    version = format.toDouble();
    if (!format.isDouble() || !std::isfinite(version) || version != std::trunc(version)) {
      return Failure{FailureKind::kKey, origin, "format", "must be a whole number", {}};
    }
    if (version < 1 || version > kSurfaceFileFormat) {
      // Shown in plain digits while these stay short, so a format of 3 appears as 3 and not as
      // 3.0; larger numbers may take an exponent.
      const QByteArray shown = std::fabs(version) < 1e15 ? QByteArray::number(version, 'f', 0)
                                                         : QByteArray::number(version, 'g', 17);
      return FileFailure(origin, "format " + shown.toStdString() +
                                     " is not one this program reads (it reads formats 1 and 2)");
    }
  }
  SurfaceDocument document;
  std::optional<Failure> refused;
  // Copies one optional text. A missing key leaves the target as it was and counts as success;
  // false means that refused has been set, so the callers below may dereference it.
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
  // Exact, since the version is by now a whole number within the range tested above.
  document.format = static_cast<int>(version);
  const QJsonValue surfaces = object.value("surfaces");
  // In a format 1 file "surfaces" is not looked at, just as settings are not.
  if (version == 2 && !surfaces.isUndefined()) {
    // The scene's view and settings at the top level, each surface's own
    // texts and look in its entry.
    Scene& scene = document.scene;
    // The scene has to exist before the entries are read: it supplies the view, and
    // ReadSceneSurfaces replaces only its surfaces.
    scene = SceneOf(document.texts, FigureSettings{});
    // With "surfaces" present only scene settings count at the top level; a surface's setting
    // there is passed over.
    if (Status read = ReadSettings(object, origin, scene.settings, SettingScope::kScene); !read) {
      return read.failure();
    }
    if (Status read = ReadSceneSurfaces(surfaces, origin, scene); !read) return read.failure();
    // The fields for a single surface now describe the first of the list, so a caller that uses
    // only the texts, such as LoadSurfaceFile, gets that surface.
    document.texts = TextsOf(scene, 0);
    document.settings = SettingsOf(scene, 0);
    scene.settings = document.settings;
    return document;
  }
  if (version == 2) {
    // Without a scope both kinds of settings are read from the top level, since there is no entry
    // to hold the surface's.
    if (Status read = ReadSettings(object, origin, document.settings); !read) return read.failure();
  }
  document.scene = SceneOf(document.texts, document.settings);
  return document;
}

// One "key": value pair a line, in a fixed order, so that a file is easy to
// read and to compare.
std::string SurfaceDocumentText(const SurfaceDocument& document) {
  // For such a scene the document's own texts and settings are not consulted; the scene alone
  // supplies them.
  if (WritesSurfaces(document.scene)) return SceneDocumentText(document);
  // Collected before the first line is written, because the format number depends on it: 1 when no
  // setting differs from its default, else 2.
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

// Opens, reads and parses a file. With kRefuse the path must lead to a regular file; otherwise
// QFile opens whatever is there, a named pipe included.
Result<SurfaceDocument> LoadSurfaceDocument(const std::string& path, NonRegularFiles special) {
  QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (special == NonRegularFiles::kRefuse) {
    if (Status opened = OpenRegularFile(path, file); !opened) return opened.failure();
  } else if (!file.open(QIODevice::ReadOnly)) {
    return FileFailure(path, file.errorString().toStdString());
  }
  // One byte more than allowed is asked for, so a file that is too large shows itself without
  // being read whole, and without asking for a size that a pipe could not give.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  // Tested before the size, since a read that broke off could otherwise pass for a short file.
  if (file.error() != QFileDevice::NoError) {
    return FileFailure(path, file.errorString().toStdString());
  }
  if (bytes.size() > kMaxFileBytes) {
    return FileFailure(path, "larger than a surface file can be (1 MiB)");
  }
  return ParseSurfaceDocument(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), path);
}

// Keeps only the texts; settings, name and description are read, and can be refused, but are then
// dropped. For a file with several surfaces the texts are the first one's.
Result<PanelTexts> LoadSurfaceFile(const std::string& path, NonRegularFiles special) {
  Result<SurfaceDocument> document = LoadSurfaceDocument(path, special);
  if (!document) return document.failure();
  return std::move(document->texts);
}

// With the default settings there is no changed setting to write, so the file comes out as format
// 1.
Status SaveSurfaceFile(const std::string& path, const PanelTexts& texts, NonRegularFiles special) {
  return SaveSurfaceFile(path, texts, FigureSettings{}, special);
}

Status SaveSurfaceFile(const std::string& path, const PanelTexts& texts,
                       const FigureSettings& settings, NonRegularFiles special) {
  // Every text is checked before WriteWholeFile is called, so a refusal here leaves an existing
  // file untouched.
  for (PanelField field : kFieldsInGroupOrder) {
    if (!Utf8Text(texts[field])) {
      return FileFailure(path,
                         "the text of " + std::string(RowOf(field).fileKey) + " is not UTF-8");
    }
  }
  // Only changed settings are checked, as only they are written.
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
  // The scene is checked first, and its reason is given again with the path in front. The calls
  // below that take surface 0 come after it.
  if (Status checked = CheckScene(scene); !checked)
    return FileFailure(path, checked.failure().reason);
  // One surface without a name is saved in the flat shape, with its keys at the top level.
  if (!WritesSurfaces(scene)) {
    return SaveSurfaceFile(path, TextsOf(scene, 0), SettingsOf(scene, 0), special);
  }
  const auto notUtf8 = [&path](const std::string& what) {
    return FileFailure(path, "the text of " + what + " is not UTF-8");
  };
  // The view's texts are stored by position: entry i must belong to entry i of kPanelFields.
  for (std::size_t i = 0; i < kViewTextCount; ++i) {
    if (!Utf8Text(scene.view[i])) return notUtf8(std::string(kPanelFields[i].fileKey));
  }
  for (const SettingRow* row : ChangedSettings(scene.settings, SettingScope::kScene)) {
    for (const std::string& text : row->write(scene.settings)) {
      if (!Utf8Text(text)) return notUtf8(std::string(row->key));
    }
  }
  for (std::size_t i = 0; i < scene.surfaces.size(); ++i) {
    // Names the entry as the reader's failures do, so a bad name in the second surface is reported
    // as surfaces[1].name.
    const std::string entry = "surfaces[" + std::to_string(i) + "]";
    if (!Utf8Text(scene.surfaces[i].name)) return notUtf8(entry + ".name");
    const PanelTexts texts = TextsOf(scene, i);
    for (PanelField field : kOwnFields) {
      if (!Utf8Text(texts[field])) return notUtf8(entry + "." + std::string(RowOf(field).fileKey));
    }
  }
  // Only the scene is set: WritesSurfaces holds here, so SurfaceDocumentText takes the branch that
  // reads the scene and not the document's texts or settings.
  SurfaceDocument document;
  document.scene = scene;
  return WriteWholeFile(path, SurfaceDocumentText(document), special);
}

}  // namespace parsurf
