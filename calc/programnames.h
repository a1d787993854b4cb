#pragma once

#include <string_view>

namespace qarn
{

// The programs' names, as their messages, usage lines and --version begin.
inline constexpr std::string_view windowProgramName = "qarncalc";
inline constexpr std::string_view cliProgramName = "qarncalc-cli";

} // namespace qarn
