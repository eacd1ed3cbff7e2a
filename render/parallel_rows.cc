#include "render/parallel_rows.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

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

void HandOverInOrder(std::size_t count, std::size_t slots,
                     const std::function<void(std::size_t item, std::size_t slot)>& work,
                     const std::function<bool(std::size_t item, std::size_t slot)>& hand) {
  // The pool's threads besides the caller's; more would not run at once.
  const int threads = std::min(CurrentThreads(), AvailableCores() - 1);
  slots = std::max<std::size_t>(slots, 1);
  if (threads <= 1 || count <= 1) {
    for (std::size_t item = 0; item < count; ++item) {
      work(item, item % slots);
      if (!hand(item, item % slots)) return;
    }
    return;
  }

  // The caller hands over while tasks of an arena of their own, one on each
  // other core, work out the items (the caller, waiting for the next one or
  // drawing it, takes no part in the work).
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> ready(slots, 0);
  std::size_t handed = 0;  // the items handed over
  bool ended = false;      // no more work wanted
  int running = threads;
  std::exception_ptr failed;
  std::atomic<std::size_t> next = 0;
  tbb::task_arena arena(threads, 0);
  for (int task = 0; task < threads; ++task) {
    arena.enqueue([&] {
      try {
        for (;;) {
          const std::size_t item = next.fetch_add(1);
          if (item >= count) break;
          {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ended || item < handed + slots; });
            if (ended) break;
          }
          work(item, item % slots);
          const std::lock_guard lock(mutex);
          ready[item % slots] = 1;
          changed.notify_all();
        }
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (!failed) failed = std::current_exception();
        ended = true;
      }
      // Under the lock: once the caller sees the count reach zero, nothing
      // here touches its variables again.
      const std::lock_guard lock(mutex);
      --running;
      changed.notify_all();
    });
  }
  std::exception_ptr thrown;
  try {
    for (std::size_t item = 0; item < count; ++item) {
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return ready[item % slots] != 0 || failed != nullptr; });
        if (failed) break;
      }
      const bool more = hand(item, item % slots);
      const std::lock_guard lock(mutex);
      ready[item % slots] = 0;
      ++handed;
      changed.notify_all();
      if (!more) break;
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  std::unique_lock lock(mutex);
  ended = true;
  changed.notify_all();
  changed.wait(lock, [&] { return running == 0; });
  if (thrown) std::rethrow_exception(thrown);
  if (failed) std::rethrow_exception(failed);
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
