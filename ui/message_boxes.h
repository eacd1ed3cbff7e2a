// The two boxes the windows show: the error box for a run's message and the
// fault box for a floating-point fault that ended a handler.
//
// Both are modal, carry the critical icon and one "OK" button, and return
// when the user closes them. Messages are UTF-8; invalid UTF-8 is shown with
// replacement characters, never read past its end.
#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace parsurf {

// A message as the windows show it: in English when that choice is kept
// (messages::InEnglish), else as it is.
std::string WindowMessage(std::string_view message);

// The title of the fault box: the application's title.
inline constexpr std::string_view kApplicationTitle = "parsurf";

// The fault's text as the fault box shows it: a full stop is added when the
// last character sorts after "." ("Floating point overflow" becomes
// "Floating point overflow."); an empty text stays empty.
std::string FaultText(std::string_view text);

// "Error", the message (WindowMessage), one "OK".
void ShowErrorBox(QWidget* parent, std::string_view message);

// "parsurf", FaultText(text), one "OK".
void ShowFaultBox(QWidget* parent, std::string_view text);

}  // namespace parsurf
