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
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <system_error>

#include "io/whole_file.h"

namespace parsurf {
namespace {

constexpr qint64 kMaxFileBytes = 1 << 20;

// The texts in the order they are written: the surface, its bounds, the view.
struct Key {
  const char* name;
  std::string PanelTexts::*expression;  // or nullptr for numeric[index]
  std::size_t index;
};
constexpr Key kKeys[] = {
    {"x", &PanelTexts::x, 0}, {"y", &PanelTexts::y, 0}, {"z", &PanelTexts::z, 0},
    {"r1", nullptr, 10},      {"r2", nullptr, 11},      {"s1", nullptr, 12},
    {"s2", nullptr, 13},      {"i1", nullptr, 0},       {"i2", nullptr, 1},
    {"j1", nullptr, 2},       {"j2", nullptr, 3},       {"k1", nullptr, 4},
    {"k2", nullptr, 5},       {"x1", nullptr, 6},       {"x2", nullptr, 7},
    {"y1", nullptr, 8},       {"y2", nullptr, 9},
};

std::string& TextOf(PanelTexts& texts, const Key& key) {
  return key.expression != nullptr ? texts.*key.expression : texts.numeric[key.index];
}
const std::string& TextOf(const PanelTexts& texts, const Key& key) {
  return key.expression != nullptr ? texts.*key.expression : texts.numeric[key.index];
}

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
// itself does not wait (a named pipe without a writer); `reason` is set
// when it fails.
bool OpenRegularFile(const std::string& path, QFile& file, std::string& reason) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::generic_category().message(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    reason = kNotRegularFile;
    return false;
  }
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return false;
  }
  return true;
}

}  // namespace

std::optional<SurfaceDocument> ParseSurfaceDocument(std::string_view bytes,
                                                    const std::string& origin, std::string& error) {
  QJsonParseError parse{};
  const QJsonDocument json = QJsonDocument::fromJson(
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parse);
  if (parse.error != QJsonParseError::NoError) {
    error = origin + ": line " +
            std::to_string(LineAt(bytes, static_cast<std::size_t>(std::max(0, parse.offset)))) +
            ": " + parse.errorString().toStdString();
    return std::nullopt;
  }
  if (!json.isObject()) {
    error = origin + ": line 1: a surface file is one JSON object";
    return std::nullopt;
  }
  const QJsonObject object = json.object();
  const QJsonValue format = object.value("format");
  if (!format.isUndefined()) {
    if (!format.isDouble() || format.toDouble() != static_cast<double>(format.toInt())) {
      error = origin + ": \"format\" must be a whole number";
      return std::nullopt;
    }
    if (format.toInt() < 1 || format.toInt() > kSurfaceFileFormat) {
      error = origin + ": format " + std::to_string(format.toInt()) +
              " is not one this program reads (it reads format " +
              std::to_string(kSurfaceFileFormat) + ")";
      return std::nullopt;
    }
  }
  SurfaceDocument document;
  auto take = [&](const char* key, std::string& into) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) return true;
    if (!value.isString()) {
      error = origin + ": \"" + key + "\" must be a text in double quotes";
      return false;
    }
    into = value.toString().toStdString();
    return true;
  };
  for (const Key& key : kKeys) {
    if (!take(key.name, TextOf(document.texts, key))) return std::nullopt;
  }
  if (!take("name", document.name) || !take("description", document.description)) {
    return std::nullopt;
  }
  return document;
}

// One "key": value pair a line, in a fixed order, so that a file is easy to
// read and to compare.
std::string SurfaceDocumentText(const SurfaceDocument& document) {
  QByteArray out = "{\n  \"format\": " + QByteArray::number(kSurfaceFileFormat);
  auto add = [&](const char* key, const QString& value) {
    out += ",\n  \"" + QByteArray(key) + "\": " + JsonString(value);
  };
  if (!document.name.empty()) add("name", QString::fromUtf8(document.name.c_str()));
  if (!document.description.empty()) {
    add("description", QString::fromUtf8(document.description.c_str()));
  }
  for (const Key& key : kKeys) {
    const std::string& text = TextOf(document.texts, key);
    add(key.name, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  out += "\n}\n";
  return out.toStdString();
}

std::optional<PanelTexts> LoadSurfaceFile(const std::string& path, std::string& error,
                                          NonRegularFiles special) {
  QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  std::string reason;
  const bool opened = special == NonRegularFiles::kRefuse ? OpenRegularFile(path, file, reason)
                                                          : file.open(QIODevice::ReadOnly);
  if (!opened) {
    error = path + ": " + (reason.empty() ? file.errorString().toStdString() : reason);
    return std::nullopt;
  }
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    error = path + ": " + file.errorString().toStdString();
    return std::nullopt;
  }
  if (bytes.size() > kMaxFileBytes) {
    error = path + ": larger than a surface file can be (1 MiB)";
    return std::nullopt;
  }
  std::optional<SurfaceDocument> document = ParseSurfaceDocument(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), path, error);
  if (!document) return std::nullopt;
  return document->texts;
}

std::string SaveSurfaceFile(const std::string& path, const PanelTexts& texts,
                            NonRegularFiles special) {
  for (const Key& key : kKeys) {
    if (!Utf8Text(TextOf(texts, key))) {
      return std::string("the text of ") + key.name + " is not UTF-8";
    }
  }
  SurfaceDocument document;
  document.texts = texts;
  return WriteWholeFile(path, SurfaceDocumentText(document), special);
}

}  // namespace parsurf
