// The language in which the command line shows the expression language's
// messages: Czech (as they are made) unless English was asked for with
// --lang en.
//
// ShownMessage gives a message in the chosen language (messages::InEnglish);
// any text that is no message of the language comes back as it is. The
// choice is made once, before a command runs, and holds for the process.
#pragma once

#include <string>
#include <string_view>

namespace parsurf {

void ShowMessagesInEnglish(bool english);

std::string ShownMessage(std::string_view message);

}  // namespace parsurf
