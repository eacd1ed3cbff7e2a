// The control panel's scene: the surfaces beside the one it edits, and the
// Surfaces window's edits of them (declared in ui/control_panel.h).
#include <QColor>
#include <QColorDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "ui/scene_edits.h"
#include "ui/surfaces_window.h"

namespace parsurf {

// The selected surface is edited in the panel's texts and figure_.surface, so its entry in
// surfaces_ may lag behind. The copy gets both from there; its name and shown flag come from
// surfaces_.
Scene TControl_Panel::SceneNow() const {
  const PanelTexts texts = ReadTexts();
  Scene scene = SceneOf(texts, FigureNow());
  scene.surfaces = surfaces_;
  SceneSurface& edited = scene.surfaces[selected_];
  edited.texts = SurfaceTextsOf(texts);
  edited.look = figure_.surface;
  return scene;
}

std::optional<Scene> TControl_Panel::ReadScene() const {
  return SceneNow();
}

// Keeps the rule SceneNow indexes by: at least one surface, and selected_ within the list. An
// empty list becomes one default surface, and selected 5 of 3 surfaces becomes 2. The texts and
// figure_ are left for the caller to set.
void TControl_Panel::UseSurfaces(std::vector<SceneSurface> surfaces, std::size_t selected) {
  if (surfaces.empty()) surfaces.resize(1);
  surfaces_ = std::move(surfaces);
  selected_ = std::min(selected, surfaces_.size() - 1);
}

void TControl_Panel::ShowSurfacesList() {
  if (surfaces_window_) surfaces_window_->ShowScene(SceneNow(), selected_);
}

// Choosing a surface is no undo step, so the switch runs inside WithoutStep, which takes the state
// after it as the base for the next step.
void TControl_Panel::SelectSurface(std::size_t index) {
  if (index >= surfaces_.size() || index == selected_) return;
  undo_->WithoutStep([this, index] {
    // Taken before selected_ changes: it folds the typed texts and current look into the surface
    // being left, which WriteTexts would otherwise overwrite and lose.
    const Scene scene = SceneNow();
    surfaces_ = scene.surfaces;
    selected_ = index;
    WriteTexts(TextsOf(scene, index));
    figure_.surface = scene.surfaces[index].look;
    UseFigure();
  });
  ShowSurfacesList();
  draw3d_->RefreshSettings();
}

// The shared end of the list, name, visibility and colour edits. The scheduler is started only
// while it takes view changes, but the change is reported for undo either way.
void TControl_Panel::SurfacesEdited() {
  ShowSurfacesList();
  draw3d_->RefreshSettings();
  if (scheduler_->TakesViewChanges()) scheduler_->Start();
  UndoableChange();
}

// The edit works on a copy and returns the index to select, which must be valid in the edited
// list; on nullopt the panel stays untouched. Unlike SelectSurface, the change of selection here
// belongs to the undoable edit.
void TControl_Panel::EditSurfaceList(std::optional<std::size_t> (*edit)(Scene&, std::size_t)) {
  if (scheduler_->Phase() == RunPhase::kEnding) return;
  Scene scene = SceneNow();
  const std::optional<std::size_t> chosen = edit(scene, selected_);
  if (!chosen) return;
  surfaces_ = scene.surfaces;
  selected_ = *chosen;
  WriteTexts(TextsOf(scene, *chosen));
  figure_.surface = scene.surfaces[*chosen].look;
  UseFigure();
  SurfacesEdited();
}

void TControl_Panel::AddSurface() {
  // Qualified to name the free function; the plain name would find this member.
  EditSurfaceList(&parsurf::AddSurface);
}

void TControl_Panel::DuplicateSurface() {
  EditSurfaceList(&parsurf::DuplicateSurface);
}

void TControl_Panel::RemoveSurface() {
  EditSurfaceList(&parsurf::RemoveSurface);
}

bool TControl_Panel::RenameSurface(std::size_t index, const std::string& name) {
  if (index >= surfaces_.size() || scheduler_->Phase() == RunPhase::kEnding) return false;
  const Scene scene = SceneNow();
  if (const std::optional<std::string> refusal = NameRefusal(scene, index, name)) {
    ShowErrorBox(*refusal);
    return false;
  }
  const std::string trimmed = TrimmedName(name);
  // An unnamed surface whose label already reads the same goes on, so that the text is stored as
  // its name. Otherwise an unchanged name succeeds without a redraw or an undo step.
  if (SurfaceLabel(scene, index) == trimmed && !surfaces_[index].name.empty()) return true;
  surfaces_[index].name = trimmed;
  SurfacesEdited();
  return true;
}

void TControl_Panel::ShowSurface(std::size_t index, bool shown) {
  if (index >= surfaces_.size() || scheduler_->Phase() == RunPhase::kEnding) return;
  if (surfaces_[index].shown == shown) return;
  // Written straight to surfaces_ even for the selected surface, since SceneNow replaces only its
  // texts and look.
  surfaces_[index].shown = shown;
  SurfacesEdited();
}

void TControl_Panel::SetSurfaceColor(std::size_t index, Color pen) {
  if (index >= surfaces_.size() || scheduler_->Phase() == RunPhase::kEnding) return;
  // For the selected surface the colour must go to figure_.surface: SceneNow overwrites the look
  // in surfaces_ with it, so a colour set there would be lost.
  if (index == selected_) {
    if (figure_.surface.pen == pen) return;
    figure_.surface.pen = pen;
    UseFigure();
  } else {
    if (surfaces_[index].look.pen == pen) return;
    surfaces_[index].look.pen = pen;
  }
  SurfacesEdited();
}

void TControl_Panel::AskSurfaceName() {
  if (!scheduler_->TakesViewChanges()) return;
  // Held from before the box, whose own event loop runs while it is open, so that the answer goes
  // to the surface the box named.
  const std::size_t index = selected_;
  const QString now = QString::fromStdString(SurfaceLabel(SceneNow(), index));
  bool ok = false;
  QString name;
  {
    // The block ends the guard before RenameSurface, so the edit is made without it.
    const RunScheduler::BoxGuard guard(*scheduler_);
    name =
        QInputDialog::getText(surfaces_window_.get(), QStringLiteral("Rename surface"),
                              QStringLiteral("Name of the surface:"), QLineEdit::Normal, now, &ok);
  }
  if (ok) RenameSurface(index, name.toStdString());
}

void TControl_Panel::AskSurfaceColor() {
  if (!scheduler_->TakesViewChanges()) return;
  const std::size_t index = selected_;
  const Color pen = figure_.surface.pen;
  QColor chosen;
  {
    const RunScheduler::BoxGuard guard(*scheduler_);
    chosen =
        QColorDialog::getColor(QColor(pen.red, pen.green, pen.blue), surfaces_window_.get(),
                               QStringLiteral("Colour of %1")
                                   .arg(QString::fromStdString(SurfaceLabel(SceneNow(), index))));
  }
  // A cancelled dialog returns an invalid colour.
  if (!chosen.isValid()) return;
  SetSurfaceColor(index, Color{static_cast<std::uint8_t>(chosen.red()),
                               static_cast<std::uint8_t>(chosen.green()),
                               static_cast<std::uint8_t>(chosen.blue())});
}

void TControl_Panel::OpenSurfacesWindow() {
  // Made and connected once, then reused; connecting again at each opening would make one click
  // act several times.
  if (!surfaces_window_) {
    surfaces_window_ = std::make_unique<SurfacesWindow>();
    SurfacesWindow* window = surfaces_window_.get();
    connect(window, &SurfacesWindow::surfaceSelected, this, &TControl_Panel::SelectSurface);
    connect(window, &SurfacesWindow::shownChanged, this, &TControl_Panel::ShowSurface);
    connect(window, &SurfacesWindow::addRequested, this, &TControl_Panel::AddSurface);
    connect(window, &SurfacesWindow::duplicateRequested, this, &TControl_Panel::DuplicateSurface);
    connect(window, &SurfacesWindow::removeRequested, this, &TControl_Panel::RemoveSurface);
    connect(window, &SurfacesWindow::renameRequested, this, &TControl_Panel::AskSurfaceName);
    connect(window, &SurfacesWindow::colorRequested, this, &TControl_Panel::AskSurfaceColor);
    connect(window, &SurfacesWindow::closedByUser, this,
            [] { QSettings().setValue(QLatin1String(kSurfacesWindowKey), false); });
    undo_->WatchWindow(window);
    // Below the control panel, so that the view keeps its place and size.
    window->move(frameGeometry().left(), frameGeometry().bottom() + 12);
  }
  ShowSurfacesList();
  QSettings().setValue(QLatin1String(kSurfacesWindowKey), true);
  surfaces_window_->show();
  surfaces_window_->raise();
}

}  // namespace parsurf
