#include "ui/panel_undo.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QUndoCommand>
#include <QWidget>
#include <utility>
#include <vector>

namespace parsurf {
namespace {

// One step: the state before it and after it.
class StateStep : public QUndoCommand {
 public:
  StateStep(PanelUndo& owner, PanelState before, PanelState after, int merge, qint64 at)
      : owner_(owner),
        before_(std::move(before)),
        after_(std::move(after)),
        merge_(merge),
        at_(at) {}

  int id() const override { return merge_; }
  void undo() override { owner_.Restore(before_); }
  void redo() override {
    // Pushed once the change is already made and shown.
    if (pushed_) owner_.Restore(after_);
    pushed_ = true;
  }
  bool mergeWith(const QUndoCommand* other) override {
    // Only steps of the same id are offered.
    const auto& next = static_cast<const StateStep&>(*other);
    if (next.at_ - at_ > kMergeMilliseconds) return false;
    after_ = next.after_;
    at_ = next.at_;
    // Notches there and back again leave no step.
    setObsolete(SameState(before_, after_));
    return true;
  }

 private:
  PanelUndo& owner_;
  PanelState before_;
  PanelState after_;
  int merge_;
  qint64 at_;
  bool pushed_ = false;
};

bool IsUndoKey(const QKeyEvent& key) {
  return key.matches(QKeySequence::Undo);
}
bool IsRedoKey(const QKeyEvent& key) {
  const QKeySequence pressed(key.keyCombination());
  return key.matches(QKeySequence::Redo) ||
         pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) ||
         pressed == QKeySequence(Qt::CTRL | Qt::Key_Y);
}

// The keys of the picture that turn, pan and zoom (ui/view_gestures.h).
bool IsViewKey(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool SameState(const PanelState& a, const PanelState& b) {
  return a.texts.numeric == b.texts.numeric && a.texts.x == b.texts.x && a.texts.y == b.texts.y &&
         a.texts.z == b.texts.z && a.settings == b.settings && a.surfaces == b.surfaces &&
         a.selected == b.selected;
}

PanelUndo::PanelUndo(std::function<PanelState()> now,
                     std::function<void(const PanelState&)> restore, QObject* parent)
    : QObject(parent), now_(std::move(now)), restore_(std::move(restore)) {
  clock_.start();
  undo_action_ = new QAction(QStringLiteral("Undo"), this);
  undo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  connect(undo_action_, &QAction::triggered, this, &PanelUndo::Undo);
  redo_action_ = new QAction(QStringLiteral("Redo"), this);
  redo_action_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(redo_action_, &QAction::triggered, this, &PanelUndo::Redo);
  Reset();
}

void PanelUndo::WatchWindow(QWidget* window) {
  window->addAction(undo_action_);
  window->addAction(redo_action_);
}

void PanelUndo::WatchPicture(QWidget* picture) {
  picture->installEventFilter(this);
}

void PanelUndo::WatchEdit(QLineEdit* edit) {
  edits_.push_back(edit);
  edit->installEventFilter(this);
  connect(edit, &QLineEdit::editingFinished, this, &PanelUndo::Changed);
}

void PanelUndo::Changed() {
  Schedule(kNoMerge);
}

void PanelUndo::Reset() {
  stack_.clear();
  scheduled_ = false;
  merge_ = kNoMerge;
  committed_ = now_();
}

void PanelUndo::WithoutStep(const std::function<void()>& change) {
  if (restoring_) {
    change();
    return;
  }
  if (!dragging_) Commit();
  restoring_ = true;
  change();
  restoring_ = false;
  if (dragging_) return;
  committed_ = now_();
  scheduled_ = false;
  merge_ = kNoMerge;
}

void PanelUndo::Schedule(Merge merge) {
  if (restoring_) return;
  if (scheduled_) {
    if (merge != kNoMerge) merge_ = merge;
    return;
  }
  scheduled_ = true;
  merge_ = merge;
  QTimer::singleShot(0, this, &PanelUndo::Commit);
}

void PanelUndo::Commit() {
  scheduled_ = false;
  if (dragging_ || restoring_) return;
  PanelState state = now_();
  const Merge merge = std::exchange(merge_, kNoMerge);
  if (SameState(state, committed_)) return;
  // Pushed after committed_ is set: push does not restore this step.
  PanelState before = std::exchange(committed_, state);
  stack_.push(new StateStep(*this, std::move(before), std::move(state), merge, clock_.elapsed()));
}

void PanelUndo::Undo() {
  if (restoring_) return;
  // What changed since the last step (typing not yet ended) is a step of
  // its own, undone first.
  dragging_ = false;
  Commit();
  stack_.undo();
}

void PanelUndo::Redo() {
  if (restoring_) return;
  dragging_ = false;
  Commit();
  stack_.redo();
}

void PanelUndo::Restore(const PanelState& state) {
  restoring_ = true;
  restore_(state);
  // The edits' own undo starts again from here: the keys go on to the
  // panel's steps until the next typing.
  for (QLineEdit* edit : edits_) {
    if (!edit->isUndoAvailable() && !edit->isRedoAvailable()) continue;
    const int cursor = edit->cursorPosition();
    edit->setText(edit->text());
    edit->setCursorPosition(cursor);
  }
  restoring_ = false;
  // The state as the windows now show it: nothing of the restore itself
  // becomes a step.
  committed_ = now_();
  scheduled_ = false;
  merge_ = kNoMerge;
}

bool PanelUndo::EditTakesKey(QLineEdit* edit, QEvent* event) const {
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (IsUndoKey(key)) return edit->isUndoAvailable();
  if (IsRedoKey(key)) return edit->isRedoAvailable();
  return true;
}

bool PanelUndo::eventFilter(QObject* watched, QEvent* event) {
  if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
    // An edit with nothing of its own to undo leaves the key to the panel's
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride && !EditTakesKey(edit, event)) {
      event->ignore();
      return true;
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (!dragging_ && (mouse.button() == Qt::LeftButton || mouse.button() == Qt::MiddleButton)) {
        // What changed before the drag is a step of its own.
        Commit();
        dragging_ = true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (dragging_ && static_cast<const QMouseEvent&>(*event).buttons() == Qt::NoButton) {
        dragging_ = false;
        Schedule(kNoMerge);
      }
      break;
    case QEvent::Wheel:
      Schedule(kWheel);
      break;
    case QEvent::KeyPress:
      if (IsViewKey(static_cast<const QKeyEvent&>(*event))) Schedule(kKeys);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace parsurf
