#pragma once

#include <string>
#include <string_view>

namespace qarn
{

// Why a calculation stopped. A failure is a value: it is handed back to the
// caller, never thrown, and never shown as inf or NaN text.
enum class Failure {
    None,             // the calculation ran to its end
    InvalidText,      // a field's text is no number by the reading grammar (or beyond the extended
                      // range)
    DivisionByZero,   // a non-zero value divided by zero
    InvalidOperation, // zero divided by zero
    Overflow,         // a result, or a converted input, too large for a double
};

// The user's words for a failure, without the closing full stop; badText is
// quoted for InvalidText and ignored otherwise.
[[nodiscard]] std::string failureMessage(Failure failure, std::string_view badText = {});

// A message as the error box shows it: with a full stop appended unless it
// already ends in one.
[[nodiscard]] std::string withFullStop(std::string_view message);

} // namespace qarn
