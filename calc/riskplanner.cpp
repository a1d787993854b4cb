#include "calc/riskplanner.h"

namespace qarn
{

namespace
{

// clang-format off
constexpr PlannerFieldInfo fields[plannerFieldCount] = {
    {PlannerField::Equity,             "Equity",                   "equity",
     "money in the account, above 0"},
    {PlannerField::Risk,               "Risk",                     "risk",
     "the risk budget: % of Equity (above 0, at most 100) or an amount of money"},
    {PlannerField::EntryPrice,         "Entry Price",              "entry",
     "price per share at entry, above 0"},
    {PlannerField::StopLoss,           "Stop Loss",                "stop",
     "price per share at the stop, above 0: below the entry for a long, above it for a short"},
    {PlannerField::CommissionPerShare, "Commission per Share",     "per-share",
     "money per share and order, 0 or more (empty: 0)"},
    {PlannerField::CommissionPerOrder, "Commission per Order",     "per-order",
     "money per order, 0 or more (empty: 0)"},
    {PlannerField::CommissionPercent,  "Commission % of Value",    "percent",
     "% of the order's value, 0 or more and below 100 (empty: 0)"},
    {PlannerField::MinimumPerOrder,    "Minimum per Order",        "minimum",
     "least commission of an order, money, 0 or more (empty: 0)"},
    {PlannerField::ShareStep,          "Share Step",               "step",
     "shares are bought in multiples of this, above 0, at most 4 decimals (empty: 1)"},
    {PlannerField::MaxPosition,        "Max Position % of Equity", "max-position",
     "largest position as % of Equity, above 0, at most 100 (optional)"},
    {PlannerField::AvgVolume,          "Avg Volume",               "volume",
     "average daily volume in thousands of shares, above 0 (optional)"},
    {PlannerField::Target1Price,       "Target 1 Price",           "target1",
     "price per share of target 1, on the winning side of the entry (optional)"},
    {PlannerField::Target1Share,       "Target 1 % of Shares",     "share1",
     "% of the shares sold at target 1, above 0 (one target alone: 100)"},
    {PlannerField::Target2Price,       "Target 2 Price",           "target2",
     "price per share of target 2, on the winning side of the entry (optional)"},
    {PlannerField::Target2Share,       "Target 2 % of Shares",     "share2",
     "% of the shares sold at target 2, above 0"},
    {PlannerField::Target3Price,       "Target 3 Price",           "target3",
     "price per share of target 3, on the winning side of the entry (optional)"},
    {PlannerField::Target3Share,       "Target 3 % of Shares",     "share3",
     "% of the shares sold at target 3, above 0"},
    {PlannerField::Target4Price,       "Target 4 Price",           "target4",
     "price per share of target 4, on the winning side of the entry (optional)"},
    {PlannerField::Target4Share,       "Target 4 % of Shares",     "share4",
     "% of the shares sold at target 4, above 0"},
};

constexpr PlannerFigureInfo figures[plannerFigureCount] = {
    {PlannerFigure::Side,            "Side",                 "side"},
    {PlannerFigure::Shares,          "Shares",               "shares"},
    {PlannerFigure::LimitedBy,       "Limited By",           "limited-by"},
    {PlannerFigure::RiskAtStop,      "Risk at Stop",         "risk"},
    {PlannerFigure::RiskPercent,     "Risk % of Equity",     "risk-percent"},
    {PlannerFigure::PositionValue,   "Position Value",       "value"},
    {PlannerFigure::PositionPercent, "Position % of Equity", "value-percent"},
    {PlannerFigure::CostsAtStop,     "Costs at Stop",        "costs"},
    {PlannerFigure::Target1Shares,   "Target 1 Shares",      "target1-shares"},
    {PlannerFigure::Target1R,        "Target 1 R",           "target1-r"},
    {PlannerFigure::Target2Shares,   "Target 2 Shares",      "target2-shares"},
    {PlannerFigure::Target2R,        "Target 2 R",           "target2-r"},
    {PlannerFigure::Target3Shares,   "Target 3 Shares",      "target3-shares"},
    {PlannerFigure::Target3R,        "Target 3 R",           "target3-r"},
    {PlannerFigure::Target4Shares,   "Target 4 Shares",      "target4-shares"},
    {PlannerFigure::Target4R,        "Target 4 R",           "target4-r"},
    {PlannerFigure::NetReward,       "Net Reward",           "reward"},
    {PlannerFigure::NetRatio,        "Net Reward/Risk",      "ratio"},
    {PlannerFigure::GrossRatio,      "Gross Reward/Risk",    "gross-ratio"},
    {PlannerFigure::AverageExit,     "Average Exit",         "average-exit"},
    {PlannerFigure::BreakEvenExit,   "Break-Even Exit",      "break-even"},
};
// clang-format on

constexpr std::string_view targetRows[plannerTargetRows] = {"Target 1", "Target 2", "Target 3",
                                                            "Target 4"};

static_assert(
    [] {
        for (int k = 0; k < plannerFieldCount; ++k) {
            if (int(fields[k].field) != k)
                return false;
        }
        for (int k = 0; k < plannerFigureCount; ++k) {
            if (int(figures[k].figure) != k)
                return false;
        }
        return true;
    }(),
    "the planner's fields and figures stand in their enums' order");

} // namespace

std::string_view riskUnitCaption(RiskUnit unit)
{
    return unit == RiskUnit::Amount ? "Amount" : "% of Equity";
}

const PlannerFieldInfo& plannerFieldInfo(PlannerField field)
{
    return fields[int(field)];
}

std::span<const PlannerFieldInfo> plannerFields()
{
    return fields;
}

std::optional<PlannerField> plannerFieldByKey(std::string_view key)
{
    if (key == riskAmountKey)
        return PlannerField::Risk;
    for (const PlannerFieldInfo& info : fields) {
        if (info.cliKey == key)
            return info.field;
    }
    return std::nullopt;
}

std::string_view targetRowCaption(int row)
{
    return targetRows[row];
}

const PlannerFigureInfo& plannerFigureInfo(PlannerFigure figure)
{
    return figures[int(figure)];
}

std::span<const PlannerFigureInfo> plannerFigures()
{
    return figures;
}

std::string_view tradeSideCaption(TradeSide side)
{
    return side == TradeSide::Short ? "Short" : "Long";
}

std::string_view shareLimitCaption(ShareLimit limit)
{
    switch (limit) {
    case ShareLimit::PositionCap:
        return "position cap";
    case ShareLimit::Liquidity:
        return "liquidity";
    case ShareLimit::RiskBudget:
        break;
    }
    return "risk budget";
}

std::string plannerFailureMessage(PlannerFailure failure, PlannerField field,
                                  std::string_view detail)
{
    (void)failure;
    (void)field;
    (void)detail;
    return {};
}

PlannerResult planTrade(const PlannerEntries& entries, std::string_view decimalSeparator)
{
    (void)entries;
    (void)decimalSeparator;
    return {};
}

} // namespace qarn
