#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/heldvalue.h"

namespace qarn
{

// A number field's text cut into its parts by the reading grammar below:
// the value is (integerDigits.fractionDigits) x 10^exponent, negated when
// `negative`. The digit runs point into the text scanned.
struct NumberText {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;
};
// The parts of a text that the grammar reads whole, or nothing.
[[nodiscard]] std::optional<NumberText> scanNumber(std::string_view text,
                                                   std::string_view decimalSeparator);

// Reads a number field's whole text by the grammar
//   blanks* [+|-] digits* [sep digits*] [(E|e) [+|-] digits*] blanks*
// (at least one digit or the separator before the exponent), converts it with
// correct rounding to the 64-bit significand and then stores it as a double.
// `decimalSeparator` is the locale's separator as UTF-8 bytes. Fails with
// InvalidText, or Overflow for a value beyond a double.
[[nodiscard]] HeldValue readNumber(std::string_view text, std::string_view decimalSeparator);

// The decimal separator of the numeric locale the environment names (LC_ALL,
// LC_NUMERIC, LANG), as the C library has it: a locale that is not installed
// gives the point. The window and the command line both read it here, once,
// so that they never disagree.
[[nodiscard]] std::string environmentDecimalSeparator();

// How a number's text is laid out: how many decimals it has and whether it
// has an exponent, which is what a spreadsheet's format for it needs.
struct ShownNumberShape {
    int decimals = 0;
    bool exponent = false;
};

// A number beside the text that shows it: the value the text shows (the
// held value as rounded for showing, so that a spreadsheet given it shows
// the same digits) and the shape of the text, so that nothing reads the text
// back.
struct ShownNumber {
    double value = 0;
    ShownNumberShape shape;
};

// Appends the fixed-format text (precision 8) of `value` with `decimals`
// digits after the separator, or the general format above 8 integer digits,
// and answers the number it appended.
ShownNumber appendNumber(std::string& out, double value, int decimals,
                         std::string_view decimalSeparator);

// What a price-target cell shows in place of a target it cannot give.
inline constexpr std::string_view notAvailable = "N/A";

// The shape of a number as appendNumber shows it with `decimalSeparator`:
//   [-] digits [sep digits] [E [-] digits]
// and how many decimals it has and whether it has an exponent, which is what
// a spreadsheet's format for it needs. Nothing else has that shape: no
// blanks, no '+', no other separator.
[[nodiscard]] std::optional<ShownNumberShape> shownNumberShape(std::string_view text,
                                                               std::string_view decimalSeparator);

// The number a text in that shape shows, read back: for a result kept as
// text only (Remember Entries) and for a number typed into a field. None
// for "N/A" and any other text.
[[nodiscard]] std::optional<ShownNumber> readShownNumber(std::string_view text,
                                                         std::string_view decimalSeparator);

// Whether a result label could show `text`: a shown number or notAvailable.
[[nodiscard]] inline bool isShownResult(std::string_view text, std::string_view decimalSeparator)
{
    return text == notAvailable || shownNumberShape(text, decimalSeparator).has_value();
}

[[nodiscard]] inline std::string showNumber(double value, int decimals,
                                            std::string_view decimalSeparator)
{
    std::string out;
    appendNumber(out, value, decimals, decimalSeparator);
    return out;
}

} // namespace qarn
