// What the window tests share: a closer of message boxes that records what
// they showed, a log of the curves drawn, the run without windows to compare
// with, waiting for a run's end through the event loop, and a fixture that
// opens the windows.
#pragma once

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "numeric/fp_faults.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "tests/support/whole_run.h"
#include "ui/control_panel.h"

namespace parsurf::testing_windows {

constexpr int kWidth = kPictureWidth;
constexpr int kHeight = kPictureHeight;

struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Closes every modal message box as soon as it is up, with its first
// button, and records what it showed; `on_box` runs while the box is up.
class ModalBoxCloser {
 public:
  ModalBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  const std::vector<BoxSeen>& Seen() const { return seen_; }
  std::function<void()> on_box;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    BoxSeen seen{box->windowTitle(), box->text(), box->icon(), {}};
    for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(button->text());
    seen_.push_back(seen);
    if (on_box) on_box();
    box->buttons().front()->click();
  }

  QTimer timer_;
  std::vector<BoxSeen> seen_;
};

// Records each curve; `on_curve` runs with the number of curves so far.
class CurveLog : public CurveObserver {
 public:
  void CurveDrawn(char family, int points) override {
    curves.push_back({family, points});
    if (on_curve) on_curve(static_cast<int>(curves.size()));
  }
  std::vector<std::pair<char, int>> curves;
  std::function<void(int)> on_curve;
};

// Draws each curve as the run on one thread does, and stops the run after
// `stop_after` curves when that is not negative.
class StoppingSink : public CurveSink {
 public:
  StoppingSink(Canvas& canvas, int stop_after) : canvas_(canvas), stop_after_(stop_after) {}
  void TakeShading(SceneShading shading) override {
    if (shading.cells) shading.cells->PaintOn(canvas_);
  }
  void TakeCurve(MappedCurve curve) override {
    DrawMappedCurve(canvas_, curve);
    if (++curves_ == stop_after_) stop.store(true);
  }
  StopRequest stop{false};

 private:
  Canvas& canvas_;
  int stop_after_;
  int curves_ = 0;
};

struct WindowlessRun {
  ViewState state;
  Canvas canvas;
  RunResult result;
};

// The run on a fresh white canvas, with no windows; stopped after
// `stop_after_curves` curves when that is not negative.
inline std::unique_ptr<WindowlessRun> RunWithoutWindows(const PanelTexts& texts,
                                                        int stop_after_curves = -1,
                                                        const RunOptions& options = RunOptions{}) {
  auto run = std::make_unique<WindowlessRun>();
  SetupCanvas(run->canvas, kWidth, kHeight);
  FillCanvas(run->canvas, 255, 255, 255);
  QuietPlotHost host;
  try {
    if (stop_after_curves < 0) {
      run->result = RunSurfacePlot(run->state, run->canvas, texts, host, nullptr, options);
      return run;
    }
    SurfacePrograms programs;
    if (auto ended = PrepareRun(run->state, run->canvas, texts, host, programs, options)) {
      run->result = *ended;
      return run;
    }
    StoppingSink sink(run->canvas, stop_after_curves);
    run->result = ComputeCurves(run->state, programs, sink, &sink.stop, options);
  } catch (const EMathError& fault) {
    run->result = RunResult{RunOutcome::kFault, fault.what(), std::nullopt, nullptr};
  }
  return run;
}

// The number of pixels in which two canvases differ (-1 for other sizes).
inline int DifferentPixels(const Canvas& a, const Canvas& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int different = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      different += std::memcmp(a.Row(y) + 3 * x, b.Row(y) + 3 * x, 3) != 0;
    }
  }
  return different;
}

inline bool AllWhite(const Canvas& canvas) {
  for (int y = 0; y < canvas.Height(); ++y) {
    const std::uint8_t* row = canvas.Row(y);
    for (int i = 0; i < 3 * canvas.Width(); ++i) {
      if (row[i] != 255) return false;
    }
  }
  return true;
}

inline PanelTexts WithText(PanelTexts texts, NumericField field, std::string text) {
  texts[field] = std::move(text);
  return texts;
}

// Runs the event loop until the panel's run has ended (its box closed, if
// any). The timeout only keeps a broken build from hanging.
inline bool WaitForRunEnd(TControl_Panel& panel) {
  if (!panel.RunInProgress()) return true;
  QEventLoop loop;
  QObject::connect(&panel, &TControl_Panel::runEnded, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  return !panel.RunInProgress();
}

// Runs the event loop until the panel's fit has ended, as WaitForRunEnd does
// for a run.
inline bool WaitForFitEnd(TControl_Panel& panel) {
  if (!panel.FitInProgress()) return true;
  QEventLoop loop;
  QObject::connect(&panel, &TControl_Panel::fitEnded, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  return !panel.FitInProgress();
}

// Opens the windows for each test, with a log of their curves and a closer
// of their boxes.
class PanelTest : public testing::Test {
 protected:
  void SetUp() override {
    panel_ = std::make_unique<TControl_Panel>();
    panel_->show();
    panel_->SetCurveObserver(&curves_);
  }

  TControl_Panel& Panel() { return *panel_; }
  TDraw3D& View() { return *panel_->Draw3D(); }

  ModalBoxCloser boxes_;
  CurveLog curves_;
  std::unique_ptr<TControl_Panel> panel_;
};

}  // namespace parsurf::testing_windows
