/*
 * Builds an item's listing word from its row in the kind table, formatting numbers and unknown
 * bytes through one local buffer.
 */
#include "expr/item_kinds.h"

#include <cstdio>

namespace parsurf {

std::string ItemWord(const PostfixItem& item) {
  // A double in "%.17g" takes at most 24 characters plus the terminator.
  char text[32];
  if (item.Kind == code::kNumber) {
    std::snprintf(text, sizeof text, "%.17g", item.Value);
    return text;
  }
  if (const ItemKind* kind = FindItemKind(item.Kind)) {
    std::string word(kind->name);
    // One replacement is enough, since no name holds two "$": "+$" with value 0.5 becomes "+0.5".
    if (const std::size_t dollar = word.find('$'); dollar != std::string::npos) {
      std::snprintf(text, sizeof text, "%.17g", item.Value);
      word.replace(dollar, 1, text);
    }
    return word;
  }
  std::snprintf(text, sizeof text, "?%u", static_cast<unsigned>(item.Kind));
  return text;
}

}  // namespace parsurf
