#include "ui/control_panel.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "io/axes_painter.h"
#include "io/examples.h"
#include "io/surface_file.h"
#include "io/whole_file.h"
#include "plot/derived_settings.h"
#include "plot/picture_size.h"
#include "plot/view_angles.h"
#include "plot/view_operations.h"
#include "render/canvas.h"
#include "render/color_map.h"
#include "ui/kept_figure.h"
#include "ui/last_folder.h"
#include "ui/message_boxes.h"
#include "ui/recent_files.h"
#include "ui/surface_drops.h"

namespace parsurf {
namespace {

// Decides which widget BuildControls creates for a row, whether the row is a tab stop, and whether
// LabelFont measures its caption.
enum class ControlKind { kStartButton, kExitButton, kLabel, kNumericEdit, kExpressionEdit };

// The expression edits, indexed as ControlDesign::slot.
enum ExpressionSlot : std::size_t { kExpressionX, kExpressionY, kExpressionZ };

// One row of the panel's layout, in pixels from the panel's top left corner. The strings are held
// as bare pointers, so they must outlive the table. Rows that are neither kind of edit leave slot
// at 0, and it is not read for them.
struct ControlDesign {
  ControlKind kind;
  const char* name;
  // The caption of a button or label. An edit starts with its default from
  // DefaultPanelTexts().
  const char* caption;
  // A numeric edit's NumericField, or an expression edit's ExpressionSlot.
  std::size_t slot;
  int left;
  int top;
  int width;
  int height;
};

// An edit's object name comes from the panel's field table.
constexpr ControlDesign NumericEditDesign(NumericField field, int left, int top) {
  // The name is read later as a plain C string, so the field table's names must be
  // null-terminated.
  return {ControlKind::kNumericEdit,
          RowOf(field).editName.data(),
          nullptr,
          IndexOf(field),
          left,
          top,
          40,
          21};
}
constexpr ControlDesign ExpressionEditDesign(ExpressionSlot slot, int left, int top) {
  // This relies on X, Y and Z following one another in PanelField in the same order as the slots:
  // kExpressionY is 1, so it gives the field one after X.
  const PanelField field = static_cast<PanelField>(IndexOf(PanelField::X) + slot);
  return {ControlKind::kExpressionEdit,
          RowOf(field).editName.data(),
          nullptr,
          slot,
          left,
          top,
          105,
          21};
}

// Every control of the panel in tab order; labels are not tab stops.
constexpr std::array<ControlDesign, 32> kControls = {{
    {ControlKind::kStartButton, "Start_Button", "Start", 0, 195, 7, 40, 20},
    {ControlKind::kLabel, "StaticText10", "Projection", 0, 52, 7, 64, 20},
    {ControlKind::kLabel, "StaticText11", "i'  =", 0, 33, 33, 23, 20},
    {ControlKind::kLabel, "StaticText12", "j'  =", 0, 33, 59, 23, 20},
    {ControlKind::kLabel, "StaticText13", "k' =", 0, 33, 85, 24, 20},
    NumericEditDesign(NumericField::I1, 65, 33),
    NumericEditDesign(NumericField::I2, 117, 33),
    NumericEditDesign(NumericField::J1, 65, 59),
    NumericEditDesign(NumericField::J2, 117, 59),
    NumericEditDesign(NumericField::K1, 65, 85),
    NumericEditDesign(NumericField::K2, 117, 85),
    {ControlKind::kLabel, "StaticText14", "2D Scale", 0, 215, 33, 59, 20},
    {ControlKind::kLabel, "StaticText15", "x =", 0, 169, 59, 20, 20},
    {ControlKind::kLabel, "StaticText16", "y =", 0, 169, 85, 21, 20},
    NumericEditDesign(NumericField::X1, 195, 59),
    NumericEditDesign(NumericField::X2, 247, 59),
    NumericEditDesign(NumericField::Y1, 195, 85),
    NumericEditDesign(NumericField::Y2, 247, 85),
    {ControlKind::kExitButton, "Exit_Button", "Exit", 0, 247, 7, 40, 20},
    {ControlKind::kLabel, "StaticText1", "Boundary of Par", 0, 189, 117, 100, 20},
    NumericEditDesign(NumericField::R1, 195, 143),
    NumericEditDesign(NumericField::R2, 247, 143),
    NumericEditDesign(NumericField::S1, 195, 169),
    NumericEditDesign(NumericField::S2, 247, 169),
    {ControlKind::kLabel, "StaticText2", "r=", 0, 169, 143, 15, 20},
    {ControlKind::kLabel, "StaticText3", "s=", 0, 169, 169, 18, 20},
    {ControlKind::kLabel, "StaticText4", "x(r,s)=", 0, 7, 117, 39, 20},
    ExpressionEditDesign(kExpressionX, 52, 117),
    ExpressionEditDesign(kExpressionY, 52, 143),
    ExpressionEditDesign(kExpressionZ, 52, 169),
    {ControlKind::kLabel, "StaticText5", "y(r,s)=", 0, 7, 143, 40, 20},
    {ControlKind::kLabel, "StaticText6", "z(r,s)=", 0, 7, 169, 39, 20},
}};

// An edit that shows the text as typed (UTF-8) and takes a text of any
// length, as the command line does (QLineEdit's default stops at 32,767).
QLineEdit* NewEdit(const std::string& text, QWidget* parent) {
  auto* edit = new QLineEdit(QString::fromStdString(text), parent);
  // The limit is raised after the text is set, which is enough for the short defaults; longer
  // texts arrive later through WriteTexts or typing.
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

// The view window's title; a run that left points out adds their count.
constexpr const char* kViewTitle = "Parametric Surface";

// The panel's client area: the controls' table reaches 289 pixels across
// and 190 down; the area leaves a margin of about 15 pixels to the right of
// the buttons and 22 below the last row of edits.
constexpr int kClientWidth = 304;
constexpr int kClientHeight = 212;
constexpr int kLeft = 0;
constexpr int kTop = 39;

// Edits and buttons use a 10-pixel font; labels the largest size up to 15
// pixels at which every caption fits its label.
constexpr int kFormFontPixels = 10;
constexpr int kLabelFontMaxPixels = 15;
constexpr int kLabelFontMinPixels = 8;

// Takes the first listed family that is installed. With neither, the font keeps the application's
// default family, and the style hint steers Qt's matching towards a sans serif face. The size is
// in pixels because the control boxes are fixed in pixels as well.
QFont SansFont(int pixels) {
  // "MS Sans Serif" is not on Linux; these are metric-compatible or close.
  QFont font;
  for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
    if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
      font.setFamily(QString::fromLatin1(family));
      break;
    }
  }
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

// Tries sizes from 15 down to 9 and returns the first at which each label's caption is no wider
// than its box and the line no higher. One tight caption decides for them all: "x(r,s)=" has 39
// pixels, so a size that makes it 40 wide is rejected even if the rest fit. This keeps all labels
// at one size.
QFont LabelFont() {
  for (int pixels = kLabelFontMaxPixels; pixels > kLabelFontMinPixels; --pixels) {
    const QFont font = SansFont(pixels);
    const QFontMetrics metrics(font);
    bool fits = true;
    for (const ControlDesign& control : kControls) {
      if (control.kind != ControlKind::kLabel) continue;
      fits = fits &&
             metrics.horizontalAdvance(QString::fromLatin1(control.caption)) <= control.width &&
             metrics.height() <= control.height;
    }
    if (fits) return font;
  }
  // The smallest size is taken without measuring, so there is a font to return even when no size
  // fits.
  return SansFont(kLabelFontMinPixels);
}

}  // namespace

TControl_Panel::TControl_Panel() {
  setObjectName(QStringLiteral("Control_Panel"));
  setWindowTitle(QStringLiteral("Control Panel"));
  setFont(SansFont(kFormFontPixels));
  BuildControls();
  resize(kClientWidth, kClientHeight);
  move(kLeft, kTop);
  SetDrawCaption();
  scheduler_ = std::make_unique<RunScheduler>(static_cast<SchedulerHost&>(*this));
  // The steps, surface style and smooth lines chosen in an earlier session,
  // and the choices the view window's items show.
  figure_ = ReadKeptSettings();
  figure_.gaps = draw3d_->GapsAction()->isChecked();
  figure_.exactHidden = draw3d_->ExactHiddenAction()->isChecked();
  figure_.axes = draw3d_->Axes();
  figure_.english = draw3d_->EnglishAction()->isChecked();
  const SurfaceStyle style = SurfaceStyleOf(figure_);
  ApplySurfaceStyle(figure_, style);
  UseFigure();
  draw3d_->ShowSurfaceStyle(style);
  draw3d_->SmoothLinesAction()->setChecked(figure_.antialias);
  connect(draw3d_->EnglishAction(), &QAction::toggled, this,
          [this](bool english) { figure_.english = english; });
  connect(draw3d_.get(), &TDraw3D::surfaceStyleChosen, this, &TControl_Panel::SetSurfaceStyle);
  connect(draw3d_.get(), &TDraw3D::smoothLinesToggled, this, &TControl_Panel::SetSmoothLines);
  // The worker only wakes the panel; the events themselves pass through its
  // own locked queue.
  connect(
      this, &TControl_Panel::workWaiting, this, [this] { scheduler_->TakeWork(); },
      Qt::QueuedConnection);
  frame_timer_ = new QTimer(this);
  frame_timer_->setSingleShot(true);
  frame_timer_->setInterval(kGestureFrameMilliseconds);
  connect(frame_timer_, &QTimer::timeout, this, [this] { scheduler_->FrameElapsed(); });
  progress_timer_ = new QTimer(this);
  progress_timer_->setInterval(100);
  connect(progress_timer_, &QTimer::timeout, this, &TControl_Panel::ShowRunProgress);
  saves_ = std::make_unique<PictureSaves>();
  connect(saves_.get(), &PictureSaves::finished, this,
          [this](const QString&, const std::string& failure) {
            if (!failure.empty() && scheduler_->Phase() != RunPhase::kEnding) {
              ShowErrorBox(failure);
            }
            emit pictureSaveEnded();
          });
  connect(draw3d_.get(), &TDraw3D::pictureFileRequested, this, &TControl_Panel::SavePictureFile);
  // A surface file dropped on either window opens once the drop is over,
  // so that a box never comes up inside it.
  auto* drops = new SurfaceDrops(this);
  drops->Watch(this);
  drops->Watch(draw3d_.get());
  connect(
      drops, &SurfaceDrops::dropped, this, [this](const QString& path) { OpenSurface(path); },
      Qt::QueuedConnection);
  undo_ = new PanelUndo([this] { return StateNow(); },
                        [this](const PanelState& state) { RestoreState(state); }, this);
  undo_->WatchWindow(this);
  undo_->WatchWindow(draw3d_->Image());
  undo_->WatchPicture(draw3d_->Image());
  for (QLineEdit* edit : findChildren<QLineEdit*>()) undo_->WatchEdit(edit);
  connect(draw3d_->EnglishAction(), &QAction::toggled, this, [this] { UndoableChange(); });
  connect(draw3d_.get(), &TDraw3D::surfacesWindowRequested, this,
          &TControl_Panel::OpenSurfacesWindow);
  // Open at the end of the last session: open again.
  if (QSettings().value(QLatin1String(kSurfacesWindowKey), false).toBool()) OpenSurfacesWindow();
}

// The scheduler and the saves are destroyed here, while the widgets they report to still exist. Qt
// discards a queued workWaiting together with its receiver, so none is delivered after the panel
// is gone.
TControl_Panel::~TControl_Panel() {
  // First of all: the worker may still wake this panel.
  scheduler_.reset();
  saves_.reset();
}

// Creates the widgets from kControls in table order, which is also the tab order. It fills
// numeric_edits_ and expression_edits_ by slot, so ReadTexts and WriteTexts may be used only after
// it has run.
void TControl_Panel::BuildControls() {
  const QFont label_font = LabelFont();
  const PanelTexts defaults = DefaultPanelTexts();
  // Listed in ExpressionSlot order, because the slot of an expression edit indexes this array
  // directly.
  const std::array<const std::string*, 3> expression_defaults = {&defaults.x, &defaults.y,
                                                                 &defaults.z};
  QWidget* previous = nullptr;
  for (const ControlDesign& design : kControls) {
    QWidget* control = nullptr;
    switch (design.kind) {
      case ControlKind::kStartButton:
        start_button_ = new QPushButton(QString::fromLatin1(design.caption), this);
        control = start_button_;
        break;
      case ControlKind::kExitButton:
        exit_button_ = new QPushButton(QString::fromLatin1(design.caption), this);
        control = exit_button_;
        break;
      case ControlKind::kLabel: {
        auto* label = new QLabel(QString::fromLatin1(design.caption), this);
        label->setFont(label_font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        control = label;
        break;
      }
      case ControlKind::kNumericEdit: {
        const auto field = static_cast<NumericField>(design.slot);
        // NumericField values serve as array indexes throughout, so the slot finds both the
        // default text and the place of the edit.
        numeric_edits_[design.slot] = NewEdit(defaults[field], this);
        control = numeric_edits_[design.slot];
        break;
      }
      case ControlKind::kExpressionEdit:
        expression_edits_[design.slot] = NewEdit(*expression_defaults[design.slot], this);
        control = expression_edits_[design.slot];
        break;
    }
    control->setObjectName(QString::fromLatin1(design.name));
    control->setGeometry(design.left, design.top, design.width, design.height);
    // Each tab stop is chained to the one before it. Start is the first and has no predecessor;
    // the four labels after it are skipped, so the first link joins Start to the I1 edit.
    if (design.kind != ControlKind::kLabel) {
      if (previous != nullptr) setTabOrder(previous, control);
      previous = control;
    }
  }
  // Every edit shows its whole text as its tooltip.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    // A new edit has its cursor at the end, which would scroll a long text to its tail; position 0
    // shows its beginning.
    edit->setCursorPosition(0);
    edit->setToolTip(edit->text());
    connect(edit, &QLineEdit::textChanged, edit, &QLineEdit::setToolTip);
  }
  connect(start_button_, &QPushButton::clicked, this, &TControl_Panel::Plocha);
  connect(exit_button_, &QPushButton::clicked, this, &TControl_Panel::Exit);
}

void TControl_Panel::SetDrawCaption() {
  draw3d_ = std::make_unique<TDraw3D>();
  draw3d_->setGeometry(310, 40, kPictureWidth, kPictureHeight);
  draw3d_->setWindowTitle(QString::fromLatin1(kViewTitle));
  draw3d_->SetupCanvas(kPictureWidth, kPictureHeight);
  FillCanvas(draw3d_->Picture(), 255, 255, 255);
  draw3d_->PresentPicture(true);
  draw3d_->show();
  connect(draw3d_.get(), &TDraw3D::closed, this, &TControl_Panel::EndProgram);
  connect(draw3d_.get(), &TDraw3D::controlPanelRequested, this, &TControl_Panel::ShowControlPanel);
  connect(draw3d_.get(), &TDraw3D::resetViewRequested, this, &TControl_Panel::ResetView);
  connect(draw3d_.get(), &TDraw3D::namedViewChosen, this, [this](const QString& name) {
    const std::optional<ViewAngles> angles = NamedViewAngles(name.toStdString());
    if (!angles) return;
    EditView([seen = AxesSeenFrom(*angles)](const PanelTexts& current) {
      return WithAxes(current, seen);
    });
  });
  connect(draw3d_.get(), &TDraw3D::fitRequested, this, &TControl_Panel::Fit);
  connect(draw3d_.get(), &TDraw3D::axesChanged, this, &TControl_Panel::RedrawWithAxes);
  connect(draw3d_.get(), &TDraw3D::gapsToggled, this, &TControl_Panel::SetLeaveGaps);
  connect(draw3d_.get(), &TDraw3D::exactHiddenToggled, this, &TControl_Panel::SetExactHiddenLines);
  connect(draw3d_.get(), &TDraw3D::openSurfaceRequested, this, &TControl_Panel::OpenSurfaceAs);
  connect(draw3d_.get(), &TDraw3D::saveSurfaceRequested, this, &TControl_Panel::SaveSurfaceAs);
  connect(draw3d_.get(), &TDraw3D::exampleRequested, this, &TControl_Panel::OpenExample);
  connect(draw3d_.get(), &TDraw3D::saveFailed, this, &TControl_Panel::ShowErrorBox);
  connect(draw3d_.get(), &TDraw3D::gridStepsRequested, this, &TControl_Panel::AskGridSteps);
  connect(draw3d_.get(), &TDraw3D::resized, this, &TControl_Panel::ViewResized);
  // The menu bar's Settings window and Recent files, and the Help menu's boxes.
  draw3d_->SetFigureSource([this] { return FigureNow(); });
  connect(draw3d_.get(), &TDraw3D::figureChosen, this, [this](const FigureSettings& settings) {
    ApplyFigure(settings);
    if (scheduler_->TakesViewChanges()) scheduler_->Start();
    UndoableChange();
  });
  connect(draw3d_.get(), &TDraw3D::recentFileRequested, this, [this](const QString& path) {
    if (!OpenSurface(path)) DropRecentFile(path);
  });
  connect(draw3d_.get(), &TDraw3D::noteRequested, this,
          [this](const QString& title, const QString& text) {
            const RunScheduler::BoxGuard guard(*scheduler_);
            QMessageBox::information(draw3d_.get(), title, text);
          });
  gestures_ = new ViewGestures(
      draw3d_->Image(), CanvasSize{kPictureWidth, kPictureHeight}, [this] { return ReadTexts(); },
      [this](const ViewEdit& edit) { EditView(edit); },
      [this](const QKeyEvent& key) { return draw3d_->TriggerShortcut(key); });
}

CanvasSize TControl_Panel::WindowPictureSize() const {
  const QSize area = draw3d_->PictureArea();
  return CanvasSize{std::clamp(area.width(), kMinPictureSide, kMaxPictureSide),
                    std::clamp(area.height(), kMinPictureSide, kMaxPictureSide)};
}

// An unchanged size keeps the canvas and what is drawn on it. For a new size the canvas is set up
// again and painted white, and the gestures, which were given the old size, are told the new one.
void TControl_Panel::MatchCanvasToWindow() {
  const CanvasSize size = WindowPictureSize();
  if (draw3d_->Picture().Width() == size.Width && draw3d_->Picture().Height() == size.Height) {
    return;
  }
  draw3d_->SetupCanvas(size.Width, size.Height);
  FillCanvas(draw3d_->Picture(), 255, 255, 255);
  gestures_->SetCanvasSize(size);
}

void TControl_Panel::ViewResized() {
  // While a box is up the picture keeps its size; the next run takes the new one.
  if (!scheduler_->TakesViewChanges()) return;
  if (!run_started_) {
    MatchCanvasToWindow();
    draw3d_->PresentPicture(true);
    return;
  }
  scheduler_->Redraw();
}

void TControl_Panel::PrepareCanvas() {
  end_box_surface_.clear();
  run_started_ = true;
  draw3d_->ClearStartHint();
  MatchCanvasToWindow();
  pending_picture_ = PictureJobNow();
  pending_drawn_ = false;
}

PictureJob TControl_Panel::PictureJobNow() const {
  PictureJob job;
  job.scene = SceneNow();
  job.special = NonRegularFiles::kRefuse;
  return job;
}

void TControl_Panel::UseFigure() {
  RunOptions options = RunOptionsFor(figure_);
  // Smooth lines draw the pieces each curve carries.
  options.collectPieces = figure_.antialias;
  scheduler_->SetOptions(options);
}

void TControl_Panel::SavePictureFile(const QString& path, OutputFormat format) {
  if (scheduler_->Phase() == RunPhase::kEnding) return;
  // Works on a copy of the remembered job, so the format and path set below do not stick to it.
  // Texts typed since the last drawn run are not in the file.
  PictureJob job = shown_picture_ ? *shown_picture_ : PictureJobNow();
  job.format = format;
  // encodeName gives the bytes the file system expects for the name, which need not be the UTF-8
  // used for the panel's texts.
  job.path = QFile::encodeName(path).toStdString();
  saves_->Start(job, path);
}

// A negative value turns into a huge index in the cast to an unsigned type, so the one comparison
// rejects values at both ends.
QLineEdit* TControl_Panel::NumericEdit(NumericField field) const {
  const auto index = static_cast<std::size_t>(field);
  return index < kNumericFieldCount ? numeric_edits_[index] : nullptr;
}

PanelTexts TControl_Panel::ReadTexts() const {
  PanelTexts texts;
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const auto field = static_cast<NumericField>(i);
    texts[field] = NumericEdit(field)->text().toStdString();
  }
  texts.x = expression_edits_[kExpressionX]->text().toStdString();
  texts.y = expression_edits_[kExpressionY]->text().toStdString();
  texts.z = expression_edits_[kExpressionZ]->text().toStdString();
  return texts;
}

void TControl_Panel::WriteTexts(const PanelTexts& texts) {
  // A text the program writes shows its start: "-0.939693" in a narrow
  // edit keeps its sign in sight. An edit the user is typing in keeps its
  // cursor when its text stays.
  const auto write = [](QLineEdit* edit, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (edit->text() == shown && edit->hasFocus()) return;
    if (edit->text() != shown) edit->setText(shown);
    edit->setCursorPosition(0);
  };
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const auto field = static_cast<NumericField>(i);
    write(NumericEdit(field), texts[field]);
  }
  write(expression_edits_[kExpressionX], texts.x);
  write(expression_edits_[kExpressionY], texts.y);
  write(expression_edits_[kExpressionZ], texts.z);
  UndoableChange();
}

void TControl_Panel::Plocha() {
  scheduler_->Start();
  UndoableChange();
}

void TControl_Panel::EditView(const ViewEdit& edit) {
  scheduler_->EditView(edit);
}

// Passes a function of the current texts, not finished texts, so the scheduler can apply it to
// whatever the panel holds then. The qualified name is needed because inside the class plain
// ResetView means this method.
void TControl_Panel::ResetView() {
  EditView([](const PanelTexts& current) { return parsurf::ResetView(current); });
}

void TControl_Panel::Fit() {
  scheduler_->Fit();
}

void TControl_Panel::SetSmoothLines(bool smooth) {
  figure_.antialias = smooth;
  UseFigure();
  KeepSetting("antialias", &FigureSettings::antialias, smooth);
  if (scheduler_->TakesViewChanges()) scheduler_->Start();
  UndoableChange();
}

void TControl_Panel::SetSurfaceStyle(SurfaceStyle style) {
  ApplySurfaceStyle(figure_, style);
  UseFigure();
  draw3d_->ShowSurfaceStyle(style);
  if (const SettingRow* row = KeptRowOf("shade")) Keep(*row, figure_);
  if (scheduler_->TakesViewChanges()) scheduler_->Start();
  UndoableChange();
}

void TControl_Panel::RedrawWithAxes() {
  figure_.axes = draw3d_->Axes();
  if (scheduler_->TakesViewChanges()) scheduler_->Start();
  UndoableChange();
}

void TControl_Panel::RunFinished(const RunResult& result, const Box3D& bounds) {
  const Scene* scene = shown_picture_ ? &shown_picture_->scene : nullptr;
  if (result.outcome == RunOutcome::kComplete) {
    AxesRequest axes = AxesRequestFor(figure_);
    if (scene != nullptr) axes.legend = LegendEntries(*scene);
    // A surface shaded by height gets, with axes, the colour bar of its z
    // range.
    BarColors colors = nullptr;
    if (axes.colorBar) {
      axes.barLow = bounds.min.Z;
      axes.barHigh = bounds.max.Z;
      colors = &ViridisColor;
    }
    AddAxesToCanvas(draw3d_->Picture(), figure_.background, axes, bounds, draw3d_->State().Axes,
                    draw3d_->State().Mapping, colors);
  }
  // The count of the points left out, in the view window's title; of
  // several surfaces drawn, each one's that left points out, by its name.
  shown_gaps_ = GapSummary(result.gapCount, WindowMessage(result.firstGapMessage));
  const std::vector<std::size_t> drawn =
      scene != nullptr ? ShownSurfaces(*scene) : std::vector<std::size_t>{};
  if (drawn.size() > 1 && !result.gapsBySurface.empty()) {
    shown_gaps_.clear();
    for (const RunResult::SurfaceGaps& gaps : result.gapsBySurface) {
      if (gaps.count == 0) continue;
      if (!shown_gaps_.empty()) shown_gaps_ += "; ";
      shown_gaps_ += SurfaceLabel(*scene, static_cast<std::size_t>(gaps.surface)) + ": " +
                     GapSummary(gaps.count, WindowMessage(gaps.firstMessage));
    }
  }
  ShowViewTitle();
}

void TControl_Panel::ShowViewTitle() {
  QString title = QString::fromLatin1(kViewTitle);
  if (!shown_name_.isEmpty()) title += QStringLiteral(" - ") + shown_name_;
  if (!shown_gaps_.empty()) title += QStringLiteral(" - ") + QString::fromStdString(shown_gaps_);
  draw3d_->setWindowTitle(title);
}

void TControl_Panel::NameShown(const QString& name, bool same_picture) {
  shown_name_ = name;
  if (!same_picture) shown_gaps_.clear();
  ShowViewTitle();
}

void TControl_Panel::DrawCurve(const MappedCurve& curve) {
  // Smooth lines are as wide as the figure the run draws.
  const double width =
      pending_picture_ ? pending_picture_->scene.settings.lineWidth : figure_.lineWidth;
  draw3d_->DrawCurve(curve, scheduler_->Options().collectPieces, width);
}

void TControl_Panel::SetGridSteps(int steps) {
  steps = ClampSteps(steps);
  const SurfaceLook& look = figure_.surface;
  if (steps == look.steps && !look.stepsR && !look.stepsS) return;
  figure_.surface.SetSteps(steps);
  UseFigure();
  KeepSteps(steps);
  if (scheduler_->TakesViewChanges()) scheduler_->Start();
  UndoableChange();
}

void TControl_Panel::AskGridSteps() {
  if (!scheduler_->TakesViewChanges()) return;
  bool ok = false;
  int steps = 0;
  {
    const RunScheduler::BoxGuard guard(*scheduler_);
    steps = QInputDialog::getInt(
        draw3d_.get(), QStringLiteral("Grid steps"),
        QStringLiteral("Steps of each parameter (%1 to %2):").arg(kMinSteps).arg(kMaxSteps),
        figure_.surface.StepsR(), kMinSteps, kMaxSteps, 1, &ok);
  }
  if (ok) SetGridSteps(steps);
}

void TControl_Panel::SetLeaveGaps(bool leave) {
  figure_.gaps = leave;
  UseFigure();
  if (scheduler_->TakesViewChanges()) scheduler_->Start();
  UndoableChange();
}

void TControl_Panel::SetExactHiddenLines(bool exact) {
  figure_.exactHidden = exact;
  UseFigure();
  if (scheduler_->TakesViewChanges()) scheduler_->Start();
  UndoableChange();
}

// The texts must be in the edits before the start, because the run reads them from there.
void TControl_Panel::LoadTexts(const PanelTexts& texts) {
  WriteTexts(texts);
  Plocha();
}

bool TControl_Panel::OpenSurface(const QString& path) {
  if (scheduler_->Phase() == RunPhase::kEnding) return false;
  const Result<SurfaceDocument> document =
      LoadSurfaceDocument(QFile::encodeName(path).toStdString(), NonRegularFiles::kRefuse);
  if (!document) {
    ShowErrorBox(FailureText(document.failure()));
    return false;
  }
  NameShown(QFileInfo(path).fileName(), false);
  AddRecentFile(path);
  ShowDocument(*document);
  return true;
}

void TControl_Panel::ShowDocument(const SurfaceDocument& document) {
  if (document.format < 2) {
    UseSurfaces({SceneSurface{}}, 0);
    LoadTexts(document.texts);
    ShowSurfacesList();
    return;
  }
  // The view from its angles, then the turn as a drag gives it; a view that
  // cannot take them stays as saved.
  const FigureSettings& settings = document.settings;
  PanelTexts texts = document.texts;
  if (settings.view) texts = WithAxes(texts, AxesSeenFrom(*settings.view)).value_or(texts);
  if (settings.turn && ReadAxes(texts)) {
    texts = TurnView(texts, settings.turn->degreesZ, settings.turn->degreesTilt).value_or(texts);
  }
  // Its first surface is the one of its texts and settings.
  UseSurfaces(document.scene.surfaces, 0);
  WriteTexts(texts);
  ApplyFigure(settings);
  ShowSurfacesList();
  if (settings.fit) {
    Fit();
  } else {
    Plocha();
  }
}

void TControl_Panel::ApplyFigure(const FigureSettings& settings) {
  draw3d_->ResizePicture(settings.size.width, settings.size.height);
  // The figure shown from now on; its texts hold the turn and the fit.
  figure_ = settings;
  figure_.surface.steps = ClampSteps(settings.surface.steps);
  figure_.view.reset();
  figure_.turn.reset();
  figure_.fit = false;
  UseFigure();
  // The windows' choices show the figure's and keep them, as if chosen
  // there: the steps, the style (hidden lines under shading, which no style
  // of the menu names, are drawn but not kept), the check items and the
  // axes' items.
  KeepSteps(figure_.surface.steps);
  if (const SettingRow* row = KeptRowOf("shade")) Keep(*row, figure_);
  draw3d_->ShowSurfaceStyle(SurfaceStyleOf(figure_));
  draw3d_->SmoothLinesAction()->setChecked(settings.antialias);
  draw3d_->ExactHiddenAction()->setChecked(settings.exactHidden);
  draw3d_->GapsAction()->setChecked(settings.gaps);
  draw3d_->EnglishAction()->setChecked(settings.english);
  const std::size_t axes = settings.axes == AxesStyle::kBox     ? 1
                           : settings.axes == AxesStyle::kTriad ? 2
                                                                : 0;
  if (axes < draw3d_->AxesActions().size() && draw3d_->Axes() != settings.axes) {
    draw3d_->AxesActions()[axes]->trigger();
  }
}

FigureSettings TControl_Panel::FigureNow() const {
  FigureSettings settings = figure_;
  const CanvasSize size = WindowPictureSize();
  settings.size = PictureSize{size.Width, size.Height};
  return settings;
}

PanelState TControl_Panel::StateNow() const {
  PanelState state{ReadTexts(), FigureNow(), SceneNow().surfaces, selected_};
  // The window's size is not undone.
  state.settings.size = PictureSize{};
  return state;
}

void TControl_Panel::RestoreState(const PanelState& state) {
  if (scheduler_->Phase() == RunPhase::kEnding) return;
  gestures_->CancelDrag();
  UseSurfaces(state.surfaces, state.selected);
  WriteTexts(state.texts);
  FigureSettings settings = state.settings;
  const CanvasSize size = WindowPictureSize();
  settings.size = PictureSize{size.Width, size.Height};
  ApplyFigure(settings);
  ShowSurfacesList();
  Plocha();
}

bool TControl_Panel::OpenExample(const QString& name) {
  if (scheduler_->Phase() == RunPhase::kEnding) return false;
  const Result<SurfaceDocument> document = LoadExampleDocument(name.toStdString());
  if (!document) {
    ShowErrorBox(FailureText(document.failure()));
    return false;
  }
  // The example's own spelling, whatever case it was asked in.
  QString shown = name;
  for (const Example& example : ListExamples()) {
    const QString known = QString::fromStdString(example.name);
    if (known.compare(name, Qt::CaseInsensitive) == 0) shown = known;
  }
  NameShown(shown, false);
  // An example of several surfaces opens as its file would, with its
  // settings; one of one surface gives its texts alone, as it always has.
  if (document->scene.surfaces.size() > 1) {
    ShowDocument(*document);
    return true;
  }
  UseSurfaces({SceneSurface{}}, 0);
  LoadTexts(document->texts);
  ShowSurfacesList();
  return true;
}

bool TControl_Panel::SaveSurface(const QString& path) {
  const Status saved =
      SaveSurfaceScene(QFile::encodeName(path).toStdString(), SceneNow(), NonRegularFiles::kRefuse);
  if (saved) {
    // As in an editor: the window shows the file the figure is now kept in.
    NameShown(QFileInfo(path).fileName(), true);
    AddRecentFile(path);
    return true;
  }
  ShowErrorBox(SaveFailureText(path, saved.failure().reason));
  return false;
}

void TControl_Panel::OpenSurfaceAs() {
  const QString path =
      QFileDialog::getOpenFileName(draw3d_.get(), QStringLiteral("Open surface"), DialogStart({}),
                                   QStringLiteral("Surface files (*.json);;All files (*)"));
  KeepFolderOf(path);
  if (!path.isEmpty()) OpenSurface(path);
}

void TControl_Panel::SaveSurfaceAs() {
  QString path = QFileDialog::getSaveFileName(draw3d_.get(), QStringLiteral("Save surface"),
                                              DialogStart(QStringLiteral("surface.json")),
                                              QStringLiteral("Surface files (*.json)"));
  if (path.isEmpty()) return;
  KeepFolderOf(path);
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".json");
  SaveSurface(path);
}

void TControl_Panel::ShowErrorBox(std::string_view message) {
  scheduler_->ShowBox(BoxKind::kError, message);
}

void TControl_Panel::ShowViewWindow() {
  // The run begins to draw: its picture is the one shown once the canvas is.
  pending_drawn_ = pending_picture_.has_value();
  draw3d_->show();
  draw3d_->raise();
}

void TControl_Panel::ShowBusy(bool busy) {
  draw3d_->ShowRunInProgress(busy);
  if (busy) {
    progress_timer_->start();
  } else {
    progress_timer_->stop();
    draw3d_->ClearProgress();
  }
}

void TControl_Panel::ShowRunProgress() {
  if (!scheduler_->RunInProgress()) return;
  const RunProgress& progress = scheduler_->Progress();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - progress.started;
  if (elapsed < std::chrono::milliseconds(kProgressAfterMilliseconds)) return;
  draw3d_->ShowProgress(progress.curvesDrawn, progress.curvesTotal, elapsed.count());
}

void TControl_Panel::ShowPicture(bool whole) {
  if (pending_drawn_) shown_picture_ = pending_picture_;
  pending_drawn_ = false;
  // A run's picture is shown whole at once (it is complete, or a box comes
  // up); a growing one at most once a frame.
  if (whole) {
    draw3d_->PresentPicture(true);
  } else {
    draw3d_->UpdateChangedPicture();
  }
}

void TControl_Panel::NameBoxSurface(int surface) {
  // The scene of the run being prepared or drawn, or of the fit.
  const Scene scene = pending_picture_ ? pending_picture_->scene : SceneNow();
  end_box_surface_.clear();
  if (surface >= 0 && scene.surfaces.size() > 1) {
    end_box_surface_ = SurfaceLabel(scene, static_cast<std::size_t>(surface));
  }
}

void TControl_Panel::ShowBox(BoxKind kind, std::string_view text) {
  // The box of a run's end in one surface of several names it, before the
  // message in the language shown.
  std::string named;
  if (!end_box_surface_.empty()) {
    named = "in " + std::exchange(end_box_surface_, {}) + ": " + WindowMessage(text);
    text = named;
  }
  if (kind == BoxKind::kFault) {
    ShowFaultBox(this, text);
  } else {
    parsurf::ShowErrorBox(this, text);
  }
}

void TControl_Panel::BoxOpening() {
  // A drag is dropped before the box appears, because the box takes over the mouse and the release
  // might not reach the picture.
  gestures_->CancelDrag();
}

// The field must be a real NumericField, as the edit is used without a null check. Its whole text
// is selected, so typing replaces the value.
void TControl_Panel::FocusField(NumericField field) {
  QLineEdit* edit = NumericEdit(field);
  activateWindow();
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void TControl_Panel::StartFrame() {
  // Starting a timer that is already running restarts its interval, so repeated calls do not pile
  // up frames.
  frame_timer_->start();
}

void TControl_Panel::StopFrame() {
  frame_timer_->stop();
}

void TControl_Panel::FocusExpression(const RunResult& result) {
  if (scheduler_->Phase() == RunPhase::kEnding) return;
  // A run of several surfaces that ended in another: the panel edits that
  // one, its field that is not a number selected again.
  if (result.surface >= 0 && surfaces_.size() > 1 &&
      static_cast<std::size_t>(result.surface) != selected_) {
    SelectSurface(static_cast<std::size_t>(result.surface));
    if (result.badField) FocusField(*result.badField);
  }
  if (result.outcome != RunOutcome::kMessage || result.expression < 0 || result.expression > 2) {
    return;
  }
  QLineEdit* edit = expression_edits_[static_cast<std::size_t>(result.expression)];
  activateWindow();
  edit->setFocus(Qt::OtherFocusReason);
  edit->deselect();
  edit->setCursorPosition(static_cast<int>(result.readingStop));
}

void TControl_Panel::ShowControlPanel() {
  show();
  raise();
  activateWindow();
}

void TControl_Panel::Exit() {
  EndProgram();
}

void TControl_Panel::EndProgram() {
  // Nothing more is drawn; the worker gives up its job within moments and
  // is joined when the panel goes. Nothing stays on screen meanwhile.
  scheduler_->End();
  saves_->StopAll();
  draw3d_->hide();
  if (surfaces_window_) surfaces_window_->hide();
  hide();
  // exit(), not quit(): the request cannot be refused. The event loop
  // returns once the handlers have unwound.
  QCoreApplication::exit(0);
}

}  // namespace parsurf
