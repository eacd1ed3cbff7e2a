// Options that take a fixed number of values, taken out of the arguments
// before the general parser sees them.
//
// A general parser guesses whether "-.6" or "-r^2" is an option; here the N
// arguments after such an option are its values, kept exactly as typed
// (a leading "-", spaces, an empty text). The first value may also be given
// as "--name=TEXT". An argument that starts with "--" is never a value: an
// option followed by fewer than N values is an error naming the option and
// how many values it takes. A later use of an option replaces an earlier
// one. "--" ends the options: it and everything after it are left to the
// general parser, as is every argument that is no such option or value.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parsurf {

struct ValueOption {
  std::string_view name;   // "--window"
  std::size_t count;       // at least 1
  std::string valueNames;  // "LEFT RIGHT BOTTOM TOP", for the message
};

struct TakenOptions {
  // The values of each option given, by its name.
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  // The other arguments, in their order.
  std::vector<std::string> rest;
  // Empty, or the usage error ("--r takes 2 values (FROM TO), 1 given").
  std::string error;
};

TakenOptions TakeValueOptions(std::span<const std::string> args,
                              std::span<const ValueOption> options);

}  // namespace parsurf
