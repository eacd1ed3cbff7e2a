// SurfacesWindow: the list of a scene's surfaces, one row each: a check box
// for shown or hidden, a swatch of its line colour and its name; below it
// Add, Duplicate, Remove, Rename... and Colour.... The selected row is the
// surface the control panel edits.
//
// The window only shows a scene (ShowScene, which emits nothing) and reports
// what the user asks for; it never changes the scene itself, asks for a name
// or a colour, or draws: the control panel does, and shows the scene again.
// Add and Duplicate are disabled with kMostSurfaces surfaces, Remove with
// one. It is not modal; its close is reported (closedByUser) so that whether
// it stays open can be kept.
#pragma once

#include <QWidget>
#include <cstddef>

#include "plot/scene.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace parsurf {

class SurfacesWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SurfacesWindow(QWidget* parent = nullptr);

  // Shows the scene's surfaces with row `selected` selected; emits nothing.
  void ShowScene(const Scene& scene, std::size_t selected);

  QListWidget* List() const { return list_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DuplicateButton() const { return duplicate_; }
  QPushButton* RemoveButton() const { return remove_; }
  QPushButton* RenameButton() const { return rename_; }
  QPushButton* ColorButton() const { return color_; }

 signals:
  // The user selected row `index`.
  void surfaceSelected(std::size_t index);
  // The user checked or unchecked row `index`.
  void shownChanged(std::size_t index, bool shown);
  void addRequested();
  void duplicateRequested();
  void removeRequested();
  // Rename... (or a double click on a row), and Colour..., for the
  // selected surface.
  void renameRequested();
  void colorRequested();
  // The user closed the window.
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ItemChanged(QListWidgetItem* item);

  QListWidget* list_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* duplicate_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* rename_ = nullptr;
  QPushButton* color_ = nullptr;
  bool showing_ = false;
};

}  // namespace parsurf
