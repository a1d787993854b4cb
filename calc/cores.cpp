#include "calc/cores.h"

#include <array>
#include <cassert>

#include "calc/extended.h"

namespace qarn
{

namespace
{

using detail::Extended;
using detail::store;

// Decimal-fraction constants hold the nearest 64-bit-significand value.
Extended k(std::string_view decimal)
{
    return detail::decimalConstant(decimal);
}

[[nodiscard]] Failure divisionFailure(const Extended& numerator)
{
    return numerator.isZero() ? Failure::InvalidOperation : Failure::DivisionByZero;
}

HeldValue divide(const Extended& numerator, const Extended& divisor)
{
    if (divisor.isZero())
        return {0.0, divisionFailure(numerator)};
    return store(numerator / divisor);
}

HeldValue magnitude(HeldValue c)
{
    if (c.ok() && c.value < 0.0)
        c.value = -c.value;
    return c;
}

// Price-target multipliers, cells 1 to 9 row by row.
using Grid = std::array<Extended, 9>;
const Grid upLongGrid = {k("0.6"), k("0.5"), k("0.35"), k("0.95"), k("0.75"),
                         k("0.5"), k("1.3"), k("0.95"), k("0.65")};
const Grid upShortGrid = {k("0.35"), k("0.5"), k("0.6"),  k("0.5"), k("0.75"),
                          k("0.95"), k("1.3"), k("0.95"), k("1.3")};
const Grid downLongGrid = {k("0.5"), k("0.5"), k("0.35"), k("0.95"), k("0.75"),
                           k("0.5"), k("1.3"), k("0.95"), k("1.3")};
const Grid downShortGrid = {k("0.35"), k("0.5"),  k("0.6"),  k("0.5"), k("0.75"),
                            k("0.95"), k("0.65"), k("0.95"), k("1.3")};

const Grid& multipliers(TargetGrid grid)
{
    switch (grid) {
    case TargetGrid::UpLong:
        return upLongGrid;
    case TargetGrid::UpShort:
        return upShortGrid;
    case TargetGrid::DownLong:
        return downLongGrid;
    case TargetGrid::DownShort:
        break;
    }
    return downShortGrid;
}

bool isShort(TargetGrid grid)
{
    return grid == TargetGrid::UpShort || grid == TargetGrid::DownShort;
}

// Trailing-stop fractions of the remaining distance, bands 3 to 7.
const std::array<Extended, 5> trailingFractions = {k("0.3"), k("0.33"), k("0.36"), k("0.4"),
                                                   k("0.45")};

// The band thresholds of the progress ratio.
const Extended threshold016 = k("0.16"), threshold02 = k("0.2"), threshold035 = k("0.35"),
               threshold04 = k("0.4"), threshold055 = k("0.55"), threshold067 = k("0.67"),
               threshold084 = k("0.84");

// Equity and volume are typed in thousands.
constexpr double thousands = 1000;
// Rules 1 and 4 put a quarter of the equity into the position.
constexpr double equityShare = 0.25;
// Rule 2 risks 1% of the equity between the price and the stop.
const Extended riskShare = k("0.01");
// Rule 3 takes no more than 0.12% of the average daily volume.
const Extended volumeShare = k("0.0012");
// Rule 4 weighs the quarter-equity position against the average range by this factor.
constexpr double rangeAllowance = 1.75;
// Band 2 moves the stop past the entry by this amount over the whole position:
// a trade that has started to work keeps a small gain.
constexpr double breakEvenMargin = 30;

} // namespace

HeldValue planRatio(double a, double b, double c)
{
    return divide(Extended(b) - a, Extended(a) - c);
}

HeldValue planProfit(double a, double b, double d)
{
    return magnitude(store((Extended(b) - a) * d));
}

HeldValue planLoss(double a, double c, double d)
{
    return magnitude(store((Extended(a) - c) * d));
}

HeldValue positionSize(int rule, double a, double b, double c, double d, double e)
{
    assert(rule >= 1 && rule <= 4);
    switch (rule) {
    case 1:
        return divide(Extended(a) * thousands * equityShare, b);
    case 2:
        return divide(Extended(a) * thousands * riskShare, Extended(b) - c);
    case 3:
        return store(Extended(d) * thousands * volumeShare);
    }
    if (!(e > 0.0))
        return {0.0, Failure::None};
    const Extended share = Extended(a) * thousands * equityShare;
    if (b == 0.0)
        return {0.0, divisionFailure(share)};
    return store(share / b / e * rangeAllowance);
}

HeldValue priceTarget(TargetGrid grid, int cell, double high, double low)
{
    const Extended& multiplier = multipliers(grid).at(size_t(cell - 1));
    const Extended range = Extended(high) - low;
    return isShort(grid) ? store(high - range * multiplier) : store(low + range * multiplier);
}

bool showsNotAvailable(TargetGrid grid, int cell, double target)
{
    return isShort(grid) && (cell == 7 || cell == 9) && target < 0.0;
}

HeldValue progressRatio(Side side, double best, double entry, double target)
{
    if (side == Side::Long)
        return divide(Extended(best) - entry, Extended(target) - entry);
    return divide(Extended(entry) - best, Extended(entry) - target);
}

int stopBand(double ratio)
{
    // A stored double never equals one of these extended thresholds, so "<"
    // and "<=" only say on which side the nearest double lies.
    const Extended r = ratio;
    if (r < threshold016)
        return 1;
    if (r < threshold02)
        return 2;
    if (r <= threshold035)
        return 3;
    if (r < threshold04)
        return 4;
    if (r < threshold055)
        return 5;
    if (r < threshold067)
        return 6;
    if (r <= threshold084)
        return 7;
    return 8;
}

HeldValue maxTrailingStop(Side side, double best, double entry, double target, double size,
                          double initialStop)
{
    const HeldValue ratio = progressRatio(side, best, entry, target);
    if (!ratio.ok())
        return ratio;
    const int band = stopBand(ratio.value);
    const bool isLong = side == Side::Long;
    if (band == 1)
        return {initialStop, Failure::None};
    if (band == 2) {
        const Extended cost = Extended(entry) * size;
        return divide(isLong ? cost + breakEvenMargin : cost - breakEvenMargin, size);
    }
    // The distance still to go towards the target.
    const Extended remaining = isLong ? Extended(target) - best : Extended(best) - target;
    const Extended trail =
        band == 8 ? remaining : remaining * trailingFractions.at(size_t(band - 3));
    return store(isLong ? best - trail : best + trail);
}

std::string_view extendedBackend()
{
    return detail::extendedBackendName;
}

} // namespace qarn
