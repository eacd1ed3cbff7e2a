// The view window's title names what it shows: the example or the surface
// file (its name, not its path) opened or saved last, then the note of the
// points the run left out; with none opened it stays "Parametric Surface".
#include <gtest/gtest.h>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "window_test_support.h"

namespace parsurf::testing_windows {
namespace {

class ViewTitleTest : public PanelTest {
 protected:
  void SetField(const char* name, const QString& text) {
    auto* edit = Panel().findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
  }
  void Start() {
    QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd(Panel()));
  }
  QTemporaryDir directory_;
};

TEST_F(ViewTitleTest, NamesTheExampleOrFileShownAndKeepsTheGapsNoteAfterIt) {
  EXPECT_EQ(View().windowTitle(), "Parametric Surface");
  // Typed texts, no file: the plain title.
  SetField("EditR2", "2");
  Start();
  EXPECT_EQ(View().windowTitle(), "Parametric Surface");

  ASSERT_TRUE(Panel().OpenExample(QStringLiteral("KLEIN")));
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - klein");
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - klein");

  // Points left out: their note follows the name.
  SetField("EditRovZ", "sqrt(1-r)");
  SetField("EditR2", "2");
  ASSERT_FALSE(View().GapsAction()->isChecked());
  View().GapsAction()->trigger();  // draws again by itself
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  const QString note =
      View().windowTitle().mid(QStringLiteral("Parametric Surface - klein").size());
  EXPECT_TRUE(note.startsWith(QStringLiteral(" - ")) && note.contains(QStringLiteral("left out")))
      << View().windowTitle().toStdString();

  // Saved: the figure is now that file's, named without its folder; the
  // picture and its note stay.
  const QString path = directory_.filePath(QStringLiteral("fig.json"));
  ASSERT_TRUE(Panel().SaveSurface(path));
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - fig.json" + note);

  // A file that cannot be read changes nothing.
  EXPECT_FALSE(Panel().OpenSurface(directory_.filePath(QStringLiteral("missing.json"))));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - fig.json" + note);

  ASSERT_TRUE(Panel().OpenExample(QStringLiteral("torus")));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - torus");

  // Opened again, with its gaps: the same note after the file's name.
  ASSERT_TRUE(Panel().OpenSurface(path));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(View().windowTitle(), "Parametric Surface - fig.json" + note);
}

}  // namespace
}  // namespace parsurf::testing_windows
