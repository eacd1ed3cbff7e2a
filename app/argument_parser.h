// The command line's parser: the arguments of one command read against that
// command's options (app/option_table.h), and the help written from them.
//
// An argument that starts with "--" names an option; its value is never
// taken for one. An option with values takes exactly its count of the
// arguments after it, kept exactly as typed ("-.6", " -0.6", "-r^2", an
// empty text); the first may also be given as "--name=TEXT". A flag takes no
// value. An option that may be named (Option::nameAlone, "--view top")
// takes one value when that starts with a letter. A later use of an option
// replaces an earlier one. "--" ends the options: every argument after it is
// a positional one, as is every other argument that does not start with "--"
// ("-R^2"). "-h" and "--help" before "--" ask for the help, whatever else is on the line.
//
// A scene's surfaces: each "--surface NAME" starts a part of the line of
// its own. An option of a surface (Option::ofSurface) given after it
// belongs to that part (`surfaces`); one given before the first --surface,
// and every other option wherever it stands, to `given`. A later use of an
// option replaces an earlier one within its part.
//
// Usage errors, each one line that names what is wrong: an option the command
// does not take ("The following argument was not expected: --bogus"), too
// few values ("--r takes 2 values (FROM TO), 1 given"), a value given to a
// flag, a positional argument the command does not take, a missing or a
// second positional argument ("EXPR is required", "Give exactly one EXPR"), a
// required option left out ("--output is required"). The first in the order
// of the arguments is reported; a missing or second positional and a missing
// required option come after those. Nothing is checked of the values
// themselves: each command reads its own. Never throws (except
// std::bad_alloc).
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "plot/failure.h"

namespace parsurf {

struct ParsedArguments {
  // The values of an option of the command, or nullptr when it was not
  // given (a flag given has no values). Asking for a name that is not an
  // option of the command is a fault of the program: std::logic_error.
  const std::vector<std::string>* Values(std::string_view name) const;
  bool Has(std::string_view name) const { return Values(name) != nullptr; }

  // The options given after the surface-th --surface, with the same names
  // (its Values and Has answer for that part of the line alone).
  ParsedArguments OfSurface(std::size_t surface) const;

  using Given = std::map<std::string, std::vector<std::string>, std::less<>>;
  std::set<std::string, std::less<>> names;  // every option of the command
  Given given;
  std::string positional;  // the one positional argument of a command that takes one
  // Each --surface in order: its name as typed and the options of a surface
  // given after it, up to the next --surface.
  struct SurfacePart {
    std::string name;
    Given given;
  };
  std::vector<SurfacePart> surfaces;
};

struct ParseOutcome {
  ParsedArguments parsed;
  bool help = false;  // "-h" or "--help" was given
  // Ok(), or the usage error: a failure (plot/failure.h) of the argument it
  // names. The help, when asked for, is given whatever it holds.
  Status usage = Ok();
};

// Reads the arguments after the command's name (all of them for the
// program's own options).
ParseOutcome ParseArguments(std::span<const std::string> args, const CommandRow& command);

// The command's help, each line ending in "\n": what it does, its usage, its
// positional argument, and its options with their values and help.
std::string HelpText(const CommandRow& command);

// The usage error of an option given with too few values:
// "--turn takes 2 values (DEG_Z DEG_TILT), 1 given".
std::string CountError(const Option& option, std::size_t given);

}  // namespace parsurf
