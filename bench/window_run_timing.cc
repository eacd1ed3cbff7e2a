// window_run_timing: where a run in the windows spends its time.
//
// Opens the two windows (any Qt platform; `make bench` uses offscreen), then
// times, over several default runs: Start as the button runs it (Plocha);
// the same run through a host that does what the windows' host does and
// times each repaint and each round of event processing; and the run without
// windows. Prints one table; exits 1 when a run does not complete.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/plot_host.h"
#include "plot/quiet_host.h"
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

// Does what the control panel's host does, timing each call.
class TimingHost : public parsurf::PlotHost {
 public:
  explicit TimingHost(parsurf::TDraw3D& view) : view_(view) {}

  void ShowViewWindow() override {
    view_.show();
    view_.raise();
  }
  void RepaintPicture() override {
    const Clock::time_point start = Clock::now();
    view_.RepaintChangedPicture();
    repaints.push_back(MicrosecondsSince(start));
  }
  void ProcessPendingEvents() override {
    const Clock::time_point start = Clock::now();
    QCoreApplication::processEvents();
    events.push_back(MicrosecondsSince(start));
  }
  void ShowError(std::string_view) override { failed = true; }
  bool StopRequested() override { return false; }

  std::vector<double> repaints;
  std::vector<double> events;
  bool failed = false;

 private:
  parsurf::TDraw3D& view_;
};

struct Summary {
  double median = 0;
  double max = 0;
  double total = 0;
};

Summary Summarise(std::vector<double> values) {
  Summary s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.median = values[values.size() / 2];
  s.max = values.back();
  for (double v : values) s.total += v;
  return s;
}

double Median(std::vector<double> values) {
  return Summarise(std::move(values)).median;
}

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
  QApplication app(argc, argv);
  parsurf::ConfigureApplication();
  parsurf::TControl_Panel panel;
  panel.show();
  parsurf::TDraw3D& view = *panel.Draw3D();
  view.show();
  QCoreApplication::processEvents();

  // An optional argument sets the number of runs of each kind (default 20).
  const int kRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const parsurf::PanelTexts texts = parsurf::DefaultPanelTexts();

  // Start, as the button runs it.
  std::vector<double> starts;
  for (int i = 0; i < kRuns; ++i) {
    const Clock::time_point start = Clock::now();
    panel.Plocha();
    starts.push_back(MicrosecondsSince(start));
  }

  // The same run over the same windows, timing the host's calls.
  std::vector<double> timedRuns;
  std::vector<double> repaints;
  std::vector<double> events;
  int curves = 0;
  for (int i = 0; i < kRuns; ++i) {
    TimingHost host(view);
    const Clock::time_point start = Clock::now();
    const parsurf::RunResult result =
        parsurf::RunSurfacePlot(view.State(), view.Picture(), texts, host);
    timedRuns.push_back(MicrosecondsSince(start));
    if (host.failed || result.outcome != parsurf::RunOutcome::kComplete) {
      std::fprintf(stderr, "the default run did not complete in the windows\n");
      return 1;
    }
    curves = static_cast<int>(host.repaints.size());
    repaints.insert(repaints.end(), host.repaints.begin(), host.repaints.end());
    events.insert(events.end(), host.events.begin(), host.events.end());
  }

  // The run without windows, on its own state and canvas.
  std::vector<double> headless;
  parsurf::ViewState state{};
  parsurf::Canvas canvas;
  parsurf::SetupCanvas(canvas, parsurf::kPictureWidth, parsurf::kPictureHeight);
  for (int i = 0; i < kRuns; ++i) {
    parsurf::QuietPlotHost host;
    const Clock::time_point start = Clock::now();
    const parsurf::RunResult result = parsurf::RunSurfacePlot(state, canvas, texts, host);
    headless.push_back(MicrosecondsSince(start));
    if (result.outcome != parsurf::RunOutcome::kComplete) return 1;
  }

  const Summary repaint = Summarise(repaints);
  const Summary event = Summarise(events);
  // The split uses means, so that its parts add up to the whole.
  const double timedRun = Summarise(timedRuns).total / kRuns;
  const double perRunRepaint = repaint.total / kRuns;
  const double perRunEvents = event.total / kRuns;
  std::printf("\nA default run in the windows (Qt platform: %s), %d runs\n",
              qPrintable(QGuiApplication::platformName()), kRuns);
  std::printf("  %-44s %10.1f us\n", "Start (Plocha), whole, median", Median(starts));
  std::printf("  %-44s %10.1f us\n", "run through a timing host, whole, mean", timedRun);
  std::printf("  %-44s %10.1f us  (%4.1f%%)\n", "  repaints, per run", perRunRepaint,
              100 * perRunRepaint / timedRun);
  std::printf("  %-44s %10.1f us  (%4.1f%%)\n", "  event processing, per run", perRunEvents,
              100 * perRunEvents / timedRun);
  std::printf("  %-44s %10.1f us\n", "  the rest (reading, compiling, drawing)",
              timedRun - perRunRepaint - perRunEvents);
  std::printf("  %-44s %10.1f us\n", "run without windows, whole, median", Median(headless));
  std::printf(
      "  per curve (%d curves): repaint median %.1f us (max %.1f), events median %.1f us "
      "(max %.1f)\n",
      curves, repaint.median, repaint.max, event.median, event.max);
  return 0;
}
