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
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "plot/background_run.h"
#include "plot/panel_texts.h"
#include "plot/surface_plot_run.h"
#include "ui/draw3d.h"

class QLineEdit;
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

 private:
  class WindowHost;

  void SetDrawCaption();
  void BuildControls();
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
  std::uint64_t runs_started_ = 0;  // tells a run's end from a later run's
  std::unique_ptr<BackgroundRun> run_;
};

}  // namespace parsurf
