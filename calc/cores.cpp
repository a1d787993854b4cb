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

// Decimal-fraction constants are written as long double literals so that
// they hold the nearest 64-bit-significand value.

[[nodiscard]] Failure divisionFailure(Extended numerator)
{
    return numerator == 0 ? Failure::InvalidOperation : Failure::DivisionByZero;
}

HeldValue divide(Extended numerator, Extended divisor)
{
    if (divisor == 0)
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
constexpr Grid upLongGrid = {0.6L, 0.5L, 0.35L, 0.95L, 0.75L, 0.5L, 1.3L, 0.95L, 0.65L};
constexpr Grid upShortGrid = {0.35L, 0.5L, 0.6L, 0.5L, 0.75L, 0.95L, 1.3L, 0.95L, 1.3L};
constexpr Grid downLongGrid = {0.5L, 0.5L, 0.35L, 0.95L, 0.75L, 0.5L, 1.3L, 0.95L, 1.3L};
constexpr Grid downShortGrid = {0.35L, 0.5L, 0.6L, 0.5L, 0.75L, 0.95L, 0.65L, 0.95L, 1.3L};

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
constexpr std::array<Extended, 5> trailingFractions = {0.3L, 0.33L, 0.36L, 0.4L, 0.45L};

// Equity and volume are typed in thousands.
constexpr double thousands = 1000;
// Rules 1 and 4 put a quarter of the equity into the position.
constexpr double equityShare = 0.25;
// Rule 2 risks 1% of the equity between the price and the stop.
constexpr Extended riskShare = 0.01L;
// Rule 3 takes no more than 0.12% of the average daily volume.
constexpr Extended volumeShare = 0.0012L;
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
    const Extended k = multipliers(grid).at(size_t(cell - 1));
    const Extended range = Extended(high) - low;
    return isShort(grid) ? store(high - range * k) : store(low + range * k);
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
    if (r < 0.16L)
        return 1;
    if (r < 0.2L)
        return 2;
    if (r <= 0.35L)
        return 3;
    if (r < 0.4L)
        return 4;
    if (r < 0.55L)
        return 5;
    if (r < 0.67L)
        return 6;
    if (r <= 0.84L)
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

} // namespace qarn
