#include "render/parallel_rows.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>

namespace parsurf {

int AvailableCores() {
  return std::max(1, tbb::info::default_concurrency());
}

int CurrentThreads() {
  return std::max(1, tbb::this_task_arena::max_concurrency());
}

void ForEachPiece(std::size_t count, std::size_t grain,
                  const std::function<void(std::size_t first, std::size_t end)>& body) {
  if (count == 0) return;
  grain = std::max<std::size_t>(grain, 1);
  if (count <= grain || CurrentThreads() == 1) {
    for (std::size_t first = 0; first < count; first += grain) {
      body(first, std::min(count, first + grain));
    }
    return;
  }
  // Pieces of exactly `grain` (the last one shorter): the simple partitioner
  // splits down to the grain and no further.
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, (count + grain - 1) / grain, 1),
      [&](const tbb::blocked_range<std::size_t>& pieces) {
        for (std::size_t piece = pieces.begin(); piece != pieces.end(); ++piece) {
          body(piece * grain, std::min(count, (piece + 1) * grain));
        }
      },
      tbb::simple_partitioner());
}

void WithThreads(int threads, const std::function<void()>& work) {
  if (threads <= 0) {
    work();
    return;
  }
  // More threads than cores would only take turns.
  tbb::task_arena arena(std::min({threads, kMostThreads, AvailableCores()}));
  arena.execute(work);
}

}  // namespace parsurf
