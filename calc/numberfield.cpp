#include "calc/numberfield.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "calc/extended.h"

namespace qarn
{

namespace
{

// The exponent stops taking digits once its value has reached this; a digit
// left over makes the text invalid.
constexpr int exponentDigitLimit = 500;
// Up to this many significant digits fit a 64-bit integer exactly.
constexpr int maxExactDigits = 19;
// The fixed format shows at most this many significant digits, and switches
// to the general format above this many integer digits.
constexpr int shownPrecision = 8;
// Significant digits of the decimal expansion the showing starts from.
constexpr int expansionDigits = 18;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<NumberText> scanNumber(std::string_view text, std::string_view decimalSeparator)
{
    NumberText scanned;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;

    if (i < n && (text[i] == '+' || text[i] == '-')) {
        scanned.negative = text[i] == '-';
        ++i;
    }

    const size_t integerStart = i;
    while (i < n && isDigit(text[i]))
        ++i;
    scanned.integerDigits = text.substr(integerStart, i - integerStart);

    bool sawSeparator = false;
    if (!decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator)) {
        sawSeparator = true;
        i += decimalSeparator.size();
        const size_t fractionStart = i;
        while (i < n && isDigit(text[i]))
            ++i;
        scanned.fractionDigits = text.substr(fractionStart, i - fractionStart);
    }
    if (scanned.integerDigits.empty() && !sawSeparator)
        return std::nullopt;

    int exponent = 0;
    bool negativeExponent = false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        while (i < n && isDigit(text[i]) && exponent < exponentDigitLimit)
            exponent = exponent * 10 + (text[i++] - '0');
        if (i < n && isDigit(text[i]))
            return std::nullopt;
    }
    scanned.exponent = negativeExponent ? -exponent : exponent;

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;
    return scanned;
}

HeldValue readNumber(std::string_view text, std::string_view decimalSeparator)
{
    const std::optional<NumberText> scanned = scanNumber(text, decimalSeparator);
    if (!scanned)
        return {0.0, Failure::InvalidText};
    const std::string_view integerDigits = scanned->integerDigits;
    const std::string_view fractionDigits = scanned->fractionDigits;
    const bool negative = scanned->negative;

    // The significant digits and the power of ten that scales them.
    const long long power = scanned->exponent - static_cast<long long>(fractionDigits.size());
    std::uint64_t significand = 0;
    int significantDigits = 0;
    for (const std::string_view run : {integerDigits, fractionDigits}) {
        for (const char c : run) {
            if (significantDigits == 0 && c == '0')
                continue;
            ++significantDigits;
            if (significantDigits <= maxExactDigits)
                significand = significand * 10 + std::uint64_t(c - '0');
        }
    }

    detail::Extended extended = 0.0;
    if (significantDigits <= maxExactDigits && power >= -detail::maxExactPower &&
        power <= detail::maxExactPower) {
        extended = detail::exactDecimal(significand, int(power));
    } else {
        // Written as digits and a power of ten, with no point, so that no
        // locale plays a part.
        std::string canonical;
        canonical.reserve(integerDigits.size() + fractionDigits.size() + 24);
        canonical += integerDigits;
        canonical += fractionDigits;
        canonical += 'e';
        canonical += std::to_string(power);
        bool tooLarge = false;
        extended = detail::Extended::fromDecimal(canonical.c_str(), tooLarge);
        if (tooLarge)
            return {0.0, Failure::InvalidText};
    }
    if (negative)
        extended = -extended;

    return detail::store(extended);
}

namespace
{

void appendZeros(std::string& out, int count)
{
    out.append(size_t(count > 0 ? count : 0), '0');
}

int digitCount(std::uint64_t m)
{
    int count = 1;
    while (m >= 10) {
        m /= 10;
        ++count;
    }
    return count;
}

// Rounds the first `keep` digits of an expansion half-up (away from zero) on
// the first dropped digit.
std::uint64_t roundHalfUp(const char* digits, int keep)
{
    std::uint64_t m = 0;
    for (int k = 0; k < keep; ++k)
        m = m * 10 + std::uint64_t(digits[k] - '0');
    if (digits[keep] >= '5')
        ++m;
    return m;
}

// General format: at most 8 significant digits, no trailing zeros, "E" and
// the exponent without leading zeros (1.2345679E8, 1E20).
// The double nearest to (negative ? -1 : 1) x m x 10^power, correctly
// rounded: the value of a number shown with the digits of m.
double decimalValue(bool negative, std::uint64_t m, int power)
{
    // m has at most 9 digits and 10^0 to 10^22 are exact doubles: one
    // multiplication or division of exact values rounds correctly.
    static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int largestExact = 22;
    double value = 0;
    if (power >= 0 && power <= largestExact) {
        value = double(m) * exactPowers[power];
    } else if (power < 0 && power >= -largestExact) {
        value = double(m) / exactPowers[-power];
    } else {
        const std::string text = std::to_string(m) + 'e' + std::to_string(power);
        std::from_chars(text.data(), text.data() + text.size(), value);
    }
    return negative ? -value : value;
}

ShownNumber appendGeneral(std::string& out, bool negative, const char* digits, int exponent,
                          std::string_view separator)
{
    std::uint64_t m = roundHalfUp(digits, shownPrecision);
    if (m >= 100'000'000) {
        m /= 10;
        ++exponent;
    }
    const double shown = decimalValue(negative, m, exponent - (shownPrecision - 1));
    char mantissa[shownPrecision];
    for (int k = shownPrecision - 1; k >= 0; --k) {
        mantissa[k] = char('0' + m % 10);
        m /= 10;
    }
    int last = shownPrecision - 1;
    while (last > 0 && mantissa[last] == '0')
        --last;
    if (negative)
        out += '-';
    out += mantissa[0];
    if (last > 0) {
        out += separator;
        out.append(mantissa + 1, size_t(last));
    }
    out += 'E';
    char exponentText[8];
    const auto end = std::to_chars(exponentText, exponentText + sizeof exponentText, exponent).ptr;
    out.append(exponentText, end);
    return {shown, {last, true}};
}

} // namespace

ShownNumber appendNumber(std::string& out, double value, int decimals, std::string_view separator)
{
    // The decimal expansion to 18 significant digits, d0.d1...d17 x 10^exponent.
    char buffer[48];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, expansionDigits - 1)
                          .ptr;
    char digits[expansionDigits];
    digits[0] = buffer[0];
    for (int k = 1; k < expansionDigits; ++k)
        digits[k] = buffer[k + 1];
    int exponent = 0;
    const char* exponentStart = buffer + expansionDigits + 2; // past "e"
    std::from_chars(exponentStart + (*exponentStart == '+'), end, exponent);

    // Cut at 8 significant digits or at the requested decimals, whichever
    // comes first; the result is m x 10^power.
    std::uint64_t m = 0;
    int power = -decimals;
    if (value != 0.0) {
        const int keep = std::min(shownPrecision, exponent + 1 + decimals);
        if (keep >= 0) {
            m = roundHalfUp(digits, keep);
            power = exponent + 1 - keep;
        }
    }

    const bool negative = value < 0.0 && m != 0; // never "-0.00"
    const int mDigits = digitCount(m);
    if (m != 0 && mDigits + power > shownPrecision)
        return appendGeneral(out, negative, digits, exponent, separator);
    const ShownNumber fixed{decimalValue(negative, m, power), {std::max(decimals, 0), false}};

    char mText[24];
    const auto mEnd = std::to_chars(mText, mText + sizeof mText, m).ptr;
    const std::string_view mString(mText, size_t(mEnd - mText));
    if (negative)
        out += '-';
    if (power >= 0) {
        out += mString;
        if (m != 0)
            appendZeros(out, power);
        if (decimals > 0) {
            out += separator;
            appendZeros(out, decimals);
        }
        return fixed;
    }
    // power < 0: the last -power digits of m are decimals.
    const int fractionDigits = -power;
    if (mDigits > fractionDigits) {
        out += mString.substr(0, size_t(mDigits - fractionDigits));
    } else {
        out += '0';
    }
    out += separator;
    appendZeros(out, fractionDigits - mDigits);
    out += mString.substr(size_t(std::max(0, mDigits - fractionDigits)));
    appendZeros(out, decimals - fractionDigits);
    return fixed;
}

std::optional<ShownNumberShape> shownNumberShape(std::string_view text,
                                                 std::string_view decimalSeparator)
{
    const size_t n = text.size();
    size_t i = 0;
    const auto digitRun = [&] {
        const size_t start = i;
        while (i < n && isDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < n && text[i] == '-')
        ++i;
    if (digitRun() == 0)
        return std::nullopt;
    ShownNumberShape shape;
    if (!decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator)) {
        i += decimalSeparator.size();
        shape.decimals = int(digitRun());
        if (shape.decimals == 0)
            return std::nullopt;
    }
    if (i < n && text[i] == 'E') {
        ++i;
        if (i < n && text[i] == '-')
            ++i;
        if (digitRun() == 0)
            return std::nullopt;
        shape.exponent = true;
    }
    if (i != n)
        return std::nullopt;
    return shape;
}

std::optional<ShownNumber> readShownNumber(std::string_view text, std::string_view decimalSeparator)
{
    const std::optional<ShownNumberShape> shape = shownNumberShape(text, decimalSeparator);
    if (!shape)
        return std::nullopt;
    // The shape has only digits, '-', 'E' and at most one separator, which
    // becomes the point from_chars reads.
    std::string plain;
    const size_t at = shape->decimals > 0 ? text.find(decimalSeparator) : std::string_view::npos;
    if (at == std::string_view::npos) {
        plain = text;
    } else {
        plain = text.substr(0, at);
        plain += '.';
        plain += text.substr(at + decimalSeparator.size());
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return ShownNumber{value, *shape};
}

std::string environmentDecimalSeparator()
{
    std::setlocale(LC_NUMERIC, "");
    const std::lconv* conventions = std::localeconv();
    if (conventions && conventions->decimal_point && *conventions->decimal_point)
        return conventions->decimal_point;
    return ".";
}

} // namespace qarn
