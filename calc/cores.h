#pragma once

#include "calc/failure.h"

namespace qarn
{

// A formula's stored result: evaluated at extended precision in the order the
// formula is written, then rounded to a double.
struct Computed {
    double value = 0.0;
    Failure failure = Failure::None;

    [[nodiscard]] bool ok() const { return failure == Failure::None; }
};

// Trading plan: A entry, B target, C stop loss, D position size.
[[nodiscard]] Computed planRatio(double a, double b, double c);
[[nodiscard]] Computed planProfit(double a, double b, double d);
[[nodiscard]] Computed planLoss(double a, double c, double d);

// Position size, rule 1 to 4: A equity and D volume in thousands, B price,
// C stop loss, E average 5-day range.
[[nodiscard]] Computed positionSize(int rule, double a, double b, double c, double d, double e);

// Price targets: the four grids, cells numbered 1 to 9 row by row.
enum class TargetGrid { UpLong, UpShort, DownLong, DownShort };
[[nodiscard]] Computed priceTarget(TargetGrid grid, int cell, double high, double low);
[[nodiscard]] bool showsNotAvailable(TargetGrid grid, int cell, double target);

// Max trailing stop of a long or short position.
enum class Side { Long, Short };
[[nodiscard]] Computed progressRatio(Side side, double best, double entry, double target);
[[nodiscard]] int stopBand(double ratio);
[[nodiscard]] Computed maxTrailingStop(Side side, double best, double entry, double target,
                                       double size, double initialStop);

} // namespace qarn
