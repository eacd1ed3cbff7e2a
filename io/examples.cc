/*
 * Serves surface documents embedded as Qt resources. Listing and loading both go through
 * ReadExample, which registers the resource, opens it by name and hands its bytes to the surface
 * file parser. The table of names fixes both the listing order and the names accepted, so a new
 * example needs an entry there as well as its resource.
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
constexpr std::string_view kExampleNames[] = {"torus", "sphere",   "ellipsoid", "mobius",
                                              "klein", "helicoid", "catenoid",  "enneper",
                                              "dini",  "saddle",   "seashell",  "cone"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The static's initialiser runs once, on the first call, even with several threads.
void RegisterExamples() {
  static const bool registered = (InitExamplesResource(), true);
  (void)registered;
}

// The name goes into the path unchanged and resource paths are case-sensitive, so callers pass an
// entry of the table, not the user's spelling.
std::optional<SurfaceDocument> ReadExample(std::string_view name, std::string& error) {
  RegisterExamples();
  const std::string origin = ":/examples/" + std::string(name) + ".json";
  QFile file(QString::fromStdString(origin));
  if (!file.open(QIODevice::ReadOnly)) {
    error = origin + ": " + file.errorString().toStdString();
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  return ParseSurfaceDocument(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), origin, error);
}

}  // namespace

std::vector<Example> ListExamples() {
  std::vector<Example> examples;
  for (std::string_view name : kExampleNames) {
    std::string error;
    const std::optional<SurfaceDocument> document = ReadExample(name, error);
    // An example that cannot be read keeps its place in the list, with the reason as its
    // description.
    examples.push_back({std::string(name), document ? document->description : error});
  }
  return examples;
}

// Only the lowered name is compared, so "Klein" finds "klein"; the message for an unknown name
// quotes it as typed.
std::optional<PanelTexts> LoadExample(std::string_view name, std::string& error) {
  const std::string wanted = Lower(name);
  for (std::string_view known : kExampleNames) {
    if (known != wanted) continue;
    std::optional<SurfaceDocument> document = ReadExample(known, error);
    if (!document) return std::nullopt;
    return document->texts;
  }
  error = "no example named '" + std::string(name) + "'; the examples are";
  for (std::string_view known : kExampleNames) error += ' ' + std::string(known);
  return std::nullopt;
}

}  // namespace parsurf
