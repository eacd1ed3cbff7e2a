// One way for io/ and app/ to say that something failed: what failed (a
// file, a key in a file, an option, an example, standard output, a run and
// the field or expression it names) and why, as data. The text is made only where it is shown, in
// the language chosen there (FailureText).
//
// A Result<T> holds either the value or the Failure; Status is a Result
// with no value. Nothing here prints, throws (except std::bad_alloc) or
// knows how a failure is shown beyond its one line of text.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace parsurf {

enum class FailureKind {
  kFile,    // subject: the path (or ":/examples/torus.json")
  kKey,     // subject: the file, key: the key in it
  kOutput,  // subject: "standard output"
  // For these the reason is the whole line, naming the subject itself.
  kOption,   // subject: the option; reason: the usage error
  kExample,  // subject: the name asked for
  // A run of the surface ended with one of the language's messages or a
  // fault: `message` holds it, `reason` what follows it (the field or the
  // place, from its ": " or its line end on).
  kRun,
  kStopped,  // the work was stopped as asked: nothing to show
};

struct Failure {
  FailureKind kind = FailureKind::kFile;
  std::string subject;
  std::string key;
  // Why, as shown after the subject ("Permission denied", "line 3:
  // unterminated string").
  std::string reason;
  // For kRun: one of the expression language's messages (expr/messages.h)
  // as made, or a fault's text; shown in the language chosen where it is
  // shown.
  std::string message;
};

inline Failure FileFailure(std::string path, std::string reason) {
  return {FailureKind::kFile, std::move(path), {}, std::move(reason), {}};
}

inline bool IsStopped(const Failure& failure) {
  return failure.kind == FailureKind::kStopped;
}

inline Failure OptionFailure(std::string option, std::string reason) {
  return {FailureKind::kOption, std::move(option), {}, std::move(reason), {}};
}

// The one line that shows the failure: "a.json: line 3: unterminated
// string", "a.json: \"steps\" needs ...", the usage error of an option as
// it is; a run's message in English when `english`.
std::string FailureText(const Failure& failure, bool english = false);

// The value of T, or the failure.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT: implicit on purpose
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT
  explicit operator bool() const { return state_.index() == 0; }
  T& operator*() { return std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  const Failure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// What a Status holds when all went well.
struct Done {};
using Status = Result<Done>;
inline Status Ok() {
  return Done{};
}

}  // namespace parsurf
