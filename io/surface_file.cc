/*
 * Turns the panel's texts into JSON bytes and back, with a layer for files around it. Loading
 * opens the path, reads a bounded number of bytes, parses them and keeps only the texts; saving
 * first checks that each text is UTF-8, then formats the document and hands the bytes to
 * WriteWholeFile. The parser and the formatter work in memory alone. Both take their keys from
 * RowOf and walk kFieldsInGroupOrder, so a field is read under the key it was written with.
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
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "io/whole_file.h"

namespace parsurf {
namespace {

// Inclusive: 1048576 bytes are accepted, 1048577 are refused.
constexpr qint64 kMaxFileBytes = 1 << 20;

int LineAt(std::string_view bytes, std::size_t offset) {
  // An offset past the end would carry the iterator below out of the buffer.
  offset = std::min(offset, bytes.size());
  return 1 + static_cast<int>(std::count(
                 bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A JSON string that reads back as the same bytes, or nullopt.
std::optional<QString> Utf8Text(const std::string& text) {
  const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // fromUtf8 puts U+FFFD in place of malformed bytes instead of failing, so only the way back
  // shows a loss: a lone byte FF returns as the three bytes EF BF BD.
  if (value.toUtf8().toStdString() != text) return std::nullopt;
  return value;
}

// A text as a JSON string literal, quotes included.
QByteArray JsonString(const QString& text) {
  // QJsonDocument escapes a lone string properly when it is in an array.
  QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // Drops the array's brackets: ["a"] is 5 bytes, and the 3 from index 1 are "a" with its quotes.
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
  // Asked of the open descriptor, not of the path, so the file checked is the file read even if
  // the path is replaced in between.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    reason = kNotRegularFile;
    return false;
  }
  // From here on the QFile owns the descriptor and closes it; until this succeeds, each failing
  // branch must close it itself.
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    // `reason` stays empty here, and LoadSurfaceFile then takes the QFile's own error text.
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
  // Only an absent key skips the check; a JSON null is a value and is refused below.
  if (!format.isUndefined()) {
    // Any whole number is a format, however large; JSON numbers are doubles.
    const double version = format.toDouble();
    if (!format.isDouble() || !std::isfinite(version) || version != std::trunc(version)) {
      error = origin + ": \"format\" must be a whole number";
      return std::nullopt;
    }
    if (version < 1 || version > kSurfaceFileFormat) {
      // Format 2 is shown as "2"; 1e20 takes the short form "1e+20" rather than a long row of
      // digits.
      const QByteArray shown = std::fabs(version) < 1e15 ? QByteArray::number(version, 'f', 0)
                                                         : QByteArray::number(version, 'g', 17);
      error = origin + ": format " + shown.toStdString() +
              " is not one this program reads (it reads format " +
              std::to_string(kSurfaceFileFormat) + ")";
      return std::nullopt;
    }
  }
  SurfaceDocument document;
  // True also when the key is absent, leaving `into` at its default; false means `error` is set
  // and the caller must give up.
  auto take = [&](std::string_view key, std::string& into) {
    const QJsonValue value =
        object.value(QLatin1StringView(key.data(), static_cast<qsizetype>(key.size())));
    if (value.isUndefined()) return true;
    if (!value.isString()) {
      error = origin + ": \"" + std::string(key) + "\" must be a text in double quotes";
      return false;
    }
    into = value.toString().toStdString();
    return true;
  };
  for (PanelField field : kFieldsInGroupOrder) {
    if (!take(RowOf(field).fileKey, document.texts[field])) return std::nullopt;
  }
  if (!take("name", document.name) || !take("description", document.description)) {
    return std::nullopt;
  }
  return document;
}

// One "key": value pair a line, in a fixed order, so that a file is easy to
// read and to compare.
std::string SurfaceDocumentText(const SurfaceDocument& document) {
  // The format always comes first, so every later pair can begin with its comma.
  QByteArray out = "{\n  \"format\": " + QByteArray::number(kSurfaceFileFormat);
  auto add = [&](std::string_view key, const QString& value) {
    out += ",\n  \"" + QByteArray(key.data(), static_cast<qsizetype>(key.size())) +
           "\": " + JsonString(value);
  };
  if (!document.name.empty()) add("name", QString::fromUtf8(document.name.c_str()));
  if (!document.description.empty()) {
    add("description", QString::fromUtf8(document.description.c_str()));
  }
  // The surface, its bounds, the view: one "key": value pair a line.
  for (PanelField field : kFieldsInGroupOrder) {
    const std::string& text = document.texts[field];
    // Written even when empty, unlike the name: a missing key would read back as the panel's
    // default instead of the empty text.
    add(RowOf(field).fileKey, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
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
  // One byte over the limit is enough to tell a file that is too large, and it bounds the read on
  // a device that never ends.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  // Checked before parsing, so that a failed read is not reported as broken JSON.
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
  // All texts are checked before anything is written, so a refusal leaves the target untouched.
  for (PanelField field : kFieldsInGroupOrder) {
    if (!Utf8Text(texts[field])) {
      return "the text of " + std::string(RowOf(field).fileKey) + " is not UTF-8";
    }
  }
  SurfaceDocument document;
  document.texts = texts;
  return WriteWholeFile(path, SurfaceDocumentText(document), special);
}

}  // namespace parsurf
