#include "ui/run_windows.h"

#include <QApplication>
#include <iostream>

#include "ui/control_panel.h"
#include "ui/display_check.h"
#include "ui/message_boxes.h"

namespace parsurf {

void ConfigureApplication() {
  QApplication::setApplicationName(QString::fromLatin1(
      kApplicationTitle.data(), static_cast<qsizetype>(kApplicationTitle.size())));
  // The view window decides when the program ends, not the last window.
  QApplication::setQuitOnLastWindowClosed(false);
}

int RunWindows(int argc, char** argv) {
  if (!CanOpenDisplay(ReadDisplayEnvironment(argc, argv))) {
    std::cerr << kNoDisplayMessage << '\n';
    return 1;
  }
  QApplication application(argc, argv);
  ConfigureApplication();
  TControl_Panel control_panel;
  control_panel.show();
  return QApplication::exec();
}

}  // namespace parsurf
