// StopRequest: a flag that another thread sets to ask a long evaluation to
// give up, and the exception that the evaluation then raises.
//
// Only the loop of IntegerPower, which can take seconds, looks at the flag,
// between its stretches of steps; everything else is short enough to finish.
// EvaluationStopped is not an EMathError: it is no fault of the expression,
// and nothing shows it to the user.
#pragma once

#include <atomic>
#include <exception>

namespace parsurf {

using StopRequest = std::atomic<bool>;

class EvaluationStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "evaluation stopped"; }
};

// True when `stop` is given and set. Relaxed: the flag orders nothing else.
inline bool IsStopRequested(const StopRequest* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

}  // namespace parsurf
