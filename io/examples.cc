/*
 * Serves the embedded surface files by name. Listing and loading both end in ReadExample, which
 * registers the resource, opens the file and parses its bytes; LoadExample only takes the texts
 * out of the document that LoadExampleDocument gives. A caller's name is matched against the table
 * before any file is opened, so it never becomes part of a path itself.
 */
#include "io/examples.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cctype>
#include <string>

#include "io/surface_file.h"

// Registers the embedded examples; Q_INIT_RESOURCE must be used outside any
// namespace.
static void InitExamplesResource() {
  Q_INIT_RESOURCE(parsurf_examples);
}

namespace parsurf {
namespace {

// The examples in the order they are listed; each is the surface file
// examples/NAME.json, embedded as the resource :/examples/NAME.json.
constexpr std::string_view kExampleNames[] = {
    "torus",    "sphere",   "ellipsoid",       "mobius",    "klein",
    "helicoid", "catenoid", "enneper",         "dini",      "saddle",
    "seashell", "cone",     "sphere-in-torus", "steinmetz", "helicoid-axis"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Takes unsigned char because std::tolower is undefined for negative values, which bytes of 0x80
  // and above can be as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

void RegisterExamples() {
  // The static's initialiser runs once, however often this is called; the comma expression gives
  // the void call a value.
  static const bool registered = (InitExamplesResource(), true);
  (void)registered;
}

Result<SurfaceDocument> ReadExample(std::string_view name) {
  RegisterExamples();
  const std::string origin = ":/examples/" + std::string(name) + ".json";
  QFile file(QString::fromStdString(origin));
  if (!file.open(QIODevice::ReadOnly)) {
    return FileFailure(origin, file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
  return ParseSurfaceDocument(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), origin);
}

}  // namespace

std::vector<Example> ListExamples() {
  std::vector<Example> examples;
  for (std::string_view name : kExampleNames) {
    const Result<SurfaceDocument> document = ReadExample(name);
    // An example that fails to load stays in the list, with the failure's text as its description.
    examples.push_back(
        {std::string(name), document ? document->description : FailureText(document.failure())});
  }
  return examples;
}

Result<PanelTexts> LoadExample(std::string_view name) {
  Result<SurfaceDocument> document = LoadExampleDocument(name);
  if (!document) return document.failure();
  return std::move(document->texts);
}

Result<SurfaceDocument> LoadExampleDocument(std::string_view name) {
  const std::string wanted = Lower(name);
  for (std::string_view known : kExampleNames) {
    // Only the wanted name is lowered, so the table's names must be lower case: "Klein" finds
    // "klein".
    if (known == wanted) return ReadExample(known);
  }
  std::string reason = "no example named '" + std::string(name) + "'; the examples are";
  for (std::string_view known : kExampleNames) reason += ' ' + std::string(known);
  return Failure{FailureKind::kExample, std::string(name), {}, std::move(reason), {}};
}

}  // namespace parsurf
