/*
 * An edit reads the stored list through RecentFiles, changes it and writes it back whole through
 * KeepList, so nothing is held in memory between calls.
 */
#include "ui/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace parsurf {
namespace {

QString Absolute(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}

void KeepList(const QStringList& files) {
  QSettings().setValue(QLatin1String(kRecentFilesKey), files);
}

}  // namespace

QStringList RecentFiles() {
  QStringList files = QSettings().value(QLatin1String(kRecentFilesKey)).toStringList();
  files.removeAll(QString());
  files.removeDuplicates();
  while (files.size() > kRecentFileCount) files.removeLast();
  return files;
}

void AddRecentFile(const QString& path) {
  if (path.isEmpty()) return;
  const QString file = Absolute(path);
  QStringList files = RecentFiles();
  // Taking out an older entry first moves a file opened again to the front instead of listing it
  // twice.
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > kRecentFileCount) files.removeLast();
  KeepList(files);
}

void DropRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  files.removeAll(path);
  // The stored form, for a relative path.
  files.removeAll(Absolute(path));
  KeepList(files);
}

}  // namespace parsurf
