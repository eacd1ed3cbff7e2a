// window_run_timing: how long a run takes in the windows.
//
// Opens the two windows (any Qt platform; `make bench` uses offscreen), then
// times, over several default runs: Start as the button runs it, from the
// click until the run's end has been handled on the window's thread (the
// curves are worked out on the worker and drawn on the window's thread, one
// per turn of the event loop); and the run without windows, on the caller's
// thread, as `parsurf render` makes it (bench/render_run.h); and one step of a drag on the picture:
// from the mouse event until the run it started has ended and the picture has been repainted (one
// frame, which should stay under 16 ms for the default torus). Prints one
// table; exits 1 when a run does not complete. The windows' kept choices
// go to a folder of its own, so the user's never change what is timed.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/render_run.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "ui/run_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Summary {
  double median = 0;
  double max = 0;
};

Summary Summarise(std::vector<double> values) {
  Summary s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.median = values[values.size() / 2];
  s.max = values.back();
  return s;
}

// Counts the curves the windows draw.
class CurveCounter : public parsurf::CurveObserver {
 public:
  void CurveDrawn(char, int) override { ++curves; }
  int curves = 0;
};

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns at every raise(); the table is what matters.
void DropRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QStringLiteral("does not support raise"))) return;
  if (previousHandler != nullptr) {
    previousHandler(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(DropRaiseWarnings);
  // The windows start from their defaults, never from the user's kept
  // choices (a kept shaded style would time a different run).
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  parsurf::ConfigureApplication();
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  parsurf::TControl_Panel panel;
  panel.show();
  panel.Draw3D()->show();
  QCoreApplication::processEvents();
  CurveCounter counter;
  panel.SetCurveObserver(&counter);

  // An optional argument sets the number of runs of each kind (default 20).
  const int kRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const parsurf::PanelTexts texts = parsurf::DefaultPanelTexts();

  // Start, as the button runs it, until the run's end is handled. A run
  // that has not ended after a minute counts as failed.
  std::vector<double> starts;
  for (int i = 0; i < kRuns; ++i) {
    counter.curves = 0;
    QEventLoop loop;
    QObject::connect(&panel, &parsurf::TControl_Panel::runEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    const Clock::time_point start = Clock::now();
    panel.Plocha();
    if (panel.RunInProgress()) loop.exec();
    starts.push_back(MicrosecondsSince(start));
    if (panel.RunInProgress() || counter.curves == 0) {
      std::fprintf(stderr, "the default run did not complete in the windows\n");
      return 1;
    }
  }
  const int curves = counter.curves;

  // The run without windows, on its own state and canvas.
  std::vector<double> headless;
  parsurf::ViewState state{};
  parsurf::Canvas canvas;
  parsurf::SetupCanvas(canvas, parsurf::kPictureWidth, parsurf::kPictureHeight);
  for (int i = 0; i < kRuns; ++i) {
    const Clock::time_point start = Clock::now();
    const parsurf::RunResult result = parsurf::bench::RenderRun(state, canvas, texts);
    headless.push_back(MicrosecondsSince(start));
    if (result.outcome != parsurf::RunOutcome::kComplete) return 1;
  }

  // One drag step at a time: a motion event turns the view by a few pixels,
  // the run draws, the picture repaints. Each step starts when nothing runs.
  std::vector<double> drag_steps;
  {
    QWidget* picture = panel.Draw3D()->Image();
    const QPointF press(300, 250);
    QMouseEvent down(QEvent::MouseButtonPress, press, picture->mapToGlobal(press), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &down);
    for (int i = 1; i <= kRuns; ++i) {
      QEventLoop loop;
      QObject::connect(&panel, &parsurf::TControl_Panel::runEnded, &loop, &QEventLoop::quit);
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      const QPointF at(300.0 + 4 * i, 250.0 + 2 * i);
      QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      const Clock::time_point start = Clock::now();
      QApplication::sendEvent(picture, &move);
      if (panel.RunInProgress()) loop.exec();
      picture->repaint();
      drag_steps.push_back(MicrosecondsSince(start));
      if (panel.RunInProgress()) {
        std::fprintf(stderr, "a drag step's run did not complete\n");
        return 1;
      }
    }
    QMouseEvent up(QEvent::MouseButtonRelease, press, picture->mapToGlobal(press), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &up);
  }

  const Summary windows = Summarise(starts);
  std::printf("\nA default run in the windows (Qt platform: %s), %d runs, %d curves\n",
              qPrintable(QGuiApplication::platformName()), kRuns, curves);
  std::printf("  %-44s %10.1f us (max %.1f)\n", "Start to the run's end, median", windows.median,
              windows.max);
  std::printf("  %-44s %10.1f us\n", "  per curve", windows.median / curves);
  std::printf("  %-44s %10.1f us\n", "run without windows, whole, median",
              Summarise(headless).median);
  const Summary drag = Summarise(drag_steps);
  std::printf("  %-44s %10.1f us (max %.1f)\n", "one drag step: event to repainted picture",
              drag.median, drag.max);
  return 0;
}
