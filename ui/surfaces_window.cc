/*
 * Builds a small tool window that mirrors a scene as a checkable list and turns clicks into
 * signals. Scene data enters through ShowScene, which rewrites the rows; user actions leave
 * through signals that carry at most a row index. The two directions share the flag showing_:
 * while it is set, list changes come from the code and are not reported.
 */
#include "ui/surfaces_window.h"

#include <QCloseEvent>
#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace parsurf {
namespace {

// The line colour's swatch, framed so that a light colour shows on white.
QIcon Swatch(const Color& color) {
  QPixmap swatch(16, 16);
  swatch.fill(Qt::gray);
  // The fill covers pixels 1 to 14 of 0 to 15, which leaves a one-pixel grey frame. The temporary
  // painter is destroyed at the end of this statement, so painting has ended before the icon takes
  // the pixmap.
  QPainter(&swatch).fillRect(1, 1, 14, 14, QColor(color.red, color.green, color.blue));
  return QIcon(swatch);
}

QPushButton* Button(const char* name, const char* text, const char* tip, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(QString::fromLatin1(tip));
  button->setAutoDefault(false);
  return button;
}

// The window's first size: the control panel's width.
constexpr int kWidth = 304;
constexpr int kHeight = 240;

}  // namespace

SurfacesWindow::SurfacesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Surfaces"));
  setWindowTitle(QStringLiteral("Surfaces"));
  // The list, the buttons in a column beside it, and a line below: as
  // narrow as the control panel, so that it sits below it clear of the
  // view.
  auto* layout = new QVBoxLayout(this);
  auto* line = new QHBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("SurfaceList"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setIconSize(QSize(16, 16));
  list_->setUniformItemSizes(true);
  line->addWidget(list_, 1);
  add_ = Button("Add", "Add", "A new surface with the control panel's defaults", this);
  duplicate_ = Button("Duplicate", "Duplicate", "A copy of the selected surface", this);
  remove_ = Button("Remove", "Remove", "Removes the selected surface", this);
  rename_ = Button("Rename", "Rename...", "Gives the selected surface another name", this);
  color_ = Button("Colour", "Colour...", "The colour of the selected surface's lines", this);
  auto* buttons = new QVBoxLayout;
  // The order in the braces is the order of the buttons from top to bottom.
  for (QPushButton* button : {add_, duplicate_, remove_, rename_, color_}) {
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  line->addLayout(buttons);
  layout->addLayout(line, 1);
  note_ = new QLabel(
      QStringLiteral("The control panel edits the selected surface; Start draws the checked ones."),
      this);
  note_->setWordWrap(true);
  layout->addWidget(note_);
  resize(kWidth, kHeight);

  connect(add_, &QPushButton::clicked, this, &SurfacesWindow::addRequested);
  connect(duplicate_, &QPushButton::clicked, this, &SurfacesWindow::duplicateRequested);
  connect(remove_, &QPushButton::clicked, this, &SurfacesWindow::removeRequested);
  connect(rename_, &QPushButton::clicked, this, &SurfacesWindow::renameRequested);
  connect(color_, &QPushButton::clicked, this, &SurfacesWindow::colorRequested);
  // Qt reports row -1 when no row is current; cast to std::size_t it would become a huge index,
  // hence the test.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!showing_ && row >= 0) emit surfaceSelected(static_cast<std::size_t>(row));
  });
  connect(list_, &QListWidget::itemChanged, this, &SurfacesWindow::ItemChanged);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { emit renameRequested(); });
  // Comes last because ShowScene uses the list and three of the buttons.
  ShowScene(SceneOf(DefaultPanelTexts(), FigureSettings{}), 0);
}

void SurfacesWindow::ShowScene(const Scene& scene, std::size_t selected) {
  // Setting a row's text, icon or check state fires itemChanged, and adding, removing or selecting
  // rows can fire currentRowChanged. Without the flag these would go out as user actions.
  showing_ = true;
  const std::size_t count = scene.surfaces.size();
  // Rows are reused: going from 3 surfaces to 5 appends two items, and the loop below then
  // rewrites all five. takeItem passes ownership to the caller, hence the delete.
  while (static_cast<std::size_t>(list_->count()) > count)
    delete list_->takeItem(list_->count() - 1);
  while (static_cast<std::size_t>(list_->count()) < count) {
    // Constructing the item with the list as parent also appends it.
    auto* item = new QListWidgetItem(list_);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const SceneSurface& surface = scene.surfaces[i];
    QListWidgetItem* item = list_->item(static_cast<int>(i));
    item->setText(QString::fromStdString(SurfaceLabel(scene, i)));
    item->setIcon(Swatch(surface.look.pen));
    item->setCheckState(surface.shown ? Qt::Checked : Qt::Unchecked);
    // The three-argument arg() substitutes in one pass, so a "%2" inside an expression stays as
    // typed.
    item->setToolTip(QStringLiteral("x = %1\ny = %2\nz = %3")
                         .arg(QString::fromStdString(surface.texts.x),
                              QString::fromStdString(surface.texts.y),
                              QString::fromStdString(surface.texts.z)));
  }
  // An index past the end leaves the current row to the list.
  if (selected < count) list_->setCurrentRow(static_cast<int>(selected));
  add_->setEnabled(count < kMostSurfaces);
  duplicate_->setEnabled(count < kMostSurfaces);
  remove_->setEnabled(count > 1);
  showing_ = false;
}

// The flags set in ShowScene leave out editing, so the check box is what a user can change in an
// item.
void SurfacesWindow::ItemChanged(QListWidgetItem* item) {
  if (showing_) return;
  const int row = list_->row(item);
  if (row < 0) return;
  emit shownChanged(static_cast<std::size_t>(row), item->checkState() == Qt::Checked);
}

void SurfacesWindow::closeEvent(QCloseEvent* event) {
  // The window is hidden only after this handler returns, so a directly connected slot still finds
  // it visible. A plain hide() sends no close event and so emits nothing.
  event->accept();
  emit closedByUser();
}

}  // namespace parsurf
