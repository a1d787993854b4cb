#pragma once

// The extended precision the formulas run in: the x87 80-bit format, a 64-bit
// significand. Included by calc/ sources only: the rest of the program sees doubles.

#include <cmath>
#include <limits>

#include "calc/heldvalue.h"

namespace qarn::detail
{

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the calculators need the x87 80-bit extended format");

// Stores an extended result as a double: a finite double, or overflow.
inline HeldValue store(Extended x)
{
    const double held = static_cast<double>(x);
    if (std::isinf(held))
        return {0.0, Failure::Overflow};
    return {held, Failure::None};
}

} // namespace qarn::detail
