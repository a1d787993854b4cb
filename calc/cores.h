#pragma once

#include <string_view>

#include "calc/heldvalue.h"

namespace qarn
{

// Each formula gives its stored result: evaluated at extended precision in
// the order the formula is written, then rounded to a double.

// Trading plan: A entry, B target, C stop loss, D position size.
[[nodiscard]] HeldValue planRatio(double a, double b, double c);
[[nodiscard]] HeldValue planProfit(double a, double b, double d);
[[nodiscard]] HeldValue planLoss(double a, double c, double d);

// Position size, rule 1 to 4: A equity and D volume in thousands, B price,
// C stop loss, E average 5-day range.
[[nodiscard]] HeldValue positionSize(int rule, double a, double b, double c, double d, double e);

// Price targets: the four grids, cells numbered 1 to 9 row by row.
enum class TargetGrid { UpLong, UpShort, DownLong, DownShort };
[[nodiscard]] HeldValue priceTarget(TargetGrid grid, int cell, double high, double low);
[[nodiscard]] bool showsNotAvailable(TargetGrid grid, int cell, double target);

// Max trailing stop of a long or short position.
enum class Side { Long, Short };
[[nodiscard]] HeldValue progressRatio(Side side, double best, double entry, double target);
[[nodiscard]] int stopBand(double ratio);
[[nodiscard]] HeldValue maxTrailingStop(Side side, double best, double entry, double target,
                                        double size, double initialStop);

// Which extended-precision backend this build runs on: "x87" or "mpfr".
[[nodiscard]] std::string_view extendedBackend();

} // namespace qarn
