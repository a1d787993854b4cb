#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qarn
{

// The Risk Planner: sizes a trade by a risk budget, net of commissions, and
// splits it over up to four targets. Every number is computed exactly on the
// decimal values typed (rationals), and rounded only where it is shown.

inline constexpr int plannerTargetRows = 4;

// The planner's fields, in tab order: the trade, the costs, the limits, then
// each target row's price and share of the position.
enum class PlannerField {
    Equity,
    Risk,
    EntryPrice,
    StopLoss,
    CommissionPerShare,
    CommissionPerOrder,
    CommissionPercent,
    MinimumPerOrder,
    ShareStep,
    MaxPosition,
    AvgVolume,
    Target1Price,
    Target1Share,
    Target2Price,
    Target2Share,
    Target3Price,
    Target3Share,
    Target4Price,
    Target4Share,
};
inline constexpr int plannerFieldCount = 19;

// The price and "% of Shares" fields of target row `row` (0 to 3).
[[nodiscard]] constexpr PlannerField targetPriceField(int row)
{
    return PlannerField(int(PlannerField::Target1Price) + 2 * row);
}
[[nodiscard]] constexpr PlannerField targetShareField(int row)
{
    return PlannerField(int(PlannerField::Target1Share) + 2 * row);
}

// What "Risk" is measured in.
enum class RiskUnit {
    PercentOfEquity, // the default: Risk is a percentage of Equity, at most 100
    Amount,          // Risk is the budget itself, in money
};

// The caption of each unit as the window's choice shows it ("% of Equity",
// "Amount").
[[nodiscard]] std::string_view riskUnitCaption(RiskUnit unit);

// Everything known about a field, in one row: its caption (also its
// accessible name), its key on the command line and one line saying its unit
// and what it is, for a tooltip and the help. Risk's key is for the
// percentage; the amount has riskAmountKey.
struct PlannerFieldInfo {
    PlannerField field;
    std::string_view caption;
    std::string_view cliKey;
    std::string_view description;
};
inline constexpr std::string_view riskAmountKey = "risk-amount";

[[nodiscard]] const PlannerFieldInfo& plannerFieldInfo(PlannerField field);
[[nodiscard]] std::span<const PlannerFieldInfo> plannerFields();
// The field a command-line key names (exact, lower case), riskAmountKey
// naming Risk.
[[nodiscard]] std::optional<PlannerField> plannerFieldByKey(std::string_view key);

// The caption of target row `row` (0 to 3) as the targets' table shows it
// ("Target 1").
[[nodiscard]] std::string_view targetRowCaption(int row);

// The planner's results, in showing order (the command line's order too).
enum class PlannerFigure {
    Side,
    Shares,
    LimitedBy,
    RiskAtStop,
    RiskPercent,
    PositionValue,
    PositionPercent,
    CostsAtStop,
    Target1Shares,
    Target1R,
    Target2Shares,
    Target2R,
    Target3Shares,
    Target3R,
    Target4Shares,
    Target4R,
    NetReward,
    NetRatio,
    GrossRatio,
    AverageExit,
    BreakEvenExit,
};
inline constexpr int plannerFigureCount = 21;

[[nodiscard]] constexpr PlannerFigure targetSharesFigure(int row)
{
    return PlannerFigure(int(PlannerFigure::Target1Shares) + 2 * row);
}
[[nodiscard]] constexpr PlannerFigure targetRFigure(int row)
{
    return PlannerFigure(int(PlannerFigure::Target1R) + 2 * row);
}
// Whether a figure belongs to a target row (shown only for the rows given).
[[nodiscard]] constexpr bool isTargetFigure(PlannerFigure figure)
{
    return figure >= PlannerFigure::Target1Shares && figure <= PlannerFigure::Target4R;
}
// The target row (0 to 3) of a target figure.
[[nodiscard]] constexpr int targetRowOf(PlannerFigure figure)
{
    return (int(figure) - int(PlannerFigure::Target1Shares)) / 2;
}

// A result's caption (also its accessible name) and its command-line key.
struct PlannerFigureInfo {
    PlannerFigure figure;
    std::string_view caption;
    std::string_view cliKey;
};
[[nodiscard]] const PlannerFigureInfo& plannerFigureInfo(PlannerFigure figure);
[[nodiscard]] std::span<const PlannerFigureInfo> plannerFigures();

enum class TradeSide { Long, Short };
// "Long", "Short" (the window's text); the command line prints it in lower case.
[[nodiscard]] std::string_view tradeSideCaption(TradeSide side);

// The limit that sets Shares; on a tie the first in this order.
enum class ShareLimit { RiskBudget, PositionCap, Liquidity };
// "risk budget", "position cap", "liquidity".
[[nodiscard]] std::string_view shareLimitCaption(ShareLimit limit);

// Why the planner gave no results. The field it is about (PlannerResult::field)
// gets the focus.
enum class PlannerFailure {
    None,               // the trade was planned
    InvalidText,        // the field's text is no number by the reading grammar
    Missing,            // a field the plan needs (Equity, Risk, Entry Price, Stop Loss) is empty
    NotPositive,        // the field must be greater than 0
    Negative,           // the field must be 0 or more
    PercentNotBelow100, // Commission % of Value must be below 100
    PercentAbove100,    // Risk (% of Equity), Max Position % of Equity or a % of Shares above 100
    StepDecimals,       // Share Step has more than 4 decimals
    TooLarge,           // the value is above maxPlannerValue
    TooPrecise,         // the value has more than maxPlannerDecimals decimals
    StopAtEntry,        // Stop Loss equals Entry Price
    TargetWrongSide,    // a target price not on the winning side of the entry
    ShareWithoutPrice,  // a "% of Shares" given on a row without its price
    ShareMissing,       // a row without "% of Shares" when more than one target is given
    SharesNot100,       // the given percentages do not add up to exactly 100
    BothRiskUnits,      // the risk given both as a percentage and as an amount (command line)
    TooManyShares,      // the plan would hold more than maxPlannerShares shares
};

// Bounds that keep every exact number small: a field's value may be at most
// maxPlannerValue and have at most maxPlannerDecimals decimals, and a plan at
// most maxPlannerShares shares.
inline constexpr std::string_view maxPlannerValueText = "1000000000000"; // 10^12
inline constexpr int maxPlannerDecimals = 10;
inline constexpr int maxStepDecimals = 4;
inline constexpr std::string_view maxPlannerSharesText = "1000000000000"; // 10^12

// The user's words for a failure, without the closing full stop: the field's
// caption, a colon and the rule broken ("Stop Loss: must differ from Entry
// Price"). `detail` is the quoted text of InvalidText and the sum of the
// percentages of SharesNot100, as shown.
[[nodiscard]] std::string plannerFailureMessage(PlannerFailure failure, PlannerField field,
                                                std::string_view detail = {});

// The planner's inputs: each field's text as typed (empty = not given) and
// the risk's unit.
struct PlannerEntries {
    std::array<std::string_view, plannerFieldCount> texts{};
    RiskUnit riskUnit = RiskUnit::PercentOfEquity;

    [[nodiscard]] std::string_view& operator[](PlannerField field)
    {
        return texts[std::size_t(field)];
    }
    [[nodiscard]] std::string_view operator[](PlannerField field) const
    {
        return texts[std::size_t(field)];
    }
};

// One result as shown: its text (with the locale's separator; notAvailable
// where it has none) and, for a number, its exact value nearest as a double
// (not the rounded text read back), for a spreadsheet.
struct PlannerShown {
    std::string text;
    std::optional<double> value;
};

struct PlannerResult {
    PlannerFailure failure = PlannerFailure::None;
    PlannerField field = PlannerField::Equity; // the field the failure is about
    std::string detail;                        // see plannerFailureMessage

    TradeSide side = TradeSide::Long;
    ShareLimit limitedBy = ShareLimit::RiskBudget;
    // The target rows given, and how many; a figure of a row not given shows
    // nothing (an empty text).
    std::array<bool, plannerTargetRows> targetGiven{};
    int targetCount = 0;
    // Set when the budget does not cover one step (Shares is 0): what one step
    // would need, as a sentence without the closing full stop.
    std::string note;

    std::array<PlannerShown, plannerFigureCount> figures{};

    [[nodiscard]] bool ok() const { return failure == PlannerFailure::None; }
    [[nodiscard]] std::string message() const
    {
        return plannerFailureMessage(failure, field, detail);
    }
    [[nodiscard]] const PlannerShown& operator[](PlannerFigure figure) const
    {
        return figures[std::size_t(figure)];
    }
    // Whether the figure is shown in this plan: every figure but the rows not given.
    [[nodiscard]] bool shows(PlannerFigure figure) const
    {
        return !isTargetFigure(figure) || targetGiven[std::size_t(targetRowOf(figure))];
    }
};

// Plans a trade: reads every field by the pages' number grammar with
// `decimalSeparator`, checks each field's rule in tab order (the first broken
// one is the failure) and computes every figure exactly.
[[nodiscard]] PlannerResult planTrade(const PlannerEntries& entries,
                                      std::string_view decimalSeparator);

} // namespace qarn
