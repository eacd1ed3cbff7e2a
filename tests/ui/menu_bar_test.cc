// The view window's menu bar (hidden at start, Alt or "Show menu bar", the
// picture keeping its size), its Settings window (one control per usable
// row of the table, a change drawing what the command line draws) and
// Recent files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>

#include "io/examples.h"
#include "io/surface_file.h"
#include "io/whole_file.h"
#include "plot/settings_table.h"
#include "tests/ui/window_test_support.h"
#include "ui/kept_figure.h"
#include "ui/recent_files.h"
#include "ui/settings_window.h"

namespace parsurf {
namespace {

using testing_windows::kHeight;
using testing_windows::kWidth;
using testing_windows::PanelTest;
using testing_windows::WaitForRunEnd;

class MenuBarTest : public PanelTest {
 protected:
  void SetUp() override {
    QSettings().clear();
    PanelTest::SetUp();
    ASSERT_TRUE(directory_.isValid());
  }
  void StartAndWait() {
    Panel().Plocha();
    ASSERT_TRUE(WaitForRunEnd(Panel()));
  }
  // Lets a change that restarts the run reach its end.
  void SettleAndWait() {
    QApplication::processEvents();
    ASSERT_TRUE(WaitForRunEnd(Panel()));
  }
  void PressAltAlone() {
    QTest::keyPress(View().Image(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(View().Image(), Qt::Key_Alt);
  }
  // Whether the canvas is, byte for byte, what `parsurf render` writes with
  // these options.
  void ExpectRendered(const QStringList& options) {
    const QString path = directory_.filePath(QStringLiteral("rendered.ppm"));
    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    render.start(QStringLiteral(PARSURF_PROGRAM),
                 QStringList{QStringLiteral("render")} + options +
                     QStringList{QStringLiteral("--output"), path});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0);
    const QImage rendered = QImage(path).convertToFormat(QImage::Format_BGR888);
    const Canvas& canvas = View().Picture();
    ASSERT_EQ(rendered.size(), QSize(canvas.Width(), canvas.Height()));
    int rows_differing = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
      rows_differing +=
          std::memcmp(rendered.constScanLine(y), canvas.Row(y), 3 * canvas.Width()) != 0;
    }
    EXPECT_EQ(rows_differing, 0) << options.join(QLatin1Char(' ')).toStdString();
  }

  QTemporaryDir directory_;
};

TEST_F(MenuBarTest, HiddenAtStartAndShownAboveThePictureWhichKeepsItsSize) {
  QMenuBar* bar = View().MenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(View().size(), QSize(kWidth, kHeight));
  EXPECT_EQ(View().PictureArea(), QSize(kWidth, kHeight));

  // One action per command: the menu bar holds the context menu's own.
  QStringList titles;
  for (QAction* menu : bar->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&View", "Settings...", "&Help"}));
  const QList<QAction*> file = bar->actions()[0]->menu()->actions();
  const QList<QAction*> view = bar->actions()[1]->menu()->actions();
  for (QAction* shared :
       {View().SmoothLinesAction(), View().ExactHiddenAction(), View().GapsAction()}) {
    EXPECT_TRUE(view.contains(shared)) << shared->text().toStdString();
    EXPECT_TRUE(View().actions().contains(shared));
  }
  EXPECT_TRUE(View().actions().contains(file[0]));  // Open surface...
  EXPECT_EQ(file[0]->text(), "Open surface...");
  EXPECT_TRUE(View().actions().contains(View().ShowMenuBarAction()));
  EXPECT_TRUE(View().actions().contains(bar->actions()[2]));  // Settings...

  // Help's boxes: the keys, and the version.
  const QList<QAction*> help = bar->actions()[3]->menu()->actions();
  ASSERT_EQ(help.size(), 2);
  help[0]->trigger();
  help[1]->trigger();
  ASSERT_EQ(boxes_.Seen().size(), 2u);
  EXPECT_EQ(boxes_.Seen()[0].title, "Keys");
  EXPECT_TRUE(boxes_.Seen()[0].text.contains(QStringLiteral("Alt: show or hide the menu bar")));
  EXPECT_TRUE(boxes_.Seen()[1].text.startsWith(QStringLiteral("parsurf 1.")));

  View().ShowMenuBarAction()->trigger();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_GT(bar->height(), 0);
  EXPECT_EQ(View().size(), QSize(kWidth, kHeight + bar->height()));
  EXPECT_EQ(View().PictureArea(), QSize(kWidth, kHeight));
  EXPECT_EQ(View().Panel()->geometry().top(), bar->height());
  StartAndWait();
  const auto expected = testing_windows::RunWithoutWindows(DefaultPanelTexts());
  EXPECT_EQ(testing_windows::DifferentPixels(View().Picture(), expected->canvas), 0);

  // A file's size is the picture's, with the bar shown too.
  View().ResizePicture(420, 330);
  EXPECT_EQ(View().PictureArea(), QSize(420, 330));
  View().ShowMenuBarAction()->trigger();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(View().size(), QSize(420, 330));
}

TEST_F(MenuBarTest, AltAloneTogglesTheBarAndTheChoiceIsKept) {
  PressAltAlone();
  EXPECT_FALSE(View().MenuBar()->isHidden());
  EXPECT_TRUE(View().ShowMenuBarAction()->isChecked());
  EXPECT_TRUE(QSettings().value(QLatin1String(kMenuBarKey)).toBool());
  // Alt with another key is not Alt alone.
  QTest::keyPress(View().Image(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyClick(View().Image(), Qt::Key_X, Qt::AltModifier);
  QTest::keyRelease(View().Image(), Qt::Key_Alt);
  EXPECT_FALSE(View().MenuBar()->isHidden());

  // A later session starts with the bar, the picture still 600 x 500.
  panel_.reset();
  panel_ = std::make_unique<TControl_Panel>();
  panel_->show();
  EXPECT_FALSE(View().MenuBar()->isHidden());
  EXPECT_EQ(View().PictureArea(), QSize(kWidth, kHeight));
  StartAndWait();
  EXPECT_EQ(View().Picture().Width(), kWidth);
  EXPECT_EQ(View().Picture().Height(), kHeight);

  PressAltAlone();
  EXPECT_TRUE(View().MenuBar()->isHidden());
  EXPECT_FALSE(QSettings().value(QLatin1String(kMenuBarKey)).toBool());
  EXPECT_EQ(View().size(), QSize(kWidth, kHeight));
}

TEST_F(MenuBarTest, SettingsWindowHasAControlPerRowAndAChangeDrawsWhatRenderDraws) {
  View().OpenSettings();
  SettingsWindow* settings = View().Settings();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isVisible());
  EXPECT_FALSE(settings->isModal());
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.key));
    QWidget* control = settings->ControlOf(row.key);
    if (row.key == "view" || row.key == "turn" || row.key == "fit") {
      EXPECT_EQ(control, nullptr);
      continue;
    }
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isEnabled());
  }
  StartAndWait();

  // A spin box, a combo box, a check box, a colour and a line of text, each
  // with what render draws for that option.
  auto* steps = qobject_cast<QSpinBox*>(settings->ControlOf("steps"));
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->value(), kDefaultSteps);
  EXPECT_EQ(steps->maximum(), kMaxSteps);
  steps->setValue(12);
  SettleAndWait();
  EXPECT_EQ(ReadKeptSettings().surface.steps, 12);
  ExpectRendered({"--steps", "12"});
  // The steps of r alone show the steps r has; set, they are r's own.
  auto* stepsR = qobject_cast<QSpinBox*>(settings->ControlOf("stepsR"));
  ASSERT_NE(stepsR, nullptr);
  EXPECT_EQ(stepsR->value(), 12);
  stepsR->setValue(5);
  SettleAndWait();
  ExpectRendered({"--steps", "12", "--steps-r", "5"});
  stepsR->setValue(12);
  SettleAndWait();

  auto* shade = qobject_cast<QComboBox*>(settings->ControlOf("shade"));
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(shade->currentText(), "None");
  shade->setCurrentIndex(shade->findData(QStringLiteral("height")));
  SettleAndWait();
  auto* mesh = qobject_cast<QCheckBox*>(settings->ControlOf("mesh"));
  ASSERT_NE(mesh, nullptr);
  mesh->setChecked(false);
  SettleAndWait();
  ExpectRendered({"--steps", "12", "--shade", "height", "--no-mesh"});
  mesh->setChecked(true);
  shade->setCurrentIndex(0);
  SettleAndWait();

  auto* axes = qobject_cast<QComboBox*>(settings->ControlOf("axes"));
  ASSERT_NE(axes, nullptr);
  axes->setCurrentIndex(axes->findData(QStringLiteral("box")));
  auto* title = qobject_cast<QLineEdit*>(settings->ControlOf("title"));
  ASSERT_NE(title, nullptr);
  QTest::keyClicks(title, QStringLiteral("Torus"));
  SettleAndWait();
  EXPECT_EQ(View().Axes(), AxesStyle::kBox);
  ExpectRendered({"--steps", "12", "--axes", "box", "--title", "Torus"});

  // The colour dialog answers blue.
  auto* pen = qobject_cast<QPushButton*>(settings->ControlOf("color"));
  ASSERT_NE(pen, nullptr);
  QTimer::singleShot(50, [] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->accept();
  });
  pen->click();
  SettleAndWait();
  EXPECT_EQ(pen->text(), "#0000ff");
  ExpectRendered({"--steps", "12", "--axes", "box", "--title", "Torus", "--color", "0000ff"});

  // Whether it was open is kept: a later session opens it again.
  EXPECT_TRUE(QSettings().value(QLatin1String(kSettingsWindowKey)).toBool());
  panel_.reset();
  panel_ = std::make_unique<TControl_Panel>();
  panel_->show();
  ASSERT_NE(View().Settings(), nullptr);
  EXPECT_TRUE(View().Settings()->isVisible());
  View().Settings()->close();
  EXPECT_FALSE(QSettings().value(QLatin1String(kSettingsWindowKey)).toBool());
}

TEST_F(MenuBarTest, RecentFilesNewestFirstAndAFileThatNoLongerOpensIsDropped) {
  // Ten files saved: the last eight, newest first.
  QStringList saved;
  for (int i = 0; i < 10; ++i) {
    const QString path = directory_.filePath(QStringLiteral("f%1.json").arg(i));
    ASSERT_TRUE(Panel().SaveSurface(path));
    saved.prepend(path);
  }
  EXPECT_EQ(RecentFiles(), saved.mid(0, kRecentFileCount));
  // Opening one brings it to the front, once.
  ASSERT_TRUE(Panel().OpenSurface(saved[3]));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(RecentFiles().front(), saved[3]);
  EXPECT_EQ(RecentFiles().size(), kRecentFileCount);
  EXPECT_EQ(RecentFiles().count(saved[3]), 1);

  View().FillRecentMenu();
  const QList<QAction*> items = View().RecentMenu()->actions();
  ASSERT_EQ(items.size(), kRecentFileCount);
  EXPECT_EQ(items[0]->text(), "f6.json");
  EXPECT_EQ(items[1]->text(), "f9.json");

  // A file gone: Open surface's box, and out of the list.
  ASSERT_TRUE(QFile::remove(saved[1]));
  const std::size_t boxes_before = boxes_.Seen().size();
  items[2]->trigger();
  ASSERT_EQ(boxes_.Seen().size(), boxes_before + 1);
  EXPECT_TRUE(boxes_.Seen().back().text.contains(QStringLiteral("f8.json")));
  EXPECT_FALSE(RecentFiles().contains(saved[1]));
  EXPECT_EQ(RecentFiles().size(), kRecentFileCount - 1);
  // A file that opens moves up from the menu, as Open surface does.
  View().FillRecentMenu();
  View().RecentMenu()->actions().back()->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(RecentFiles().front(), saved[7]);
}

}  // namespace
}  // namespace parsurf
