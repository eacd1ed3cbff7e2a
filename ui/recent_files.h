// The File menu's Recent files: the last kRecentFileCount surface files
// opened or saved, newest first, kept for later sessions with QSettings
// under kRecentFilesKey (as absolute paths). Only keeps the list: never
// opens a file nor shows a menu.
#pragma once

#include <QString>
#include <QStringList>

namespace parsurf {

inline constexpr const char* kRecentFilesKey = "files/recent";
inline constexpr int kRecentFileCount = 8;

// The kept list, newest first (at most kRecentFileCount).
QStringList RecentFiles();

// `path` opened or saved: first in the list from now on, once; the oldest
// beyond kRecentFileCount go.
void AddRecentFile(const QString& path);

// `path` no longer opens: out of the list.
void DropRecentFile(const QString& path);

}  // namespace parsurf
