// Runs the window tests inside one QApplication. Listing the tests needs no
// display, so the application is created only to run them; without a
// platform chosen, the tests use the offscreen one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "ui/run_windows.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Choices kept with QSettings go to a test location, never the user's.
  QStandardPaths::setTestModeEnabled(true);
  QApplication application(argc, argv);
  parsurf::ConfigureApplication();
  // A settings file of this process's own, so that tests run side by side
  // never see each other's choices; removed at the end.
  QApplication::setApplicationName(QApplication::applicationName() + QStringLiteral("-test-") +
                                   QString::number(QApplication::applicationPid()));
  const int result = RUN_ALL_TESTS();
  QFile::remove(QSettings().fileName());
  return result;
}
