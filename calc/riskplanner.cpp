#include "calc/riskplanner.h"

#include <algorithm>
#include <charconv>
#include <gmpxx.h>
#include <tuple>

#include "calc/failure.h"
#include "calc/numberfield.h"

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

namespace
{

using Rational = mpq_class;
using Integer = mpz_class;

// Money, prices, ratios, R and percentages are shown with this many decimals.
constexpr int shownDecimals = 2;
// The exact value handed beside a text is read from this many significant digits.
constexpr int valueDigits = 40;

Integer powerOfTen(int exponent)
{
    Integer power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
    return power;
}

Integer floorOf(const Rational& q)
{
    Integer out;
    mpz_fdiv_q(out.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return out;
}

Integer ceilOf(const Rational& q)
{
    Integer out;
    mpz_cdiv_q(out.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return out;
}

enum class Rounding { HalfAwayFromZero, Up, Down };

// Appends `q` with `decimals` digits after the separator, rounded as asked:
// no grouping, no exponent, never "-0.00".
void appendExact(std::string& out, const Rational& q, int decimals, Rounding rounding,
                 std::string_view separator)
{
    const Rational scaled = q * Rational(powerOfTen(decimals));
    Integer units;
    switch (rounding) {
    case Rounding::Up:
        units = ceilOf(scaled);
        break;
    case Rounding::Down:
        units = floorOf(scaled);
        break;
    case Rounding::HalfAwayFromZero:
        units = floorOf(abs(scaled) + Rational(1, 2));
        if (sgn(scaled) < 0)
            units = -units;
        break;
    }
    if (sgn(units) < 0)
        out += '-';
    std::string digits = Integer(abs(units)).get_str();
    if (digits.size() <= std::size_t(decimals))
        digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    const std::size_t integerDigits = digits.size() - std::size_t(decimals);
    out.append(digits, 0, integerDigits);
    if (decimals > 0) {
        out += separator;
        out.append(digits, integerDigits);
    }
}

// The double nearest `q`, through a decimal expansion of valueDigits digits.
double toDouble(const Rational& q)
{
    if (sgn(q) == 0)
        return 0.0;
    const long magnitude =
        long(mpz_sizeinbase(q.get_num_mpz_t(), 10)) - long(mpz_sizeinbase(q.get_den_mpz_t(), 10));
    const int scale = int(valueDigits - magnitude);
    Rational scaled = abs(q);
    if (scale >= 0)
        scaled *= Rational(powerOfTen(scale));
    else
        scaled /= Rational(powerOfTen(-scale));
    std::string text = floorOf(scaled).get_str();
    text += 'e';
    text += std::to_string(-scale);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return sgn(q) < 0 ? -value : value;
}

// A field's value read exactly, or why it could not be.
struct ExactValue {
    PlannerFailure failure = PlannerFailure::None; // InvalidText, TooLarge or TooPrecise
    int sign = 0;                                  // also set for TooLarge and TooPrecise
    int decimals = 0; // decimals of the value, trailing zeros not counted
    Rational value;
};

ExactValue readExact(std::string_view text, std::string_view separator)
{
    ExactValue read;
    const std::optional<NumberText> scanned = scanNumber(text, separator);
    if (!scanned) {
        read.failure = PlannerFailure::InvalidText;
        return read;
    }
    // The significant digits without leading or trailing zeros, scaled by
    // 10^power; both runs are views into the text.
    std::string digits;
    long long power = scanned->exponent - static_cast<long long>(scanned->fractionDigits.size());
    for (const std::string_view run : {scanned->integerDigits, scanned->fractionDigits}) {
        for (const char c : run) {
            if (!digits.empty() || c != '0')
                digits += c;
        }
        // Bound the digits kept: beyond this the value fails either bound.
        if (digits.size() > std::size_t(64 + maxPlannerDecimals)) {
            read.sign = scanned->negative ? -1 : 1;
            read.failure = PlannerFailure::TooPrecise;
            return read;
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++power;
    }
    if (digits.empty())
        return read; // zero, whatever its sign
    read.sign = scanned->negative ? -1 : 1;
    read.decimals = power < 0 ? int(std::min<long long>(-power, 1'000'000)) : 0;
    if (read.decimals > maxPlannerDecimals) {
        read.failure = PlannerFailure::TooPrecise;
        return read;
    }
    const long long integerDigits = static_cast<long long>(digits.size()) + power;
    if (integerDigits > static_cast<long long>(maxPlannerValueText.size())) {
        read.failure = PlannerFailure::TooLarge;
        return read;
    }
    Rational value{Integer(digits)};
    if (power >= 0)
        value *= Rational(powerOfTen(int(power)));
    else
        value /= Rational(powerOfTen(int(-power)));
    if (value > Rational(Integer(std::string(maxPlannerValueText)))) {
        read.failure = PlannerFailure::TooLarge;
        return read;
    }
    read.value = value;
    if (scanned->negative)
        read.value = -read.value;
    return read;
}

// The rule a field's value obeys.
enum class Rule {
    Positive,     // > 0
    NonNegative,  // >= 0
    PercentBelow, // >= 0 and < 100
    PercentUpTo,  // > 0 and <= 100
};

// What the commission schedule charges for one order.
struct Costs {
    Rational perShare, perOrder, percent, minimum;

    // fee(n, P) = 0 for n = 0, else max(Minimum, per Order + per Share x n + % / 100 x n x P).
    [[nodiscard]] Rational fee(const Rational& shares, const Rational& price) const
    {
        if (sgn(shares) == 0)
            return 0;
        Rational linear = perOrder + perShare * shares + percent * shares * price / 100;
        return linear > minimum ? linear : minimum;
    }
};

// Reads the fields in tab order, checks each one's rule and keeps the values.
class Reader
{
public:
    Reader(const PlannerEntries& entries, std::string_view separator, PlannerResult& result)
        : m_entries(entries), m_separator(separator), m_result(result)
    {
    }

    // Reads `field` by `rule`: its value, `fallback` when it is empty, or
    // nothing when it is empty without one or breaks its rule (then the
    // failure is set).
    std::optional<Rational> read(PlannerField field, Rule rule,
                                 std::optional<Rational> fallback = std::nullopt)
    {
        const std::string_view text = m_entries[field];
        if (text.empty())
            return fallback;
        const ExactValue read = readExact(text, m_separator);
        lastDecimals = read.decimals;
        if (read.failure == PlannerFailure::InvalidText) {
            m_result.detail.assign(text);
            return fail(read.failure, field);
        }
        if (read.sign < 0)
            return fail(rule == Rule::NonNegative || rule == Rule::PercentBelow
                            ? PlannerFailure::Negative
                            : PlannerFailure::NotPositive,
                        field);
        if (read.sign == 0 && (rule == Rule::Positive || rule == Rule::PercentUpTo))
            return fail(PlannerFailure::NotPositive, field);
        if (field == PlannerField::ShareStep && read.decimals > maxStepDecimals)
            return fail(PlannerFailure::StepDecimals, field);
        if (rule == Rule::PercentBelow &&
            (read.failure == PlannerFailure::TooLarge || read.value >= 100))
            return fail(PlannerFailure::PercentNotBelow100, field);
        if (rule == Rule::PercentUpTo &&
            (read.failure == PlannerFailure::TooLarge || read.value > 100))
            return fail(PlannerFailure::PercentAbove100, field);
        if (read.failure != PlannerFailure::None)
            return fail(read.failure, field);
        return read.value;
    }

    // Reads a field the plan cannot do without.
    std::optional<Rational> need(PlannerField field, Rule rule)
    {
        if (m_entries[field].empty())
            return fail(PlannerFailure::Missing, field);
        return read(field, rule);
    }

    std::nullopt_t fail(PlannerFailure failure, PlannerField field)
    {
        m_result.failure = failure;
        m_result.field = field;
        return std::nullopt;
    }

    [[nodiscard]] bool ok() const { return m_result.ok(); }
    [[nodiscard]] bool given(PlannerField field) const { return !m_entries[field].empty(); }

    int lastDecimals = 0; // the decimals of the value read last

private:
    const PlannerEntries& m_entries;
    std::string_view m_separator;
    PlannerResult& m_result;
};

struct TargetRow {
    Rational price;
    Rational percent;
    Rational shares;
};

// Sets the figures of one plan.
class Shower
{
public:
    Shower(PlannerResult& result, std::string_view separator)
        : m_result(result), m_separator(separator)
    {
    }

    void text(PlannerFigure figure, std::string_view text)
    {
        PlannerShown& shown = m_result.figures[std::size_t(figure)];
        shown.text.assign(text);
        shown.value.reset();
    }

    void number(PlannerFigure figure, const Rational& q, int decimals = shownDecimals,
                Rounding rounding = Rounding::HalfAwayFromZero)
    {
        PlannerShown& shown = m_result.figures[std::size_t(figure)];
        shown.text.clear();
        appendExact(shown.text, q, decimals, rounding, m_separator);
        shown.value = toDouble(q);
    }

private:
    PlannerResult& m_result;
    std::string_view m_separator;
};

// The largest count of steps k with loss(k x step) <= budget: loss never
// falls as the count grows, and loss(n) >= n x distance bounds the search.
Integer stepsByRisk(const Rational& budget, const Rational& step, const Rational& distance,
                    const Rational& entry, const Rational& stop, const Costs& costs)
{
    const auto loss = [&](const Integer& steps) -> Rational {
        const Rational shares = Rational(steps) * step;
        return shares * distance + costs.fee(shares, entry) + costs.fee(shares, stop);
    };
    Integer low = 0;
    Integer high = floorOf(budget / (step * distance));
    while (low < high) {
        const Integer middle = (low + high + 1) / 2;
        if (loss(middle) <= budget)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The price at which closing all `shares` at once, paying the entry's fee
// and the exit's own, gains and loses nothing. The exit's fee is the larger
// of the minimum and the linear schedule; the gain at the exit falls (long:
// rises) in the price under either, so the price is the larger (short: the
// smaller) of the two regimes' own break-even prices.
Rational breakEven(TradeSide side, const Rational& shares, const Rational& entry,
                   const Rational& entryFee, const Costs& costs)
{
    const Rational fixed = costs.perOrder + costs.perShare * shares;
    if (side == TradeSide::Long) {
        const Rational linear =
            (shares * entry + entryFee + fixed) / (shares * (1 - costs.percent / 100));
        const Rational minimum = entry + (entryFee + costs.minimum) / shares;
        return linear > minimum ? linear : minimum;
    }
    const Rational linear =
        (shares * entry - entryFee - fixed) / (shares * (1 + costs.percent / 100));
    const Rational minimum = entry - (entryFee + costs.minimum) / shares;
    return linear < minimum ? linear : minimum;
}

void appendShareWord(std::string& out, bool one)
{
    out += one ? " share" : " shares";
}

} // namespace

std::string plannerFailureMessage(PlannerFailure failure, PlannerField field,
                                  std::string_view detail)
{
    if (failure == PlannerFailure::None)
        return {};
    std::string message(plannerFieldInfo(field).caption);
    message += ": ";
    switch (failure) {
    case PlannerFailure::None:
        break;
    case PlannerFailure::InvalidText:
        message += failureMessage(Failure::InvalidText, detail);
        break;
    case PlannerFailure::Missing:
        message += "must be given";
        break;
    case PlannerFailure::NotPositive:
        message += "must be greater than 0";
        break;
    case PlannerFailure::Negative:
        message += "must be 0 or more";
        break;
    case PlannerFailure::PercentNotBelow100:
        message += "must be below 100";
        break;
    case PlannerFailure::PercentAbove100:
        message += "must be at most 100";
        break;
    case PlannerFailure::StepDecimals:
        message += "must have at most " + std::to_string(maxStepDecimals) + " decimals";
        break;
    case PlannerFailure::TooLarge:
        message += "must be at most ";
        message += maxPlannerValueText;
        break;
    case PlannerFailure::TooPrecise:
        message += "must have at most " + std::to_string(maxPlannerDecimals) + " decimals";
        break;
    case PlannerFailure::StopAtEntry:
        message += "must differ from Entry Price";
        break;
    case PlannerFailure::TargetWrongSide:
        message += detail == "short" ? "must be below Entry Price on a short"
                                     : "must be above Entry Price on a long";
        break;
    case PlannerFailure::ShareWithoutPrice:
        message += "must be given with its % of Shares";
        break;
    case PlannerFailure::ShareMissing:
        message += "must be given when more than one target is";
        break;
    case PlannerFailure::SharesNot100:
        message += "the targets' percentages add up to ";
        message += detail;
        message += ", not 100";
        break;
    case PlannerFailure::BothRiskUnits:
        message += "give it as a % of Equity or as an amount, not both";
        break;
    case PlannerFailure::TooManyShares:
        message += "the plan would hold more than ";
        message += maxPlannerSharesText;
        message += " shares";
        break;
    }
    return message;
}

PlannerResult planTrade(const PlannerEntries& entries, std::string_view decimalSeparator)
{
    PlannerResult result;
    Reader reader(entries, decimalSeparator, result);

    const std::optional<Rational> equity = reader.need(PlannerField::Equity, Rule::Positive);
    if (!equity)
        return result;
    const bool riskAsPercent = entries.riskUnit == RiskUnit::PercentOfEquity;
    const std::optional<Rational> risk =
        reader.need(PlannerField::Risk, riskAsPercent ? Rule::PercentUpTo : Rule::Positive);
    if (!risk)
        return result;
    const std::optional<Rational> entry = reader.need(PlannerField::EntryPrice, Rule::Positive);
    if (!entry)
        return result;
    const std::optional<Rational> stop = reader.need(PlannerField::StopLoss, Rule::Positive);
    if (!stop)
        return result;
    if (*stop == *entry) {
        reader.fail(PlannerFailure::StopAtEntry, PlannerField::StopLoss);
        return result;
    }
    const TradeSide side = *stop < *entry ? TradeSide::Long : TradeSide::Short;
    result.side = side;

    Costs costs;
    const Rational zero = 0;
    for (const auto& [field, rule, into] :
         {std::tuple{PlannerField::CommissionPerShare, Rule::NonNegative, &costs.perShare},
          std::tuple{PlannerField::CommissionPerOrder, Rule::NonNegative, &costs.perOrder},
          std::tuple{PlannerField::CommissionPercent, Rule::PercentBelow, &costs.percent},
          std::tuple{PlannerField::MinimumPerOrder, Rule::NonNegative, &costs.minimum}}) {
        const std::optional<Rational> value = reader.read(field, rule, zero);
        if (!value)
            return result;
        *into = *value;
    }
    reader.lastDecimals = 0;
    const std::optional<Rational> step = reader.read(PlannerField::ShareStep, Rule::Positive, 1);
    if (!step)
        return result;
    const int shareDecimals = reader.lastDecimals;
    const std::optional<Rational> maxPosition =
        reader.read(PlannerField::MaxPosition, Rule::PercentUpTo);
    if (!reader.ok())
        return result;
    const std::optional<Rational> volume = reader.read(PlannerField::AvgVolume, Rule::Positive);
    if (!reader.ok())
        return result;

    // The target rows given (by their price), and their percentages.
    int rowsGiven = 0;
    for (int row = 0; row < plannerTargetRows; ++row)
        rowsGiven += reader.given(targetPriceField(row)) ? 1 : 0;
    std::array<TargetRow, plannerTargetRows> rows;
    Rational percentSum = 0;
    int percentDecimals = 0;
    PlannerField firstShareField = PlannerField::Target1Share;
    for (int row = 0; row < plannerTargetRows; ++row) {
        const PlannerField priceField = targetPriceField(row);
        const PlannerField shareField = targetShareField(row);
        if (!reader.given(priceField)) {
            if (reader.given(shareField)) {
                reader.fail(PlannerFailure::ShareWithoutPrice, priceField);
                return result;
            }
            continue;
        }
        const std::optional<Rational> price = reader.read(priceField, Rule::Positive);
        if (!price)
            return result;
        if (side == TradeSide::Long ? *price <= *entry : *price >= *entry) {
            result.detail = side == TradeSide::Long ? "long" : "short";
            reader.fail(PlannerFailure::TargetWrongSide, priceField);
            return result;
        }
        if (!reader.given(shareField) && rowsGiven > 1) {
            reader.fail(PlannerFailure::ShareMissing, shareField);
            return result;
        }
        const std::optional<Rational> percent =
            reader.read(shareField, Rule::PercentUpTo, Rational(100));
        if (!percent)
            return result;
        if (result.targetCount == 0)
            firstShareField = shareField;
        percentDecimals = std::max(percentDecimals, reader.lastDecimals);
        rows[std::size_t(row)] = {*price, *percent, 0};
        percentSum += *percent;
        result.targetGiven[std::size_t(row)] = true;
        ++result.targetCount;
    }
    if (result.targetCount > 0 && percentSum != 100) {
        appendExact(result.detail, percentSum, percentDecimals, Rounding::Down, decimalSeparator);
        reader.fail(PlannerFailure::SharesNot100, firstShareField);
        return result;
    }

    // The shares: each limit as a count of steps, the smallest binding.
    const Rational budget = riskAsPercent ? Rational(*equity * *risk / 100) : *risk;
    const Rational distance = abs(*entry - *stop);
    Integer steps = stepsByRisk(budget, *step, distance, *entry, *stop, costs);
    PlannerField limitField = PlannerField::Risk;
    if (maxPosition) {
        const Integer cap = floorOf(*equity * *maxPosition / 100 / (*entry * *step));
        if (cap < steps) {
            steps = cap;
            result.limitedBy = ShareLimit::PositionCap;
            limitField = PlannerField::MaxPosition;
        }
    }
    if (volume) {
        // The Size page's liquidity rule: 0.12 % of the volume, typed in thousands.
        const Integer liquid = floorOf(*volume * Rational(6, 5) / *step);
        if (liquid < steps) {
            steps = liquid;
            result.limitedBy = ShareLimit::Liquidity;
            limitField = PlannerField::AvgVolume;
        }
    }
    const Rational shares = Rational(steps) * *step;
    if (shares > Rational(Integer(std::string(maxPlannerSharesText)))) {
        reader.fail(PlannerFailure::TooManyShares, limitField);
        return result;
    }

    const Rational entryFee = costs.fee(shares, *entry);
    const Rational costsAtStop = entryFee + costs.fee(shares, *stop);
    const Rational riskAtStop = shares * distance + costsAtStop;
    const bool none = sgn(shares) == 0;
    if (none) {
        const Rational oneStepLoss =
            *step * distance + costs.fee(*step, *entry) + costs.fee(*step, *stop);
        if (oneStepLoss > budget) {
            result.note = "One step (";
            appendExact(result.note, *step, shareDecimals, Rounding::Down, decimalSeparator);
            appendShareWord(result.note, *step == 1);
            result.note += ") would need a risk budget of ";
            appendExact(result.note, oneStepLoss, shownDecimals, Rounding::Up, decimalSeparator);
        }
    }

    Shower show(result, decimalSeparator);
    show.text(PlannerFigure::Side, tradeSideCaption(side));
    show.number(PlannerFigure::Shares, shares, shareDecimals, Rounding::Down);
    show.text(PlannerFigure::LimitedBy, shareLimitCaption(result.limitedBy));
    show.number(PlannerFigure::RiskAtStop, riskAtStop);
    show.number(PlannerFigure::RiskPercent, riskAtStop / *equity * 100);
    show.number(PlannerFigure::PositionValue, shares * *entry);
    show.number(PlannerFigure::PositionPercent, shares * *entry / *equity * 100);
    show.number(PlannerFigure::CostsAtStop, costsAtStop);

    // The split: each row's share floored to the step, the steps left over
    // to the largest remainders, ties to the earlier row.
    std::array<Rational, plannerTargetRows> remainders;
    Integer stepsLeft = steps;
    for (int row = 0; row < plannerTargetRows; ++row) {
        if (!result.targetGiven[std::size_t(row)])
            continue;
        TargetRow& target = rows[std::size_t(row)];
        const Rational exact = Rational(steps) * target.percent / 100;
        const Integer whole = floorOf(exact);
        remainders[std::size_t(row)] = exact - Rational(whole);
        target.shares = Rational(whole);
        stepsLeft -= whole;
    }
    for (; sgn(stepsLeft) > 0; --stepsLeft) {
        int largest = -1;
        for (int row = 0; row < plannerTargetRows; ++row) {
            if (result.targetGiven[std::size_t(row)] &&
                (largest < 0 || remainders[std::size_t(row)] > remainders[std::size_t(largest)]))
                largest = row;
        }
        rows[std::size_t(largest)].shares += 1;
        remainders[std::size_t(largest)] = -1; // one extra step a row at most
    }

    Rational gross = 0;
    Rational exitFees = 0;
    for (int row = 0; row < plannerTargetRows; ++row) {
        if (!result.targetGiven[std::size_t(row)])
            continue;
        TargetRow& target = rows[std::size_t(row)];
        target.shares *= *step;
        show.number(targetSharesFigure(row), target.shares, shareDecimals, Rounding::Down);
        show.number(targetRFigure(row), (target.price - *entry) / (*entry - *stop));
        gross += target.shares * abs(target.price - *entry);
        exitFees += costs.fee(target.shares, target.price);
    }

    const bool targets = result.targetCount > 0;
    if (targets)
        show.number(PlannerFigure::NetReward, gross - entryFee - exitFees);
    else
        show.text(PlannerFigure::NetReward, notAvailable);
    if (targets && !none) {
        show.number(PlannerFigure::NetRatio, (gross - entryFee - exitFees) / riskAtStop);
        show.number(PlannerFigure::GrossRatio, gross / (shares * distance));
        show.number(PlannerFigure::AverageExit, side == TradeSide::Long
                                                    ? Rational(*entry + gross / shares)
                                                    : Rational(*entry - gross / shares));
    } else {
        show.text(PlannerFigure::NetRatio, notAvailable);
        show.text(PlannerFigure::GrossRatio, notAvailable);
        show.text(PlannerFigure::AverageExit, notAvailable);
    }
    const Rational exit = none ? Rational(0) : breakEven(side, shares, *entry, entryFee, costs);
    if (none || sgn(exit) <= 0)
        show.text(PlannerFigure::BreakEvenExit, notAvailable);
    else
        show.number(PlannerFigure::BreakEvenExit, exit, shownDecimals,
                    side == TradeSide::Long ? Rounding::Up : Rounding::Down);
    return result;
}

} // namespace qarn
