// Fuzzes the reading and showing rules of a number field.
//
// The first byte chooses what is fuzzed and with which decimal separator; the
// rest is either a field text (reading) or a double and a count of decimals
// (showing). Every broken rule aborts with the input and what went wrong.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/numberfield.h"

namespace
{

using qarn::Failure;

// A point, a comma, and a two-byte separator as some locales have (U+066B).
constexpr std::array<std::string_view, 3> separators = {".", ",", "\xd9\xab"};

[[noreturn]] void broken(const char* rule, std::string_view text)
{
    std::fprintf(stderr, "broken rule: %s\ntext: '%.*s'\n", rule, int(text.size()), text.data());
    std::abort();
}

bool sameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void checkReading(std::string_view text, std::string_view separator)
{
    const qarn::HeldValue read = qarn::readNumber(text, separator);
    if (read.failure != Failure::None && read.failure != Failure::InvalidText &&
        read.failure != Failure::Overflow)
        broken("reading fails only with invalid text or overflow", text);
    if (read.failure == Failure::None && !std::isfinite(read.value))
        broken("a text read without failure holds a finite value", text);

    // The separator is only a parameter: the same text written with another
    // separator reads the same.
    if (separator == "." && text.find(',') == std::string_view::npos) {
        std::string withComma(text);
        std::replace(withComma.begin(), withComma.end(), '.', ',');
        const qarn::HeldValue other = qarn::readNumber(withComma, ",");
        if (other.failure != read.failure || !sameValue(other.value, read.value))
            broken("reading does not depend on which separator the locale has", text);
    }
}

void checkShowing(double value, int decimals, std::string_view separator)
{
    std::string text;
    qarn::appendNumber(text, value, decimals, separator);
    if (!std::isfinite(value))
        return; // never stored: overflow and invalid operations fail before showing

    if (text.empty())
        broken("a value shows as some text", text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos)
        broken("no inf or nan text", text);

    const std::size_t exponentAt = text.find('E');
    const std::string_view mantissa = std::string_view(text).substr(0, exponentAt);
    if (text[0] == '-' && mantissa.find_first_of("123456789") == std::string_view::npos)
        broken("a value that shows as zero has no minus sign", text);

    if (exponentAt == std::string::npos) {
        const std::size_t separatorAt = text.find(separator);
        if (decimals == 0 && separatorAt != std::string::npos)
            broken("no separator with 0 decimals", text);
        if (decimals > 0 && (separatorAt == std::string::npos ||
                             text.size() - separatorAt - separator.size() != std::size_t(decimals)))
            broken("exactly the requested decimals after the separator", text);
    }

    const qarn::HeldValue back = qarn::readNumber(text, separator);
    if (back.failure != Failure::None)
        broken("a shown value reads back", text);
    // Half a unit in the last place kept: 8 significant digits or the decimals,
    // whichever comes first, with room for the 18-digit expansion rounded first.
    const double magnitude = std::fabs(value);
    const double halfUnit = 0.5 * std::max(std::pow(10.0, -decimals), magnitude * 1e-7);
    if (std::fabs(back.value - value) > halfUnit * (1 + 1e-6) + magnitude * 1e-15)
        broken("a shown value reads back within its rounding", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const std::string_view separator = separators[((selector >> 1) & 3) % separators.size()];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    if ((selector & 1) == 0) {
        checkReading(rest, separator);
    } else if (rest.size() >= sizeof(double)) {
        const int decimals = ((selector >> 3) & 3) % 3;
        double value;
        if ((selector & 0x20) == 0) {
            std::memcpy(&value, rest.data(), sizeof value);
        } else {
            // A decimal price such as 2.675 or 99999999.995: its double lies
            // next to a rounding half, where showing is easiest to get wrong.
            std::int64_t digits;
            std::memcpy(&digits, rest.data(), sizeof digits);
            const int scale = rest.size() > sizeof digits ? rest[sizeof digits] % 19 : 3;
            value = double(digits % 1000000000000000000) / std::pow(10.0, std::abs(scale));
        }
        checkShowing(value, decimals, separator);
    }
    return 0;
}
