/*
 * Turns a command's argument list into a ParseOutcome and writes the help and error texts from the
 * same option table. ParseArguments makes one pass that sorts arguments into options, surface
 * parts and positionals, then checks the positional and the required options. It goes on after an
 * error, so a caller tests help and usage before it reads the parsed values. Values, Has and
 * OfSurface then answer from the filled maps.
 */
#include "app/argument_parser.h"

#include <cctype>
#include <stdexcept>

namespace parsurf {
namespace {

// substr clamps to the text's length, so a text shorter than the prefix compares unequal and "-"
// is no option.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The pointer points into the caller's vector, which must outlive it unchanged.
const Option* Named(std::string_view name, const std::vector<Option>& options) {
  for (const Option& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The help's columns: a name and its values, then the help from column 30.
constexpr std::size_t kHelpColumn = 30;

void AddHelpRow(std::string& text, const std::string& left, std::string_view help) {
  std::string line = "  " + left;
  // At least one space must remain before the help. A left part of 27 characters makes a line of
  // 29 and still fits; one of 28 gets a line of its own, and the help follows on the next,
  // indented by 30 spaces.
  if (line.size() + 1 > kHelpColumn) {
    text += line + "\n";
    line.clear();
  }
  line.resize(kHelpColumn, ' ');
  text += line;
  text += help;
  text += '\n';
}

}  // namespace

// The pointer leads into this object's map and lasts only as long as that entry. A flag that was
// given yields an empty vector, not nullptr, which is what Has relies on.
const std::vector<std::string>* ParsedArguments::Values(std::string_view name) const {
  if (names.find(name) == names.end()) {
    throw std::logic_error("parsurf: " + std::string(name) + " is not an option of this command");
  }
  const auto found = given.find(name);
  return found == given.end() ? nullptr : &found->second;
}

ParsedArguments ParsedArguments::OfSurface(std::size_t surface) const {
  ParsedArguments part;
  // Without the names, Values would throw for every option of the part. The positional and the
  // surfaces stay empty in the copy.
  part.names = names;
  // at throws std::out_of_range for an index past the last surface.
  part.given = surfaces.at(surface).given;
  return part;
}

ParseOutcome ParseArguments(std::span<const std::string> args, const CommandRow& command) {
  // Kept in a local for the whole parse, since Named returns pointers into it.
  const std::vector<Option> options = OptionsOf(command.command);
  ParseOutcome outcome;
  ParsedArguments& parsed = outcome.parsed;
  for (const Option& option : options) parsed.names.insert(option.name);
  // The first usage error is kept, naming the argument it is about.
  const auto fail = [&outcome](std::string subject, std::string text) {
    // A Status tests true while it is Ok, so later failures leave the first one in place.
    if (outcome.usage) outcome.usage = OptionFailure(std::move(subject), std::move(text));
  };

  std::vector<std::string> positionals;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded) {
      positionals.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      outcome.help = true;
    } else if (!StartsWith(arg, "--")) {
      positionals.push_back(arg);
    } else {
      const std::size_t equals = arg.find('=');
      // Without "=", equals is npos and substr yields the whole argument as the name.
      const Option* option = Named(std::string_view(arg).substr(0, equals), options);
      if (option == nullptr) {
        fail(arg, "The following argument was not expected: " + arg);
        continue;
      }
      std::vector<std::string> values;
      // "--name=" adds one empty text, which counts as a value.
      if (equals != std::string::npos) values.push_back(arg.substr(equals + 1));
      if (option->count == 0 && !values.empty()) {
        fail(option->name, option->name + " takes no value");
        continue;
      }
      // Reads values by reference, so the loop below sees each value it adds. The cast matters
      // because isalpha is undefined for a negative char.
      const auto named = [&values] {
        return values.size() == 1 && !values[0].empty() &&
               std::isalpha(static_cast<unsigned char>(values[0][0])) != 0;
      };
      // With a count of 2 and nameAlone, "top 30" stops after "top" and leaves "30" as a
      // positional, while "30 60" takes both.
      while (values.size() < option->count && !(option->nameAlone && named()) &&
             i + 1 < args.size() && !StartsWith(args[i + 1], "--")) {
        values.push_back(args[++i]);
      }
      if (values.size() < option->count && !(option->nameAlone && named()))
        fail(option->name, CountError(*option, values.size()));
      // Stored in surfaces alone, so Values gives nullptr for this option, and a repeated one adds
      // a part instead of replacing the last.
      if (option->startsSurface) {
        parsed.surfaces.push_back({values.empty() ? std::string() : values.front(), {}});
      } else if (option->ofSurface && !parsed.surfaces.empty()) {
        parsed.surfaces.back().given[option->name] = std::move(values);
      } else {
        parsed.given[option->name] = std::move(values);
      }
    }
  }

  // Checked after the loop, so an error met in the arguments themselves is reported first.
  if (command.positional.empty()) {
    if (!positionals.empty()) {
      fail(positionals[0], "The following argument was not expected: " + positionals[0]);
    }
  } else if (positionals.empty()) {
    fail(std::string(command.positional), std::string(command.positional) + " is required");
  } else if (positionals.size() > 1) {
    fail(std::string(command.positional), "Give exactly one " + std::string(command.positional));
  } else {
    parsed.positional = positionals.front();
  }
  for (const Option& option : options) {
    if (option.required && parsed.given.count(option.name) == 0) {
      fail(option.name, option.name + " is required");
    }
  }
  return outcome;
}

std::string HelpText(const CommandRow& command) {
  std::string text = std::string(command.description) + "\nUsage: parsurf";
  if (command.command == kNoCommand) {
    text += " [OPTIONS] COMMAND\n";
  } else {
    text += ' ' + std::string(command.name) + " [OPTIONS]";
    if (!command.positional.empty()) text += ' ' + std::string(command.positional);
    text += '\n';
  }
  if (!command.positional.empty()) {
    text += "\nPositionals:\n";
    AddHelpRow(text, std::string(command.positional), command.positionalHelp);
  }
  text += "\nOptions:\n";
  AddHelpRow(text, "-h,--help", "Print this help message and exit");
  for (const Option& option : OptionsOf(command.command)) {
    std::string left = option.name;
    if (option.count > 0) left += ' ' + option.valueNames;
    if (option.required) left += " REQUIRED";
    AddHelpRow(text, left, option.help);
  }
  if (command.command == kNoCommand) {
    text += "\nCommands:\n";
    for (const CommandRow& row : CommandRows()) {
      if (row.command != kNoCommand) AddHelpRow(text, std::string(row.name), row.description);
    }
  }
  // Ends the text with an empty line; PrintHelp drops this last line end before it prints.
  return text + "\n";
}

std::string CountError(const Option& option, std::size_t given) {
  std::string text = option.name;
  text += option.count == 1 ? " takes 1 value ("
                            : " takes " + std::to_string(option.count) + " values (";
  return text + option.valueNames + "), " + std::to_string(given) + " given";
}

}  // namespace parsurf
