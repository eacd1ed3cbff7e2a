/*
 * Decodes the bytes to UTF-16, then walks the units, joining each surrogate pair into one code
 * point before deciding whether it becomes a space, vanishes or is copied.
 */
#include "io/drawn_text.h"

#include <QChar>
#include <QStringView>

namespace parsurf {
namespace {

bool BreaksLine(char32_t code) {
  return code == 0x0A || code == 0x0B || code == 0x0C || code == 0x0D || code == 0x85 ||
         code == 0x2028 || code == 0x2029;
}

bool Dropped(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || QChar::isNonCharacter(code);
}

}  // namespace

QString DrawnText(std::string_view utf8) {
  const QString decoded = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  QString text;
  text.reserve(decoded.size());
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    const QChar unit = decoded[i];
    char32_t code = unit.unicode();
    if (unit.isHighSurrogate() && i + 1 < decoded.size() && decoded[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(unit, decoded[i + 1]);
      // Skips the low half, already used.
      ++i;
    } else if (unit.isSurrogate()) {
      code = QChar::ReplacementCharacter;
    }
    // Tested before Dropped, whose range below 0x20 also holds tab and line feed; the other order
    // would join the words around them.
    if (code == 0x09 || BreaksLine(code)) {
      text += QLatin1Char(' ');
    } else if (!Dropped(code)) {
      text += QStringView(QChar::fromUcs4(code));
    }
  }
  return text;
}

}  // namespace parsurf
