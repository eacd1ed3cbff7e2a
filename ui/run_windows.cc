#include "ui/run_windows.h"

#include <QApplication>
#include <QIcon>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ui/control_panel.h"
#include "ui/display_check.h"
#include "ui/kept_figure.h"
#include "ui/kept_settings.h"
#include "ui/message_boxes.h"

namespace parsurf {
namespace {

// How long the end of the program waits for the saves in progress to stop.
constexpr std::chrono::milliseconds kSaveEndWait{200};

}  // namespace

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
  if (english) KeepSetting("lang", &FigureSettings::english, *english);
  TControl_Panel control_panel;
  control_panel.show();
  return EndWindows(control_panel, QApplication::exec());
}

int EndWindows(TControl_Panel& panel, int status) {
  // Exit ends the program within moments. A save still running after the
  // wait is inside Qt's SVG or PDF writer completing its document, which
  // nothing can interrupt and which uses the fonts that the application
  // would tear down: the program ends at once instead, without tearing
  // anything down. The save's bytes are then still in memory (its file is
  // written afterwards, into a temporary file that Linux keeps unnamed until
  // the rename), so the target keeps what it held.
  if (!panel.PictureSavesEndWithin(kSaveEndWait)) {
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
  }
  return status;
}

}  // namespace parsurf
