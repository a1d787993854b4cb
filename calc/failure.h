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

// The user's words for each failure, without the closing full stop, said
// here beside the list so that a new failure is added in one place (the
// build fails on a value without words). InvalidText's words follow the
// quoted text ("'9,5' is not a valid floating point value").
[[nodiscard]] constexpr std::string_view failureWords(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::InvalidText:
        return "is not a valid floating point value";
    case Failure::DivisionByZero:
        return "Floating point division by zero";
    case Failure::InvalidOperation:
        return "Invalid floating point operation";
    case Failure::Overflow:
        return "Floating point overflow";
    }
    return {};
}

// A failure's message: its words, and for InvalidText badText quoted before
// them (badText is ignored otherwise).
[[nodiscard]] std::string failureMessage(Failure failure, std::string_view badText = {});

// A message as the error box shows it: with a full stop appended unless it
// already ends in one.
[[nodiscard]] std::string withFullStop(std::string_view message);

} // namespace qarn
