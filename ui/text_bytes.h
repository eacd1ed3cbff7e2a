// EditTextToBytes: turns the text of an edit into the bytes that the
// expression language and the numeric fields read.
//
// ASCII characters stay as they are; every other UTF-16 unit becomes the
// byte 0x80, which no rule of the language accepts, so a letter with a
// diacritic is rejected rather than read as something else. Never fails.
#pragma once

#include <QString>
#include <string>

namespace parsurf {

inline constexpr char kNonAsciiByte = '\x80';

std::string EditTextToBytes(const QString& text);

}  // namespace parsurf
