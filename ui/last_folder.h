// The folder the file dialogs (Open surface, Save surface, Save picture) open
// in: the folder of the file last chosen in any of them, kept for later
// sessions with QSettings under kLastFolderKey. Reads and writes QSettings
// only after GuardKeptSettings (ui/kept_settings.h) has run, as every kept
// choice of the windows does; never opens a dialog itself.
#pragma once

#include <QString>

namespace parsurf {

inline constexpr const char* kLastFolderKey = "files/lastFolder";

// Where a dialog starts: `name` (empty for none) in the folder last used, or
// `name` alone, in the dialog's own folder, when no folder is kept or the
// kept one is no longer a folder.
QString DialogStart(const QString& name);

// Keeps the folder of `path`, a file chosen in a dialog; nothing for an
// empty path.
void KeepFolderOf(const QString& path);

}  // namespace parsurf
