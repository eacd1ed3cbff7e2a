#include "packaging/ascii_fallbacks.h"

#include <QChar>
#include <QList>
#include <QString>
#include <cstdio>
#include <set>

#include "packaging/markdown_roff.h"

namespace parsurf::man {
namespace {

// The ASCII characters that c decomposes into, its combining marks left
// out; empty when any other part is not printable ASCII (a space included),
// or c has no decomposition.
std::string AsciiStandIn(char32_t c) {
  const QString parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
  std::string ascii;
  for (const QChar part : parts) {
    if (part.category() == QChar::Mark_NonSpacing) continue;
    if (part.unicode() <= 0x20 || part.unicode() >= 0x7F) return {};
    ascii += static_cast<char>(part.unicode());
  }
  return ascii;
}

}  // namespace

std::string AsciiFallbacks(std::string_view page) {
  std::set<char32_t> used;
  for (const char32_t c :
       QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size())).toUcs4()) {
    if (c >= 0x80) used.insert(c);
  }
  std::string requests;
  for (const char32_t c : used) {
    const std::string standIn = AsciiStandIn(c);
    if (standIn.empty()) continue;
    char name[16];
    std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(c));
    // \n(.g is 1 in groff alone, the only formatter that knows .fchar.
    requests += ".if \\n(.g .fchar " + std::string(name) + ' ' + EscapeRoff(standIn) + '\n';
  }
  return requests;
}

}  // namespace parsurf::man
