#include "ui/control_panel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <array>
#include <exception>
#include <optional>
#include <string_view>
#include <variant>

#include "io/examples.h"
#include "io/surface_file.h"
#include "plot/picture_size.h"
#include "render/canvas.h"
#include "ui/message_boxes.h"
#include "ui/text_bytes.h"

namespace parsurf {
namespace {

enum class ControlKind { kStartButton, kExitButton, kLabel, kNumericEdit, kExpressionEdit };

// The expression edits, indexed as ControlDesign::slot.
enum ExpressionSlot : std::size_t { kExpressionX, kExpressionY, kExpressionZ };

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

bool SameTexts(const PanelTexts& a, const PanelTexts& b) {
  return a.numeric == b.numeric && a.x == b.x && a.y == b.y && a.z == b.z;
}

// A run started by a gesture is first shown when complete, or after this.
constexpr int kGestureFrameMilliseconds = 16;

// An edit's object name comes from the panel's field table.
constexpr ControlDesign NumericEditDesign(NumericField field, int left, int top) {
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

QString FromBytes(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The panel's client area holds every control with a margin like the
// original form's (its outer 312 x 239 less the frame).
constexpr int kClientWidth = 304;
constexpr int kClientHeight = 212;
constexpr int kLeft = 0;
constexpr int kTop = 39;

// Edits and buttons use a 10-pixel font; labels the largest size up to 15
// pixels at which every caption fits its label.
constexpr int kFormFontPixels = 10;
constexpr int kLabelFontMaxPixels = 15;
constexpr int kLabelFontMinPixels = 8;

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
  return SansFont(kLabelFontMinPixels);
}

}  // namespace

// What the preparation of a run needs from the two windows.
class TControl_Panel::WindowHost final : public ViewHost {
 public:
  explicit WindowHost(TControl_Panel& panel) : panel_(panel) {}

  void ShowViewWindow() override {
    panel_.draw3d_->show();
    panel_.draw3d_->raise();
  }
  void ShowError(std::string_view message) override {
    // The box's own event loop then shows the canvas as the run left it.
    panel_.draw3d_->Image()->update();
    if (panel_.ending_) return;
    panel_.BeginBox();
    ShowErrorBox(&panel_, message);
    --panel_.boxes_open_;
  }

 private:
  TControl_Panel& panel_;
};

TControl_Panel::TControl_Panel() {
  setObjectName(QStringLiteral("Control_Panel"));
  setWindowTitle(QStringLiteral("Control Panel"));
  setFont(SansFont(kFormFontPixels));
  BuildControls();
  resize(kClientWidth, kClientHeight);
  move(kLeft, kTop);
  SetDrawCaption();
  // The worker only wakes the panel; the events themselves pass through the
  // run's own locked queue.
  run_ = std::make_unique<BackgroundRun>([this] { emit runEventsWaiting(QPrivateSignal()); });
  connect(this, &TControl_Panel::runEventsWaiting, this, &TControl_Panel::TakeRunEvent,
          Qt::QueuedConnection);
  fit_ = std::make_unique<BackgroundFit>([this] { emit fitResultWaiting(QPrivateSignal()); });
  connect(this, &TControl_Panel::fitResultWaiting, this, &TControl_Panel::TakeFitResult,
          Qt::QueuedConnection);
  frame_timer_ = new QTimer(this);
  frame_timer_->setSingleShot(true);
  frame_timer_->setInterval(kGestureFrameMilliseconds);
  connect(frame_timer_, &QTimer::timeout, this, &TControl_Panel::FrameElapsed);
}

TControl_Panel::~TControl_Panel() {
  // First of all: the workers may still wake this panel.
  run_.reset();
  fit_.reset();
}

void TControl_Panel::BuildControls() {
  const QFont label_font = LabelFont();
  const PanelTexts defaults = DefaultPanelTexts();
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
        numeric_edits_[design.slot] = new QLineEdit(FromBytes(defaults[field]), this);
        control = numeric_edits_[design.slot];
        break;
      }
      case ControlKind::kExpressionEdit:
        expression_edits_[design.slot] =
            new QLineEdit(FromBytes(*expression_defaults[design.slot]), this);
        control = expression_edits_[design.slot];
        break;
    }
    control->setObjectName(QString::fromLatin1(design.name));
    control->setGeometry(design.left, design.top, design.width, design.height);
    if (design.kind != ControlKind::kLabel) {
      if (previous != nullptr) setTabOrder(previous, control);
      previous = control;
    }
  }
  connect(start_button_, &QPushButton::clicked, this, &TControl_Panel::Plocha);
  connect(exit_button_, &QPushButton::clicked, this, &TControl_Panel::Exit);
}

void TControl_Panel::SetDrawCaption() {
  draw3d_ = std::make_unique<TDraw3D>();
  draw3d_->setGeometry(310, 40, kPictureWidth, kPictureHeight);
  draw3d_->setWindowTitle(QStringLiteral("Parametric Surface"));
  draw3d_->SetupCanvas(kPictureWidth, kPictureHeight);
  FillCanvas(draw3d_->Picture(), 255, 255, 255);
  draw3d_->show();
  connect(draw3d_.get(), &TDraw3D::closed, this, &TControl_Panel::EndProgram);
  connect(draw3d_.get(), &TDraw3D::controlPanelRequested, this, &TControl_Panel::ShowControlPanel);
  connect(draw3d_.get(), &TDraw3D::resetViewRequested, this, &TControl_Panel::ResetView);
  connect(draw3d_.get(), &TDraw3D::fitRequested, this, &TControl_Panel::Fit);
  connect(draw3d_.get(), &TDraw3D::surfaceStyleChosen, this, &TControl_Panel::SetSurfaceStyle);
  // The style chosen in an earlier session.
  const std::optional<SurfaceStyle> kept =
      SurfaceStyleNamed(QSettings().value(QStringLiteral("view/surface")).toString().toStdString());
  ApplySurfaceStyle(options_, kept.value_or(SurfaceStyle::kWire));
  draw3d_->ShowSurfaceStyle(kept.value_or(SurfaceStyle::kWire));
  options_.collectPieces = QSettings().value(QStringLiteral("view/smoothLines")).toBool();
  draw3d_->SmoothLinesAction()->setChecked(options_.collectPieces);
  connect(draw3d_.get(), &TDraw3D::smoothLinesToggled, this, &TControl_Panel::SetSmoothLines);
  connect(draw3d_.get(), &TDraw3D::openSurfaceRequested, this, &TControl_Panel::OpenSurfaceAs);
  connect(draw3d_.get(), &TDraw3D::saveSurfaceRequested, this, &TControl_Panel::SaveSurfaceAs);
  connect(draw3d_.get(), &TDraw3D::exampleRequested, this, &TControl_Panel::OpenExample);
  gestures_ = new ViewGestures(
      draw3d_->Image(), CanvasSize{kPictureWidth, kPictureHeight}, [this] { return ReadTexts(); },
      [this](const ViewEdit& edit) { EditView(edit); },
      [this](const QKeyEvent& key) { return draw3d_->TriggerShortcut(key); });
}

QLineEdit* TControl_Panel::NumericEdit(NumericField field) const {
  const auto index = static_cast<std::size_t>(field);
  return index < kNumericFieldCount ? numeric_edits_[index] : nullptr;
}

PanelTexts TControl_Panel::ReadTexts() const {
  PanelTexts texts;
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const auto field = static_cast<NumericField>(i);
    texts[field] = EditTextToBytes(NumericEdit(field)->text());
  }
  texts.x = EditTextToBytes(expression_edits_[kExpressionX]->text());
  texts.y = EditTextToBytes(expression_edits_[kExpressionY]->text());
  texts.z = EditTextToBytes(expression_edits_[kExpressionZ]->text());
  return texts;
}

void TControl_Panel::WriteTexts(const PanelTexts& texts) {
  const auto write = [](QLineEdit* edit, const std::string& text) {
    const QString shown = FromBytes(text);
    if (edit->text() != shown) edit->setText(shown);
  };
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const auto field = static_cast<NumericField>(i);
    write(NumericEdit(field), texts[field]);
  }
  write(expression_edits_[kExpressionX], texts.x);
  write(expression_edits_[kExpressionY], texts.y);
  write(expression_edits_[kExpressionZ], texts.z);
}

void TControl_Panel::EditView(const ViewEdit& edit) {
  if (ending_ || boxes_open_ > 0) return;
  fit_->Stop();
  const std::optional<PanelTexts> next = edit(ReadTexts());
  if (!next) return;
  WriteTexts(*next);
  RestartForGesture();
}

void TControl_Panel::ResetView() {
  EditView([](const PanelTexts& current) { return parsurf::ResetView(current); });
}

void TControl_Panel::RestartForGesture() {
  if (running_ && gesture_run_ && !frame_elapsed_) {
    restart_pending_ = true;
    return;
  }
  StartRun(true);
}

void TControl_Panel::FrameElapsed() {
  if (!running_ || !gesture_run_) return;
  frame_elapsed_ = true;
  if (restart_pending_) {
    StartRun(true);
  } else {
    ShowProgress();
  }
}

void TControl_Panel::ShowProgress() {
  if (!gesture_run_ || frame_elapsed_) draw3d_->UpdateChangedPicture();
}

void TControl_Panel::BeginBox() {
  ++boxes_open_;
  restart_pending_ = false;
  gestures_->CancelDrag();
}

void TControl_Panel::Plocha() {
  fit_->Stop();
  StartRun(false);
}

void TControl_Panel::Fit() {
  if (ending_ || boxes_open_ > 0) return;
  try {
    fit_->Start(ReadTexts(), options_, CanvasSize{kPictureWidth, kPictureHeight});
  } catch (const std::exception& failure) {
    BeginBox();
    ShowFaultBox(this, failure.what());
    --boxes_open_;
    emit fitEnded();
  }
}

void TControl_Panel::TakeFitResult() {
  std::optional<FitResult> fit = fit_->Take();
  if (!fit) return;
  if (!ending_ && boxes_open_ == 0) {
    const RunResult& result = fit->outcome;
    if (result.outcome == RunOutcome::kMessage || result.outcome == RunOutcome::kBadField ||
        result.outcome == RunOutcome::kFault) {
      ShowRunEndBox(result);
      if (result.badField && !ending_) FocusField(*result.badField);
    } else if (fit->texts && SameTexts(ReadTexts(), fit->from)) {
      WriteTexts(*fit->texts);
      RestartForGesture();
    }
  }
  emit fitEnded();
}

void TControl_Panel::ShowRunEndBox(const RunResult& result) {
  BeginBox();
  if (result.outcome == RunOutcome::kFault) {
    ShowFaultBox(this, result.message);
  } else {
    ShowErrorBox(this, result.message);
  }
  --boxes_open_;
}

void TControl_Panel::SetSmoothLines(bool smooth) {
  // The pieces each curve carries are what smooth lines draw.
  options_.collectPieces = smooth;
  QSettings().setValue(QStringLiteral("view/smoothLines"), smooth);
  if (ending_ || boxes_open_ > 0) return;
  fit_->Stop();
  StartRun(false);
}

void TControl_Panel::SetSurfaceStyle(SurfaceStyle style) {
  ApplySurfaceStyle(options_, style);
  draw3d_->ShowSurfaceStyle(style);
  QSettings().setValue(QStringLiteral("view/surface"),
                       QString::fromLatin1(SurfaceStyleName(style)));
  if (ending_ || boxes_open_ > 0) return;
  fit_->Stop();
  StartRun(false);
}

void TControl_Panel::LoadTexts(const PanelTexts& texts) {
  WriteTexts(texts);
  Plocha();
}

bool TControl_Panel::OpenSurface(const QString& path) {
  if (ending_) return false;
  std::string error;
  const std::optional<PanelTexts> texts =
      LoadSurfaceFile(QFile::encodeName(path).toStdString(), error);
  if (!texts) {
    BeginBox();
    ShowErrorBox(this, error);
    --boxes_open_;
    return false;
  }
  LoadTexts(*texts);
  return true;
}

bool TControl_Panel::OpenExample(const QString& name) {
  if (ending_) return false;
  std::string error;
  const std::optional<PanelTexts> texts = LoadExample(name.toStdString(), error);
  if (!texts) {
    BeginBox();
    ShowErrorBox(this, error);
    --boxes_open_;
    return false;
  }
  LoadTexts(*texts);
  return true;
}

bool TControl_Panel::SaveSurface(const QString& path) {
  const std::string failure = SaveSurfaceFile(QFile::encodeName(path).toStdString(), ReadTexts());
  if (failure.empty()) return true;
  BeginBox();
  ShowErrorBox(this, SaveFailureText(path, failure));
  --boxes_open_;
  return false;
}

void TControl_Panel::OpenSurfaceAs() {
  const QString path =
      QFileDialog::getOpenFileName(draw3d_.get(), QStringLiteral("Open surface"), QString(),
                                   QStringLiteral("Surface files (*.json);;All files (*)"));
  if (!path.isEmpty()) OpenSurface(path);
}

void TControl_Panel::SaveSurfaceAs() {
  QString path = QFileDialog::getSaveFileName(draw3d_.get(), QStringLiteral("Save surface"),
                                              QStringLiteral("surface.json"),
                                              QStringLiteral("Surface files (*.json)"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".json");
  SaveSurface(path);
}

void TControl_Panel::StartRun(bool gesture) {
  if (ending_) return;
  StopRun();
  gesture_run_ = gesture;
  frame_elapsed_ = !gesture;
  if (gesture) frame_timer_->start();
  WindowHost host(*this);
  try {
    SurfacePrograms programs;
    const std::optional<RunResult> ended =
        PrepareRun(draw3d_->State(), draw3d_->Picture(), ReadTexts(), host, programs, options_);
    if (ended) {
      draw3d_->UpdateChangedPicture();
      if (ended->outcome == RunOutcome::kBadField && ended->badField && !ending_) {
        FocusField(*ended->badField);
      }
      return;
    }
    ShowProgress();
    run_->Start(draw3d_->State(), programs, options_);
    ++runs_started_;
    running_ = true;
    draw3d_->ShowRunInProgress(true);
  } catch (const std::exception& failure) {
    // A fault while preparing (a field too large, a 2D window of zero width
    // or height), or a worker that cannot start. The picture is brought up
    // to date before the box.
    draw3d_->Image()->update();
    if (!ending_) {
      BeginBox();
      ShowFaultBox(this, failure.what());
      --boxes_open_;
    }
  }
}

void TControl_Panel::TakeRunEvent() {
  TakenEvent taken = run_->TakeEvent();
  if (taken.event) {
    if (auto* curve = std::get_if<MappedCurve>(&*taken.event)) {
      draw3d_->DrawCurve(*curve, options_.collectPieces);
      ShowProgress();
      if (!curve->faulted && observer_ != nullptr) {
        observer_->CurveDrawn(curve->family, curve->points);
      }
    } else {
      EndRun(std::get<RunEnd>(*taken.event));
    }
  }
  // One event per turn, after what the last one may have queued (a click
  // handled between two curves, as it would be between two repaints).
  if (taken.more) {
    QMetaObject::invokeMethod(this, &TControl_Panel::TakeRunEvent, Qt::QueuedConnection);
  }
}

void TControl_Panel::EndRun(RunEnd& end) {
  const std::uint64_t run = runs_started_;
  draw3d_->ShowRunInProgress(false);
  frame_timer_->stop();
  frame_elapsed_ = true;
  if (end.state) draw3d_->State() = *end.state;
  // The box's own event loop shows the picture up to date behind it.
  draw3d_->UpdateChangedPicture();
  draw3d_->Image()->update();
  const RunResult& result = end.result;
  if (!ending_ &&
      (result.outcome == RunOutcome::kMessage || result.outcome == RunOutcome::kFault)) {
    ShowRunEndBox(result);
  }
  // A Start while the box was up belongs to a later run.
  if (run != runs_started_) return;
  running_ = false;
  // The latest gesture is drawn now; the run that follows ends in its turn.
  if (restart_pending_) {
    StartRun(true);
    return;
  }
  emit runEnded();
}

void TControl_Panel::StopRun() {
  run_->Stop();
  ++runs_started_;
  running_ = false;
  restart_pending_ = false;
  frame_timer_->stop();
  draw3d_->ShowRunInProgress(false);
}

void TControl_Panel::FocusField(NumericField field) {
  QLineEdit* edit = NumericEdit(field);
  activateWindow();
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void TControl_Panel::ShowControlPanel() {
  show();
  raise();
  activateWindow();
}

void TControl_Panel::Exit() {
  draw3d_->hide();
  EndProgram();
}

void TControl_Panel::EndProgram() {
  ending_ = true;
  fit_->Stop();
  // Nothing more of the run is drawn; the worker gives it up within moments
  // and is joined when the panel goes.
  StopRun();
  // exit(), not quit(): the request cannot be refused. The event loop
  // returns once the handlers have unwound.
  QCoreApplication::exit(0);
}

}  // namespace parsurf
