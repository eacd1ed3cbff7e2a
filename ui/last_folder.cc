/*
 * Remembers where the last chosen file was: KeepFolderOf stores its folder as an absolute path,
 * and DialogStart uses that only while it is still a folder.
 */
#include "ui/last_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace parsurf {

QString DialogStart(const QString& name) {
  const QString folder = QSettings().value(QLatin1String(kLastFolderKey)).toString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return name;
  return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

void KeepFolderOf(const QString& path) {
  if (path.isEmpty()) return;
  QSettings().setValue(QLatin1String(kLastFolderKey), QFileInfo(path).absolutePath());
}

}  // namespace parsurf
