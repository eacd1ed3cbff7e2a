// ViewGestures: turns the mouse, the wheel and the keys on the view window's
// picture into view operations (plot/view_operations.h) on the control
// panel's texts.
//
// Left drag turns (half a degree per pixel: across about the z axis, up and
// down a tilt); middle drag, or Shift with the left button, pans; the wheel
// zooms about the cursor (1.25 per notch); the arrow keys turn by 5 degrees,
// with Shift they pan by a tenth of the window; `+` (or `=`) and `-` zoom
// about the centre. Fit, reset and hidden lines are actions of the view
// window with their own keys.
//
// Each gesture hands an edit to its owner: a function from the panel's
// current texts to new ones (nullopt: the operation cannot be made, nothing
// changes). A drag is worked out from the texts at the press and the whole
// distance since, so a drag back to where it began gives back the view it
// began with, and roundings of the texts never add up. Nothing here waits
// or starts a run. A press of another button ends the drag. After
// CancelDrag, motion does nothing until every button is released.
#pragma once

#include <QObject>
#include <QPointF>
#include <functional>
#include <optional>

#include "plot/panel_texts.h"
#include "plot/view_operations.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace parsurf {

inline constexpr double kDegreesPerPixel = 0.5;
inline constexpr double kDegreesPerKey = 5.0;

class ViewGestures : public QObject {
 public:
  // `picture` is the widget that shows the canvas, pixel for pixel from its
  // top left corner; `canvas` its size. `texts` gives the panel's texts at
  // a press; `apply` takes each edit.
  // `other_key` is offered every other key press (the keys of the view
  // window's actions, should their shortcuts not have taken them) and says
  // whether it took it.
  ViewGestures(QWidget* picture, CanvasSize canvas, std::function<PanelTexts()> texts,
               std::function<void(const ViewEdit&)> apply,
               std::function<bool(const QKeyEvent&)> other_key);

  // The drag in progress (if any) stops here: motion is ignored until the
  // buttons are released.
  void CancelDrag();
  // The canvas's size from the next gesture on.
  void SetCanvasSize(CanvasSize canvas) { canvas_ = canvas; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class DragMode { kNone, kTurn, kPan, kCancelled };

  bool MousePress(const QMouseEvent& event);
  bool MouseMove(const QMouseEvent& event);
  bool MouseRelease(const QMouseEvent& event);
  bool Wheel(QWheelEvent& event);
  bool KeyPress(const QKeyEvent& event);

  CanvasSize canvas_;
  std::function<PanelTexts()> texts_;
  std::function<void(const ViewEdit&)> apply_;
  std::function<bool(const QKeyEvent&)> other_key_;
  DragMode mode_ = DragMode::kNone;
  QPointF press_;
  PanelTexts at_press_;
};

}  // namespace parsurf
