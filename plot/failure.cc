#include "plot/failure.h"

#include "expr/messages.h"

namespace parsurf {

std::string FailureText(const Failure& failure, bool english) {
  std::string text = failure.subject;
  if (failure.kind != FailureKind::kFile && failure.kind != FailureKind::kKey) {
    text = failure.reason;
  } else {
    if (!failure.key.empty()) text += ": \"" + failure.key + '"';
    if (!failure.reason.empty()) {
      text += failure.key.empty() ? ": " : " ";
      text += failure.reason;
    }
  }
  if (!failure.message.empty()) {
    const std::string shown(english ? messages::InEnglish(failure.message) : failure.message);
    text = text.empty() ? shown : shown + ": " + text;
  }
  return text;
}

}  // namespace parsurf
