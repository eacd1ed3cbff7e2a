/*
 * Checks, before the windows read their kept choices, that QSettings would meet nothing but
 * ordinary or absent files, and gives the session a temporary place if not. KeptSettingsFiles
 * lists the paths, SettingsPathRefusal judges each by its file status, and GuardKeptSettings stops
 * at the first refusal and points QSettings into SessionFolder. QSettings::setPath does not affect
 * QSettings objects that already exist, so the guard has to come before them.
 */
#include "ui/kept_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

namespace parsurf {
namespace {

std::string TypeText(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::fifo:
      return "a named pipe";
    case std::filesystem::file_type::character:
      return "a character device";
    case std::filesystem::file_type::block:
      return "a block device";
    case std::filesystem::file_type::directory:
      return "a folder";
    case std::filesystem::file_type::socket:
      return "a socket";
    default:
      return "something else";
  }
}

// The folder of this session's choices, removed when the program ends.
QString SessionFolder() {
  // Made at the first call, so a session whose paths all pass creates no folder; the static's
  // destructor removes it.
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder) folder = std::make_unique<QTemporaryDir>();
  // Where no temporary folder can be made, a path below a file: nothing can
  // be read or written there.
  return folder->isValid() ? folder->path() : QStringLiteral("/dev/null/parsurf");
}

}  // namespace

std::vector<std::string> KeptSettingsFiles() {
  // The files QSettings documents for the native format on Unix, in the order
  // it reads them.
  const QString organisation = QCoreApplication::organizationName();
  const QString appFile = organisation + u'/' + QCoreApplication::applicationName() + ".conf";
  const QString orgFile = organisation + ".conf";
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Dropped because the user's two files are listed separately below; kept, they would appear
  // twice.
  if (!folders.isEmpty()) folders.removeFirst();  // the user's, named first
  std::vector<std::string> files{(user + u'/' + appFile).toStdString(),
                                 (user + u'/' + orgFile).toStdString()};
  for (const QString& folder : folders) files.push_back((folder + u'/' + appFile).toStdString());
  for (const QString& folder : folders) files.push_back((folder + u'/' + orgFile).toStdString());
  // The front is the user's application file: for organisation "a" and application "b", a/b.conf
  // gives a/b.conf.lock.
  files.push_back(files.front() + ".lock");
  return files;
}

std::optional<std::string> SettingsPathRefusal(const std::string& path) {
  std::error_code error;
  // This overload reports failure instead of throwing. A missing file may set the error too, so
  // the type decides, not the error.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  const std::filesystem::file_type type = status.type();
  if (type == std::filesystem::file_type::regular ||
      type == std::filesystem::file_type::not_found) {
    return std::nullopt;
  }
  if (type == std::filesystem::file_type::none || type == std::filesystem::file_type::unknown) {
    return "cannot be looked at: " + error.message();
  }
  return "is " + TypeText(type) + ", not a regular file";
}

bool GuardKeptSettings() {
  for (const std::string& path : KeptSettingsFiles()) {
    const std::optional<std::string> refusal = SettingsPathRefusal(path);
    if (!refusal) continue;
    std::cerr << "parsurf: the settings are not kept: " << path << ' ' << *refusal << '\n';
    const QString folder = SessionFolder();
    // Both scopes move, because QSettings falls back from the user's files to the system's and
    // would still open those.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/user");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder + "/system");
    return false;
  }
  return true;
}

}  // namespace parsurf
