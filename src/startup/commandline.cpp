/*
 * Finds the first help or version option among the arguments and builds the text that answers it.
 * The result of readCommandLine() is what commandLineAnswer() takes. Both use plain C and standard
 * strings, so they work before a QApplication exists.
 */
#include "startup/commandline.h"

#include "orvela_config.h"

#include <cstring>

namespace Orvela {

CommandLineRequest readCommandLine(int argc, const char *const *argv)
{
    // Starts after the program's name and stops at the first match: "-x --version --help" gives
    // PrintVersion.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            return CommandLineRequest::PrintHelp;
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0)
            return CommandLineRequest::PrintVersion;
    }
    return CommandLineRequest::RunKey;
}

std::string commandLineAnswer(CommandLineRequest request)
{
    switch (request) {
    case CommandLineRequest::RunKey:
        break;
    case CommandLineRequest::PrintHelp:
        return "Usage: orvela [--help | --version]\n"
               "An illustrated identification key for trees, with a Turkish interface;\n"
               "each window shows an advertising page from the makers' web site.\n"
               "\n"
               "  -h, --help     print this help and exit\n"
               "  -v, --version  print the version and exit\n"
               "\n"
               "Every other argument is ignored. See orvela(1).\n";
    case CommandLineRequest::PrintVersion:
        return std::string("ORVELA ") + Config::displayVersion + " (package version "
               + Config::version + ")\n";
    }
    // RunKey ends here with an empty string, as would a value outside the enumeration.
    return {};
}

} // namespace Orvela
