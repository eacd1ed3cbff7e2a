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

}  // namespace parsurf
