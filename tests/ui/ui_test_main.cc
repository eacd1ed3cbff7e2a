// Runs the window tests inside one QApplication. Listing the tests needs no
// display, so the application is created only to run them; without a
// platform chosen, the tests use the offscreen one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ui/run_windows.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Choices kept with QSettings go to a test location, never the user's.
  QStandardPaths::setTestModeEnabled(true);
  QApplication application(argc, argv);
  parsurf::ConfigureApplication();
  // Each test runs in a process of its own, often beside another: each
  // starts from no kept choices and keeps its own apart.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  return RUN_ALL_TESTS();
}
