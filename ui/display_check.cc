/*
 * Finds out from the arguments, the environment and the plugin files whether Qt could show
 * windows. The two Read functions collect the settings; the plugin path goes to
 * AvailablePlatforms, whose lower-case keys AvailablePlatformList uses to filter the platform
 * setting and NoPlatformMessage lists. CanOpenDisplay may have to connect to an X server to get
 * its answer. The functions share no state, so the caller passes each result on.
 */
#include "ui/display_check.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStaticPlugin>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace parsurf {
namespace {

// Matched as a prefix of a plugin's IID, so a version after the name does not matter.
constexpr char kPlatformInterface[] = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface";

// An unset variable and an empty one look the same to the callers. The null check is needed
// because a std::string must not be built from a null pointer.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// "xcb:opt;offscreen" names the platforms "xcb" and "offscreen": the entries
// of the list, each without its options.
std::vector<std::string_view> PlatformNames(std::string_view platform) {
  std::vector<std::string_view> names;
  while (!platform.empty()) {
    const std::size_t end = platform.find(';');
    // Without a ';' the end is npos and substr takes all that is left; the search for ':' works
    // the same way. The views point into the caller's text, which must outlive them.
    const std::string_view entry = platform.substr(0, end);
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (!name.empty()) names.push_back(name);
    if (end == std::string_view::npos) break;
    platform.remove_prefix(end + 1);
  }
  return names;
}

// The platform keys in a plugin's metadata, when it is a platform plugin.
void AddPlatformKeys(const QJsonObject& metaData, std::vector<std::string>& keys) {
  // A missing value reads as an empty string, so a file without plugin metadata stops here.
  if (!metaData.value(QStringLiteral("IID"))
           .toString()
           .startsWith(QLatin1String(kPlatformInterface))) {
    return;
  }
  const QJsonArray found =
      metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
  for (const QJsonValue& key : found) keys.push_back(Lower(key.toString().toStdString()));
}

bool XServerReachable(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  // xcb_connect never returns null; a failed connection reports an error.
  const bool reachable = xcb_connection_has_error(connection) == 0;
  // A failed connection has to be freed too, so the error is read before this call.
  xcb_disconnect(connection);
  return reachable;
}

// The value of Qt's option `name` ("-platform"), or `fallback` when it is
// not given; the last one wins. Qt reads "--platform" too.
std::string QtOptionValue(int argc, char** argv, std::string_view name, std::string fallback) {
  // The bound leaves out an option that is the last argument and so has no value.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, 2) == "--") arg.remove_prefix(1);
    // Whole arguments are compared, so "-platformpluginpath" is not taken for "-platform". With
    // "-platform xcb --platform offscreen" the second match overwrites the first and the result is
    // "offscreen".
    if (arg == name) fallback = argv[i + 1];
  }
  return fallback;
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment(int argc, char** argv) {
  DisplayEnvironment environment;
  environment.platform = QtOptionValue(argc, argv, "-platform", Environment("QT_QPA_PLATFORM"));
  environment.display = QtOptionValue(argc, argv, "-display", Environment("DISPLAY"));
  environment.waylandDisplay = Environment("WAYLAND_DISPLAY");
  return environment;
}

std::string ReadPlatformPluginPath(int argc, char** argv) {
  return QtOptionValue(argc, argv, "-platformpluginpath",
                       Environment("QT_QPA_PLATFORM_PLUGIN_PATH"));
}

std::vector<std::string> AvailablePlatforms(std::string_view platformPluginPath) {
  QStringList folders;
  for (const QString& path : QCoreApplication::libraryPaths()) {
    folders.push_back(path + QStringLiteral("/platforms"));
  }
  if (!platformPluginPath.empty()) {
    // These folders are searched as they stand, without "/platforms" added. Empty parts are
    // dropped because QDir takes an empty path for the working directory.
    folders += QString::fromLocal8Bit(platformPluginPath.data(),
                                      static_cast<qsizetype>(platformPluginPath.size()))
                   .split(QDir::listSeparator(), Qt::SkipEmptyParts);
  }
  std::vector<std::string> keys;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      if (!QLibrary::isLibrary(file)) continue;
      AddPlatformKeys(QPluginLoader(dir.absoluteFilePath(file)).metaData(), keys);
    }
  }
  for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
    AddPlatformKeys(plugin.metaData(), keys);
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first; two folders may
  // hold the same plugin.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

std::optional<std::string> AvailablePlatformList(std::string_view platform,
                                                 std::span<const std::string> available) {
  std::string kept;
  // Tells a list that names nothing ("" or ";"), which gives an empty string, from one whose names
  // are all unavailable, which gives nullopt. With "offscreen" and "xcb" available, "XCB:a;foo"
  // gives "XCB:a": the name is lowered only for the comparison.
  bool named = false;
  while (!platform.empty()) {
    const std::size_t end = platform.find(';');
    const std::string_view entry = platform.substr(0, end);
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (!name.empty()) {
      named = true;
      if (std::find(available.begin(), available.end(), Lower(name)) != available.end()) {
        if (!kept.empty()) kept += ';';
        kept += entry;
      }
    }
    if (end == std::string_view::npos) break;
    platform.remove_prefix(end + 1);
  }
  if (named && kept.empty()) return std::nullopt;
  return kept;
}

bool CanOpenDisplay(const DisplayEnvironment& environment) {
  const std::vector<std::string_view> names = PlatformNames(environment.platform);
  // Asked once, however often the list names xcb, and not at all when the display is empty.
  const bool xServer = !environment.display.empty() && XServerReachable(environment.display);
  // Qt picks Wayland itself only when no platform is named.
  if (names.empty()) return xServer || !environment.waylandDisplay.empty();
  // Qt goes on to the next platform of the list when one fails to start.
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view name) { return name != "xcb" || xServer; });
}

std::string NoPlatformMessage(std::string_view platform, std::span<const std::string> available) {
  std::string text = "parsurf: the windows cannot open: Qt has no platform plugin \"" +
                     std::string(platform) + "\" (available:";
  for (std::size_t i = 0; i < available.size(); ++i) {
    text += (i == 0 ? " " : ", ") + available[i];
  }
  if (available.empty()) text += " none";
  text += "); use `parsurf render --output picture.png` to draw the surface without windows.";
  return text;
}

}  // namespace parsurf
