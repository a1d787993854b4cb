#pragma once

// The extended precision the formulas run in: a 64-bit significand, round to
// nearest even, the exponent range and subnormals of the 80-bit format. One
// type, two backends chosen when the build is configured: the x87 long double
// where the compiler has it (fastest), GNU MPFR elsewhere. Both round once at
// each step the x87 rounds at, so every stored double is the same bit for bit.
//
// Included by calc/ sources only: the rest of the program sees doubles.

#include <string>
#include <string_view>
#include <vector>

#include "calc/heldvalue.h"

#if defined(QARN_EXTENDED_MPFR) && QARN_EXTENDED_MPFR
#include <cmath>
#include <cstdint> // before mpfr.h, which then declares the intmax_t functions
#include <mpfr.h>
#else
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#endif

namespace qarn::detail
{

#if defined(QARN_EXTENDED_MPFR) && QARN_EXTENDED_MPFR

inline constexpr mpfr_prec_t extendedBits = 64;
// The 80-bit format in MPFR's convention (significand in [0.5, 1)): the
// largest exponent, and the exponent of the smallest subnormal, 2^-16445.
inline constexpr mpfr_exp_t extendedEmax = 16384;
inline constexpr mpfr_exp_t extendedEmin = -16444;

// MPFR keeps its exponent range per thread; the calculator is its only user.
inline void useExtendedRange()
{
    thread_local const bool ranged = [] {
        mpfr_set_emin(extendedEmin);
        mpfr_set_emax(extendedEmax);
        return true;
    }();
    (void)ranged;
}

// A 64-bit MPFR number whose significand lives inside the object, so that no
// value, temporary or not, allocates.
class Extended
{
public:
    Extended(double x) // exact: a double's 53 bits fit
    {
        init();
        mpfr_set_d(m_x, x, MPFR_RNDN);
    }
    Extended(const Extended& other)
    {
        init();
        mpfr_set(m_x, other.m_x, MPFR_RNDN);
    }
    Extended& operator=(const Extended& other)
    {
        mpfr_set(m_x, other.m_x, MPFR_RNDN);
        return *this;
    }

    static Extended fromInteger(std::uint64_t n) // exact: 64 bits
    {
        Extended x;
        mpfr_set_uj(x.m_x, n, MPFR_RNDN);
        return x;
    }

    // The nearest value to a decimal text of the form digits[e[-]digits];
    // tooLarge when that lies beyond the extended range.
    static Extended fromDecimal(const char* text, bool& tooLarge)
    {
        useExtendedRange();
        Extended x;
        char* end = nullptr;
        x.round(mpfr_strtofr(x.m_x, text, &end, 10, MPFR_RNDN));
        tooLarge = mpfr_inf_p(x.m_x) != 0;
        return x;
    }

    [[nodiscard]] double toDouble() const { return mpfr_get_d(m_x, MPFR_RNDN); }
    [[nodiscard]] bool isZero() const { return mpfr_zero_p(m_x) != 0; }

    friend Extended operator-(const Extended& x)
    {
        Extended r;
        mpfr_neg(r.m_x, x.m_x, MPFR_RNDN);
        return r;
    }
    friend Extended operator+(const Extended& a, const Extended& b)
    {
        return apply(mpfr_add, a, b);
    }
    friend Extended operator-(const Extended& a, const Extended& b)
    {
        return apply(mpfr_sub, a, b);
    }
    friend Extended operator*(const Extended& a, const Extended& b)
    {
        return apply(mpfr_mul, a, b);
    }
    friend Extended operator/(const Extended& a, const Extended& b)
    {
        return apply(mpfr_div, a, b);
    }
    friend bool operator<(const Extended& a, const Extended& b)
    {
        return mpfr_less_p(a.m_x, b.m_x);
    }
    friend bool operator<=(const Extended& a, const Extended& b)
    {
        return mpfr_lessequal_p(a.m_x, b.m_x);
    }

private:
    Extended() { init(); }

    void init()
    {
        mpfr_custom_init(m_limbs, extendedBits);
        mpfr_custom_init_set(m_x, MPFR_ZERO_KIND, 0, extendedBits, m_limbs);
    }

    // The one rounding of a step, into the subnormal range where the x87 has it.
    void round(int ternary) { mpfr_subnormalize(m_x, ternary, MPFR_RNDN); }

    using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    static Extended apply(Operation operation, const Extended& a, const Extended& b)
    {
        useExtendedRange();
        Extended r;
        r.round(operation(r.m_x, a.m_x, b.m_x, MPFR_RNDN));
        return r;
    }

    mp_limb_t m_limbs[(extendedBits + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS];
    mpfr_t m_x;
};

inline constexpr std::string_view extendedBackendName = "mpfr";

#else

static_assert(
    std::numeric_limits<long double>::digits == 64,
    "the x87 backend needs the 80-bit extended format; configure with QARN_EXTENDED=mpfr");

// The x87 80-bit format: every operation on long double rounds as required.
class Extended
{
public:
    constexpr Extended(double x) : m_x(x) {}
    static constexpr Extended fromInteger(std::uint64_t n)
    {
        return raw(static_cast<long double>(n));
    }

    static Extended fromDecimal(const char* text, bool& tooLarge)
    {
        // glibc's strtold rounds correctly to the 64-bit significand; the
        // text has no decimal point, so the locale plays no part.
        errno = 0;
        const long double x = std::strtold(text, nullptr);
        tooLarge = errno == ERANGE && std::isinf(x);
        return raw(x);
    }

    [[nodiscard]] constexpr double toDouble() const { return static_cast<double>(m_x); }
    [[nodiscard]] constexpr bool isZero() const { return m_x == 0; }

    friend constexpr Extended operator-(Extended x) { return raw(-x.m_x); }
    friend constexpr Extended operator+(Extended a, Extended b) { return raw(a.m_x + b.m_x); }
    friend constexpr Extended operator-(Extended a, Extended b) { return raw(a.m_x - b.m_x); }
    friend constexpr Extended operator*(Extended a, Extended b) { return raw(a.m_x * b.m_x); }
    friend constexpr Extended operator/(Extended a, Extended b) { return raw(a.m_x / b.m_x); }
    friend constexpr bool operator<(Extended a, Extended b) { return a.m_x < b.m_x; }
    friend constexpr bool operator<=(Extended a, Extended b) { return a.m_x <= b.m_x; }

private:
    static constexpr Extended raw(long double x)
    {
        Extended e(0.0);
        e.m_x = x;
        return e;
    }

    long double m_x;
};

inline constexpr std::string_view extendedBackendName = "x87";

#endif

// A decimal constant of a formula ("0.16"), held as the nearest extended value.
inline Extended decimalConstant(std::string_view decimal)
{
    // Written without its point, so that no locale's separator plays a part.
    std::string text;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (const char c : decimal) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        text += c;
        fractionDigits += afterPoint ? 1 : 0;
    }
    text += "e-" + std::to_string(fractionDigits);
    bool tooLarge = false;
    return Extended::fromDecimal(text.c_str(), tooLarge);
}

// The decimal significand x 10^power, rounded once, for |power| up to
// maxExactPower: the significand and such a power of ten are both exact in
// 64 bits, so one multiplication or division gives the nearest value (the
// texts traders type take this way; longer ones go through fromDecimal).
inline constexpr int maxExactPower = 27;
inline Extended exactDecimal(std::uint64_t significand, int power)
{
    static const std::vector<Extended> powersOfTen = [] {
        std::vector<Extended> powers{Extended(1.0)};
        while (powers.size() <= maxExactPower)
            powers.push_back(powers.back() * Extended(10.0));
        return powers;
    }();
    const Extended n = Extended::fromInteger(significand);
    return power < 0 ? n / powersOfTen[size_t(-power)] : n * powersOfTen[size_t(power)];
}

// Stores an extended result as a double: a finite double, or overflow.
inline HeldValue store(const Extended& x)
{
    const double held = x.toDouble();
    if (std::isinf(held))
        return {0.0, Failure::Overflow};
    return {held, Failure::None};
}

} // namespace qarn::detail
