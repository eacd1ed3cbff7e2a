// TControl_Panel: the control panel, with every input of a run, Start and
// Exit. Creating it creates the view window first (SetDrawCaption).
//
// Start (Plocha) runs the surface plot on the view window's state and
// canvas, with the two windows as its host. A floating-point fault that ends
// a run is caught here and shown in the fault box; nothing escapes into the
// event loop. Start during a run restarts: the running run stops at its next
// curve boundary and a new run draws alone. Exit, or closing the view
// window, stops a run and ends the event loop; closing the panel only hides
// it. A field that is not a number gets the focus, its text selected.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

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

  bool RunInProgress() const { return running_; }
  // The seventeen texts as the next run reads them.
  PanelTexts ReadTexts() const;
  // Sees each curve of the runs that follow (for tests); may be null.
  void SetCurveObserver(CurveObserver* observer) { observer_ = observer; }

 private:
  class WindowHost;

  void SetDrawCaption();
  void BuildControls();
  void RunOnce();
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
  bool stop_requested_ = false;
  bool restart_pending_ = false;
  bool ending_ = false;
};

}  // namespace parsurf
