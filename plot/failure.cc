/*
 * Joins a failure's parts into one line, in a layout chosen by its kind.
 */
#include "plot/failure.h"

#include "expr/messages.h"

namespace parsurf {

std::string FailureText(const Failure& failure, bool english) {
  if (failure.kind == FailureKind::kRun) {
    // Only the message is translated; the reason follows unchanged.
    return std::string(english ? messages::InEnglish(failure.message) : failure.message) +
           failure.reason;
  }
  if (failure.kind != FailureKind::kFile && failure.kind != FailureKind::kKey &&
      failure.kind != FailureKind::kOutput) {
    return failure.reason;
  }
  std::string text = failure.subject;
  if (!failure.key.empty()) text += ": \"" + failure.key + '"';
  if (!failure.reason.empty()) {
    // The colon already stands before a key, so a space is enough here.
    text += failure.key.empty() ? ": " : " ";
    text += failure.reason;
  }
  return text;
}

}  // namespace parsurf
