// The parsurf executable's arguments: the windows or one command.
//
// OpensWindows decides by the first argument alone: none, or one of Qt's own
// options ("-platform", "-display", "-style", "-geometry", "-reverse"...),
// opens the windows, which then get every argument. Anything else belongs to
// the command line.
//
// RunCommandLine runs one command (eval, compile, render, view, examples) or
// prints the help, and returns the exit code (see app/commands.h); an unknown
// command, an unknown option or an option with too few values is a usage
// error (2) that names it (see app/argument_parser.h). It ignores SIGPIPE
// from then on, so that a closed pipe on standard output is reported instead
// of ending the process.
#pragma once

#include <string_view>

namespace parsurf {

// "-platform", "-style=fusion": one of the options QApplication reads.
bool IsQtOption(std::string_view arg);

bool OpensWindows(int argc, char** argv);

int RunCommandLine(int argc, char** argv);

}  // namespace parsurf
