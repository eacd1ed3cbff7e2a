// Work spread over the machine's cores: a range of indexes (rows of a
// picture, curves of a grid) cut into pieces that run on a pool of threads
// (oneTBB), and the limit a run puts on how many threads it takes.
//
// ForEachPiece(count, grain, body) calls body(first, end) for pieces
// [first, end) that cover 0 .. count - 1 once each, each at most `grain`
// long, on as many threads as the current limit allows, and returns when all
// have run. Pieces may run in any order and at once, so the callers make each
// piece's work independent of the others and of how the range is cut: what
// they compute is then bit for bit the same for every thread count. An
// exception that a body throws ends the remaining pieces and is thrown
// again to the caller (the first one thrown, if several are).
//
// WithThreads(threads, work) runs `work` on the calling thread with every
// ForEachPiece inside it limited to `threads` threads (the caller among
// them); 0, or more than the cores the process may use (its CPU affinity),
// means all of those. One thread runs every piece on the caller, in order.
//
// Never uses Qt; never throws beyond what the bodies throw and
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <functional>

namespace parsurf {

// The most threads a run may ask for.
inline constexpr int kMostThreads = 256;

// The cores the process may use (at least 1).
int AvailableCores();

// The threads that ForEachPiece would use here, at least 1.
int CurrentThreads();

void ForEachPiece(std::size_t count, std::size_t grain,
                  const std::function<void(std::size_t first, std::size_t end)>& body);

// Runs `work` with at most `threads` threads for the pieces inside it
// (clamped to 1 .. kMostThreads; 0 for all cores).
void WithThreads(int threads, const std::function<void()>& work);

}  // namespace parsurf
