/*
 * Turns messages into the text shown to the user, with one process-wide language flag deciding
 * between them as made and in English.
 */
#include "app/shown_messages.h"

#include "expr/messages.h"

namespace parsurf {
namespace {

bool english_messages = false;

}  // namespace

void ShowMessagesInEnglish(bool english) {
  english_messages = english;
}

std::string ShownMessage(std::string_view message) {
  return std::string(english_messages ? messages::InEnglish(message) : message);
}

std::string ShownFailure(const Failure& failure) {
  return FailureText(failure, english_messages);
}

std::string ReadingPlace(std::string_view message, std::string_view text, std::size_t stop) {
  if (message != messages::kBadExpression && message != messages::kBadNumber) return {};
  // `stop` counts from 0: "2+?" with 2 gives ", at character 3 ('?')", and with 3 ", at its end".
  if (stop >= text.size()) return ", at its end";
  std::string place = ", at character " + std::to_string(stop + 1);
  const char c = text[stop];
  if (c > ' ' && c <= '~') place += std::string(" ('") + c + "')";
  return place;
}

}  // namespace parsurf
