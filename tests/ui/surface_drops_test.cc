// A surface file dropped on either window opens as Open surface opens it:
// the first of several files; a named pipe is refused with its box; a drag
// without a local file is left to the widget under it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "io/surface_file.h"
#include "ui/surface_drops.h"
#include "window_test_support.h"

namespace parsurf::testing_windows {
namespace {

class SurfaceDropsTest : public PanelTest {
 protected:
  // Saves the default texts with z = `z` as `name`; its path.
  QString Saved(const char* name, const char* z) {
    PanelTexts texts = DefaultPanelTexts();
    texts.z = z;
    const QString path = directory_.filePath(QLatin1String(name));
    EXPECT_TRUE(SaveSurfaceFile(QFile::encodeName(path).toStdString(), texts, FigureSettings{},
                                NonRegularFiles::kRefuse));
    return path;
  }
  // Drags `data` onto `target` and drops it there; whether the drag was
  // taken.
  static bool Drop(QWidget* target, const QMimeData& data) {
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
  }
  static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
  }
  QLineEdit* Edit(const char* name) { return Panel().findChild<QLineEdit*>(QLatin1String(name)); }

  QTemporaryDir directory_;
};

TEST_F(SurfaceDropsTest, OpensTheFirstFileDroppedOnEitherWindow) {
  const QString first = Saved("first.json", "r*s");
  const QString second = Saved("second.json", "r+s");

  ASSERT_TRUE(Drop(View().Image(), *Files({first})));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(Edit("EditRovZ")->text(), "r*s");
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - first.json");
  EXPECT_EQ(DifferentPixels(View().Picture(), RunWithoutWindows(Panel().ReadTexts())->canvas), 0);

  // On an edit of the panel, two files: the first opens, and the edit keeps
  // its own text rather than taking the names.
  ASSERT_TRUE(Drop(Edit("EditRovX"), *Files({second, first})));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(Edit("EditRovZ")->text(), "r+s");
  EXPECT_EQ(Edit("EditRovX")->text(), QString::fromStdString(DefaultPanelTexts().x));
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - second.json");
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(SurfaceDropsTest, RefusesWhatOpenSurfaceRefusesAndLeavesOtherDrags) {
  const QString pipe = directory_.filePath(QStringLiteral("pipe.json"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // Taken, then refused with the box that names it; nothing changes.
  ASSERT_TRUE(Drop(&Panel(), *Files({pipe})));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_TRUE(boxes_.Seen()[0].text.contains(pipe)) << boxes_.Seen()[0].text.toStdString();
  EXPECT_FALSE(Panel().RunInProgress());
  EXPECT_EQ(View().windowTitle(), "Parametric Surface");

  // No local file: not taken by the window (a text or a web address).
  QMimeData text;
  text.setText(QStringLiteral("r*s"));
  EXPECT_FALSE(Drop(View().Image(), text));
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.org/fig.json"))});
  EXPECT_FALSE(Drop(View().Image(), web));
  EXPECT_EQ(DroppedFile(nullptr), "");
  EXPECT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(View().windowTitle(), "Parametric Surface");
}

}  // namespace
}  // namespace parsurf::testing_windows
