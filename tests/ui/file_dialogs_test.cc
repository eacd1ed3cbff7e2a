// The file dialogs (Open surface, Save surface, Save picture) open in the
// folder of the file last chosen in any of them, in this session and in
// later ones; before any, and when that folder is gone, in the dialog's own.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "ui/last_folder.h"
#include "window_test_support.h"

namespace parsurf::testing_windows {
namespace {

struct DialogSeen {
  QString folder;
  QStringList names;  // the names selected as it came up
};

class FileDialogsTest : public PanelTest {
 protected:
  void SetUp() override {
    QSettings().remove(QLatin1String(kLastFolderKey));
    PanelTest::SetUp();
  }
  void TearDown() override { QSettings().remove(QLatin1String(kLastFolderKey)); }
  void Reopen() {
    panel_.reset();
    PanelTest::SetUp();
  }

  // Triggers the view window's item `text` and answers the file dialog it
  // opens with `chosen` (cancels it for an empty one); what the dialog
  // showed as it came up.
  DialogSeen Answer(const char* text, const QString& chosen) {
    QAction* item = nullptr;
    for (QAction* action : View().actions()) {
      if (action->text() == QLatin1String(text)) item = action;
    }
    EXPECT_NE(item, nullptr) << text;
    DialogSeen seen;
    bool answered = false;
    int tries = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      if (!answered) {
        answered = true;
        seen.folder = dialog->directory().absolutePath();
        seen.names = dialog->selectedFiles();
      }
      if (chosen.isEmpty() || ++tries > 400) {
        EXPECT_TRUE(chosen.isEmpty()) << "the dialog did not take " << chosen.toStdString()
                                      << " but " << dialog->selectedFiles().join(",").toStdString()
                                      << " in " << dialog->directory().absolutePath().toStdString();
        dialog->reject();
        return;
      }
      // As the user does: the folder, then the name typed in it; accepted
      // once the dialog (whose folder loads in the background) has taken it.
      if (dialog->selectedFiles() == QStringList{chosen}) {
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's button does
        return;
      }
      if (dialog->directory() != QFileInfo(chosen).absoluteDir()) {
        dialog->setDirectory(QFileInfo(chosen).absolutePath());
      }
      // Typed into the name's edit (selectFile leaves an edit with the focus
      // as it is).
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QFileInfo(chosen).fileName());
    });
    poll.start(5);
    if (item != nullptr) item->trigger();
    EXPECT_TRUE(answered) << text;
    return seen;
  }

  QTemporaryDir first_;
  QTemporaryDir second_;
};

TEST_F(FileDialogsTest, OpenInTheFolderLastUsedKeptForLaterSessions) {
  // Before any choice: the dialog's own folder, the usual name.
  const DialogSeen fresh =
      Answer("Save surface as...", first_.filePath(QStringLiteral("fig.json")));
  EXPECT_NE(fresh.folder, QDir(first_.path()).absolutePath());
  ASSERT_TRUE(QFileInfo::exists(first_.filePath(QStringLiteral("fig.json"))));
  EXPECT_EQ(QSettings().value(QLatin1String(kLastFolderKey)).toString(),
            QDir(first_.path()).absolutePath());

  const DialogSeen open = Answer("Open surface...", first_.filePath(QStringLiteral("fig.json")));
  EXPECT_EQ(open.folder, QDir(first_.path()).absolutePath());
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - fig.json");
  ASSERT_TRUE(WaitForRunEnd(Panel()));

  // Save picture goes to the same folder, under its own usual name; the
  // folder it chose is the next one.
  const DialogSeen picture = Answer("Save picture...", second_.filePath(QStringLiteral("a.png")));
  EXPECT_EQ(picture.folder, QDir(first_.path()).absolutePath());
  ASSERT_EQ(picture.names.size(), 1);
  EXPECT_EQ(QFileInfo(picture.names[0]).fileName(), "surface.png");
  EXPECT_TRUE(QFileInfo::exists(second_.filePath(QStringLiteral("a.png"))));

  // A cancelled dialog keeps the folder; so does a later session.
  EXPECT_EQ(Answer("Save surface as...", {}).folder, QDir(second_.path()).absolutePath());
  Reopen();
  EXPECT_EQ(Answer("Open surface...", {}).folder, QDir(second_.path()).absolutePath());
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST(DialogStartTest, TheKeptFolderWhileItIsOne) {
  QSettings().remove(QLatin1String(kLastFolderKey));
  EXPECT_EQ(DialogStart(QStringLiteral("surface.json")), "surface.json");
  {
    const QTemporaryDir folder;
    KeepFolderOf(QDir(folder.path()).filePath(QStringLiteral("x.json")));
    EXPECT_EQ(DialogStart(QStringLiteral("surface.json")),
              QDir(folder.path()).filePath(QStringLiteral("surface.json")));
    EXPECT_EQ(DialogStart({}), QDir(folder.path()).absolutePath());
  }
  // Removed since: the dialog's own folder.
  EXPECT_EQ(DialogStart(QStringLiteral("surface.json")), "surface.json");
  QSettings().remove(QLatin1String(kLastFolderKey));
}

}  // namespace
}  // namespace parsurf::testing_windows
