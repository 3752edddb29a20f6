#pragma once

#include <string>

namespace Orvela {

// What the command line asks for. The program reads only --help (-h) and
// --version (-v); every other argument is ignored, and Qt never sees one.
enum class CommandLineRequest {
    RunKey,
    PrintHelp,
    PrintVersion,
};

// The first of --help, -h, --version or -v among the arguments (argv[1] on),
// or RunKey when there is none.
CommandLineRequest readCommandLine(int argc, const char *const *argv);

// The text printed to standard output for a request: the manual page's
// synopsis, or "ORVELA 1.00" with the package version. Empty for RunKey.
std::string commandLineAnswer(CommandLineRequest request);

} // namespace Orvela
