#pragma once

// `qarncalc-cli [--captions] risk KEY=VALUE...`: the Risk Planner on the
// command line. The keys are the planner's own (calc/riskplanner.h); the
// figures are printed as the window shows them, one KEY=TEXT line each.

#include <span>
#include <string>
#include <string_view>

#include "calc/riskplanner.h"
#include "cli/commandline.h"

namespace qarn::cli
{

// The command's name where a page name stands (in any case).
inline constexpr std::string_view riskCommandName = "risk";

[[nodiscard]] bool isRiskCommand(std::string_view name);

// The entries KEY=VALUE arguments give, or why they give none: a usage
// problem (not KEY=VALUE, an unknown or repeated key: exit status 2) or a
// failure of the entries themselves (the risk given in both units: exit
// status 1). The entries point into the arguments.
struct RiskRequest {
    PlannerEntries entries;
    std::string problem; // one line
    PlannerFailure failure = PlannerFailure::None;
    PlannerField field = PlannerField::Risk;

    [[nodiscard]] bool ok() const { return problem.empty() && failure == PlannerFailure::None; }
};
[[nodiscard]] RiskRequest readRiskArguments(std::span<const std::string_view> arguments);

// Appends "KEY=TEXT" (or "CAPTION=TEXT") for each figure the plan shows, in
// showing order, each item followed by `terminator`; the side is lower case
// by key ("long"), as the window writes it by caption ("Long").
void appendPlan(std::string& out, const PlannerResult& result, LabelNames names, char terminator);

// The help text's part on the command: its keys with their captions and
// units, the figures it prints and the worked example.
void appendRiskHelp(std::string& out);

} // namespace qarn::cli
