// PanelUndo: Undo and Redo of the control panel's seventeen texts, the
// figure's settings and the scene's other surfaces, on Qt's undo stack
// (QUndoStack), for one session.
//
// Each step holds the whole state before and after it (PanelState); the
// panel reports that something may have changed (Changed) and the step is
// taken once the event that changed it has been handled, so one menu
// choice, Open surface or example is one step, however many texts and
// settings it writes. A drag on the picture (press to release) is one step;
// wheel notches, and the arrow and zoom keys, that follow each other within
// kMergeMilliseconds merge into one. Typing in an edit becomes a step when
// the edit's editing ends (Return, or the focus leaving it) or at Start.
// A step that leaves the state as it was is never pushed.
//
// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, in every window Watch was
// given. While an edit has focus its own undo comes first: the panel's acts
// once the edit has nothing of its own left to undo (or redo), and after a
// step of the panel's is undone or redone the edits' own undo begins
// afresh. Undo and
// Redo hand the state to `restore`, which must write it back and draw it as
// Start would. Nothing here draws, runs or keeps anything in the settings.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QUndoStack>
#include <cstddef>
#include <functional>
#include <vector>

#include "plot/figure_settings.h"
#include "plot/panel_texts.h"
#include "plot/scene.h"

class QAction;
class QLineEdit;
class QWidget;

namespace parsurf {

// What one step of undo brings back: the texts as typed and the figure's
// settings (all but the picture's size, which the window's own size gives),
// the scene's surfaces (the selected one as the texts and the settings' look
// give it) and which of them the panel edits.
struct PanelState {
  PanelTexts texts;
  FigureSettings settings;
  std::vector<SceneSurface> surfaces;
  std::size_t selected = 0;
};

bool SameState(const PanelState& a, const PanelState& b);

inline constexpr int kMergeMilliseconds = 800;

class PanelUndo : public QObject {
 public:
  // `now` gives the state as the windows show it; `restore` writes one back.
  PanelUndo(std::function<PanelState()> now, std::function<void(const PanelState&)> restore,
            QObject* parent);

  // The keys of Undo and Redo work anywhere in `window`'s window.
  void WatchWindow(QWidget* window);
  // Drags, the wheel and the keys on the view window's picture.
  void WatchPicture(QWidget* picture);
  // An edit of the panel: its editing ends a step, its own undo comes first.
  void WatchEdit(QLineEdit* edit);

  // Something may have changed: a step is taken once this event is handled
  // (or, during a drag, at its release).
  void Changed();
  // The state now as the bottom of the stack: no step to undo (at start).
  void Reset();
  // What changed so far becomes a step; then `change` runs and what it
  // changes (another surface selected) is no step of its own: the steps
  // before and after it bring back the state each began from.
  void WithoutStep(const std::function<void()>& change);

  void Undo();
  void Redo();
  QAction* UndoAction() const { return undo_action_; }
  QAction* RedoAction() const { return redo_action_; }
  const QUndoStack& Stack() const { return stack_; }

  // Called by the steps.
  void Restore(const PanelState& state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // How a step may merge with the one before it (QUndoCommand::id).
  enum Merge : int { kNoMerge = -1, kWheel = 1, kKeys = 2 };
  void Schedule(Merge merge);
  // Takes the step of what changed since the last one, if anything did.
  void Commit();
  bool EditTakesKey(QLineEdit* edit, QEvent* event) const;

  std::function<PanelState()> now_;
  std::function<void(const PanelState&)> restore_;
  QUndoStack stack_;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  PanelState committed_;
  bool scheduled_ = false;
  Merge merge_ = kNoMerge;
  bool dragging_ = false;
  bool restoring_ = false;
  QElapsedTimer clock_;
  std::vector<QLineEdit*> edits_;  // the panel's, which outlive this
};

}  // namespace parsurf
