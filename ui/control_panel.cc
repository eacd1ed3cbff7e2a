#include "ui/control_panel.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <exception>
#include <string_view>

#include "numeric/fp_faults.h"
#include "plot/picture_size.h"
#include "render/canvas.h"
#include "ui/message_boxes.h"
#include "ui/text_bytes.h"

namespace parsurf {
namespace {

enum class ControlKind { kButton, kLabel, kEdit };

struct ControlDesign {
  const char* name;
  ControlKind kind;
  const char* text;
  int left;
  int top;
  int width;
  int height;
};

// Every control of the panel in tab order; labels are not tab stops.
constexpr std::array<ControlDesign, 32> kControls = {{
    {"Start_Button", ControlKind::kButton, "Start", 195, 7, 40, 20},
    {"StaticText10", ControlKind::kLabel, "Projection", 52, 7, 64, 20},
    {"StaticText11", ControlKind::kLabel, "i'  =", 33, 33, 23, 20},
    {"StaticText12", ControlKind::kLabel, "j'  =", 33, 59, 23, 20},
    {"StaticText13", ControlKind::kLabel, "k' =", 33, 85, 24, 20},
    {"EditI1", ControlKind::kEdit, "-0.6", 65, 33, 40, 21},
    {"EditI2", ControlKind::kEdit, "-0.6", 117, 33, 40, 21},
    {"EditJ1", ControlKind::kEdit, "1", 65, 59, 40, 21},
    {"EditJ2", ControlKind::kEdit, "0", 117, 59, 40, 21},
    {"EditK1", ControlKind::kEdit, "0", 65, 85, 40, 21},
    {"EditK2", ControlKind::kEdit, "1", 117, 85, 40, 21},
    {"StaticText14", ControlKind::kLabel, "2D Scale", 215, 33, 59, 20},
    {"StaticText15", ControlKind::kLabel, "x =", 169, 59, 20, 20},
    {"StaticText16", ControlKind::kLabel, "y =", 169, 85, 21, 20},
    {"EditX1", ControlKind::kEdit, "-8", 195, 59, 40, 21},
    {"EditX2", ControlKind::kEdit, "8", 247, 59, 40, 21},
    {"EditY1", ControlKind::kEdit, "-5", 195, 85, 40, 21},
    {"EditY2", ControlKind::kEdit, "5", 247, 85, 40, 21},
    {"Exit_Button", ControlKind::kButton, "Exit", 247, 7, 40, 20},
    {"StaticText1", ControlKind::kLabel, "Boundary of Par", 189, 117, 100, 20},
    {"EditR1", ControlKind::kEdit, "0", 195, 143, 40, 21},
    {"EditR2", ControlKind::kEdit, "6.28", 247, 143, 40, 21},
    {"EditS1", ControlKind::kEdit, "3.14", 195, 169, 40, 21},
    {"EditS2", ControlKind::kEdit, "6.28", 247, 169, 40, 21},
    {"StaticText2", ControlKind::kLabel, "r=", 169, 143, 15, 20},
    {"StaticText3", ControlKind::kLabel, "s=", 169, 169, 18, 20},
    {"StaticText4", ControlKind::kLabel, "x(r,s)=", 7, 117, 39, 20},
    {"EditRovX", ControlKind::kEdit, "sin(r)*(4+2*cos(s))", 52, 117, 105, 21},
    {"EditRovY", ControlKind::kEdit, "cos(r)*(4+2*cos(s))", 52, 143, 105, 21},
    {"EditRovZ", ControlKind::kEdit, "2*sin(s)", 52, 169, 105, 21},
    {"StaticText5", ControlKind::kLabel, "y(r,s)=", 7, 143, 40, 20},
    {"StaticText6", ControlKind::kLabel, "z(r,s)=", 7, 169, 39, 20},
}};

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
             metrics.horizontalAdvance(QString::fromLatin1(control.text)) <= control.width &&
             metrics.height() <= control.height;
    }
    if (fits) return font;
  }
  return SansFont(kLabelFontMinPixels);
}

}  // namespace

// The run's view of the two windows.
class TControl_Panel::WindowHost final : public PlotHost {
 public:
  explicit WindowHost(TControl_Panel& panel) : panel_(panel) {}

  void ShowViewWindow() override {
    panel_.draw3d_->show();
    panel_.draw3d_->raise();
  }
  void RepaintPicture() override { panel_.draw3d_->RepaintChangedPicture(); }
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
  void ShowError(std::string_view message) override {
    // The box's own event loop then shows the canvas as the run left it
    // (white, when the first point fails).
    panel_.draw3d_->Image()->update();
    // Once the program is ending, the event loop no longer runs a box.
    if (!panel_.ending_) ShowErrorBox(&panel_, message);
  }
  bool StopRequested() override { return panel_.stop_requested_; }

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
}

TControl_Panel::~TControl_Panel() = default;

void TControl_Panel::BuildControls() {
  const QFont label_font = LabelFont();
  QWidget* previous = nullptr;
  for (const ControlDesign& design : kControls) {
    const QString name = QString::fromLatin1(design.name);
    const QString text = QString::fromLatin1(design.text);
    QWidget* control = nullptr;
    switch (design.kind) {
      case ControlKind::kButton:
        control = new QPushButton(text, this);
        break;
      case ControlKind::kLabel: {
        auto* label = new QLabel(text, this);
        label->setFont(label_font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        control = label;
        break;
      }
      case ControlKind::kEdit:
        control = new QLineEdit(text, this);
        break;
    }
    control->setObjectName(name);
    control->setGeometry(design.left, design.top, design.width, design.height);
    if (design.kind != ControlKind::kLabel) {
      if (previous != nullptr) setTabOrder(previous, control);
      previous = control;
    }
  }
  start_button_ = findChild<QPushButton*>(QStringLiteral("Start_Button"));
  exit_button_ = findChild<QPushButton*>(QStringLiteral("Exit_Button"));
  rov_x_ = findChild<QLineEdit*>(QStringLiteral("EditRovX"));
  rov_y_ = findChild<QLineEdit*>(QStringLiteral("EditRovY"));
  rov_z_ = findChild<QLineEdit*>(QStringLiteral("EditRovZ"));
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
}

QLineEdit* TControl_Panel::NumericEdit(NumericField field) const {
  const std::string_view name = NumericFieldEditName(field);
  return findChild<QLineEdit*>(
      QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

PanelTexts TControl_Panel::ReadTexts() const {
  PanelTexts texts;
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const auto field = static_cast<NumericField>(i);
    texts[field] = EditTextToBytes(NumericEdit(field)->text());
  }
  texts.x = EditTextToBytes(rov_x_->text());
  texts.y = EditTextToBytes(rov_y_->text());
  texts.z = EditTextToBytes(rov_z_->text());
  return texts;
}

void TControl_Panel::Plocha() {
  if (ending_) return;
  if (running_) {
    // The run in progress returns at its next curve boundary; the loop
    // below then starts the new one.
    stop_requested_ = true;
    restart_pending_ = true;
    return;
  }
  running_ = true;
  do {
    restart_pending_ = false;
    stop_requested_ = false;
    RunOnce();
  } while (restart_pending_ && !ending_);
  running_ = false;
}

void TControl_Panel::RunOnce() {
  WindowHost host(*this);
  // A run that ends early may have changed the canvas since its last repaint
  // (a fault right after painting it white): the picture is brought up to
  // date before any box, and after the run.
  auto show_fault = [this](const char* text) {
    draw3d_->Image()->update();
    if (!ending_) ShowFaultBox(this, text);
  };
  try {
    const RunResult result =
        RunSurfacePlot(draw3d_->State(), draw3d_->Picture(), ReadTexts(), host, observer_);
    if (result.outcome == RunOutcome::kBadField && result.badField && !ending_) {
      FocusField(*result.badField);
    }
  } catch (const EMathError& fault) {
    show_fault(fault.what());
  } catch (const std::exception& failure) {
    // Nothing else is expected; it must not reach the event loop either.
    show_fault(failure.what());
  }
  draw3d_->Image()->update();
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
  stop_requested_ = true;
  restart_pending_ = false;
  // exit(), not quit(): the request cannot be refused. It returns here; a
  // run in progress stops at its next curve boundary and the event loop
  // returns once the handlers have unwound.
  QCoreApplication::exit(0);
}

}  // namespace parsurf
