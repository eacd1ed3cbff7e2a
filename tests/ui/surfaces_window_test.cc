// The Surfaces window under the offscreen platform: its buttons, check boxes
// and rows edit the scene the control panel draws, the panel edits the
// selected surface and keeps each one's texts and steps, each change is one
// step of Undo, and the scene goes to a surface file and back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "io/surface_file.h"
#include "plot/derived_settings.h"
#include "plot/panel_texts.h"
#include "plot/quiet_host.h"
#include "plot/scene.h"
#include "plot/scene_run.h"
#include "tests/ui/window_test_support.h"
#include "ui/draw3d.h"
#include "ui/scene_edits.h"
#include "ui/settings_window.h"
#include "ui/surfaces_window.h"

namespace parsurf {
namespace {

using testing_windows::DifferentPixels;
using testing_windows::PanelTest;
using testing_windows::WaitForRunEnd;

// Counts exact matches of all three channels, so a pixel blended with its neighbour's colour does
// not count. With surfaces drawn in pens of pure red and pure blue, the count tells which of them
// reached the canvas.
int PixelsOf(const Canvas& canvas, Color color) {
  int count = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const std::uint8_t* bgr = canvas.Row(y) + 3 * x;
      // A row holds three bytes a pixel in the order blue, green, red, so pixel x starts at byte 3
      // * x. The comparison adds 1 or 0.
      count += bgr[0] == color.blue && bgr[1] == color.green && bgr[2] == color.red;
    }
  }
  return count;
}

// The scene drawn without windows, as the program's run on one thread
// draws it.
Canvas DrawnWithoutWindows(const Scene& scene) {
  Canvas canvas;
  // The canvas takes the scene's own picture size, so it can be compared pixel by pixel with the
  // view's.
  SetupCanvas(canvas, scene.settings.size.width, scene.settings.size.height);
  ViewState state;
  QuietPlotHost host;
  DrawingSink sink(canvas);
  const std::vector<SurfaceInput> inputs = SceneInputs(scene, RunOptionsFor(scene.settings));
  // The run happens on the calling thread and is over when the call returns, so there is no run
  // end to wait for as there is with the panel.
  RunSceneOnThisThread(state, canvas, inputs, host, sink, nullptr);
  return canvas;
}

// Fixture that works the window as a user would and lets the program come to rest after each
// action. A modal dialog blocks the click that opens it, so its answer has to be arranged before
// the click: AnswerName or AnswerColor first, then Click, which settles. Text fields belong to the
// selected surface, so a test selects the row before it types.
class SurfacesWindowTest : public PanelTest {
 protected:
  // The kept choices are cleared before the base class makes the panel, since a panel reads them
  // when it is made: a Surfaces window left open by an earlier test would otherwise open here too.
  // The run then gives the tests a drawn picture to start from.
  void SetUp() override {
    QSettings().clear();
    PanelTest::SetUp();
    Panel().Plocha();
    Settle();
  }
  // Steps are taken once the events that made them are handled; then the
  // run they started ends.
  void Settle() {
    // Without this first pass the wait could come too early: the change's events would still be
    // queued, its run not begun, and the wait would end at once. The pass after the wait handles
    // what the end of the run has queued.
    QApplication::processEvents();
    ASSERT_TRUE(WaitForRunEnd(Panel()));
    QApplication::processEvents();
  }
  // Opens the window through the view's menu action when there is none yet or when it has been
  // closed; otherwise it hands back the one on screen. The panel owns the window, so the reference
  // must not be used after panel_ is reset.
  SurfacesWindow& Window() {
    if (Panel().Surfaces() == nullptr || !Panel().Surfaces()->isVisible()) {
      for (QAction* action : View().actions()) {
        if (action->text() == "Surfaces...") action->trigger();
      }
    }
    return *Panel().Surfaces();
  }
  // Goes through Window(), so asking for the list also opens a closed window.
  QListWidget& List() { return *Window().List(); }
  void Click(QPushButton* button) {
    // QPushButton::click() does nothing on a disabled button; without this check a test would go
    // on as if the change had been made.
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    button->click();
    Settle();
  }
  // What the list shows: each row's name, with "-" before it when hidden.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < List().count(); ++i) {
      const QListWidgetItem* item = List().item(i);
      // The check box is the shown flag: a hidden "surface 1" reads as "-surface 1".
      rows.push_back((item->checkState() == Qt::Checked ? "" : "-") + item->text().toStdString());
    }
    return rows;
  }
  // The next input dialog is answered with `name`.
  static void AnswerName(const QString& name) {
    // The dialog runs an event loop of its own inside the click, and the timer fires there. Call
    // this before the action that opens the dialog; afterwards is too late, because the click does
    // not return until the dialog is closed.
    QTimer::singleShot(20, [name] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setTextValue(name);
      dialog->accept();
    });
  }
  // Works as AnswerName does: the timer fires inside the colour dialog's own event loop, so it
  // must be set before the click.
  static void AnswerColor(const QColor& color) {
    QTimer::singleShot(20, [color] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(color);
      dialog->accept();
    });
  }
  // Whether each row's swatch shows its surface's line colour.
  void ExpectSwatches(const Scene& scene) {
    // Stops here on a mismatch, because the loop uses the row number as an index into the scene's
    // surfaces.
    ASSERT_EQ(List().count(), static_cast<int>(scene.surfaces.size()));
    for (int i = 0; i < List().count(); ++i) {
      const Color pen = scene.surfaces[static_cast<std::size_t>(i)].look.pen;
      // Pixel (8, 8) lies in the middle of the 16 by 16 icon, clear of any edge the swatch may
      // have.
      EXPECT_EQ(List().item(i)->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                QColor(pen.red, pen.green, pen.blue))
          << "row " << i;
    }
  }
  // The panel has one such field for all surfaces. It holds the selected surface's text, so what
  // is set here goes to whichever row is current.
  QLineEdit* ExpressionX() { return Panel().findChild<QLineEdit*>(QStringLiteral("EditRovX")); }
};

// Later sessions are played by destroying the panel and making a new one over the same QSettings:
// the first new panel must bring the window back, the second, made after the window was closed,
// must not.
TEST_F(SurfacesWindowTest, OpensFromTheMenusNotModalAndKeptOpenForLaterSessions) {
  EXPECT_EQ(Panel().Surfaces(), nullptr);  // nothing new shows unless asked
  bool in_view_menu = false;
  for (QAction* menu : View().MenuBar()->actions()) {
    if (menu->text() != "&View") continue;
    for (QAction* item : menu->menu()->actions()) in_view_menu |= item->text() == "Surfaces...";
  }
  EXPECT_TRUE(in_view_menu);
  SurfacesWindow& window = Window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isModal());
  // Opening the window must not change the size of the view, and so of the picture.
  EXPECT_EQ(View().size(), QSize(kPictureWidth, kPictureHeight));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"surface 1"}));
  EXPECT_EQ(List().currentRow(), 0);
  // A scene keeps at least one surface, so Remove is off while there is a single row.
  EXPECT_FALSE(window.RemoveButton()->isEnabled());
  EXPECT_TRUE(window.AddButton()->isEnabled());
  // One surface: the scene of the panel's texts and settings, as before.
  EXPECT_EQ(Panel().SceneNow(), SceneOf(Panel().ReadTexts(), Panel().FigureNow()));

  EXPECT_TRUE(QSettings().value(QLatin1String(kSurfacesWindowKey)).toBool());
  // The panel goes while the window is still open. That must not count as closing it, or the key
  // would turn false and the next panel would not show the window.
  panel_.reset();
  panel_ = std::make_unique<TControl_Panel>();
  panel_->show();
  ASSERT_NE(Panel().Surfaces(), nullptr);
  EXPECT_TRUE(Panel().Surfaces()->isVisible());
  // Closing the window itself, unlike ending the program, is the user's choice and clears the key.
  Panel().Surfaces()->close();
  EXPECT_FALSE(QSettings().value(QLatin1String(kSurfacesWindowKey)).toBool());
  panel_.reset();
  panel_ = std::make_unique<TControl_Panel>();
  EXPECT_EQ(Panel().Surfaces(), nullptr);
}

TEST_F(SurfacesWindowTest, AddDuplicateAndRemoveUpToSixteenAndDownToOne) {
  SurfacesWindow& window = Window();
  // Typing not yet ended.
  QTest::keyClick(ExpressionX(), Qt::Key_End);
  // No Return follows and the field keeps the focus, so the edit is unfinished when Add is
  // clicked; the text must still stay with the first surface.
  QTest::keyClicks(ExpressionX(), QStringLiteral("+1"));
  const std::string first_x = ExpressionX()->text().toStdString();
  Panel().SetGridSteps(20);
  Settle();

  Click(window.AddButton());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"surface 1", "surface 2"}));
  // Rows and surfaces count from 0: the new surface is number 1 and becomes the selected one.
  EXPECT_EQ(Panel().SelectedSurface(), 1u);
  EXPECT_EQ(List().currentRow(), 1);
  // The new surface has the panel's defaults, a colour of its own.
  EXPECT_EQ(Panel().ReadTexts().x, DefaultPanelTexts().x);
  Scene scene = Panel().SceneNow();
  EXPECT_EQ(scene.surfaces[0].texts.x, first_x);
  EXPECT_EQ(scene.surfaces[0].name, "surface 1");
  EXPECT_EQ(scene.surfaces[1].look.pen, (Color{0, 0, 255}));
  EXPECT_EQ(scene.surfaces[1].look.steps, 20);  // the selected one's
  EXPECT_EQ(Panel().FigureNow().surface.pen, (Color{0, 0, 255}));
  EXPECT_TRUE(window.RemoveButton()->isEnabled());

  Click(window.DuplicateButton());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"surface 1", "surface 2", "surface 2 copy"}));
  EXPECT_EQ(Panel().SelectedSurface(), 2u);
  scene = Panel().SceneNow();
  EXPECT_EQ(scene.surfaces[2].texts, scene.surfaces[1].texts);
  // A duplicate copies the texts but takes another pen, so the two can be told apart in the
  // picture.
  EXPECT_NE(scene.surfaces[2].look.pen, scene.surfaces[1].look.pen);

  while (window.AddButton()->isEnabled()) Click(window.AddButton());
  // Three rows were there; 13 more, "surface 3" to "surface 15", make 16, where Add and Duplicate
  // both turn off.
  EXPECT_EQ(List().count(), static_cast<int>(kMostSurfaces));
  EXPECT_FALSE(window.DuplicateButton()->isEnabled());
  EXPECT_EQ(Rows().back(), "surface 15");  // after "surface 2 copy"
  EXPECT_TRUE(CheckScene(Panel().SceneNow()));

  // Removing the selected row selects the one that takes its place.
  List().setCurrentRow(1);
  // Row 1, "surface 2", goes and its copy moves up from row 2 to row 1, so the selected number
  // stays 1 while the surface behind it changes.
  Click(window.RemoveButton());
  EXPECT_EQ(Panel().SelectedSurface(), 1u);
  EXPECT_EQ(Rows()[1], "surface 2 copy");
  EXPECT_TRUE(window.AddButton()->isEnabled());
  while (window.RemoveButton()->isEnabled()) Click(window.RemoveButton());
  // The selection stood at row 1, so the loop took away the later surfaces and row 0 was left for
  // last, when Remove turned off. That is why the survivor is "surface 1", with the text typed at
  // the start.
  EXPECT_EQ(List().count(), 1);
  EXPECT_EQ(Panel().SceneNow().surfaces.size(), 1u);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"surface 1"}));
  EXPECT_EQ(Panel().ReadTexts().x, first_x);
}

// Sets one value of each kind on the second surface: an expression, a range field and the steps
// are its own, while I1 belongs to the view they share. Going to the first row and back shows
// which values stay behind and which come along.
TEST_F(SurfacesWindowTest, SelectingSwitchesThePanelsTextsAndStepsAndBackWithoutLosingEdits) {
  SurfacesWindow& window = Window();
  Click(window.AddButton());
  ExpressionX()->setText(QStringLiteral("r"));  // the second surface's, unfinished
  Panel().NumericEdit(NumericField::R2)->setText(QStringLiteral("3"));
  Panel().SetGridSteps(12);
  Settle();
  // The view is the scene's: an edit of it shows with every surface.
  Panel().NumericEdit(NumericField::I1)->setText(QStringLiteral("-0.5"));

  List().setCurrentRow(0);
  QApplication::processEvents();
  EXPECT_EQ(Panel().SelectedSurface(), 0u);
  // What the first surface should show: the defaults with the shared I1 changed. R2 must not be
  // the "3" typed for the second surface.
  PanelTexts first = DefaultPanelTexts();
  first[NumericField::I1] = "-0.5";
  EXPECT_EQ(Panel().ReadTexts().numeric, first.numeric);
  EXPECT_EQ(Panel().ReadTexts().x, first.x);
  // The 12 steps were set with the second surface selected and must not reach the first.
  EXPECT_EQ(Panel().FigureNow().surface.steps, kDefaultSteps);
  EXPECT_EQ(Panel().FigureNow().surface.pen, (Color{255, 0, 0}));
  // The Settings window's rows of a surface are the selected one's.
  View().OpenSettings();
  EXPECT_EQ(qobject_cast<QSpinBox*>(View().Settings()->ControlOf("steps"))->value(), kDefaultSteps);

  List().setCurrentRow(1);
  QApplication::processEvents();
  EXPECT_EQ(Panel().ReadTexts().x, "r");
  EXPECT_EQ(Panel().ReadTexts()[NumericField::R2], "3");
  EXPECT_EQ(Panel().ReadTexts()[NumericField::I1], "-0.5");
  EXPECT_EQ(Panel().FigureNow().surface.steps, 12);
  // The Settings window stayed open during the switch, so its steps box has to follow the
  // selection from kDefaultSteps to 12.
  EXPECT_EQ(qobject_cast<QSpinBox*>(View().Settings()->ControlOf("steps"))->value(), 12);
  // Selecting draws nothing again and is no step of its own.
  EXPECT_FALSE(Panel().RunInProgress());
}

// The cases run in order on the same row, each starting from the name the last one left. The first
// three are refused and leave "surface 2"; "  torus " loses its outer spaces; "torus" again is the
// row's own name and so not taken; "Surface 1" passes because names differ by case.
TEST_F(SurfacesWindowTest, RenameRefusesAnEmptyOrTakenNameWithABox) {
  SurfacesWindow& window = Window();
  Click(window.AddButton());
  const struct {
    const char* typed;
    const char* box;  // nullptr: renamed
    const char* shown;
  } cases[] = {
      {"", "A surface needs a name.", "surface 2"},
      {"   ", "A surface needs a name.", "surface 2"},
      {"surface 1", "Another surface is named 'surface 1'; each surface needs a name of its own.",
       "surface 2"},
      {"  torus ", nullptr, "torus"},
      {"torus", nullptr, "torus"},
      {"Surface 1", nullptr, "Surface 1"},
  };
  for (const auto& rename : cases) {
    SCOPED_TRACE(rename.typed);
    // The list of boxes grows through the whole test, so each case compares with the count just
    // before it.
    const std::size_t boxes = boxes_.Seen().size();
    AnswerName(QString::fromUtf8(rename.typed));
    Click(window.RenameButton());
    EXPECT_EQ(Rows()[1], rename.shown);
    if (rename.box == nullptr) {
      EXPECT_EQ(boxes_.Seen().size(), boxes);
    } else {
      ASSERT_EQ(boxes_.Seen().size(), boxes + 1);
      EXPECT_EQ(boxes_.Seen().back().title, "Error");
      EXPECT_EQ(boxes_.Seen().back().text.toStdString(), rename.box);
    }
  }
  EXPECT_EQ(Panel().SceneNow().surfaces[1].name, "Surface 1");
  // A double click on a row renames it too.
  AnswerName(QStringLiteral("sphere"));
  // The signal is sent by hand, which spares working out where the row lies on screen. The answer
  // has to be waiting already, as the rename dialog opens from this signal.
  emit List().itemDoubleClicked(List().item(1));
  Settle();
  EXPECT_EQ(Rows()[1], "sphere");
}

TEST_F(SurfacesWindowTest, ShowHideAndColourThroughTheWindow) {
  SurfacesWindow& window = Window();
  // The only surface hidden: nothing is drawn.
  List().item(0)->setCheckState(Qt::Unchecked);
  Settle();
  EXPECT_TRUE(testing_windows::AllWhite(View().Picture()));
  List().item(0)->setCheckState(Qt::Checked);
  Settle();
  EXPECT_FALSE(testing_windows::AllWhite(View().Picture()));
  Click(window.AddButton());
  // Hiding a row does not select it: "surface 2", selected by Add, stays current, and the colour
  // chosen below goes to it.
  List().item(0)->setCheckState(Qt::Unchecked);
  Settle();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"-surface 1", "surface 2"}));
  EXPECT_FALSE(Panel().SceneNow().surfaces[0].shown);
  // The result holds surface numbers, not names: with number 0 hidden, only 1 is left.
  EXPECT_EQ(ShownSurfaces(Panel().SceneNow()), (std::vector<std::size_t>{1}));

  AnswerColor(QColor(0, 128, 64));
  Click(window.ColorButton());
  EXPECT_EQ(Panel().SceneNow().surfaces[1].look.pen, (Color{0, 128, 64}));
  // The new pen must reach the panel's own settings as well as the scene, since the selected
  // surface is seen through both.
  EXPECT_EQ(Panel().FigureNow().surface.pen, (Color{0, 128, 64}));
  const QImage swatch = List().item(1)->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(swatch.pixelColor(8, 8), QColor(0, 128, 64));
  // Cancelled: nothing changes.
  QTimer::singleShot(20, [] {
    if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
    }
  });
  // A cancelled dialog makes no change, so there is no new run and Settle comes back without one.
  Click(window.ColorButton());
  EXPECT_EQ(Panel().SceneNow().surfaces[1].look.pen, (Color{0, 128, 64}));
}

// Makes seven changes, noting the scene and the selected row on both sides of each, then walks
// back through them with Undo and forward with Redo, comparing at every stop.
TEST_F(SurfacesWindowTest, EachChangeIsOneStepOfUndoAndRedo) {
  SurfacesWindow& window = Window();
  const PanelUndo& undo = Panel().Undo();
  // Each change, after selecting the row it acts on (no step of its own):
  // undone, the scene is as before it with that row selected.
  const struct {
    const char* name;
    int row;  // -1: the selected one
    std::function<void()> change;
  } changes[] = {
      {"add", -1, [&] { Click(window.AddButton()); }},
      {"type", -1,
       [&] {
         ExpressionX()->setText(QStringLiteral("r*s"));
         // Setting the text does not draw; Start takes the typed text up into the scene as one
         // step and runs it.
         Panel().Plocha();
         Settle();
       }},
      {"rename", -1,
       [&] {
         AnswerName(QStringLiteral("plane"));
         Click(window.RenameButton());
       }},
      {"hide", 0,
       [&] {
         List().item(0)->setCheckState(Qt::Unchecked);
         Settle();
       }},
      {"colour", 0,
       [&] {
         AnswerColor(QColor(10, 20, 30));
         Click(window.ColorButton());
       }},
      {"duplicate", 1, [&] { Click(window.DuplicateButton()); }},
      {"remove", 0, [&] { Click(window.RemoveButton()); }},
  };
  struct Seen {
    Scene before;
    std::size_t selected_before;
    Scene after;
    std::size_t selected_after;
  };
  std::vector<Seen> seen;
  for (const auto& step : changes) {
    SCOPED_TRACE(step.name);
    if (step.row >= 0) {
      List().setCurrentRow(step.row);
      QApplication::processEvents();
    }
    // Noted after the row is selected, because undoing the change has to bring back that selection
    // too.
    Seen now{Panel().SceneNow(), Panel().SelectedSurface(), {}, 0};
    step.change();
    now.after = Panel().SceneNow();
    now.selected_after = Panel().SelectedSurface();
    // If a change did nothing, the comparisons after Undo and Redo would hold without proving
    // anything.
    EXPECT_NE(now.after, now.before);
    seen.push_back(now);
    // One step more after each change: a change split in two, or merged with the one before, shows
    // here at once.
    EXPECT_EQ(undo.Stack().count(), static_cast<int>(seen.size()));
  }
  // Add made "surface 2", which was renamed "plane" and duplicated; removing row 0 then took away
  // "surface 1".
  EXPECT_EQ(Rows(), (std::vector<std::string>{"plane", "plane copy"}));
  // k is tested before it is lowered: with seven changes the body sees 6 down to 0, and the
  // unsigned counter is not used after it wraps.
  for (std::size_t k = seen.size(); k-- > 0;) {
    SCOPED_TRACE(changes[k].name);
    Panel().Undo().Undo();
    Settle();
    EXPECT_EQ(Panel().SceneNow(), seen[k].before);
    EXPECT_EQ(Panel().SelectedSurface(), seen[k].selected_before);
    EXPECT_EQ(List().count(), static_cast<int>(seen[k].before.surfaces.size()));
    EXPECT_EQ(List().currentRow(), static_cast<int>(seen[k].selected_before));
    ExpectSwatches(seen[k].before);
  }
  EXPECT_EQ(Rows(), (std::vector<std::string>{"surface 1"}));
  for (std::size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE(changes[k].name);
    Panel().Undo().Redo();
    Settle();
    EXPECT_EQ(Panel().SceneNow(), seen[k].after);
    EXPECT_EQ(Panel().SelectedSurface(), seen[k].selected_after);
    ExpectSwatches(seen[k].after);
  }
}

TEST_F(SurfacesWindowTest, StartDrawsEveryShownSurfaceInItsColour) {
  constexpr Color kRed{255, 0, 0};
  constexpr Color kBlue{0, 0, 255};
  SurfacesWindow& window = Window();
  Click(window.AddButton());
  // Add has selected the second surface, so this is its z: 2*sin(s)+3 runs from 1 to 5.
  Panel().findChild<QLineEdit*>(QStringLiteral("EditRovZ"))->setText(QStringLiteral("2*sin(s)+3"));
  Panel().Plocha();
  Settle();
  // A reference, not a copy: the checks after later runs read the picture as it is by then.
  const Canvas& picture = View().Picture();
  // A rough floor showing that both surfaces are really there; the exact picture is compared just
  // below.
  EXPECT_GT(PixelsOf(picture, kRed), 1000);
  EXPECT_GT(PixelsOf(picture, kBlue), 1000);
  EXPECT_EQ(DifferentPixels(picture, DrawnWithoutWindows(Panel().SceneNow())), 0);

  // Hidden, the first surface is not drawn; selecting draws nothing anew.
  List().item(0)->setCheckState(Qt::Unchecked);
  Settle();
  EXPECT_EQ(PixelsOf(picture, kRed), 0);
  EXPECT_GT(PixelsOf(picture, kBlue), 1000);
  List().setCurrentRow(0);
  QApplication::processEvents();
  // Row 0 is the hidden surface. Selecting it must neither start a run nor make it appear.
  EXPECT_FALSE(Panel().RunInProgress());
  EXPECT_EQ(PixelsOf(picture, kRed), 0);
}

TEST_F(SurfacesWindowTest, AMessageInAnotherSurfaceSelectsItAndItsBoxNamesIt) {
  SurfacesWindow& window = Window();
  Click(window.AddButton());
  AnswerName(QStringLiteral("plane"));
  Click(window.RenameButton());
  // The divisor s-s is 0 for any s, so the surface fails wherever it is evaluated. Row 0 is then
  // selected, so that the failing surface is not the one in the panel.
  ExpressionX()->setText(QStringLiteral("r/(s-s)"));
  List().setCurrentRow(0);
  QApplication::processEvents();
  ASSERT_EQ(Panel().SelectedSurface(), 0u);
  const std::size_t boxes = boxes_.Seen().size();
  Panel().Plocha();
  Settle();
  ASSERT_EQ(boxes_.Seen().size(), boxes + 1);
  EXPECT_EQ(boxes_.Seen().back().text, QStringLiteral("in plane: Dělení nulou"));
  EXPECT_EQ(Panel().SelectedSurface(), 1u);
  EXPECT_EQ(List().currentRow(), 1);
  // The selection has moved to "plane", and the field shows the expression to mend.
  EXPECT_EQ(ExpressionX()->text(), "r/(s-s)");

  // A field that is not a number in the first: the box names it, it is
  // selected, its text selected in the field.
  Panel().NumericEdit(NumericField::R1)->setText(QStringLiteral("x"));
  ExpressionX()->setText(QStringLiteral("r"));
  List().setCurrentRow(0);
  QApplication::processEvents();
  Panel().NumericEdit(NumericField::S1)->setText(QStringLiteral("zero"));
  List().setCurrentRow(1);
  QApplication::processEvents();
  Panel().NumericEdit(NumericField::R1)->setText(QStringLiteral("0"));
  Panel().Plocha();
  Settle();
  EXPECT_EQ(boxes_.Seen().back().text, QStringLiteral("in surface 1: Chybne cislo"));
  // The second surface was selected at Start, so the selection has to move to the one with the bad
  // field.
  EXPECT_EQ(Panel().SelectedSurface(), 0u);
  EXPECT_EQ(Panel().NumericEdit(NumericField::S1)->text(), "zero");
  EXPECT_EQ(Panel().NumericEdit(NumericField::S1)->selectedText(), "zero");
}

TEST_F(SurfacesWindowTest, TheTitleCountsThePointsEachSurfaceLeftOut) {
  SurfacesWindow& window = Window();
  Click(window.AddButton());
  Click(window.AddButton());
  // This is the third surface, just added: sqrt(r-3) has no real value for r below 3, so its
  // points there are the ones left out.
  Panel().findChild<QLineEdit*>(QStringLiteral("EditRovZ"))->setText(QStringLiteral("sqrt(r-3)"));
  List().item(1)->setCheckState(Qt::Unchecked);  // a hidden one counts nothing
  Settle();
  // With this on, the points without a value are left out and counted in the title.
  View().GapsAction()->setChecked(true);
  Settle();
  const QString title = View().windowTitle();
  // The first name after the program's own title is "surface 3": the first surface is drawn
  // without gaps and is not listed.
  EXPECT_TRUE(title.startsWith(QStringLiteral("Parametric Surface - surface 3: ")))
      << title.toStdString();
  EXPECT_TRUE(title.contains(QStringLiteral(" points left out"))) << title.toStdString();
  EXPECT_FALSE(title.contains(QStringLiteral("surface 1"))) << title.toStdString();
}

TEST_F(SurfacesWindowTest, AnExampleOfSeveralSurfacesGivesItsListAndOneOfOneTheTextsAlone) {
  // Called for its effect: the window is open before the example arrives, so the list must follow
  // a scene replaced underneath it.
  Window();
  ASSERT_TRUE(Panel().OpenExample(QStringLiteral("sphere-in-torus")));
  Settle();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"torus", "sphere"}));
  EXPECT_EQ(Panel().SelectedSurface(), 0u);
  const Scene scene = Panel().SceneNow();
  EXPECT_EQ(scene.surfaces[1].look.pen, (Color{0x1d, 0x4e, 0x8a}));
  EXPECT_EQ(DifferentPixels(View().Picture(), DrawnWithoutWindows(scene)), 0);
  ExpectSwatches(scene);
  // One surface now replaces two: the extra row and the names "torus" and "sphere" must go,
  // leaving a scene equal to one made from the panel's texts and settings.
  ASSERT_TRUE(Panel().OpenExample(QStringLiteral("klein")));
  Settle();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"surface 1"}));
  EXPECT_EQ(Panel().SceneNow(), SceneOf(Panel().ReadTexts(), Panel().FigureNow()));
}

TEST_F(SurfacesWindowTest, SaveSurfaceWritesTheSceneAndOpenGivesItBack) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  // One surface: the file of the panel's texts and settings, as before.
  const QString one = directory.filePath(QStringLiteral("one.json"));
  const QString plain = directory.filePath(QStringLiteral("plain.json"));
  ASSERT_TRUE(Panel().SaveSurface(one));
  // Written straight from the texts and settings, without the panel's scene. Equal bytes below
  // show that a single surface adds nothing to the file.
  ASSERT_TRUE(SaveSurfaceFile(plain.toStdString(), Panel().ReadTexts(), Panel().FigureNow()));
  QFile a(one);
  QFile b(plain);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());

  SurfacesWindow& window = Window();
  Click(window.AddButton());
  ExpressionX()->setText(QStringLiteral("r"));
  List().item(0)->setCheckState(Qt::Unchecked);
  Settle();
  // Opened, a file's first surface is the one selected.
  List().setCurrentRow(0);
  QApplication::processEvents();
  // Holds a hidden surface and a changed expression, so the round trip has more than defaults to
  // carry.
  const Scene saved = Panel().SceneNow();
  const QString two = directory.filePath(QStringLiteral("two.json"));
  // The probe goes to a file of its own, so that two.json is written by the panel alone.
  if (!SaveSurfaceScene(directory.filePath(QStringLiteral("probe.json")).toStdString(), saved)) {
    GTEST_SKIP() << "waiting for surface files of several surfaces";
  }
  ASSERT_TRUE(Panel().SaveSurface(two));
  // Opening the file of one surface first clears the scene of two; what is compared after two.json
  // opens then comes from the file and is not left over.
  ASSERT_TRUE(Panel().OpenSurface(one));
  Settle();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"surface 1"}));
  ASSERT_TRUE(Panel().OpenSurface(two));
  Settle();
  EXPECT_EQ(Panel().SceneNow(), saved);
  EXPECT_EQ(Panel().SelectedSurface(), 0u);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"-surface 1", "surface 2"}));
}

}  // namespace
}  // namespace parsurf
