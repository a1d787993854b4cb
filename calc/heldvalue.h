#pragma once

#include "calc/failure.h"

namespace qarn
{

// A held value: the double that a field's text or a formula gives, or the
// failure that kept it from giving one (then value is 0).
struct HeldValue {
    double value = 0.0;
    Failure failure = Failure::None;

    [[nodiscard]] bool ok() const { return failure == Failure::None; }
};

} // namespace qarn
