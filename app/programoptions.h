#pragma once

// The desktop program's command line: --help and --version are answered
// before anything of the desktop is touched, so they need no display; Qt's own
// options (-platform, -display, -style ...) are taken by the application
// object; whatever is left over is an error.

#include <iosfwd>
#include <optional>

namespace qarn
{

// Exit statuses of the desktop program.
inline constexpr int exitNoDisplay = 1;
inline constexpr int exitUsage = 2;

// Prints the help or the version when asked for; then the status to exit
// with.
[[nodiscard]] std::optional<int> answerInfoOptions(int argc, const char* const* argv,
                                                   std::ostream& out);

// After the application object has taken Qt's options: one line on `err`
// for the first argument left, and the status to exit with.
[[nodiscard]] std::optional<int> rejectLeftovers(int argc, const char* const* argv,
                                                 std::ostream& err);

} // namespace qarn
