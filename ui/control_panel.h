// TControl_Panel: the control panel, with every input of a run, Start and
// Exit. Creating it creates the view window first (SetDrawCaption).
//
// Start (Plocha) prepares a run on the window's thread (reading the fields,
// clearing the picture, compiling) and hands its curves to a worker thread
// (BackgroundRun); the panel draws each finished curve on the view window's
// canvas, one per turn of the event loop, so the picture grows curve by
// curve while both windows answer at once. Start, Exit and a close only set
// requests: Start during a run restarts (the old run draws nothing more and
// the new one draws alone on the cleared picture); Exit, or closing the view
// window, stops the run and ends the event loop; closing the panel only
// hides it. A message or a floating-point fault shows its box once the
// curves before it are drawn; nothing escapes into the event loop. A field
// that is not a number gets the focus, its text selected. The destructor
// joins the worker.
//
// The view window's gestures (ViewGestures), Fit and Reset view write the
// panel's view fields and restart the run, so the picture is always the one
// Start would draw for the panel's texts. A run started by a gesture is not
// shown curve by curve for its first frame (16 ms): the picture is shown
// when it is complete, or from then on as it grows. A gesture during that
// frame does not restart at once: it writes the fields and one restart
// waits for the run's end or the frame's end, whichever comes first, and
// reads the texts as they are then. So while the mouse moves faster than
// runs complete, no queue builds up, and only the latest texts are drawn.
// A gesture's run that ends with a message or fault shows its box once;
// the drag then ignores further motion until the buttons are released,
// and no gesture does anything while a box is up.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "plot/background_run.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "ui/background_fit.h"
#include "ui/draw3d.h"
#include "ui/view_gestures.h"

class QLineEdit;
class QTimer;
class QPushButton;

namespace parsurf {

class TControl_Panel : public QWidget {
  Q_OBJECT

 public:
  TControl_Panel();
  ~TControl_Panel() override;

  TDraw3D* Draw3D() const { return draw3d_.get(); }
  QPushButton* StartButton() const { return start_button_; }
  QPushButton* ExitButton() const { return exit_button_; }
  // The edit of a numeric field; null for a value outside the enum.
  QLineEdit* NumericEdit(NumericField field) const;

  // The click handlers of Start_Button and Exit_Button.
  void Plocha();
  void Exit();

  // Applies a view operation to the panel's texts: writes the fields it
  // changes and restarts the run as described above. Nothing happens when
  // the operation gives nullopt, while a box is up, or once the program is
  // ending.
  void EditView(const ViewEdit& edit);
  // The ten view fields back at their defaults, and the run restarted.
  void ResetView();
  // Writes the seventeen texts into the edits (only those that differ).
  void WriteTexts(const PanelTexts& texts);

  // Fit: the grid is evaluated on a thread of its own (BackgroundFit) for
  // the canvas's size; then the window fields take the fitted window and the
  // run restarts, or the box of the message or fault that Start would show
  // comes up and nothing changes. A gesture, Start or another Fit gives up a
  // fit in progress, and a fit whose texts were edited meanwhile is dropped.
  void Fit();
  bool FitInProgress() const { return fit_->InProgress(); }
  // The surface's style for this run and the later ones, kept in the
  // settings (view/surface) for later sessions; redraws at once.
  void SetSurfaceStyle(SurfaceStyle style);
  // Smooth lines off or on, likewise kept (view/smoothLines).
  void SetSmoothLines(bool smooth);
  const RunOptions& Options() const { return options_; }
  // Fill the panel from a surface file or an example and start the run, or
  // show the error in a box and change nothing; true when loaded.
  bool OpenSurface(const QString& path);
  bool OpenExample(const QString& name);
  // Writes the panel's texts to a surface file, or shows why it could not
  // in a box; true when written.
  bool SaveSurface(const QString& path);

  // From a Start whose curves are being computed until the run has ended
  // (after its box, if it shows one) or was stopped.
  bool RunInProgress() const { return running_; }
  // The seventeen texts as the next run reads them.
  PanelTexts ReadTexts() const;
  // Sees each curve of the runs that follow as it is drawn (for tests); may
  // be null.
  void SetCurveObserver(CurveObserver* observer) { observer_ = observer; }

 signals:
  // A run whose curves were being computed has ended by itself (complete, or
  // with a message or fault whose box is closed); not for a stopped run.
  void runEnded();
  // Emitted on the worker's thread: the run has events waiting.
  void runEventsWaiting(QPrivateSignal);
  // A fit has ended: its run started, or its box closed, or it was dropped.
  void fitEnded();
  // Emitted on the fit's thread: its result waits.
  void fitResultWaiting(QPrivateSignal);

 private:
  class WindowHost;

  void SetDrawCaption();
  void BuildControls();
  // Plocha for a click (gesture false) or a gesture.
  void StartRun(bool gesture);
  // Restarts for a gesture now, or once the current frame or run ends.
  void RestartForGesture();
  void FrameElapsed();
  // Shows the picture's changes unless a gesture's first frame is pending.
  void ShowProgress();
  // Before any box: no gesture acts until it closes, and the drag stops.
  void BeginBox();
  // Shows an error box (for a message) or a fault box, as Start does.
  void ShowRunEndBox(const RunResult& result);
  void TakeFitResult();
  // Fills the panel with loaded texts and starts their run.
  void LoadTexts(const PanelTexts& texts);
  void OpenSurfaceAs();
  void SaveSurfaceAs();
  // Takes one event of the run: draws a curve, or ends the run.
  void TakeRunEvent();
  void EndRun(RunEnd& end);
  void StopRun();
  void FocusField(NumericField field);
  void ShowControlPanel();
  // Stops a run in progress and ends the event loop; no run starts after.
  void EndProgram();

  std::unique_ptr<TDraw3D> draw3d_;
  QPushButton* start_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
  // Filled by BuildControls from the panel's table.
  std::array<QLineEdit*, kNumericFieldCount> numeric_edits_{};
  std::array<QLineEdit*, 3> expression_edits_{};  // x, y, z
  CurveObserver* observer_ = nullptr;
  bool running_ = false;
  bool ending_ = false;
  bool gesture_run_ = false;      // the run in progress was started by a gesture
  bool frame_elapsed_ = true;     // its first frame has passed
  bool restart_pending_ = false;  // a gesture waits for the frame or the run's end
  int boxes_open_ = 0;
  QTimer* frame_timer_ = nullptr;
  ViewGestures* gestures_ = nullptr;
  std::uint64_t runs_started_ = 0;  // tells a run's end from a later run's
  std::unique_ptr<BackgroundRun> run_;
  RunOptions options_;
  std::unique_ptr<BackgroundFit> fit_;
};

}  // namespace parsurf
