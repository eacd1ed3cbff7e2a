// One run without windows on its own 600 x 500 canvas, its curves seen by a
// test's observer, with a fault kept as its text; and whether two canvases
// hold the same pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "numeric/fp_faults.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "tests/support/whole_run.h"

namespace parsurf {

template <class Observer>
struct ObservedRun {
  ViewState state;
  Canvas canvas;
  Observer curves;
  RunResult result;
  std::string fault;
};

template <class Observer>
std::unique_ptr<ObservedRun<Observer>> RunObserved(const PanelTexts& texts,
                                                   const RunOptions& options) {
  auto run = std::make_unique<ObservedRun<Observer>>();
  SetupCanvas(run->canvas, kPictureWidth, kPictureHeight);
  QuietPlotHost host;
  try {
    run->result = RunSurfacePlot(run->state, run->canvas, texts, host, &run->curves, options);
  } catch (const EMathError& fault) {
    run->fault = fault.what();
  }
  return run;
}

inline bool SamePixels(const Canvas& a, const Canvas& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (std::int32_t y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.Row(y), a.Row(y) + 3 * a.Width(), b.Row(y))) return false;
  }
  return true;
}

}  // namespace parsurf
