// Settings files that cannot hold the kept choices (a named pipe, a folder, a
// device, a loop of links): the windows start at once with the defaults,
// the path is never opened, and one line says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "ui/control_panel.h"
#include "ui/kept_settings.h"

namespace parsurf {
namespace {

// Ends the process when the test is not done within the limit: a start
// blocked in open() never returns by itself.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::milliseconds limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fputs("FAIL: the windows did not start within the limit\n", stderr);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

enum class Kind { kFifo, kFolder, kZero, kLoop, kRegular, kNone };

void Make(const std::string& path, Kind kind) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  switch (kind) {
    case Kind::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      break;
    case Kind::kFolder:
      std::filesystem::create_directory(path);
      break;
    case Kind::kZero:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case Kind::kLoop:
      std::filesystem::create_symlink(path, path);
      break;
    case Kind::kRegular: {
      std::FILE* file = std::fopen(path.c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fputs("[view]\nsteps=12\n", file);
      std::fclose(file);
      break;
    }
    case Kind::kNone:
      break;
  }
}

TEST(KeptSettings, AnyPathStartsTheWindowsAtOnce) {
  const struct {
    const char* name;
    Kind kind;
    bool inConfigDirs;  // the organisation's file of an XDG_CONFIG_DIRS folder
    const char* why;    // empty: the settings are kept
  } cases[] = {
      // First: once settings are not kept, QSettings no longer reads those
      // folders.
      {"pipe in XDG_CONFIG_DIRS", Kind::kFifo, true, "is a named pipe, not a regular file"},
      {"named pipe", Kind::kFifo, false, "is a named pipe, not a regular file"},
      {"folder", Kind::kFolder, false, "is a folder, not a regular file"},
      {"link to /dev/zero", Kind::kZero, false, "is a character device, not a regular file"},
      {"loop of links", Kind::kLoop, false,
       "cannot be looked at: Too many levels of symbolic links"},
      {"regular file", Kind::kRegular, false, ""},
      {"no file yet", Kind::kNone, false, ""},
  };
  QStandardPaths::setTestModeEnabled(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QTemporaryDir home;
    const QTemporaryDir dirs;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", dirs.path().toLocal8Bit());
    // Where QSettings itself reads the user's choices.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    const std::string path = c.inConfigDirs ? (dirs.path() + "/parsurf.conf").toStdString()
                                            : (home.path() + "/parsurf/parsurf.conf").toStdString();
    Make(path, c.kind);

    const Watchdog watchdog(std::chrono::seconds(2));
    testing::internal::CaptureStderr();
    const bool kept = GuardKeptSettings();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kept, *c.why == '\0');
    EXPECT_EQ(said, kept ? std::string()
                         : "parsurf: the settings are not kept: " + path + ' ' + c.why + '\n');
    TControl_Panel panel;
    panel.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // A choice made now is read back in this session; it reaches the file
    // only where settings are kept.
    EXPECT_EQ(QSettings().value("view/steps").toInt(), c.kind == Kind::kRegular ? 12 : 0);
    QSettings().setValue("view/axes", "box");
    EXPECT_EQ(QSettings().value("view/axes").toString(), "box");
    const std::filesystem::file_status after = std::filesystem::symlink_status(path);
    if (!kept) {
      EXPECT_NE(after.type(), std::filesystem::file_type::regular);
      EXPECT_FALSE(QDir(home.path()).exists("parsurf.conf"));
    } else {
      EXPECT_EQ(after.type(), std::filesystem::file_type::regular);
    }
    QSettings().remove("view/axes");
  }
  // Later tests of this process keep their choices in this session's folder.
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("XDG_CONFIG_DIRS");
  QStandardPaths::setTestModeEnabled(true);
}

}  // namespace
}  // namespace parsurf
