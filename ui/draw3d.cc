/*
 * Draws a run's curves onto a canvas, shows that canvas in a child widget, and offers the
 * program's commands as menus and keys. A curve goes into the canvas, whose changed rectangle is
 * gathered until a timer fires; that part is then copied into a QImage, from which the widget
 * repaints itself. Most commands are QActions that end in a signal, so other classes carry out the
 * work. The context menu and the menu bar share those actions, so the bar must be built after
 * them. Window sizes include the menu bar, picture sizes leave it out, and only a change of the
 * latter is reported.
 */
#include "ui/draw3d.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QResizeEvent>
#include <QSettings>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "io/examples.h"
#include "io/image_file.h"
#include "io/output_format.h"
#include "io/vector_file.h"
#include "plot/picture_size.h"
#include "ui/kept_figure.h"
#include "ui/last_folder.h"
#include "ui/message_boxes.h"
#include "ui/recent_files.h"
#include "ui/settings_window.h"

namespace parsurf {
namespace {

// The disabled line of the context menu that names the picture's keys.
constexpr const char* kPictureKeys =
    "Drag: turn; Shift+drag, middle drag: pan; wheel, +, -: zoom; arrows: turn; "
    "Shift+arrows: pan; F: fit; Home: reset; H: next surface style";

// The formats the Save picture dialog offers, each with its extension.
constexpr struct {
  // Shown in the dialog and compared whole with the filter it gives back, so both uses must read
  // this one table.
  const char* filter;
  const char* extension;
} kPictureFilters[] = {
    {"PNG images (*.png)", ".png"},   {"PPM images (*.ppm)", ".ppm"},
    {"SVG pictures (*.svg)", ".svg"}, {"PDF documents (*.pdf)", ".pdf"},
    {"OBJ meshes (*.obj)", ".obj"},
};
// Not in the table, so ExtensionForFilter finds no match for it and gives ".png".
constexpr const char* kAllFilesFilter = "All files (*)";

// The extension a name without one gets: the selected filter's, else PNG.
QString ExtensionForFilter(const QString& filter) {
  for (const auto& known : kPictureFilters) {
    if (filter == QLatin1String(known.filter)) return QString::fromLatin1(known.extension);
  }
  return QStringLiteral(".png");
}

// The Help menu's box of the keys and gestures.
constexpr const char* kKeysText =
    "Drag: turn the surface\n"
    "Shift+drag, middle drag: pan\n"
    "Wheel, +, -: zoom\n"
    "Arrows: turn; Shift+arrows: pan\n"
    "F: fit; Home: reset the view\n"
    "H: next surface style\n"
    "Ctrl+O: open a surface; Ctrl+Shift+S: save it\n"
    "Ctrl+S: save the picture\n"
    "Alt: show or hide the menu bar\n"
    "Right click: the menu of every command";

// What the white view says before the first run.
constexpr const char* kStartHint = "Press Start in the control panel, or open an example";

}  // namespace

// QFileDialog expects its filters separated by ";;". They appear in the table's order, with the
// one for all files last.
QString PictureFileFilters() {
  QStringList filters;
  for (const auto& known : kPictureFilters) filters << QString::fromLatin1(known.filter);
  filters << QString::fromLatin1(kAllFilesFilter);
  return filters.join(QStringLiteral(";;"));
}

// The full stop is added here, so the reason must come without one: "a.svg" and "disk full" give
// "Cannot write a.svg: disk full."
std::string SaveFailureText(const QString& path, std::string_view reason) {
  return "Cannot write " + path.toStdString() + ": " + std::string(reason) + ".";
}

// WA_OpaquePaintEvent obliges paintEvent to fill the whole exposed area itself; it paints white
// before the first picture and beyond the picture's edges.
PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image"));
  // Every pixel is painted from the picture: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Copies the changed part of the canvas into image_ and schedules a repaint of just that part. The
// rectangle's right and bottom are exclusive, so Left 10 and Right 15 make a width of 5. An empty
// rectangle copies nothing unless the canvas has changed its size.
void PictureView::ShowCanvas(const Canvas& canvas, PixelRect changed) {
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return;
  QRect area(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top);
  if (image_.width() != canvas.Width() || image_.height() != canvas.Height()) {
    // A new QImage holds undefined pixels, so the whole of it is copied whatever rectangle was
    // asked for. The update without a rectangle also repaints the widget outside the new picture,
    // where an older, larger one may still be seen.
    image_ = QImage(canvas.Width(), canvas.Height(), QImage::Format_RGB32);
    area = image_.rect();
    update();
  }
  // Keeps the copy within the image, whatever rectangle the caller gave.
  area &= image_.rect();
  if (area.isEmpty()) return;
  // Read-only over the canvas's bytes; the painter converts the part into
  // the picture's own 32-bit pixels, exactly.
  const QImage source(canvas.Bytes(), canvas.Width(), canvas.Height(),
                      static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  QPainter painter(&image_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(area.topLeft(), source, area);
  painter.end();
  update(area);
}

// Paints from image_ alone, so a window uncovered in the middle of a run never needs the canvas.
// The order matters: picture first, then the hint, then the progress strip over both.
void PictureView::paintEvent(QPaintEvent* event) {
  ++paints_;
  QPainter painter(this);
  const QRect area = event->rect();
  if (image_.isNull()) {
    painter.fillRect(area, Qt::white);
  } else {
    // The same rectangle as target and source puts picture point (x, y) at widget point (x, y),
    // unscaled.
    painter.drawImage(area, image_, area);
    // Outside the picture (until a new size is first shown) the window is white.
    const QRegion rest = QRegion(area) - QRegion(image_.rect());
    for (const QRect& r : rest) painter.fillRect(r, Qt::white);
  }
  if (!hint_.isEmpty()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, hint_);
  }
  if (!progress_.isEmpty()) {
    // Over the picture, never into it: a pale strip with the text and a bar.
    const QRect strip = ProgressArea();
    painter.fillRect(strip, QColor(255, 255, 255, 200));
    painter.fillRect(QRect(strip.left(), strip.top(), strip.width(), 1), QColor(0, 0, 0, 60));
    // Rounded to the nearest pixel: a quarter of a strip 498 wide is 124.5, which gives 125.
    // SetProgress keeps the fraction within 0 to 1, so the bar never leaves the strip.
    const int bar = static_cast<int>(fraction_ * strip.width() + 0.5);
    // QRect::bottom() is the last row inside the rectangle, so a bar three high starts two above
    // it: with the bottom at 499 it fills rows 497 to 499. The text below is laid out without
    // these three rows.
    painter.fillRect(QRect(strip.left(), strip.bottom() - 2, bar, 3),
                     palette().color(QPalette::Highlight));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(strip.adjusted(6, 0, -6, -3), Qt::AlignLeft | Qt::AlignVCenter, progress_);
  }
}

// The strip along the widget's lower edge. paintEvent draws in it and SetProgress repaints it, so
// both must take it from here or parts of an old strip would stay on the screen.
QRect PictureView::ProgressArea() const {
  const int height = fontMetrics().height() + 6;
  return QRect(0, this->height() - height, width(), height);
}

// An empty text removes the strip: the repaint of its area then shows the picture beneath.
// Unchanged values cause no repaint, so callers may repeat them freely.
void PictureView::SetProgress(const QString& text, double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (text == progress_ && fraction == fraction_) return;
  progress_ = text;
  fraction_ = fraction;
  update(ProgressArea());
}

// The hint is centred over the whole widget, so all of it is repainted; an empty text takes the
// hint away.
void PictureView::SetHint(const QString& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  update();
}

TDraw3D::TDraw3D() {
  setObjectName(QStringLiteral("Draw3D"));
  // Design values; the start-up replaces the size, position and caption
  // before the window is first shown.
  setWindowTitle(QStringLiteral("3-D View Window "));
  setGeometry(311, 91, 500, 500);
  setMinimumSize(kMinPictureSide, kMinPictureSide);
  setMaximumSize(kMaxPictureSide, kMaxPictureSide);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("Panel"));
  // A raised bevel one pixel wide; the image covers all but its left and
  // top lines.
  panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel_->setLineWidth(1);
  panel_->setGeometry(0, 0, 500, 500);

  image_ = new PictureView(panel_);
  image_->setGeometry(1, 1, 498, 498);
  image_->SetHint(QString::fromLatin1(kStartHint));
  // The changes of one screen frame are shown together.
  present_timer_ = new QTimer(this);
  // Runs once for each start. UpdateChangedPicture starts it at the first change not yet shown and
  // leaves it alone while it is running.
  present_timer_->setSingleShot(true);
  present_timer_->setInterval(kPresentMilliseconds);
  connect(present_timer_, &QTimer::timeout, this, [this] { PresentPicture(false); });

  save_picture_ = AddItem(QStringLiteral("Save picture..."), {QKeySequence::Save});
  connect(save_picture_, &QAction::triggered, this, &TDraw3D::SavePictureAs);
  connect(AddItem(QStringLiteral("Control panel")), &QAction::triggered, this,
          &TDraw3D::controlPanelRequested);
  surfaces_ = AddItem(QStringLiteral("Surfaces..."));
  connect(surfaces_, &QAction::triggered, this, &TDraw3D::surfacesWindowRequested);
  AddViewActions();
  AddAxesMenu();
  AddSurfaceActions();
  AddMenuBar();
  // Qt builds this menu from the window's actions in the order they were added, so the order of
  // the Add calls above is the order of its items.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // The size that resizeEvent compares with; a first resize event that leaves the picture at this
  // size emits no resized().
  picture_area_ = PictureArea();
}

// Defined here, where SettingsWindow is a complete type, as deleting it through its unique_ptr
// requires.
TDraw3D::~TDraw3D() = default;

// Adds the last two items of the context menu, then builds the bar, mainly from actions made
// earlier. An action placed in both menus is one object, so its check mark, keys and handlers are
// the same in both. The members used here (fit_, surface_menu_, axes_menu_, open_surface_ and the
// like) must be set before.
void TDraw3D::AddMenuBar() {
  AddSeparator();
  settings_ = AddItem(QStringLiteral("Settings..."));
  connect(settings_, &QAction::triggered, this, &TDraw3D::OpenSettings);
  show_menu_bar_ = AddItem(QStringLiteral("Show menu bar"));
  show_menu_bar_->setCheckable(true);
  // Checked before the handler is connected, so reading the stored choice neither writes it again
  // nor shows the bar; showEvent shows it.
  show_menu_bar_->setChecked(QSettings().value(QLatin1String(kMenuBarKey), false).toBool());
  connect(show_menu_bar_, &QAction::toggled, this, [this](bool shown) {
    QSettings().setValue(QLatin1String(kMenuBarKey), shown);
    ShowMenuBar(shown);
  });

  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName(QStringLiteral("MenuBar"));
  // The application's colours, not the picture's white.
  menu_bar_->setPalette(QApplication::palette(menu_bar_));
  menu_bar_->setAutoFillBackground(true);
  QMenu* file = menu_bar_->addMenu(QStringLiteral("&File"));
  file->addAction(open_surface_);
  file->addAction(save_surface_);
  file->addAction(save_picture_);
  recent_menu_ = file->addMenu(QStringLiteral("Recent files"));
  connect(recent_menu_, &QMenu::aboutToShow, this, &TDraw3D::FillRecentMenu);
  FillRecentMenu();
  file->addSeparator();
  // Quit closes the window like its close button, so both ways pass through closeEvent and emit
  // closed().
  connect(file->addAction(QStringLiteral("Quit")), &QAction::triggered, this, &QWidget::close);
  QMenu* view = menu_bar_->addMenu(QStringLiteral("&View"));
  view->addMenu(surface_menu_);
  view->addMenu(axes_menu_);
  view->addSeparator();
  view->addAction(fit_);
  view->addAction(reset_view_);
  QMenu* named = view->addMenu(QStringLiteral("Named views"));
  // Each name's azimuth and elevation as --view takes them (plot/view_angles.h).
  const std::pair<const char*, const char*> kNamedViews[] = {
      {"front", "Front (azimuth -90, elevation 0)"},
      {"side", "Side (azimuth 0, elevation 0)"},
      {"top", "Top (azimuth -90, elevation 90)"},
      {"iso", "Iso (azimuth -45, elevation 35.26)"}};
  for (const auto& [name, label] : kNamedViews) {
    QAction* action = named->addAction(QString::fromLatin1(label));
    action->setObjectName(QStringLiteral("NamedView_") + QLatin1String(name));
    // The lambda keeps a copy of the pointer to a string literal, which outlives the local table.
    connect(action, &QAction::triggered, this,
            [this, name] { emit namedViewChosen(QString::fromLatin1(name)); });
  }
  view->addSeparator();
  view->addAction(smooth_lines_);
  view->addAction(exact_hidden_);
  view->addAction(gaps_);
  view->addSeparator();
  view->addAction(surfaces_);
  menu_bar_->addAction(settings_);
  QMenu* help = menu_bar_->addMenu(QStringLiteral("&Help"));
  connect(help->addAction(QStringLiteral("Keys")), &QAction::triggered, this,
          [this] { emit noteRequested(QStringLiteral("Keys"), QString::fromLatin1(kKeysText)); });
  connect(help->addAction(QStringLiteral("About parsurf")), &QAction::triggered, this, [this] {
    emit noteRequested(QStringLiteral("About parsurf"),
                       QStringLiteral("parsurf %1\nDraws a parametric surface x(r,s), y(r,s), "
                                      "z(r,s) as a wire mesh, with hidden lines or shaded.")
                           .arg(QStringLiteral(PARSURF_VERSION)));
  });
  // Hidden explicitly, so it stays hidden when the window is shown and BarHeight gives 0 until
  // ShowMenuBar shows it.
  menu_bar_->hide();
}

// Rebuilds the submenu from RecentFiles. Clearing it deletes the old items with their connections.
// An item shows the file's name only, while its handler holds a copy of the full path, so two
// files of one name in different folders still open correctly.
void TDraw3D::FillRecentMenu() {
  recent_menu_->clear();
  const QStringList files = RecentFiles();
  for (const QString& path : files) {
    QAction* item = recent_menu_->addAction(QFileInfo(path).fileName());
    item->setToolTip(path);
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, path] { emit recentFileRequested(path); });
  }
  recent_menu_->setEnabled(!files.isEmpty());
}

// isHidden asks about the bar's own state, so the height counts even while the window itself is
// not on the screen; isVisible would be false then.
int TDraw3D::BarHeight() const {
  return menu_bar_ != nullptr && !menu_bar_->isHidden() ? menu_bar_->height() : 0;
}

// The window without its bar: 500 by 522 with a bar 22 high leaves a picture of 500 by 500.
// ResizePicture does the reverse.
QSize TDraw3D::PictureArea() const {
  return QSize(width(), height() - BarHeight());
}

void TDraw3D::ResizePicture(int width, int height) {
  resize(width, height + BarHeight());
}

// The window grows or shrinks by the bar's height, so the picture keeps its size and resizeEvent
// reports no change that would draw it again. The picture's size must be read before the bar
// changes, because PictureArea depends on it.
void TDraw3D::ShowMenuBar(bool shown) {
  if (shown == !menu_bar_->isHidden()) return;
  const QSize picture = PictureArea();
  if (shown) {
    const int bar = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), bar);
    menu_bar_->show();
  } else {
    menu_bar_->hide();
  }
  const int bar = BarHeight();
  // Setting the check mark calls this function again through the toggled handler; the first line
  // returns then, as the bar is already in the state asked for.
  if (show_menu_bar_->isChecked() != shown) show_menu_bar_->setChecked(shown);
  // The limits move before the resize: with the old maximum, a picture of the largest height would
  // lose the bar's height.
  setMinimumSize(kMinPictureSide, kMinPictureSide + bar);
  setMaximumSize(kMaxPictureSide, kMaxPictureSide + bar);
  panel_->move(0, bar);
  resize(picture.width(), picture.height() + bar);
}

// The window is made at the first opening and kept, so opening it again only refreshes and raises
// it. The stored key lets showEvent open it in a later session.
void TDraw3D::OpenSettings() {
  if (!settings_window_) {
    settings_window_ = std::make_unique<SettingsWindow>();
    connect(settings_window_.get(), &SettingsWindow::settingsChosen, this,
            [this](const FigureSettings& settings) {
              // The figure is shown again once the whole of it is applied.
              applying_figure_ = true;
              // The receivers run inside this emit and may come back to RefreshSettings, for
              // example through ShowRunInProgress when a run starts. applying_figure_ turns those
              // calls away, so a figure applied only in part is not written over the values just
              // chosen.
              emit figureChosen(settings);
              applying_figure_ = false;
              RefreshSettings();
            });
    connect(settings_window_.get(), &SettingsWindow::closedByUser, this,
            [] { QSettings().setValue(QLatin1String(kSettingsWindowKey), false); });
    connect(settings_window_.get(), &SettingsWindow::activated, this, &TDraw3D::RefreshSettings);
    // Beside the view, to its right.
    settings_window_->move(geometry().right() + 12, geometry().top());
  }
  RefreshSettings();
  QSettings().setValue(QLatin1String(kSettingsWindowKey), true);
  settings_window_->show();
  settings_window_->raise();
}

void TDraw3D::RefreshSettings() {
  if (applying_figure_) return;
  // Does nothing until the window has been opened once and figure_source_ is set.
  if (settings_window_ && figure_source_) settings_window_->ShowSettings(figure_source_());
}

void TDraw3D::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows of the window, after it was hidden for instance, must not bring back a menu bar or
  // Settings window that was closed in the meantime.
  if (shown_once_) return;
  shown_once_ = true;
  // The choices of an earlier session.
  if (show_menu_bar_->isChecked()) ShowMenuBar(true);
  if (QSettings().value(QLatin1String(kSettingsWindowKey), false).toBool()) OpenSettings();
}

// Each press decides afresh whether Alt stands alone. A repeated press counts as not alone, so Alt
// held until the keyboard repeats it does not toggle the bar.
void TDraw3D::keyPressEvent(QKeyEvent* event) {
  // Alt alone shows or hides the menu bar; Alt with another key does not.
  // (Whether the press of Alt itself carries AltModifier differs between
  // platforms.)
  alt_alone_ = event->key() == Qt::Key_Alt && !event->isAutoRepeat() &&
               (event->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
  QWidget::keyPressEvent(event);
}

// Alt pressed and released toggles the menu item, whose handler stores the choice and shows or
// hides the bar. Alt, then F, then both released toggles nothing: the press of F has cleared
// alt_alone_.
void TDraw3D::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt && alt_alone_ && !event->isAutoRepeat()) {
    alt_alone_ = false;
    show_menu_bar_->toggle();
    event->accept();
    return;
  }
  if (!event->isAutoRepeat()) alt_alone_ = false;
  QWidget::keyReleaseEvent(event);
}

// The window owns the action. Adding it to the window puts it in the context menu, makes its keys
// work there and lets TriggerShortcut find it.
QAction* TDraw3D::AddItem(const QString& text, const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  // The first key is the one the menu shows.
  action->setShortcutVisibleInContextMenu(true);
  addAction(action);
  return action;
}

void TDraw3D::AddSeparator() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
}

void TDraw3D::AddViewActions() {
  AddSeparator();
  // A letter works with Shift held too.
  fit_ = AddItem(QStringLiteral("Fit"), {Qt::Key_F, Qt::SHIFT | Qt::Key_F});
  connect(fit_, &QAction::triggered, this, &TDraw3D::fitRequested);
  reset_view_ = AddItem(QStringLiteral("Reset view"), {Qt::Key_Home});
  connect(reset_view_, &QAction::triggered, this, &TDraw3D::resetViewRequested);
  AddSurfaceStyleMenu();
  connect(AddItem(QStringLiteral("Grid steps...")), &QAction::triggered, this,
          &TDraw3D::gridStepsRequested);
  // KeptCheckItem connects the storing first, and Qt calls slots in the order they were connected,
  // so the setting is already stored when gapsToggled goes out.
  gaps_ = KeptCheckItem(QStringLiteral("Leave gaps at undefined points"), "gaps",
                        &FigureSettings::gaps);
  addAction(gaps_);
  connect(gaps_, &QAction::toggled, this, &TDraw3D::gapsToggled);
  english_ = KeptCheckItem(QStringLiteral("Messages in English"), "lang", &FigureSettings::english);
  addAction(english_);
  AddItem(QString::fromLatin1(kPictureKeys))->setEnabled(false);
}

// The "Surface" submenu (one of four styles; key H steps to the next, in
// TriggerShortcut) and the "Smooth lines" and "Exact hidden lines" check
// items.
void TDraw3D::AddSurfaceStyleMenu() {
  auto* surface = new QMenu(QStringLiteral("Surface"), this);
  auto* group = new QActionGroup(surface);
  // In the order of SurfaceStyle's values: the loop turns each index into a style, so a label out
  // of order would choose the wrong one.
  const QString labels[kSurfaceStyleCount] = {
      QStringLiteral("Wire"), QStringLiteral("Hidden lines"), QStringLiteral("Shaded by side"),
      QStringLiteral("Shaded by height")};
  for (std::size_t i = 0; i < kSurfaceStyleCount; ++i) {
    const auto style = static_cast<SurfaceStyle>(i);
    QAction* item = surface->addAction(labels[i]);
    item->setCheckable(true);
    item->setChecked(style == surface_style_);
    group->addAction(item);
    // Connected to triggered, which a click or trigger() sends but setChecked does not, so
    // ShowSurfaceStyle can move the mark without asking for a new picture.
    connect(item, &QAction::triggered, this, [this, style] {
      surface_style_ = style;
      emit surfaceStyleChosen(style);
    });
    surface_styles_[i] = item;
  }
  addAction(surface->menuAction());
  surface_menu_ = surface;
  // Unlike "Exact hidden lines", this item neither reads nor stores a setting here; the control
  // panel keeps it (SetSmoothLines).
  smooth_lines_ = AddItem(QStringLiteral("Smooth lines"));
  smooth_lines_->setCheckable(true);
  connect(smooth_lines_, &QAction::toggled, this, &TDraw3D::smoothLinesToggled);
  exact_hidden_ = KeptCheckItem(QStringLiteral("Exact hidden lines"), "exactHidden",
                                &FigureSettings::exactHidden);
  addAction(exact_hidden_);
  connect(exact_hidden_, &QAction::toggled, this, &TDraw3D::exactHiddenToggled);
}

// The "Axes" submenu: one of three choices, kept for later sessions.
void TDraw3D::AddAxesMenu() {
  constexpr struct {
    const char* label;
    AxesStyle style;
  } kChoices[] = {
      {"None", AxesStyle::kNone}, {"Box", AxesStyle::kBox}, {"Triad", AxesStyle::kTriad}};
  axes_ = ReadKeptSettings().axes;
  auto* menu = new QMenu(QStringLiteral("Axes"), this);
  auto* group = new QActionGroup(menu);
  for (const auto& choice : kChoices) {
    QAction* item = menu->addAction(QString::fromLatin1(choice.label));
    item->setCheckable(true);
    group->addAction(item);
    axes_actions_.push_back(item);
    item->setChecked(axes_ == choice.style);
    const AxesStyle style = choice.style;
    connect(item, &QAction::triggered, this, [this, style] {
      // triggered also comes when the checked item is chosen again; nothing is stored or drawn
      // then. Otherwise the new style is set and stored before the signal, so a receiver that
      // reads either finds the new one.
      if (style == axes_) return;
      axes_ = style;
      KeepSetting("axes", &FigureSettings::axes, style);
      emit axesChanged(style);
    });
  }
  addAction(menu->menuAction());
  axes_menu_ = menu;
}

// A check item that reads its state from the kept settings and stores each change. The state is
// set before the connection, so making the item writes nothing. The handler holds `key` as a view,
// so it must outlive the item, as the callers' literals do. The caller adds the item to the
// window.
QAction* TDraw3D::KeptCheckItem(const QString& text, std::string_view key,
                                bool FigureSettings::*setting) {
  auto* item = new QAction(text, this);
  item->setCheckable(true);
  item->setChecked(ReadKeptSettings().*setting);
  connect(item, &QAction::toggled, this,
          [key, setting](bool on) { KeepSetting(key, setting, on); });
  return item;
}

void TDraw3D::AddSurfaceActions() {
  AddSeparator();
  open_surface_ = AddItem(QStringLiteral("Open surface..."), {Qt::CTRL | Qt::Key_O});
  connect(open_surface_, &QAction::triggered, this, &TDraw3D::openSurfaceRequested);
  save_surface_ = AddItem(QStringLiteral("Save surface as..."), {Qt::CTRL | Qt::SHIFT | Qt::Key_S});
  connect(save_surface_, &QAction::triggered, this, &TDraw3D::saveSurfaceRequested);
  auto* examples = new QMenu(QStringLiteral("Examples"), this);
  for (const Example& example : ListExamples()) {
    const QString name = QString::fromStdString(example.name);
    QAction* item = examples->addAction(name);
    item->setToolTip(QString::fromStdString(example.description));
    // The window only passes the name on; it neither reads the example nor changes its own state.
    connect(item, &QAction::triggered, this, [this, name] { emit exampleRequested(name); });
  }
  addAction(examples->menuAction());
}

// Draws one curve on the canvas without showing it; UpdateChangedPicture or PresentPicture does
// that. The line width counts only for smooth lines, as DrawMappedCurve is not given it. A smooth
// curve is drawn as a vector picture of one curve, with its pieces kept apart and its points
// unrounded.
void TDraw3D::DrawCurve(const MappedCurve& curve, bool smooth, double line_width) {
  if (!smooth) {
    DrawMappedCurve(canvas_, curve);
    return;
  }
  VectorPicture picture;
  picture.pen = Color{curve.red, curve.green, curve.blue};
  picture.lineWidth = line_width;
  auto& pieces = picture.curves.emplace_back();
  for (const auto& piece : curve.pieces) {
    auto& points = pieces.emplace_back();
    for (const UnroundedPixel& p : piece) points.push_back({p.X, p.Y});
  }
  DrawSmoothCurves(canvas_, picture);
  // The canvas's changed rectangle gets the curve's reach: its points, the
  // half width and a pixel of antialiasing around them.
  double left = canvas_.Width();
  double top = canvas_.Height();
  double right = -1;
  double bottom = -1;
  for (const auto& piece : curve.pieces) {
    for (const UnroundedPixel& p : piece) {
      left = std::min(left, p.X);
      top = std::min(top, p.Y);
      right = std::max(right, p.X);
      bottom = std::max(bottom, p.Y);
    }
  }
  // A width of 1 gives a reach of 2.5: points from X 10.2 to 20.6 mark columns 7 (7.7 rounded
  // down) to 24 (23.1 rounded up).
  const double reach = line_width / 2 + 2;
  // Limits a bound to the canvas's pixels, 0 to size - 1. std::clamp needs its lower limit not
  // above its upper one, so the size must be at least 1; the condition below checks that first.
  const auto clamped = [](double v, std::int32_t size) {
    return static_cast<std::int32_t>(std::clamp(v, 0.0, static_cast<double>(size - 1)));
  };
  // A curve wholly off the canvas must be left out here: clamping would turn its bounds into a
  // strip at the edge and have it copied for nothing.
  if (right + reach >= 0 && bottom + reach >= 0 && left - reach < canvas_.Width() &&
      top - reach < canvas_.Height() && canvas_.Width() > 0 && canvas_.Height() > 0) {
    canvas_.MarkChanged(clamped(std::floor(left - reach), canvas_.Width()),
                        clamped(std::floor(top - reach), canvas_.Height()),
                        clamped(std::ceil(right + reach), canvas_.Width()),
                        clamped(std::ceil(bottom + reach), canvas_.Height()));
  }
}

// Moves the mark to a style that was set elsewhere. It emits nothing, but H steps on from this
// style.
void TDraw3D::ShowSurfaceStyle(SurfaceStyle style) {
  surface_style_ = style;
  SurfaceStyleAction(style)->setChecked(true);
}

// Runs the command of a key press and tells whether there was one, so the caller can handle other
// keys itself. It looks only at the window's own enabled actions, not at items inside submenus.
bool TDraw3D::TriggerShortcut(const QKeyEvent& key) {
  const QKeySequence pressed(key.keyCombination());
  // H (with Shift too) steps to the next surface style.
  if (pressed == QKeySequence(Qt::Key_H) || pressed == QKeySequence(Qt::SHIFT | Qt::Key_H)) {
    // Triggering the item does the same as clicking it: the mark moves, surface_style_ changes and
    // surfaceStyleChosen is emitted.
    SurfaceStyleAction(NextSurfaceStyle(surface_style_))->trigger();
    return true;
  }
  for (QAction* action : actions()) {
    if (action->isEnabled() && action->shortcuts().contains(pressed)) {
      action->trigger();
      return true;
    }
  }
  return false;
}

void TDraw3D::SetupCanvas(std::int32_t width, std::int32_t height) {
  // The namespace is needed because the member function hides the free one of the same name. The
  // widgets then take their size from the canvas rather than from the arguments, so they match it.
  parsurf::SetupCanvas(canvas_, width, height);
  panel_->resize(canvas_.Width(), canvas_.Height());
  image_->resize(canvas_.Width(), canvas_.Height());
}

namespace {

// The smallest rectangle around both. An empty one must be passed over: {0, 0, 0, 0} joined with
// {100, 100, 110, 110} would otherwise stretch to the origin and copy far too much.
PixelRect Union(PixelRect a, PixelRect b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// Called after drawing; collects what has changed and leaves the showing to the timer. A running
// timer is not started again, because curves arriving quickly would then put off the picture for
// as long as they came.
void TDraw3D::UpdateChangedPicture() {
  unshown_ = Union(unshown_, canvas_.TakeChangedRect());
  if (unshown_.Empty() || present_timer_->isActive()) return;
  present_timer_->start();
}

// Shows at once what has gathered, together with changes the canvas has recorded since. The timer
// is stopped because its work is done here. With `whole`, the entire canvas is copied whatever was
// recorded.
void TDraw3D::PresentPicture(bool whole) {
  present_timer_->stop();
  PixelRect changed = Union(unshown_, canvas_.TakeChangedRect());
  unshown_ = PixelRect{};
  if (whole) changed = PixelRect{0, 0, canvas_.Width(), canvas_.Height()};
  // Canvas pixel (x, y) is the image control's point (x, y).
  image_->ShowCanvas(canvas_, changed);
}

void TDraw3D::ShowProgress(int drawn, int total, double seconds) {
  const QString text = QStringLiteral("Drawing: %1 of %2 curves, %3 s")
                           .arg(drawn)
                           .arg(total)
                           .arg(seconds, 0, 'f', 1);
  // With 20 of 80 curves drawn the bar fills a quarter of the strip; a total of 0 gives an empty
  // bar instead of a division by zero.
  image_->SetProgress(text, total > 0 ? static_cast<double>(drawn) / total : 0.0);
}

void TDraw3D::ClearProgress() {
  image_->SetProgress(QString(), 0);
}

void TDraw3D::ClearStartHint() {
  image_->SetHint(QString());
}

void TDraw3D::ShowRunInProgress(bool running) {
  // A run starts or ends with the figure as chosen: the Settings window shows it.
  RefreshSettings();
  if (running) {
    // Set on the picture only, so the menu bar keeps its usual cursor; unsetCursor gives the
    // picture its parent's again.
    image_->setCursor(Qt::BusyCursor);
  } else {
    image_->unsetCursor();
  }
}

// Writes the canvas as it stands at this moment, before returning. An empty result means success,
// otherwise it is the reason for SaveFailureText. A name whose ending gives no image format is
// written as PNG.
std::string TDraw3D::SavePicture(const QString& path) const {
  const std::string name = QFile::encodeName(path).toStdString();
  const ImageFormat format = ImageFormatFor(name).value_or(ImageFormat::kPng);
  // A named pipe or a device would hold the window until another process
  // opened it: refused.
  const Status written = WriteImageFile(canvas_, name, format, NonRegularFiles::kRefuse);
  return written ? std::string() : written.failure().reason;
}

void TDraw3D::SavePictureAs() {
  QString filter;
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"),
                                                    DialogStart(QStringLiteral("surface.png")),
                                                    PictureFileFilters(), &filter);
  KeepFolderOf(path);
  // A cancelled dialog gives an empty path.
  if (!path.isEmpty()) SavePictureNamed(path, filter);
}

// Completes the name, then chooses the way to save by its ending. With the SVG filter, "klein" and
// "klein." both become "klein.svg"; a name that has an ending keeps it whatever the filter, and is
// refused if no output format belongs to it.
void TDraw3D::SavePictureNamed(const QString& path, const QString& filter) {
  QString name = path;
  if (QFileInfo(name).suffix().isEmpty()) {
    // "klein." takes "png", not ".png".
    const QString extension = ExtensionForFilter(filter);
    name += name.endsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
  }
  const std::optional<OutputFormat> format = OutputFormatFor(QFile::encodeName(name).toStdString());
  if (!format) {
    emit saveFailed(
        SaveFailureText(name, "the name must end in " + std::string(kOutputFormatNames)));
    return;
  }
  // These two hold the canvas's own pixels and are written here. The other formats need the
  // picture drawn again from its inputs, which the canvas does not keep, so they are asked for by
  // signal.
  if (*format == OutputFormat::kPng || *format == OutputFormat::kPpm) {
    const std::string failure = SavePicture(name);
    if (!failure.empty()) emit saveFailed(SaveFailureText(name, failure));
    return;
  }
  emit pictureFileRequested(name, *format);
}

// Covers the close button and Quit alike. The window only reports its closing; whoever receives
// closed() decides what ends with it.
void TDraw3D::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

void TDraw3D::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar follows the window's width and keeps its height.
  if (menu_bar_ != nullptr) menu_bar_->resize(width(), menu_bar_->height());
  // The menu bar shown or hidden leaves the picture as it was.
  if (PictureArea() == picture_area_) return;
  // Stored before the signal, so a resize caused by a receiver is compared with the new size.
  picture_area_ = PictureArea();
  emit resized();
}

}  // namespace parsurf
