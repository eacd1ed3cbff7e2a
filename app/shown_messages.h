// The language in which the command line shows the expression language's
// messages: Czech (as they are made) unless English was asked for with
// --lang en.
//
// ShownMessage gives a message in the chosen language (messages::InEnglish);
// any text that is no message of the language comes back as it is. The
// choice is made once, before a command runs, and holds for the process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plot/failure.h"

namespace parsurf {

void ShowMessagesInEnglish(bool english);

std::string ShownMessage(std::string_view message);

// The failure's text (plot/failure.h), a run's message in the chosen
// language.
std::string ShownFailure(const Failure& failure);

// Where reading stopped in a text that breaks a rule of the language
// (`stop` from ReadingStop): ", at character N ('C')" counted from 1 (the
// character shown when it is printable ASCII), or ", at its end". Empty for a
// message that is no reading message (`message` is then met in evaluation).
std::string ReadingPlace(std::string_view message, std::string_view text, std::size_t stop);

}  // namespace parsurf
