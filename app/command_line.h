// The parsurf executable's arguments: the windows or one command.
//
// OpensWindows decides by the first argument after any --lang options (each
// with its value): none, or one of Qt's own options ("-platform",
// "-display", "-style", "-geometry", "-reverse"...), opens the windows.
// Anything else belongs to the command line. StartWindows takes every --lang
// out of the windows' arguments wherever it stands (not a value of one of
// Qt's options), checks its value, and opens the windows with the rest, in
// the language the last one names; a --lang without its value or with
// another than cs or en is a usage error (2) before any window opens.
//
// A --lang before the command is the command's, as if it came after it
// ("parsurf --lang en eval 1/0"); the program's own options take it too
// ("parsurf --version --lang en").
//
// RunCommandLine runs one command (eval, compile, render, view, examples) or
// prints the help, and returns the exit code (see app/commands.h); an unknown
// command, an unknown option or an option with too few values is a usage
// error (2) that names it (see app/argument_parser.h). It ignores SIGPIPE
// from then on, so that a closed pipe on standard output is reported instead
// of ending the process.
#pragma once

#include <optional>
#include <string_view>

namespace parsurf {

// "-platform", "-style=fusion": one of the options QApplication reads.
bool IsQtOption(std::string_view arg);

bool OpensWindows(int argc, char** argv);

// Opens the windows with Qt's arguments, the messages in English (true) or
// Czech (false) when a --lang asked for it (app/windows_entry.h).
using WindowsOpener = int (*)(int argc, char** argv, std::optional<bool> english);

int StartWindows(int argc, char** argv, WindowsOpener open);

int RunCommandLine(int argc, char** argv);

}  // namespace parsurf
