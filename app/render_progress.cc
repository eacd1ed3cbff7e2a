/*
 * Shows a progress line from a ticker thread while the render works on another. The observer
 * methods update the atomics drawn_ and stage_ and pass curves on to next_; the ticker reads both
 * in Show and writes the line. Finish sets ending_ under mutex_, wakes and joins the ticker, and
 * only then clears the line. The destructor calls Finish too, since destroying a joinable thread
 * would end the process.
 */
#include "app/render_progress.h"

#include <unistd.h>

#include <cstdio>

namespace parsurf {
namespace {

using Clock = std::chrono::steady_clock;

// Quiet for the first second; then a new line every tenth of one.
constexpr std::chrono::milliseconds kFirstLine{1000};
constexpr std::chrono::milliseconds kBetweenLines{100};

const char* StageName(PictureStage stage) {
  switch (stage) {
    case PictureStage::kComputing:
      return "computing";
    case PictureStage::kDrawing:
      return "drawing";
    case PictureStage::kEncoding:
      return "encoding";
    case PictureStage::kCompleting:
      return "completing";
    case PictureStage::kWriting:
      return "writing";
  }
  return "working";
}

// Writes all of the text to standard error, unbuffered, as far as it goes.
void WriteError(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

std::size_t CurvesToDraw(const Scene& scene) {
  std::size_t curves = 0;
  if (scene.settings.shading != Shading::kNone && !scene.settings.mesh) return 0;
  for (const std::size_t index : ShownSurfaces(scene)) {
    const SurfaceLook& look = scene.surfaces[index].look;
    // Steps are the intervals between curves, so 800 steps of each parameter give 801 + 801 = 1602
    // curves.
    curves += static_cast<std::size_t>(look.StepsR()) + 1;
    curves += static_cast<std::size_t>(look.StepsS()) + 1;
  }
  return curves;
}

RenderProgress::RenderProgress(bool enabled, std::size_t total, CurveObserver* next)
    : total_(total), next_(next) {
  if (!enabled || ::isatty(STDERR_FILENO) != 1) return;
  ticker_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait releases the mutex while it sleeps and gives true once ending_ is set, so a render
    // that ends within the first second writes nothing.
    if (wake_.wait_until(lock, start_ + kFirstLine, [this] { return ending_; })) return;
    do {
      Show();
    } while (!wake_.wait_for(lock, kBetweenLines, [this] { return ending_; }));
  });
}

RenderProgress::~RenderProgress() {
  Finish();
}

void RenderProgress::Finish() {
  if (!ticker_.joinable()) return;
  {
    // Under the mutex the change cannot fall between the ticker's test of ending_ and its sleep,
    // where the wake-up would be lost.
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  ticker_.join();
  // With the ticker joined, shownWidth_ can be read without the mutex.
  if (shownWidth_ > 0) WriteError('\r' + std::string(shownWidth_, ' ') + '\r');
  shownWidth_ = 0;
}

void RenderProgress::CurveDrawn(char family, int points) {
  // Relaxed order is enough, as the count is for display and guards no other data.
  drawn_.fetch_add(1, std::memory_order_relaxed);
  if (next_ != nullptr) next_->CurveDrawn(family, points);
}

void RenderProgress::CurveMapped(const MappedCurve& curve) {
  if (next_ != nullptr) next_->CurveMapped(curve);
}

void RenderProgress::StageReached(PictureStage stage) {
  stage_.store(static_cast<int>(stage), std::memory_order_relaxed);
}

std::string RenderProgress::LineOf(PictureStage stage, std::size_t drawn, std::size_t total,
                                   double seconds) {
  std::string line = std::string("parsurf: ") + StageName(stage);
  if (total > 0) {
    // A count beyond the total is held at it: 83 drawn of 82 reads "82 of 82".
    line += ", " + std::to_string(drawn < total ? drawn : total) + " of " + std::to_string(total) +
            " curves";
  }
  char time[32];
  std::snprintf(time, sizeof time, ", %.1f s", seconds);
  return line + time;
}

// With mutex_ held, on the ticker's thread.
void RenderProgress::Show() {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  std::string line = LineOf(static_cast<PictureStage>(stage_.load(std::memory_order_relaxed)),
                            drawn_.load(std::memory_order_relaxed), total_, seconds);
  const std::size_t width = line.size();
  // A shorter line covers what is left of the longer one before it.
  if (width < shownWidth_) line += std::string(shownWidth_ - width, ' ');
  WriteError('\r' + line);
  // Keeps the widest line so far, so that Finish blanks enough columns.
  if (width > shownWidth_) shownWidth_ = width;
}

}  // namespace parsurf
