#include "ui/run_windows.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ui/control_panel.h"
#include "ui/display_check.h"
#include "ui/kept_settings.h"
#include "ui/message_boxes.h"

namespace parsurf {

void ConfigureApplication() {
  // QSettings keeps the windows' choices for later sessions under this name.
  QApplication::setOrganizationName(QStringLiteral("parsurf"));
  QApplication::setApplicationName(QString::fromLatin1(
      kApplicationTitle.data(), static_cast<qsizetype>(kApplicationTitle.size())));
  // The installed menu entry (parsurf.desktop) and icon belong to these
  // windows; without an installed icon the windows have none, as before.
  QGuiApplication::setDesktopFileName(QStringLiteral("parsurf"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("parsurf")));
  // The view window decides when the program ends, not the last window.
  QApplication::setQuitOnLastWindowClosed(false);
}

int RunWindows(int argc, char** argv, std::optional<bool> english) {
  DisplayEnvironment environment = ReadDisplayEnvironment(argc, argv);
  const std::vector<std::string> platforms = AvailablePlatforms(ReadPlatformPluginPath(argc, argv));
  const std::optional<std::string> usable = AvailablePlatformList(environment.platform, platforms);
  if (!usable) {
    std::cerr << NoPlatformMessage(environment.platform, platforms) << '\n';
    return 1;
  }
  environment.platform = *usable;
  if (!CanOpenDisplay(environment)) {
    std::cerr << kNoDisplayMessage << '\n';
    return 1;
  }
  QApplication application(argc, argv);
  ConfigureApplication();
  GuardKeptSettings();
  if (english) QSettings().setValue(QLatin1String(kEnglishMessagesKey), *english);
  TControl_Panel control_panel;
  control_panel.show();
  return QApplication::exec();
}

}  // namespace parsurf
