#include "calc/cores.h"

#include <array>
#include <cmath>
#include <limits>

namespace qarn
{

namespace
{

// Every formula runs on the x87 80-bit format; decimal-fraction constants are
// written as long double literals so they hold the nearest 64-bit-significand
// value, and each result is rounded to a double when it is stored.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64);

// Inputs are finite doubles and no formula chains more than a few products
// and quotients, so the extended range is never left: the failures are a
// zero divisor and a result that does not fit a double when stored.
Computed store(Extended x)
{
    const double held = static_cast<double>(x);
    if (std::isinf(held))
        return {0.0, Failure::Overflow};
    return {held, Failure::None};
}

[[nodiscard]] Failure divisionFailure(Extended numerator)
{
    return numerator == 0 ? Failure::InvalidOperation : Failure::DivisionByZero;
}

Computed divide(Extended numerator, Extended divisor)
{
    if (divisor == 0)
        return {0.0, divisionFailure(numerator)};
    return store(numerator / divisor);
}

Computed magnitude(Computed c)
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

} // namespace

Computed planRatio(double a, double b, double c)
{
    return divide(Extended(b) - a, Extended(a) - c);
}

Computed planProfit(double a, double b, double d)
{
    return magnitude(store((Extended(b) - a) * d));
}

Computed planLoss(double a, double c, double d)
{
    return magnitude(store((Extended(a) - c) * d));
}

Computed positionSize(int rule, double a, double b, double c, double d, double e)
{
    switch (rule) {
    case 1:
        return divide(Extended(a) * 1000 * 0.25L, b);
    case 2:
        return divide(Extended(a) * 1000 * 0.01L, Extended(b) - c);
    case 3:
        return store(Extended(d) * 1000 * 0.0012L);
    case 4: {
        if (!(e > 0.0))
            return {0.0, Failure::None};
        const Extended equityShare = Extended(a) * 1000 * 0.25L;
        if (b == 0.0)
            return {0.0, divisionFailure(equityShare)};
        return store(equityShare / b / e * 1.75L);
    }
    default:
        return {0.0, Failure::InvalidOperation};
    }
}

Computed priceTarget(TargetGrid grid, int cell, double high, double low)
{
    const Extended k = multipliers(grid).at(size_t(cell - 1));
    const Extended range = Extended(high) - low;
    return isShort(grid) ? store(high - range * k) : store(low + range * k);
}

bool showsNotAvailable(TargetGrid grid, int cell, double target)
{
    return isShort(grid) && (cell == 7 || cell == 9) && target < 0.0;
}

Computed progressRatio(Side side, double best, double entry, double target)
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

Computed maxTrailingStop(Side side, double best, double entry, double target, double size,
                         double initialStop)
{
    const Computed ratio = progressRatio(side, best, entry, target);
    if (!ratio.ok())
        return ratio;
    const int band = stopBand(ratio.value);
    const bool isLong = side == Side::Long;
    if (band == 1)
        return {initialStop, Failure::None};
    if (band == 2) {
        const Extended cost = Extended(entry) * size;
        return divide(isLong ? cost + 30 : cost - 30, size);
    }
    // The distance still to go towards the target.
    const Extended remaining = isLong ? Extended(target) - best : Extended(best) - target;
    const Extended trail =
        band == 8 ? remaining : remaining * trailingFractions.at(size_t(band - 3));
    return store(isLong ? best - trail : best + trail);
}

} // namespace qarn
