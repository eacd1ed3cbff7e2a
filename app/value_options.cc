/*
 * Splits the arguments, in one pass from left to right, into option values, remaining arguments
 * and at most one error. Too few values end the pass at once, leaving the arguments after that
 * point in neither list.
 */
#include "app/value_options.h"

#include <optional>

namespace parsurf {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix simply compares
  // unequal.
  return text.substr(0, prefix.size()) == prefix;
}

std::string CountError(const ValueOption& option, std::size_t given) {
  std::string text(option.name);
  text += option.count == 1 ? " takes 1 value ("
                            : " takes " + std::to_string(option.count) + " values (";
  text += option.valueNames;
  text += "), " + std::to_string(given) + " given";
  return text;
}

// The option that `arg` names, alone or as "--name=TEXT".
const ValueOption* OptionNamedBy(std::string_view arg, std::span<const ValueOption> options) {
  for (const ValueOption& option : options) {
    if (arg == option.name) return &option;
    // The "=" must follow the name directly, so "--ratio=2" is not taken for --r; the size test
    // keeps the index in range.
    if (StartsWith(arg, option.name) && arg.size() > option.name.size() &&
        arg[option.name.size()] == '=') {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

TakenOptions TakeValueOptions(std::span<const std::string> args,
                              std::span<const ValueOption> options) {
  TakenOptions taken;
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    const ValueOption* option = OptionNamedBy(arg, options);
    if (option == nullptr) {
      taken.rest.push_back(arg);
      ++i;
      continue;
    }
    std::vector<std::string> values;
    // Skips the name and the "=": "--r=0" gives "0", and "--r=" gives an empty text that still
    // counts as a value.
    if (arg.size() > option->name.size()) values.push_back(arg.substr(option->name.size() + 1));
    ++i;
    while (values.size() < option->count && i < args.size() && !StartsWith(args[i], "--")) {
      values.push_back(args[i++]);
    }
    if (values.size() < option->count) {
      taken.error = CountError(*option, values.size());
      return taken;
    }
    taken.values[std::string(option->name)] = std::move(values);
  }
  // After a "--" the index still points at it, so it is copied too; otherwise nothing is left to
  // add.
  taken.rest.insert(taken.rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return taken;
}

}  // namespace parsurf
