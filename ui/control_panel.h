// TControl_Panel: the control panel, with every input of a run, Start and
// Exit. Creating it creates the view window first (SetDrawCaption).
//
// The panel holds the widgets; when runs and fits start, restart and end is
// decided by its RunScheduler (plot/run_scheduler.h), which computes them on
// one worker thread while the panel draws each finished curve on the view
// window's canvas, one per turn of the event loop, so the picture grows
// curve by curve while both windows answer at once. Start during a run
// restarts; Exit, or closing the view window, stops the run and ends the
// event loop; closing the panel only hides it. The view window's gestures
// (ViewGestures), Fit and Reset view write the panel's view fields and draw
// again (a gesture's run waits for the one under way to be shown whole), so
// once the picture has caught up it is the one Start would draw for the
// panel's texts. A run under way for more than kProgressAfterMilliseconds
// shows its progress line in the view. Every box comes up under the scheduler's BoxGuard. The
// destructor joins the worker.
//
// The edits keep their texts as typed, of any length; the texts go to the
// run, to surface files and to the command line as UTF-8. Surface files are
// read and written only when they are regular files, so a named pipe or a
// device never holds the windows: it is refused with a box that names it.
// A file dropped on either window (the first of several) is opened as Open
// surface opens it (ui/surface_drops.h).
// Every change to the texts and settings is a step of Undo and Redo
// (ui/panel_undo.h): each place that writes them reports it
// (UndoableChange), and a step undone is written back and drawn as Start
// draws it.
//
// The panel edits one surface of a scene (plot/scene.h) at a time: its
// edits hold the scene's view and the selected surface's own texts, and
// figure_ the scene's settings with the selected surface's look (Grid
// steps, the Settings window's rows of a surface). The other surfaces wait
// in surfaces_; the Surfaces window (ui/surfaces_window.h, opened from
// the view window's menus) adds, duplicates, removes, renames, shows,
// hides, colours and selects them, each change drawn at once and one step
// of Undo. Selecting another surface writes the edits back into the scene
// and shows the other's texts; a run's message in one surface of several
// selects it before its field or expression gets the focus. With one
// surface, nothing of this shows.
//
// The picture takes the view window's size: each run first gives the canvas
// the window's size (2 to 8192 pixels a side), so the 2D window is mapped
// onto the whole of it, as `parsurf render --size` does. A resize draws
// again at once as a quiet run (no box: the run's message, if any, was shown
// by the run before); while a box is up, the next run takes the new size. The
// grid steps (Grid steps..., 1 to 800, default 40) are kept for later
// sessions with QSettings under view/steps; Fit uses them too.
//
// Save picture as SVG, PDF or OBJ draws the picture shown again for the
// file, with the texts, style, size, steps, gaps, smooth lines, exact hidden
// lines and axes of the run that drew it (before any run, those Start would
// use), on a thread of its own (ui/picture_saves.h): the file is what `parsurf render` writes
// for them. A file that cannot be written gives the box that names it;
// ending the program hides both windows and stops a save in progress, which
// then writes nothing.
#pragma once

#include <QWidget>
#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_format.h"
#include "io/picture_writer.h"
#include "io/surface_file.h"
#include "plot/figure_settings.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/run_scheduler.h"
#include "plot/scene.h"
#include "plot/surface_plot_run.h"
#include "plot/surface_style.h"
#include "render/box3d.h"
#include "ui/draw3d.h"
#include "ui/panel_undo.h"
#include "ui/picture_saves.h"
#include "ui/surfaces_window.h"
#include "ui/view_gestures.h"

class QLineEdit;
class QTimer;
class QPushButton;

namespace parsurf {

// A run in progress longer than this shows its progress line in the view.
inline constexpr int kProgressAfterMilliseconds = 500;

class TControl_Panel : public QWidget, private SchedulerHost {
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
  // changes and restarts the run (RunScheduler::EditView).
  void EditView(const ViewEdit& edit);
  // The ten view fields back at their defaults, and the run restarted.
  void ResetView();
  // Writes the seventeen texts into the edits (only those that differ).
  void WriteTexts(const PanelTexts& texts) override;

  // Fit: the grid is evaluated on the worker for the canvas's size; then the
  // window fields take the fitted window and the run restarts, or the box of
  // the message or fault that Start would show comes up and nothing changes.
  void Fit();
  bool FitInProgress() const { return scheduler_->FitInProgress(); }
  // The surface's style for this run and the later ones, kept in the
  // settings (view/surface) for later sessions; redraws at once.
  void SetSurfaceStyle(SurfaceStyle style);
  // Smooth lines off or on, likewise kept (view/smoothLines).
  void SetSmoothLines(bool smooth);
  // Draws again with the axes the view window's "Axes" submenu now gives.
  void RedrawWithAxes();
  const RunOptions& Options() const { return scheduler_->Options(); }
  // The steps of each parameter (clamped into 1 .. 800) for this run and the
  // later ones, kept for later sessions; redraws at once when they change.
  void SetGridSteps(int steps);
  // Asks for the grid steps in a dialog, as "Grid steps..." does.
  void AskGridSteps();
  // Leaves gaps at undefined points from now on, or not, and draws again.
  void SetLeaveGaps(bool leave);
  // Decides hidden lines exactly near outlines from now on, or not, and
  // draws again.
  void SetExactHiddenLines(bool exact);
  // Fill the panel from a surface file or an example and start the run, or
  // show the error in a box and change nothing; true when loaded. A
  // format-2 file's settings are applied too: those the windows have a
  // choice for as if chosen there (kept for later sessions), the window's
  // size, the turn and the fit done to its texts, and the others (colours,
  // line width, mesh, title) kept with the figure (FigureNow).
  bool OpenSurface(const QString& path);
  bool OpenExample(const QString& name);
  // Writes the panel's texts and FigureNow's settings to a surface file, or
  // shows why it could not in a box; true when written.
  bool SaveSurface(const QString& path);
  // The settings of the figure shown: the windows' choices, the picture's
  // size, and the settings kept from the surface file opened last.
  FigureSettings FigureNow() const;

  // The scene shown: the surfaces with the selected one as the panel holds
  // it, the view of the panel and FigureNow's settings.
  Scene SceneNow() const;
  // The surface the panel edits (an index into SceneNow().surfaces).
  std::size_t SelectedSurface() const { return selected_; }
  // The panel edits surface `index` from now on (nothing for an index out
  // of range); draws nothing, and is no step of Undo.
  void SelectSurface(std::size_t index);
  // The edits of the Surfaces window (ui/scene_edits.h) on the scene: each
  // draws again at once and is one step of Undo; one refused changes
  // nothing. AddSurface and DuplicateSurface select the new surface.
  void AddSurface();
  void DuplicateSurface();
  void RemoveSurface();
  // One of the list's edits (ui/scene_edits.h) on the scene, the surface it
  // gives then selected and shown in the panel.
  void EditSurfaceList(std::optional<std::size_t> (*edit)(Scene&, std::size_t));
  // Renames surface `index`, or shows in a box why not (an empty name, one
  // another surface has); true when renamed.
  bool RenameSurface(std::size_t index, const std::string& name);
  void ShowSurface(std::size_t index, bool shown);
  void SetSurfaceColor(std::size_t index, Color pen);
  // Opens the Surfaces window (kept open for later sessions); null until
  // first opened.
  void OpenSurfacesWindow();
  SurfacesWindow* Surfaces() const { return surfaces_window_.get(); }
  // What the scheduler draws: SceneNow.
  std::optional<Scene> ReadScene() const override;
  // Draws the picture shown again for a file in a vector or mesh format and
  // writes it on a thread of its own; pictureSaveEnded() follows.
  void SavePictureFile(const QString& path, OutputFormat format);
  bool PictureSaveInProgress() const { return saves_->InProgress(); }
  std::optional<PictureStage> PictureSaveStage() const { return saves_->LatestStage(); }
  // Once the program is ending: stops the saves in progress and waits at most
  // `limit` for them; true when none is left running.
  bool PictureSavesEndWithin(std::chrono::milliseconds limit) {
    return saves_->StopAllWithin(limit);
  }

  // From a Start whose curves are being computed until the run has ended
  // (after its box, if it shows one) or was stopped.
  bool RunInProgress() const { return scheduler_->RunInProgress(); }
  // The seventeen texts as typed, as the next run reads them.
  PanelTexts ReadTexts() const override;
  // Sees each curve of the runs that follow as it is drawn (for tests); may
  // be null.
  void SetCurveObserver(CurveObserver* observer) { scheduler_->SetCurveObserver(observer); }
  // Undo and Redo of the texts and settings (ui/panel_undo.h).
  PanelUndo& Undo() const { return *undo_; }

 signals:
  // A run whose curves were being computed has ended by itself (complete, or
  // with a message or fault whose box is closed); not for a stopped run.
  void runEnded();
  // A fit has ended: its run started, or its box closed, or it was dropped.
  void fitEnded();
  // A save of SavePictureFile has ended (its box, if any, closed).
  void pictureSaveEnded();
  // Emitted on the worker's thread: it has events waiting.
  void workWaiting(QPrivateSignal);

 private:
  void SetDrawCaption();
  // The view window's title: "Parametric Surface", then the name of the
  // example or surface file opened or saved last (none before), then the
  // note of the points the picture shown left out (none when empty).
  void ShowViewTitle();
  // The example or file shown from now on, named in the title at once; a
  // new picture follows unless `same_picture` (a save), whose note stays.
  void NameShown(const QString& name, bool same_picture);
  // The inputs a run started now would draw with, for a picture file: the
  // texts and FigureNow.
  PictureJob PictureJobNow() const;
  // Gives the scheduler the runs' options for figure_.
  void UseFigure();
  // The canvas's size for the view window's size, and the canvas made so
  // (white) when it differs.
  CanvasSize WindowPictureSize() const;
  void MatchCanvasToWindow();
  void ViewResized();
  void BuildControls();
  void OpenSurfaceAs();
  void SaveSurfaceAs();
  // Fills the panel with loaded texts and starts their run.
  void LoadTexts(const PanelTexts& texts);
  // Fills the panel and the scene from a surface file's document and draws
  // it (a format-2 document with its settings, as OpenSurface says).
  void ShowDocument(const SurfaceDocument& document);
  // Applies a format-2 file's settings before its texts run.
  void ApplyFigure(const FigureSettings& settings);
  void ShowControlPanel();
  // Stops what is in progress and ends the event loop; nothing starts after.
  void EndProgram();
  // The texts and settings shown, and an earlier state written back and
  // drawn as Start draws it (for Undo and Redo).
  PanelState StateNow() const;
  void RestoreState(const PanelState& state);
  void UndoableChange() {
    if (undo_ != nullptr) undo_->Changed();
  }
  // A box under the scheduler's guard.
  void ShowErrorBox(std::string_view message);
  // The scene's surfaces from now on, the panel editing `selected`; the
  // caller then writes its texts into the edits and its look into figure_,
  // and shows the list (ShowSurfacesList).
  void UseSurfaces(std::vector<SceneSurface> surfaces, std::size_t selected);
  // After an edit of the list: shows it, draws it and makes it a step.
  void SurfacesEdited();
  void ShowSurfacesList();
  // Asks for the selected surface's name or line colour in a dialog.
  void AskSurfaceName();
  void AskSurfaceColor();

  // What the scheduler asks of the windows.
  ViewState& State() override { return draw3d_->State(); }
  Canvas& Picture() override { return draw3d_->Picture(); }
  void ShowViewWindow() override;
  void ShowPicture(bool whole) override;
  void ShowBusy(bool busy) override;
  // The progress line of the run in progress, once it has run long enough.
  void ShowRunProgress();
  void ShowBox(BoxKind kind, std::string_view text) override;
  void BoxOpening() override;
  void FocusField(NumericField field) override;
  void FocusExpression(const RunResult& result) override;
  void StartFrame() override;
  void StopFrame() override;
  void Wake() override { emit workWaiting(QPrivateSignal()); }
  void RunEnded() override {
    end_box_surface_.clear();
    emit runEnded();
  }
  void RunFinished(const RunResult& result, const Box3D& bounds) override;
  void DrawCurve(const MappedCurve& curve) override;
  void NameBoxSurface(int surface) override;
  void PrepareCanvas() override;
  void FitEnded() override { emit fitEnded(); }

  std::unique_ptr<TDraw3D> draw3d_;
  QPushButton* start_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
  // Filled by BuildControls from the panel's table.
  std::array<QLineEdit*, kNumericFieldCount> numeric_edits_{};
  std::array<QLineEdit*, 3> expression_edits_{};  // x, y, z
  bool run_started_ = false;                      // a run has been started since the windows opened
  QTimer* frame_timer_ = nullptr;
  QTimer* progress_timer_ = nullptr;
  ViewGestures* gestures_ = nullptr;
  std::unique_ptr<RunScheduler> scheduler_;
  // The inputs of the run being prepared, and of the one whose picture is
  // shown (from the moment it began to draw).
  std::optional<PictureJob> pending_picture_;
  std::optional<PictureJob> shown_picture_;
  // The run being prepared or drawn has begun to draw on the canvas; its
  // picture is the one shown once the canvas is next shown.
  bool pending_drawn_ = false;
  std::unique_ptr<PictureSaves> saves_;
  // The figure shown: the windows' choices (steps, style, smooth lines,
  // exact hidden lines, gaps, axes, language) and the settings of the
  // surface file opened last that the windows have no choice for yet (pen,
  // background, line width, mesh, title). Its size is the window's
  // (FigureNow); the runs' options and the pictures' jobs are made from it.
  FigureSettings figure_;
  // The example or surface file (its name, not its path) opened or saved
  // last; empty before any.
  QString shown_name_;
  std::string shown_gaps_;
  PanelUndo* undo_ = nullptr;
  // The scene's surfaces; the selected one's texts and look are the
  // panel's (the edits and figure_.surface), not these.
  std::vector<SceneSurface> surfaces_ = std::vector<SceneSurface>(1);
  std::size_t selected_ = 0;
  std::unique_ptr<SurfacesWindow> surfaces_window_;
  // The surface of several whose message or fault ends the run now
  // finishing, named in its box ("in torus: "); empty otherwise.
  std::string end_box_surface_;
};

}  // namespace parsurf
