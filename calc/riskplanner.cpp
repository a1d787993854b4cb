/*
 * Turns a trader's typed entries into a sized trade: how many shares to hold, which limit set that
 * count, and the risk, costs and rewards that follow. All arithmetic runs on GMP rationals, so
 * rounding happens only when a figure is written as text or handed over as a double. planTrade
 * drives four steps in a fixed order: readTrade checks the texts and builds a Trade, sizeTrade
 * counts share steps, splitSteps deals them out to the targets, and showPlan writes the figures.
 * One PlannerResult travels through them and carries the first failure, the targets given and the
 * shown figures. The constant tables at the top supply captions and keys, and are indexed directly
 * by enum value.
 */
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
     "the budget: % of Equity (above 0, at most 100) or an amount of money"},
    {PlannerField::EntryPrice,         "Entry Price",              "entry",
     "price per share at entry, above 0"},
    {PlannerField::StopLoss,           "Stop Loss",                "stop",
     "the stop price, above 0: below the entry for a long, above for a short"},
    {PlannerField::CommissionPerShare, "Commission per Share",     "per-share",
     "money per share and order, 0 or more (empty: 0)"},
    {PlannerField::CommissionPerOrder, "Commission per Order",     "per-order",
     "money per order, 0 or more (empty: 0)"},
    {PlannerField::CommissionPercent,  "Commission % of Value",    "percent",
     "% of an order's value, 0 or more and below 100 (empty: 0)"},
    {PlannerField::MinimumPerOrder,    "Minimum per Order",        "minimum",
     "the least commission of an order, 0 or more (empty: 0)"},
    {PlannerField::ShareStep,          "Share Step",               "step",
     "shares come in multiples of it: above 0, at most 4 decimals (empty: 1)"},
    {PlannerField::MaxPosition,        "Max Position % of Equity", "max-position",
     "largest position as % of Equity, above 0, at most 100 (optional)"},
    {PlannerField::AvgVolume,          "Avg Volume",               "volume",
     "average daily volume in thousands of shares, above 0 (optional)"},
    {PlannerField::Target1Price,       "Target 1 Price",           "target1",
     "price of target 1, on the winning side of the entry (optional)"},
    {PlannerField::Target1Share,       "Target 1 % of Shares",     "share1",
     "% of the shares sold at target 1, above 0 (one target alone: 100)"},
    {PlannerField::Target2Price,       "Target 2 Price",           "target2",
     "price of target 2, on the winning side of the entry (optional)"},
    {PlannerField::Target2Share,       "Target 2 % of Shares",     "share2",
     "% of the shares sold at target 2, above 0"},
    {PlannerField::Target3Price,       "Target 3 Price",           "target3",
     "price of target 3, on the winning side of the entry (optional)"},
    {PlannerField::Target3Share,       "Target 3 % of Shares",     "share3",
     "% of the shares sold at target 3, above 0"},
    {PlannerField::Target4Price,       "Target 4 Price",           "target4",
     "price of target 4, on the winning side of the entry (optional)"},
    {PlannerField::Target4Share,       "Target 4 % of Shares",     "share4",
     "% of the shares sold at target 4, above 0"},
};

// Like the fields above, each row must stand at its enumerator's value, because plannerFigureInfo
// picks it by index and not by search. A new figure goes into the enum and into this table at the
// same place.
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

// Checked while compiling, because a row out of place would otherwise give a field or figure
// another one's caption and key without any error at run time.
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

// Anything other than Amount reads as the percentage, the unit under which readTrade also caps
// Risk at 100.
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

// Compares keys exactly, so case matters. Two keys lead to Risk: its own from the table and
// riskAmountKey. The answer does not tell them apart, so a caller that needs the unit has to look
// at the key itself.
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

// `row` counts from 0, so row 0 is "Target 1"; it must be below plannerTargetRows.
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

// RiskBudget leaves the switch and shares the final return, so the function has an answer on every
// path without a default label.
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

// The exponent must be 0 or more, since it is converted to an unsigned type. Callers with a
// negative power divide by the power of its opposite instead.
Integer powerOfTen(int exponent)
{
    Integer power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
    return power;
}

// Rounds toward minus infinity, not toward zero: 7/2 gives 3 and -7/2 gives -4.
Integer floorOf(const Rational& q)
{
    Integer out;
    mpz_fdiv_q(out.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return out;
}

// Rounds toward plus infinity: 7/2 gives 4 and -7/2 gives -3.
Integer ceilOf(const Rational& q)
{
    Integer out;
    mpz_cdiv_q(out.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return out;
}

// Up and Down are directions on the number line, not away from or toward zero: Down takes -1.5 to
// -2.
enum class Rounding { HalfAwayFromZero, Up, Down };

// Appends `q` with `decimals` digits after the separator, rounded as asked:
// no grouping, no exponent, never "-0.00".
void appendExact(std::string& out, const Rational& q, int decimals, Rounding rounding,
                 std::string_view separator)
{
    // Shifts the wanted decimals into the integer part, so that rounding to a whole number rounds
    // at the right place: 2.345 with 2 decimals becomes 234.5.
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
        // Adds the half to the magnitude and restores the sign afterwards, so both signs round
        // alike: 234.5 gives 235 and -234.5 gives -235.
        units = floorOf(abs(scaled) + Rational(1, 2));
        if (sgn(scaled) < 0)
            units = -units;
        break;
    }
    // The sign is taken from the rounded units and not from `q`: -0.004 with 2 decimals has become
    // 0 units by now and gets no minus.
    if (sgn(units) < 0)
        out += '-';
    std::string digits = Integer(abs(units)).get_str();
    // Pads with zeros until one digit stands before the separator: 5 units with 2 decimals become
    // "005", which is then cut into "0" and "05".
    if (digits.size() <= std::size_t(decimals))
        digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    const std::size_t integerDigits = digits.size() - std::size_t(decimals);
    out.append(digits, 0, integerDigits);
    if (decimals > 0) {
        out += separator;
        out.append(digits, integerDigits);
    }
}

// The double nearest `q`, read correctly rounded from its first valueDigits
// significant digits (cut): only a value within 10^-40 of the midpoint of
// two doubles could come out on the other side.
double toDouble(const Rational& q)
{
    if (sgn(q) == 0)
        return 0.0;
    // The difference of the two digit counts estimates where the leading digit of `q` stands. It
    // can be off by a place, which only makes the cut text a digit longer or shorter.
    const long magnitude =
        long(mpz_sizeinbase(q.get_num_mpz_t(), 10)) - long(mpz_sizeinbase(q.get_den_mpz_t(), 10));
    // Chosen so that the scaled value has about valueDigits digits before its point. For 1/8 the
    // magnitude is 0 and the scale 40, which gives 125 followed by 37 zeros. The scale turns
    // negative for very large values, hence the two branches below.
    const int scale = int(valueDigits - magnitude);
    Rational scaled = abs(q);
    if (scale >= 0)
        scaled *= Rational(powerOfTen(scale));
    else
        scaled /= Rational(powerOfTen(-scale));
    // Writes the digits as an integer with an exponent that undoes the scaling, then lets
    // from_chars do the rounding to a double. from_chars ignores the locale, so the trader's
    // decimal separator plays no part here. The sign, dropped by abs above, returns in the last
    // line.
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
    // Where the significant digits start and end in the digit runs, read as
    // one: the value is those digits scaled by 10^power. Only their count
    // and place are looked at before both bounds hold, so a long text costs
    // no more than reading it.
    const std::string_view integerRun = scanned->integerDigits;
    const std::string_view fractionRun = scanned->fractionDigits;
    const std::size_t runLength = integerRun.size() + fractionRun.size();
    // Presents both digit runs as one without copying them; `k` must be below runLength.
    const auto digitAt = [&](std::size_t k) {
        return k < integerRun.size() ? integerRun[k] : fractionRun[k - integerRun.size()];
    };
    std::size_t first = 0;
    while (first < runLength && digitAt(first) == '0')
        ++first;
    // Also the way out when both runs are empty, which keeps runLength - 1 below from wrapping
    // round. Past this point a nonzero digit exists, so the backward loop is sure to stop.
    if (first == runLength)
        return read; // zero, whatever its sign
    std::size_t last = runLength - 1;
    while (digitAt(last) == '0')
        --last;
    // Set before the bounds are checked, so that Reader can report a wrong sign even for a number
    // that is too large or too precise.
    read.sign = scanned->negative ? -1 : 1;
    // The typed exponent, less one for each fraction digit, plus one for each trailing zero
    // dropped.
    const long long power = scanned->exponent - static_cast<long long>(fractionRun.size()) +
                            static_cast<long long>(runLength - 1 - last);
    const long long significant = static_cast<long long>(last - first + 1);
    // The sum is the count of digits before the decimal point: "5e3" has 1 significant digit and
    // power 3, so 4 digits. More digits than the limit's own text has means a larger value. This
    // also bounds the power of ten built below.
    if (significant + power > static_cast<long long>(maxPlannerValueText.size())) {
        read.failure = PlannerFailure::TooLarge;
        return read;
    }
    // The cap keeps the conversion to int in range when the exponent is hugely negative. The count
    // is stored before the check so that Reader can still hold a share step to its own limit.
    read.decimals = power < 0 ? int(std::min<long long>(-power, 1'000'000)) : 0;
    if (read.decimals > maxPlannerDecimals) {
        read.failure = PlannerFailure::TooPrecise;
        return read;
    }
    std::string digits;
    for (std::size_t k = first; k <= last; ++k)
        digits += digitAt(k);
    // Digits and power are bounded by now, so these numbers stay small however long the typed text
    // was.
    Rational value{Integer(digits, 10)};
    if (power >= 0)
        value *= Rational(powerOfTen(int(power)));
    else
        value /= Rational(powerOfTen(int(-power)));
    // The digit count let through values as long as the limit but larger, so the exact comparison
    // settles it. It looks at the magnitude, before the sign is applied; a value equal to the
    // limit passes.
    if (value > Rational(Integer(std::string(maxPlannerValueText), 10))) {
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
    // `percent` is held as typed, so 0.1 means 0.1 % and fee divides by 100.
    Rational perShare, perOrder, percent, minimum;

    // fee(n, P) = 0 for n = 0, else max(Minimum, per Order + per Share x n + % / 100 x n x P).
    [[nodiscard]] Rational fee(const Rational& shares, const Rational& price) const
    {
        // No shares means no order, so not even the minimum is due. stepsByRisk relies on this: a
        // count of 0 must lose nothing.
        if (sgn(shares) == 0)
            return 0;
        // With 1 per order, 0.01 per share and 0.1 %, 200 shares at 50 cost 1 + 2 + 10 = 13; a
        // minimum of 15 would raise that to 15.
        Rational linear = perOrder + perShare * shares + percent * shares * price / 100;
        return linear > minimum ? linear : minimum;
    }
};

// Reads the fields in tab order, checks each one's rule and keeps the values.
class Reader
{
public:
    // Keeps references to the entries and the result, so both must outlive the reader. Failures
    // are written straight into the caller's result.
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
        // Reset before the early return, so a fallback reports 0 decimals and not those of the
        // field read before it.
        lastDecimals = 0;
        // Returning nothing here sets no failure. After reading an optional field, the caller has
        // to ask ok() to tell an empty field from a broken rule.
        if (text.empty())
            return fallback;
        const ExactValue read = readExact(text, m_separator);
        lastDecimals = read.decimals;
        // Comes first because a text that is no number has no sign or size to judge. The text is
        // kept for the message to quote.
        if (read.failure == PlannerFailure::InvalidText) {
            m_result.detail.assign(text);
            return fail(read.failure, field);
        }
        // Tested ahead of size and precision, so a huge negative number is told about its sign
        // first. The message depends on whether the rule admits 0: "must be 0 or more" or "must be
        // greater than 0".
        if (read.sign < 0)
            return fail(rule == Rule::NonNegative || rule == Rule::PercentBelow
                            ? PlannerFailure::Negative
                            : PlannerFailure::NotPositive,
                        field);
        if (read.sign == 0 && (rule == Rule::Positive || rule == Rule::PercentUpTo))
            return fail(PlannerFailure::NotPositive, field);
        // The step's own limit on decimals goes before the general one, so that the message names
        // the tighter number. The count is filled in for TooPrecise as well.
        if (field == PlannerField::ShareStep && read.decimals > maxStepDecimals)
            return fail(PlannerFailure::StepDecimals, field);
        // A number that was too large left read.value at 0, so the comparison alone would let it
        // through; its failure is turned into the percentage message instead.
        if (rule == Rule::PercentBelow &&
            (read.failure == PlannerFailure::TooLarge || read.value >= 100))
            return fail(PlannerFailure::PercentNotBelow100, field);
        if (rule == Rule::PercentUpTo &&
            (read.failure == PlannerFailure::TooLarge || read.value > 100))
            return fail(PlannerFailure::PercentAbove100, field);
        // What remains is a number too large for a rule without a percentage limit, or one with
        // too many decimals.
        if (read.failure != PlannerFailure::None)
            return fail(read.failure, field);
        return read.value;
    }

    // Reads a field the plan cannot do without.
    std::optional<Rational> need(PlannerField field, Rule rule)
    {
        // Checked here because read treats an empty field without a fallback as no failure at all.
        if (m_entries[field].empty())
            return fail(PlannerFailure::Missing, field);
        return read(field, rule);
    }

    // Returns nullopt so that a caller can record the failure and leave in one statement, whatever
    // optional it returns: a Rational in read, a Trade in readTrade.
    std::nullopt_t fail(PlannerFailure failure, PlannerField field)
    {
        m_result.failure = failure;
        m_result.field = field;
        return std::nullopt;
    }

    [[nodiscard]] bool ok() const { return m_result.ok(); }
    // Tells only that something was typed, not that it is a valid number.
    [[nodiscard]] bool given(PlannerField field) const { return !m_entries[field].empty(); }

    int lastDecimals = 0; // the decimals of the value read last (0 for a fallback)

private:
    const PlannerEntries& m_entries;
    std::string_view m_separator;
    PlannerResult& m_result;
};

// One target: price and percentage come from readTrade, while the shares stay 0 until splitSteps
// sets them.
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
        // Clears the number, so that words such as "Long" stand without a value beside them.
        shown.value.reset();
    }

    void number(PlannerFigure figure, const Rational& q, int decimals = shownDecimals,
                Rounding rounding = Rounding::HalfAwayFromZero)
    {
        PlannerShown& shown = m_result.figures[std::size_t(figure)];
        shown.text.clear();
        appendExact(shown.text, q, decimals, rounding, m_separator);
        // Taken from the unrounded `q`, so text and value can differ: 2.345 shows as 2.35 but
        // hands on the double nearest 2.345.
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
    // What the trade loses when stopped out: the price distance on every share, plus one order's
    // fee at the entry and one at the stop.
    const auto loss = [&](const Integer& steps) -> Rational {
        const Rational shares = Rational(steps) * step;
        return shares * distance + costs.fee(shares, entry) + costs.fee(shares, stop);
    };
    Integer low = 0;
    // Fees are 0 or more, so leaving them out gives a count that cannot be too low. Step and
    // distance must be above 0, which readTrade ensures.
    Integer high = floorOf(budget / (step * distance));
    // Throughout, loss(low) fits the budget and each count above `high` breaks it; 0 is a valid
    // start because it loses nothing. With budget 100, step 1, distance 2 and 5 per order, `high`
    // starts at 50 and the search ends at 45, where the loss is 90 + 10 = 100.
    while (low < high) {
        // Rounded up so that the range shrinks on each pass: with low 3 and high 4, a middle of 3
        // that fits would leave `low` where it is and loop forever.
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
    // The part of the exit's fee that does not depend on the exit price. `shares` must be above 0,
    // as both formulas divide by it; showPlan does not call this for an empty position.
    const Rational fixed = costs.perOrder + costs.perShare * shares;
    if (side == TradeSide::Long) {
        // Solves shares x price less the exit's fee = shares x entry + entry fee for the price.
        // The percentage is below 100 by its rule, so the divisor is above 0. 100 shares at 50
        // with 5 per order give (5000 + 5 + 5) / 100 = 50.10; with no minimum the other price is
        // 50.05, and the larger one counts.
        const Rational linear =
            (shares * entry + entryFee + fixed) / (shares * (1 - costs.percent / 100));
        const Rational minimum = entry + (entryFee + costs.minimum) / shares;
        return linear > minimum ? linear : minimum;
    }
    // The mirror image: the entry's proceeds less its fee must pay for buying back, and the
    // percentage adds to that cost. The same numbers give 49.90. High costs can push the result to
    // 0 or below, which showPlan handles.
    const Rational linear =
        (shares * entry - entryFee - fixed) / (shares * (1 + costs.percent / 100));
    const Rational minimum = entry - (entryFee + costs.minimum) / shares;
    return linear < minimum ? linear : minimum;
}

// Brings its own leading blank, so the number before it is appended without one.
void appendShareWord(std::string& out, bool one)
{
    out += one ? " share" : " shares";
}

} // namespace

// Begins with the caption of the field at fault, then the rule it broke. What `detail` holds
// depends on the failure: the typed text for InvalidText, "long" or "short" for TargetWrongSide,
// the sum for SharesNot100; other failures ignore it.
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
    // Compares with the very word readTrade stores; a change to either must be made in both, or a
    // short's message would read as a long's.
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
    // The field is the percentage of the first target given, so a message reads "Target 1 % of
    // Shares: the targets' percentages add up to 90, not 100".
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

namespace
{

// A trade whose fields all keep their rules, as exact values.
struct Trade {
    Rational equity;
    // Money in either unit: readTrade converts a Risk typed as a percentage.
    Rational budget;
    Rational entry;
    Rational stop;
    Rational distance; // |Entry - Stop|
    TradeSide side = TradeSide::Long;
    Costs costs;
    Rational step;
    // The decimals typed for the step, used wherever a count of shares is shown.
    int shareDecimals = 0;
    // Empty when the trader set no such limit; sizeTrade then skips it. The same holds for the
    // volume.
    std::optional<Rational> maxPosition;
    std::optional<Rational> volume;
    std::array<TargetRow, plannerTargetRows> rows; // set where result.targetGiven
};

// Reads and checks the fields in tab order; on a broken rule the failure is
// in `result` and nothing is returned.
std::optional<Trade> readTrade(const PlannerEntries& entries, std::string_view separator,
                               PlannerResult& result)
{
    // Leaves at the first broken rule, so the order of the reads decides which failure is reported
    // when several fields are wrong.
    Reader reader(entries, separator, result);
    Trade trade;
    const std::optional<Rational> equity = reader.need(PlannerField::Equity, Rule::Positive);
    if (!equity)
        return std::nullopt;
    // As a percentage the risk may not exceed 100; as an amount it is held to no such limit and
    // may be larger than the equity.
    const bool riskAsPercent = entries.riskUnit == RiskUnit::PercentOfEquity;
    const std::optional<Rational> risk =
        reader.need(PlannerField::Risk, riskAsPercent ? Rule::PercentUpTo : Rule::Positive);
    if (!risk)
        return std::nullopt;
    const std::optional<Rational> entry = reader.need(PlannerField::EntryPrice, Rule::Positive);
    if (!entry)
        return std::nullopt;
    const std::optional<Rational> stop = reader.need(PlannerField::StopLoss, Rule::Positive);
    if (!stop)
        return std::nullopt;
    // Equal prices would make the distance 0, and both the sizing and the ratios divide by it.
    if (*stop == *entry)
        return reader.fail(PlannerFailure::StopAtEntry, PlannerField::StopLoss);
    trade.equity = *equity;
    // 1 % of an equity of 50000 makes a budget of 500. The explicit Rational gives both branches
    // one type, since GMP's arithmetic yields expression objects and not numbers.
    trade.budget = riskAsPercent ? Rational(*equity * *risk / 100) : *risk;
    trade.entry = *entry;
    trade.stop = *stop;
    trade.distance = abs(*entry - *stop);
    // The side is not typed by the trader but follows from the stop: below the entry is a long,
    // above it a short.
    trade.side = *stop < *entry ? TradeSide::Long : TradeSide::Short;

    const Rational zero = 0;
    // Each tuple names a field, its rule and the place in the costs it fills; the list's order is
    // the order of reading. With 0 as the fallback, a missing value can only mean a broken rule.
    for (const auto& [field, rule, into] :
         {std::tuple{PlannerField::CommissionPerShare, Rule::NonNegative, &trade.costs.perShare},
          std::tuple{PlannerField::CommissionPerOrder, Rule::NonNegative, &trade.costs.perOrder},
          std::tuple{PlannerField::CommissionPercent, Rule::PercentBelow, &trade.costs.percent},
          std::tuple{PlannerField::MinimumPerOrder, Rule::NonNegative, &trade.costs.minimum}}) {
        const std::optional<Rational> value = reader.read(field, rule, zero);
        if (!value)
            return std::nullopt;
        *into = *value;
    }
    const std::optional<Rational> step = reader.read(PlannerField::ShareStep, Rule::Positive, 1);
    if (!step)
        return std::nullopt;
    trade.step = *step;
    // Copied at once, because the next read overwrites it. A step of 0.25 shows share counts with
    // 2 decimals, an empty step with none.
    trade.shareDecimals = reader.lastDecimals;
    // Without a fallback, nothing returned means either an empty field or a failure, so ok() has
    // to decide. The volume below works the same way.
    trade.maxPosition = reader.read(PlannerField::MaxPosition, Rule::PercentUpTo);
    if (!reader.ok())
        return std::nullopt;
    trade.volume = reader.read(PlannerField::AvgVolume, Rule::Positive);
    if (!reader.ok())
        return std::nullopt;

    // The target rows given (by their price), and their percentages.
    int rowsGiven = 0;
    // Counted ahead of the main loop, because whether a row may leave out its percentage depends
    // on rows further down.
    for (int row = 0; row < plannerTargetRows; ++row)
        rowsGiven += reader.given(targetPriceField(row)) ? 1 : 0;
    Rational percentSum = 0;
    int percentDecimals = 0;
    PlannerField firstShareField = PlannerField::Target1Share;
    for (int row = 0; row < plannerTargetRows; ++row) {
        const PlannerField priceField = targetPriceField(row);
        const PlannerField shareField = targetShareField(row);
        if (!reader.given(priceField)) {
            // A percentage without a price is reported on the price field, the one that still has
            // to be filled in.
            if (reader.given(shareField))
                return reader.fail(PlannerFailure::ShareWithoutPrice, priceField);
            continue;
        }
        const std::optional<Rational> price = reader.read(priceField, Rule::Positive);
        if (!price)
            return std::nullopt;
        // A target exactly at the entry fails as well, since it would win nothing.
        if (trade.side == TradeSide::Long ? *price <= *entry : *price >= *entry) {
            result.detail = trade.side == TradeSide::Long ? "long" : "short";
            return reader.fail(PlannerFailure::TargetWrongSide, priceField);
        }
        // Only a target that stands alone may omit its percentage; it then takes the fallback of
        // 100 below.
        if (!reader.given(shareField) && rowsGiven > 1)
            return reader.fail(PlannerFailure::ShareMissing, shareField);
        const std::optional<Rational> percent =
            reader.read(shareField, Rule::PercentUpTo, Rational(100));
        if (!percent)
            return std::nullopt;
        // Remembers the first row given, where a wrong sum is reported. It has to run before
        // targetCount is raised.
        if (result.targetCount == 0)
            firstShareField = shareField;
        // The sum needs as many decimals as the most precise percentage: 33.3 and 33.33 add up to
        // 66.63. With that count the text in the failure is exact and its rounding cuts nothing.
        percentDecimals = std::max(percentDecimals, reader.lastDecimals);
        trade.rows[std::size_t(row)] = {*price, *percent, 0};
        percentSum += *percent;
        // splitSteps and showPlan go by these flags. If a later row fails, the rows accepted
        // before it stay marked in the result.
        result.targetGiven[std::size_t(row)] = true;
        ++result.targetCount;
    }
    // Exact, with no tolerance: three times 33.33 makes 99.99 and fails. A plan without targets
    // skips the check.
    if (result.targetCount > 0 && percentSum != 100) {
        appendExact(result.detail, percentSum, percentDecimals, Rounding::Down, separator);
        return reader.fail(PlannerFailure::SharesNot100, firstShareField);
    }
    return trade;
}

// The count of steps the trade takes, and the limit that sets it.
struct Sizing {
    Integer steps;
    ShareLimit limit = ShareLimit::RiskBudget;
    PlannerField field = PlannerField::Risk; // the limit's own field
};

// Each limit as a count of steps; the smallest binds, the first on a tie.
Sizing sizeTrade(const Trade& trade)
{
    Sizing sizing;
    // The risk budget is the one limit every trade has, so it is the starting point the optional
    // ones can only lower.
    sizing.steps =
        stepsByRisk(trade.budget, trade.step, trade.distance, trade.entry, trade.stop, trade.costs);
    // The largest position in money, divided by the price of one step. Equity 50000, a cap of 20 %
    // and an entry at 50 with step 1 give 10000 / 50 = 200 steps.
    if (trade.maxPosition) {
        const Integer cap =
            floorOf(trade.equity * *trade.maxPosition / 100 / (trade.entry * trade.step));
        // Strictly smaller, so on equal counts the limit checked earlier keeps the credit.
        if (cap < sizing.steps)
            sizing = {cap, ShareLimit::PositionCap, PlannerField::MaxPosition};
    }
    // 0.12 % of a thousand shares is 1.2, hence the factor 6/5: a typed volume of 500 allows 600
    // shares, or 60 steps of 10.
    if (trade.volume) {
        // The Size page's liquidity rule: 0.12 % of the volume, typed in thousands.
        const Integer liquid = floorOf(*trade.volume * Rational(6, 5) / trade.step);
        if (liquid < sizing.steps)
            sizing = {liquid, ShareLimit::Liquidity, PlannerField::AvgVolume};
    }
    return sizing;
}

// Splits `steps` over the rows given: each row's share floored to a whole
// step, the steps left over (fewer than the rows) one each to the largest
// remainders, ties to the earlier row. Sets each row's shares.
void splitSteps(const Integer& steps, const Rational& step,
                std::array<TargetRow, plannerTargetRows>& rows,
                const std::array<bool, plannerTargetRows>& given)
{
    // Needs at least one row given and percentages that add up to exactly 100, both settled before
    // the call. 10 steps over 50, 25 and 25 % are exactly 5, 2.5 and 2.5; the floors 5, 2 and 2
    // leave one step, and the tie gives it to the second row: 5, 3 and 2.
    std::array<Rational, plannerTargetRows> remainders;
    std::array<Integer, plannerTargetRows> whole;
    // Whole steps are dealt out, not shares, so each target's count stays a multiple of the share
    // step and the rows add up to the full position.
    Integer stepsLeft = steps;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!given[row])
            continue;
        const Rational exact = Rational(steps) * rows[row].percent / 100;
        whole[row] = floorOf(exact);
        remainders[row] = exact - Rational(whole[row]);
        stepsLeft -= whole[row];
    }
    for (; sgn(stepsLeft) > 0; --stepsLeft) {
        // rows.size() stands for "none found yet". The strict comparison below keeps the earlier
        // row when remainders are equal.
        std::size_t largest = rows.size();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (given[row] && (largest == rows.size() || remainders[row] > remainders[largest]))
                largest = row;
        }
        whole[largest] += 1;
        // Real remainders are 0 or more, so -1 puts the row behind those still waiting.
        remainders[largest] = -1; // one extra step a row at most
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (given[row])
            rows[row].shares = Rational(whole[row]) * step;
    }
}

// Shows every figure of a trade of `shares`, and the note of a budget that
// does not cover one step.
void showPlan(const Trade& trade, const Rational& shares, PlannerResult& result,
              std::string_view separator)
{
    const Costs& costs = trade.costs;
    // The position is opened with one order, so the entry's fee is charged once on all shares,
    // however many targets there are.
    const Rational entryFee = costs.fee(shares, trade.entry);
    const Rational costsAtStop = entryFee + costs.fee(shares, trade.stop);
    // Assumes that all shares leave at the stop in a single order, the same loss stepsByRisk
    // measured against the budget.
    const Rational riskAtStop = shares * trade.distance + costsAtStop;
    const bool none = sgn(shares) == 0;
    if (none) {
        const Rational oneStepLoss = trade.step * trade.distance +
                                     costs.fee(trade.step, trade.entry) +
                                     costs.fee(trade.step, trade.stop);
        // The count can also be 0 because of the position cap or the volume; the note appears only
        // if the budget itself is too small for one step.
        if (oneStepLoss > trade.budget) {
            result.note = "One step (";
            appendExact(result.note, trade.step, trade.shareDecimals, Rounding::Down, separator);
            appendShareWord(result.note, trade.step == 1);
            result.note += ") would need a risk budget of ";
            // Rounded up, so that the amount named is enough: 12.341 is shown as 12.35.
            appendExact(result.note, oneStepLoss, shownDecimals, Rounding::Up, separator);
        }
    }

    Shower show(result, separator);
    show.text(PlannerFigure::Side, tradeSideCaption(trade.side));
    // The count is a multiple of the step, so with the step's decimals the rounding has nothing to
    // cut.
    show.number(PlannerFigure::Shares, shares, trade.shareDecimals, Rounding::Down);
    show.text(PlannerFigure::LimitedBy, shareLimitCaption(result.limitedBy));
    show.number(PlannerFigure::RiskAtStop, riskAtStop);
    show.number(PlannerFigure::RiskPercent, riskAtStop / trade.equity * 100);
    show.number(PlannerFigure::PositionValue, shares * trade.entry);
    show.number(PlannerFigure::PositionPercent, shares * trade.entry / trade.equity * 100);
    show.number(PlannerFigure::CostsAtStop, costsAtStop);

    Rational gross = 0;
    Rational exitFees = 0;
    for (int row = 0; row < plannerTargetRows; ++row) {
        if (!result.targetGiven[std::size_t(row)])
            continue;
        const TargetRow& target = trade.rows[std::size_t(row)];
        show.number(targetSharesFigure(row), target.shares, trade.shareDecimals, Rounding::Down);
        // For a short both differences are negative and the quotient is positive: entry 50, stop
        // 52 and target 44 give -6 / -2 = 3. Fees are left out of R.
        show.number(targetRFigure(row), (target.price - trade.entry) / (trade.entry - trade.stop));
        gross += target.shares * abs(target.price - trade.entry);
        // Each target closes with an order of its own, so the fee per order and the minimum apply
        // to each one. A target that received no shares costs nothing.
        exitFees += costs.fee(target.shares, target.price);
    }

    const bool targets = result.targetCount > 0;
    const Rational netReward = gross - entryFee - exitFees;
    if (targets)
        show.number(PlannerFigure::NetReward, netReward);
    else
        show.text(PlannerFigure::NetReward, notAvailable);
    // With no shares the risk at the stop is 0 too, so these ratios would divide by zero. The net
    // reward above needs no division and shows as 0 in that case.
    if (targets && !none) {
        // The average gain per share over all targets: 50 shares sold at 54 and 50 at 56 from an
        // entry at 50 gain 500, so the move is 5 and the average exit 55.
        const Rational move = gross / shares;
        show.number(PlannerFigure::NetRatio, netReward / riskAtStop);
        show.number(PlannerFigure::GrossRatio, gross / (shares * trade.distance));
        show.number(PlannerFigure::AverageExit, trade.side == TradeSide::Long
                                                    ? Rational(trade.entry + move)
                                                    : Rational(trade.entry - move));
    } else {
        show.text(PlannerFigure::NetRatio, notAvailable);
        show.text(PlannerFigure::GrossRatio, notAvailable);
        show.text(PlannerFigure::AverageExit, notAvailable);
    }
    // A short whose costs exceed the entry's value breaks even at no price.
    const Rational exit =
        none ? Rational(0) : breakEven(trade.side, shares, trade.entry, entryFee, costs);
    // Covers an empty position too, for which `exit` was set to 0. The rounding goes against the
    // trader, so closing at the shown price does not lose: 50.101 shows as 50.11 for a long,
    // 49.899 as 49.89 for a short.
    if (sgn(exit) <= 0)
        show.text(PlannerFigure::BreakEvenExit, notAvailable);
    else
        show.number(PlannerFigure::BreakEvenExit, exit, shownDecimals,
                    trade.side == TradeSide::Long ? Rounding::Up : Rounding::Down);
}

} // namespace

// Returns a result in each case; callers must check ok() before using the figures, since a failure
// leaves before showPlan fills them.
PlannerResult planTrade(const PlannerEntries& entries, std::string_view decimalSeparator)
{
    PlannerResult result;
    std::optional<Trade> trade = readTrade(entries, decimalSeparator, result);
    if (!trade)
        return result;
    result.side = trade->side;
    const Sizing sizing = sizeTrade(*trade);
    const Rational shares = Rational(sizing.steps) * trade->step;
    // Checked before anything is split or shown. The failure names the field of the limit that set
    // the count, as that is the entry to lower.
    if (shares > Rational(Integer(std::string(maxPlannerSharesText), 10))) {
        result.failure = PlannerFailure::TooManyShares;
        result.field = sizing.field;
        return result;
    }
    result.limitedBy = sizing.limit;
    // Must come before showPlan, which reads each target's shares. Without a target there is no
    // row to take the steps, so the call is skipped.
    if (result.targetCount > 0)
        splitSteps(sizing.steps, trade->step, trade->rows, result.targetGiven);
    showPlan(*trade, shares, result, decimalSeparator);
    return result;
}

} // namespace qarn
