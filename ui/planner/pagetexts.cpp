/*
 * Rewrites number texts exactly, working on decimal digits as strings, so no binary rounding can
 * change a value. A text is parsed into sign, digits and a power of ten, then spelled plainly or
 * with an exponent. Values bound for a page must fit its field length or are refused; values
 * coming from a page are first cut to that length, then scaled by moving the exponent. Lengths
 * count UTF-8 characters, not bytes.
 */
#include "ui/planner/pagetexts.h"

#include "calc/numberfield.h"

namespace qarn
{

namespace
{

// A decimal number as sign, digits and the power of ten of its last digit.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zeros; empty for zero
    long exponent = 0;
};

// The decimal value of a text the grammar reads, in lowest terms.
std::optional<Decimal> parse(std::string_view text, std::string_view separator)
{
    const std::optional<NumberText> scanned = scanNumber(text, separator);
    if (!scanned)
        return std::nullopt;
    std::string digits(scanned->integerDigits);
    digits += scanned->fractionDigits;
    const std::size_t first = digits.find_first_not_of('0');
    // All zeros: the sign and exponent are dropped, so "-0.00" ends up as plain "0".
    if (first == std::string::npos)
        return Decimal{};
    digits.erase(0, first);
    // Joining the fraction to the integer digits shifts the exponent down by its length: "12.50"
    // gives 1250 and -2, which the loop below reduces to 125 and -1. The loop always stops,
    // because the first digit is not zero.
    Decimal value{
        scanned->negative, {}, long(scanned->exponent) - long(scanned->fractionDigits.size())};
    while (digits.back() == '0') {
        digits.pop_back();
        ++value.exponent;
    }
    value.digits = std::move(digits);
    return value;
}

std::string plain(const Decimal& value, std::string_view separator)
{
    if (value.digits.empty())
        return "0";
    std::string out = value.negative ? "-" : "";
    const long length = long(value.digits.size());
    if (value.exponent >= 0) {
        out += value.digits;
        out.append(std::size_t(value.exponent), '0');
    } else if (-value.exponent < length) {
        // The separator falls inside the digits: 125 with exponent -1 has 3 - 1 = 2 whole digits,
        // giving "12.5".
        const auto whole = std::size_t(length + value.exponent);
        out += value.digits.substr(0, whole);
        out += separator;
        out += value.digits.substr(whole);
    } else {
        out += '0';
        out += separator;
        // Zeros fill the gap before the first digit: 5 with exponent -3 needs 3 - 1 = 2, giving
        // "0.005".
        out.append(std::size_t(-value.exponent - length), '0');
        out += value.digits;
    }
    return out;
}

// One digit before the separator, the rest after it, then the exponent.
std::string scientific(const Decimal& value, std::string_view separator)
{
    // Needs a nonzero value, since zero has no first digit; pageNumberText keeps to this because
    // "0" already fits when written plainly.
    std::string out = value.negative ? "-" : "";
    out += value.digits.front();
    if (value.digits.size() > 1) {
        out += separator;
        out += value.digits.substr(1);
    }
    out += 'E';
    // 125 with exponent 8 becomes "1.25E10": 8 + 3 - 1.
    out += std::to_string(value.exponent + long(value.digits.size()) - 1);
    return out;
}

// The length in characters of UTF-8 `text`, as a page counts them.
std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    // Continuation bytes (10xxxxxx) are skipped, so a separator of several bytes counts once.
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

std::optional<std::string> pageNumberText(std::string_view text, std::string_view separator)
{
    const std::optional<Decimal> value = parse(text, separator);
    if (!value)
        return std::nullopt;
    std::string out = plain(*value, separator);
    if (characters(out) <= pageFieldLength)
        return out;
    out = scientific(*value, separator);
    if (characters(out) <= pageFieldLength)
        return out;
    return std::nullopt;
}

std::string handOverMessage(HandOverFailure failure, std::string_view caption,
                            std::string_view text)
{
    std::string message(caption);
    switch (failure) {
    case HandOverFailure::NoTarget:
        message += ": must be given for a page, which needs a target";
        break;
    case HandOverFailure::TooLong:
        message += ": ";
        message += text;
        message += " takes more than " + std::to_string(pageFieldLength) +
                   " characters, more than a page reads";
        break;
    }
    return message;
}

std::string pageFieldText(std::string_view text)
{
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size(); ++end) {
        // The count rises on lead bytes only, so the cut comes before the eleventh character and
        // never splits one.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && count++ == pageFieldLength)
            break;
    }
    return std::string(text.substr(0, end));
}

std::string thousandsText(std::string_view text, std::string_view separator)
{
    const std::string read = pageFieldText(text);
    std::optional<Decimal> value = parse(read, separator);
    if (!value)
        return read;
    // "12.5" is 125 with exponent -1; adding 3 gives "12500".
    if (!value->digits.empty())
        value->exponent += 3;
    return plain(*value, separator);
}

} // namespace qarn
