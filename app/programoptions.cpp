/*
 * Checks the command line before and after Qt's own parsing. Both functions return a status when
 * the program is to stop and nullopt when it is to go on. The first scans the arguments as typed;
 * the second takes whatever still follows the program's name as an error, so it has to run once Qt
 * has removed its options.
 */
#include "app/programoptions.h"

#include <ostream>
#include <string_view>

#include "calc/programnames.h"
#include "res/version.h"

namespace qarn
{

namespace
{

// Follows "Usage: PROGRAM".
constexpr std::string_view help =
    " [OPTION]...\n"
    "Opens the Selvo Qarn Stock Market Calculator window.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Qt's standard options are taken as well, for example -platform NAME,\n"
    "-display DISPLAY, -style STYLE and -reverse.\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when no display can be\n"
    "opened, 2 for an unknown option or argument.\n"
    "The calculators without a window: ";

} // namespace

std::optional<int> answerInfoOptions(int argc, const char* const* argv, std::ostream& out)
{
    // The first match wins: `--version -h` prints only the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << "Usage: " << windowProgramName << help << cliProgramName << " --help.\n"
                << std::flush;
            return 0;
        }
        if (arg == "--version") {
            out << windowProgramName << ' ' << programVersion << '\n' << std::flush;
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> rejectLeftovers(int argc, const char* const* argv, std::ostream& err)
{
    if (argc < 2)
        return std::nullopt;
    const std::string_view arg = argv[1];
    // A lone "-" is too short to be an option: "-x" is reported as an unknown option, "-" as an
    // unexpected argument.
    const bool option = arg.size() > 1 && arg.front() == '-';
    err << windowProgramName << ": " << (option ? "unknown option" : "unexpected argument") << " '"
        << arg << "' (see " << windowProgramName << " --help)\n"
        << std::flush;
    return exitUsage;
}

} // namespace qarn
