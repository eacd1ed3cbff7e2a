// TDraw3D: the view window. It owns the view state and the canvas for the
// life of the program and shows the canvas in its image control.
//
// The image control (PictureView, object name "Image") paints its own
// 32-bit copy of the canvas, so a repaint is a plain copy and a run drawing
// on the canvas shows nothing until the picture is brought up to date: at
// once (PresentPicture: a run complete, or a box about to come up), or
// gathered, at most once a screen frame and only the part that changed
// (UpdateChangedPicture: a run growing curve by curve). Until the first run
// it paints over the picture how to begin (ClearStartHint); while a long
// run is in progress, a thin line at its foot says how far it has come
// (ShowProgress). Neither is ever part of the canvas or of a saved picture.
// The window never draws on the canvas itself; the control panel does, on
// the window's thread. While a run is in progress the picture shows the
// busy cursor. Closing the window emits closed() (the program then ends). Its
// context menu saves the picture (Ctrl+S; the format the name's extension
// names, see SavePictureNamed; written whole or not at all, never into a
// named pipe or a device), asks for the control panel
// again, asks for a fit (key F) or the default view (Home), chooses the
// surface's style (the "Surface" submenu: Wire, Hidden lines, Shaded by
// side, Shaded by height; key H steps to the next), smooth lines (a check
// item) and exact hidden lines (a check item kept for later sessions), asks for the grid steps
// ("Grid steps..."), leaves gaps at undefined points and shows messages in English (two check items
// kept for later sessions), chooses axes (the "Axes" submenu: None, Box, Triad, kept for later
// sessions), and asks to open (Ctrl+O) or save (Ctrl+Shift+S) a surface file or to load an
// example (a submenu), opens the Settings window ("Settings...",
// ui/settings_window.h) and shows the menu bar ("Show menu bar"); a disabled line names the keys
// of the picture. Letters work with Shift held
// too. The window only emits these requests (and saveFailed, for the box): the control panel
// carries them out. The window can be resized (each side 2 to 8192 pixels); it then emits
// resized(), and the control panel gives the canvas the window's size.
//
// The menu bar (File, View, Settings..., Help) holds the context menu's own
// items, one action each, and File's Recent files and Quit. It is hidden at
// start; Alt pressed alone, or "Show menu bar", shows or hides it, the
// choice kept for later sessions (kMenuBarKey). Shown, it sits above the
// picture, which keeps its size: the window grows by the bar's height
// (PictureArea is the window less the bar). Whether the Settings window was
// open is kept too (kSettingsWindowKey); it opens again with the view.
// "Surfaces..." (in the context menu and the View menu) asks for the
// Surfaces window, which the control panel owns (kSurfacesWindowKey).
#pragma once

#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_format.h"
#include "plot/figure_settings.h"
#include "plot/surface_plot_run.h"
#include "plot/surface_style.h"
#include "plot/view_state.h"
#include "render/axes_layout.h"
#include "render/canvas.h"

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QTimer;
class QKeyEvent;

namespace parsurf {

// The text of the box for a file that was not written: its name and the
// system's reason ("Cannot write /a/b.png: Permission denied.").
std::string SaveFailureText(const QString& path, std::string_view reason);

// The filters of the Save picture dialog: the five formats, then all files.
QString PictureFileFilters();

// The keys of the menu bar shown and of the Settings window left open.
inline constexpr const char* kMenuBarKey = "view/menuBar";
inline constexpr const char* kSettingsWindowKey = "view/settingsWindow";
inline constexpr const char* kSurfacesWindowKey = "view/surfacesWindow";

// A screen frame: a growing picture is shown at most this often.
inline constexpr int kPresentMilliseconds = 16;

class SettingsWindow;

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent);

  // Copies the part `changed` of the canvas into the picture shown and
  // repaints it; all of it when the canvas's size differs from the
  // picture's. Shows a white picture until the first copy.
  void ShowCanvas(const Canvas& canvas, PixelRect changed);
  // The picture shown (Format_RGB32), a copy of the canvas as last shown.
  const QImage& Picture() const { return image_; }
  // A line painted over the picture, centred (never part of the canvas);
  // empty for none.
  void SetHint(const QString& hint);
  const QString& Hint() const { return hint_; }
  // A thin line at the foot of the picture, over it: the text, and a bar
  // `fraction` (0 .. 1) of the width long. An empty text removes it.
  void SetProgress(const QString& text, double fraction);
  const QString& Progress() const { return progress_; }
  // The part of the control the progress line covers.
  QRect ProgressArea() const;
  // The paint events so far (for tests).
  int Paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  QString hint_;
  QString progress_;
  double fraction_ = 0;
  int paints_ = 0;
};

class TDraw3D : public QWidget {
  Q_OBJECT

 public:
  TDraw3D();
  ~TDraw3D() override;

  ViewState& State() { return state_; }
  Canvas& Picture() { return canvas_; }
  const Canvas& Picture() const { return canvas_; }
  QFrame* Panel() const { return panel_; }
  PictureView* Image() const { return image_; }
  // Triggers the enabled action whose shortcut is this key press; false
  // when none has it.
  bool TriggerShortcut(const QKeyEvent& key);
  // The item of the "Surface" submenu for a style.
  QAction* SurfaceStyleAction(SurfaceStyle style) const {
    return surface_styles_[static_cast<std::size_t>(style)];
  }
  // Checks the style's item without emitting surfaceStyleChosen.
  void ShowSurfaceStyle(SurfaceStyle style);
  // The "Smooth lines" check item.
  QAction* SmoothLinesAction() const { return smooth_lines_; }
  // The "Exact hidden lines" check item, kept for later sessions (its
  // row's kept key, ui/kept_figure.h): hidden lines and the mesh over shaded cells decided
  // exactly near outlines, folds and crossings.
  QAction* ExactHiddenAction() const { return exact_hidden_; }

  // Draws a handed-over curve on the canvas: as DrawMappedCurve does, or
  // with `smooth` its pieces antialiased `line_width` pixels wide (after its
  // fill), as a smooth PNG draws them, and schedules the repaint of what
  // changed.
  void DrawCurve(const MappedCurve& curve, bool smooth, double line_width = 1.0);

  // The "Axes" submenu's choice (None, Box, Triad), kept for later runs and
  // sessions under view/axes; and its items, in that order.
  AxesStyle Axes() const { return axes_; }
  const std::vector<QAction*>& AxesActions() const { return axes_actions_; }
  // The check items "Leave gaps at undefined points" and "Messages in
  // English", each kept for later sessions under its row's kept key
  // (ui/kept_figure.h).
  QAction* GapsAction() const { return gaps_; }
  QAction* EnglishAction() const { return english_; }

  // The menu bar, its "Show menu bar" check item, and whether it is shown.
  QMenuBar* MenuBar() const { return menu_bar_; }
  QAction* ShowMenuBarAction() const { return show_menu_bar_; }
  // Shows or hides the menu bar (kept for later sessions); the picture
  // keeps its size.
  void ShowMenuBar(bool shown);
  // The part of the window the picture fills: all of it but the menu bar.
  QSize PictureArea() const;
  // Resizes the window so that the picture is width x height.
  void ResizePicture(int width, int height);

  // The figure shown (the Settings window shows it), as the control panel
  // gives it.
  void SetFigureSource(std::function<FigureSettings()> source) {
    figure_source_ = std::move(source);
  }
  // Opens the Settings window beside the view (kept open for later
  // sessions); null until first opened.
  void OpenSettings();
  SettingsWindow* Settings() const { return settings_window_.get(); }
  // Shows the figure as the source gives it now in the Settings window, if
  // it is open (not while a choice of it is being applied).
  void RefreshSettings();
  // The File menu's Recent files submenu (filled as it opens).
  QMenu* RecentMenu() const { return recent_menu_; }
  void FillRecentMenu();

  // Gives the panel, the image control and the canvas width x height pixels
  // (the image control stays at (1, 1) inside the panel). The canvas's
  // pixels are zero until filled; the picture shown stays as it was until
  // it is next brought up to date.
  void SetupCanvas(std::int32_t width, std::int32_t height);

  // Brings the picture shown up to date with the part of the canvas that
  // the canvas's verbs changed since it last was, within a screen frame
  // (kPresentMilliseconds): the changes of a frame are gathered into one
  // copy and one paint.
  void UpdateChangedPicture();
  // Brings the picture shown up to date now: the part changed, or the
  // whole canvas with `whole`.
  void PresentPicture(bool whole);

  // The progress line of a run in progress: its curves drawn of all and
  // the time so far; ClearProgress removes it.
  void ShowProgress(int drawn, int total, double seconds);
  void ClearProgress();

  // Until the first run the image control says how to begin, over the
  // picture (the canvas stays white); once cleared it never comes back.
  void ClearStartHint();

  // While a run is in progress the image control shows the busy cursor.
  void ShowRunInProgress(bool running);

  // Writes the whole canvas to a PPM file for a name ending in ".ppm", else
  // to a PNG file; returns an empty string, or why the file was not written
  // (the file is then left as it was).
  std::string SavePicture(const QString& path) const;

  // Save picture... for the name the dialog gave with its selected filter
  // (one of PictureFileFilters). A name without an extension gets the
  // filter's (".png" for all files); a name ending in .png, .ppm, .svg, .pdf
  // or .obj (in any case) is written in that format whatever the filter.
  // PNG and PPM write the canvas (SavePicture); SVG, PDF and OBJ are asked
  // of the control panel (pictureFileRequested). Any other extension gives
  // the box that names the formats (saveFailed), and nothing is written.
  void SavePictureNamed(const QString& path, const QString& filter);

 signals:
  // The user closed the window.
  void closed();
  // The user asked for the control panel from the context menu.
  void controlPanelRequested();
  // The user asked for the window that fits the surface, or for the
  // default view.
  void fitRequested();
  void resetViewRequested();
  // The user chose a named view ("front", "side", "top", "iso") from the
  // View menu.
  void namedViewChosen(const QString& name);
  // The user chose a surface style (the submenu, or key H for the next).
  void surfaceStyleChosen(parsurf::SurfaceStyle style);
  // The user turned smooth lines on or off.
  void smoothLinesToggled(bool smooth);
  // The user turned exact hidden lines on or off.
  void exactHiddenToggled(bool exact);
  // The user chose other axes in the "Axes" submenu.
  void axesChanged(AxesStyle style);
  // The user turned leaving gaps at undefined points on or off.
  void gapsToggled(bool leave);
  // The user asked to open or save a surface file (the file dialogs are the
  // panel's), or for one of the examples by its name.
  void openSurfaceRequested();
  void saveSurfaceRequested();
  void exampleRequested(const QString& name);
  // Save picture... could not write the file: the text of its box.
  void saveFailed(const std::string& text);
  // Save picture... asks for a file the surface is drawn again for, with the
  // inputs, style, size and options of the picture shown.
  void pictureFileRequested(const QString& path, parsurf::OutputFormat format);
  // The user asked to set the steps of each parameter (the panel asks how
  // many).
  void gridStepsRequested();
  // The window's size changed.
  void resized();
  // The Settings window chose a figure (one setting changed).
  void figureChosen(const parsurf::FigureSettings& settings);
  // "Surfaces..." was chosen: the control panel opens the Surfaces window.
  void surfacesWindowRequested();
  // A file of Recent files was chosen.
  void recentFileRequested(const QString& path);
  // A box of the Help menu: its title and text.
  void noteRequested(const QString& title, const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // A context-menu item with its keys (the first one is shown), in order.
  QAction* AddItem(const QString& text, const QList<QKeySequence>& keys = {});
  void AddSeparator();
  void AddViewActions();
  void AddSurfaceStyleMenu();
  void AddSurfaceActions();
  void AddAxesMenu();
  // A check item showing `setting`, kept for later sessions under the kept
  // key of the table's row `key` (ui/kept_figure.h).
  QAction* KeptCheckItem(const QString& text, std::string_view key, bool FigureSettings::*setting);
  void SavePictureAs();
  void AddMenuBar();
  int BarHeight() const;

  ViewState state_;
  Canvas canvas_;
  QFrame* panel_ = nullptr;
  PictureView* image_ = nullptr;
  std::array<QAction*, kSurfaceStyleCount> surface_styles_{};
  SurfaceStyle surface_style_ = SurfaceStyle::kWire;
  QAction* smooth_lines_ = nullptr;
  QAction* exact_hidden_ = nullptr;
  AxesStyle axes_ = AxesStyle::kNone;
  std::vector<QAction*> axes_actions_;
  QAction* gaps_ = nullptr;
  QAction* english_ = nullptr;
  // The items both menus share.
  QAction* save_picture_ = nullptr;
  QAction* fit_ = nullptr;
  QAction* reset_view_ = nullptr;
  QAction* open_surface_ = nullptr;
  QAction* save_surface_ = nullptr;
  QAction* settings_ = nullptr;
  QAction* surfaces_ = nullptr;
  QAction* show_menu_bar_ = nullptr;
  QMenu* surface_menu_ = nullptr;
  QMenu* axes_menu_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QMenuBar* menu_bar_ = nullptr;
  bool alt_alone_ = false;
  bool applying_figure_ = false;
  bool shown_once_ = false;
  QSize picture_area_;
  // The part of the canvas changed and not yet shown, and the frame that
  // shows it.
  PixelRect unshown_;
  QTimer* present_timer_ = nullptr;
  std::function<FigureSettings()> figure_source_;
  std::unique_ptr<SettingsWindow> settings_window_;
};

}  // namespace parsurf
