/*
 * Maps each UTF-16 unit to one byte, so a character stored as a surrogate pair gives two 0x80.
 */
#include "ui/text_bytes.h"

namespace parsurf {

std::string EditTextToBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    bytes.push_back(unit < 0x80 ? static_cast<char>(unit) : kNonAsciiByte);
  }
  return bytes;
}

}  // namespace parsurf
