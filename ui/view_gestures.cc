/*
 * Filters the events of the picture widget and turns them into edits passed to apply_. A press
 * picks the drag mode and stores the position and the texts; each move then builds an edit from
 * that stored start, and the release of the last button returns the mode to kNone. Wheel and key
 * edits keep no state between events and work from the texts current when the edit is run. A
 * handler returning true keeps the event from the widget.
 */
#include "ui/view_gestures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <cstddef>
#include <utility>

namespace parsurf {
namespace {

// The current texts with the view fields as they were at the press: the
// other fields are the panel's own.
PanelTexts WithViewOf(const PanelTexts& current, const PanelTexts& at_press) {
  PanelTexts base = current;
  for (NumericField field : kViewFields) base[field] = at_press[field];
  return base;
}

// A wheel notch is 120 eighths of a degree; finer wheels give fractions.
constexpr double kEighthsPerNotch = 120.0;

}  // namespace

ViewGestures::ViewGestures(QWidget* picture, CanvasSize canvas, std::function<PanelTexts()> texts,
                           std::function<void(const ViewEdit&)> apply,
                           std::function<bool(const QKeyEvent&)> other_key)
    : QObject(picture),
      canvas_(canvas),
      texts_(std::move(texts)),
      apply_(std::move(apply)),
      other_key_(std::move(other_key)) {
  // Lets the picture take the keyboard focus by click or Tab; key presses reach the filter only
  // while it has the focus.
  picture->setFocusPolicy(Qt::StrongFocus);
  picture->installEventFilter(this);
}

void ViewGestures::CancelDrag() {
  // With no drag, the mode must stay kNone: otherwise the next press would count as a second
  // button and be swallowed.
  if (mode_ != DragMode::kNone) mode_ = DragMode::kCancelled;
}

bool ViewGestures::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      return MousePress(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
      return MouseMove(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
      return MouseRelease(static_cast<QMouseEvent&>(*event));
    case QEvent::Wheel:
      return Wheel(static_cast<QWheelEvent&>(*event));
    case QEvent::KeyPress:
      return KeyPress(static_cast<QKeyEvent&>(*event));
    default:
      return QObject::eventFilter(watched, event);
  }
}

bool ViewGestures::MousePress(const QMouseEvent& event) {
  if (mode_ != DragMode::kNone) {
    // A second button during a drag ends it.
    mode_ = DragMode::kCancelled;
    return true;
  }
  if (event.button() == Qt::LeftButton) {
    mode_ = event.modifiers().testFlag(Qt::ShiftModifier) ? DragMode::kPan : DragMode::kTurn;
  } else if (event.button() == Qt::MiddleButton) {
    mode_ = DragMode::kPan;
  } else {
    return false;  // the right button opens the context menu
  }
  press_ = event.position();
  // Later moves measure from this copy, not from texts that earlier moves have already changed.
  at_press_ = texts_();
  return true;
}

bool ViewGestures::MouseMove(const QMouseEvent& event) {
  if (mode_ == DragMode::kNone) return false;
  if (mode_ == DragMode::kCancelled) return true;
  const double right = event.position().x() - press_.x();
  const double down = event.position().y() - press_.y();
  // Local copies for the lambdas to capture by value, so an edit does not depend on members that
  // the next press overwrites.
  const PanelTexts at_press = at_press_;
  const CanvasSize canvas = canvas_;
  if (mode_ == DragMode::kTurn) {
    apply_([at_press, right, down](const PanelTexts& current) {
      // For example, 40 pixels right and 10 down since the press give 20 and 5 degrees.
      return TurnView(WithViewOf(current, at_press), right * kDegreesPerPixel,
                      down * kDegreesPerPixel);
    });
  } else {
    apply_([at_press, canvas, right, down](const PanelTexts& current) {
      return DragView(WithViewOf(current, at_press), canvas, right, down);
    });
  }
  return true;
}

bool ViewGestures::MouseRelease(const QMouseEvent& event) {
  if (mode_ == DragMode::kNone) return false;
  // buttons() on a release leaves out the button just released. With two held, the first release
  // keeps kCancelled and only the second ends it.
  if (event.buttons() == Qt::NoButton) mode_ = DragMode::kNone;
  return true;
}

bool ViewGestures::Wheel(QWheelEvent& event) {
  const double notches = event.angleDelta().y() / kEighthsPerNotch;
  // A purely horizontal scroll has no vertical delta and is left to the widget.
  if (notches == 0) return false;
  // The power makes fractions add up: two events of 60 eighths each give half a notch, and
  // together multiply to one whole kZoomStep.
  const double factor = std::pow(kZoomStep, notches);
  const double column = event.position().x();
  const double row = event.position().y();
  const CanvasSize canvas = canvas_;
  apply_([canvas, column, row, factor](const PanelTexts& current) {
    return ZoomView(current, canvas, column, row, factor);
  });
  event.accept();
  return true;
}

bool ViewGestures::KeyPress(const QKeyEvent& event) {
  const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
  double across = 0;  // right, in degrees or shift steps
  double up = 0;      // up in shift steps; for a turn, down is a positive tilt
  switch (event.key()) {
    case Qt::Key_Left:
      across = -1;
      break;
    case Qt::Key_Right:
      across = 1;
      break;
    case Qt::Key_Up:
      up = 1;
      break;
    case Qt::Key_Down:
      up = -1;
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus: {
      const double factor = event.key() == Qt::Key_Minus ? 1 / kZoomStep : kZoomStep;
      const CanvasSize canvas = canvas_;
      apply_([canvas, factor](const PanelTexts& current) {
        return ZoomView(current, canvas, canvas.Width / 2.0, canvas.Height / 2.0, factor);
      });
      return true;
    }
    default:
      // An empty other_key_ counts as not taken, so the key goes on to the widget.
      return other_key_ && other_key_(event);
  }
  if (shift) {
    apply_([across, up](const PanelTexts& current) { return ShiftView(current, across, up); });
  } else {
    apply_([across, up](const PanelTexts& current) {
      // The sign flips because up counts upward while the tilt is positive downward: Key_Down has
      // up = -1 and gives +5 degrees.
      return TurnView(current, across * kDegreesPerKey, -up * kDegreesPerKey);
    });
  }
  return true;
}

}  // namespace parsurf
