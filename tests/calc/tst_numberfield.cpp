/*
 * Checks how number texts become doubles and how doubles become shown texts, including the
 * rounding of the extended type that lies between them. Table-driven slots take their rows from
 * the matching _data slot, while the slots for huge texts and digit runs build their inputs
 * themselves. The digit-run slot compares readNumber with the general conversion taken directly
 * from qarn::detail. The subnormal rows do their arithmetic while the table is being filled, using
 * the helpers in the unnamed namespace. The showing tests also check that the shape and value
 * reported for a text agree with the text itself.
 */
#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "calc/extended.h"
#include "calc/numberfield.h"

using qarn::Failure;

// Lets Failure be a column type: addColumn and QFETCH handle a table cell through its meta type.
Q_DECLARE_METATYPE(qarn::Failure)

class TestNumberField : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with its table by name: the slot with the _data suffix runs first and
    // fills the rows, then the test runs once for each row. Rename both together, or the test
    // loses its data.
    void readNumber_data();
    void readNumber();
    void readNumberHugeTexts();
    void shortAndLongTextsReadAlike();
    void digitRunsReadAsTheGeneralConversion();
    void extendedSubnormals_data();
    void extendedSubnormals();
    void showNumber_data();
    void showNumber();
    void showNumberLocaleSeparator();
    void shownNumberShape_data();
    void shownNumberShape();
};

// Hand-aligned table: one row a case, columns lined up.
// clang-format off
void TestNumberField::readNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<double>("value");

    // On rows that expect a failure the value column is only a filler, since readNumber() compares
    // it just for Failure::None.
    const Failure ok = Failure::None, bad = Failure::InvalidText, over = Failure::Overflow;
    QTest::newRow("integer")              << QByteArray("25")          << QByteArray(".") << ok   << 25.0;
    QTest::newRow("blanks around")        << QByteArray(" 25 ")        << QByteArray(".") << ok   << 25.0;
    QTest::newRow("blank inside")         << QByteArray("2 5")         << QByteArray(".") << bad  << 0.0;
    QTest::newRow("blanks, then sign")    << QByteArray(" -10")        << QByteArray(".") << ok   << -10.0;
    QTest::newRow("blank after sign")     << QByteArray("- 10")        << QByteArray(".") << bad  << 0.0;
    QTest::newRow("blank after plus")     << QByteArray("+ 10")        << QByteArray(".") << bad  << 0.0;
    QTest::newRow("several blanks after") << QByteArray("10  ")        << QByteArray(".") << ok   << 10.0;
    QTest::newRow("several blanks around")<< QByteArray("   -2.5   ")  << QByteArray(".") << ok   << -2.5;
    QTest::newRow("tab is no blank")      << QByteArray("\t25")        << QByteArray(".") << bad  << 0.0;
    QTest::newRow("empty")                << QByteArray("")            << QByteArray(".") << bad  << 0.0;
    QTest::newRow("only blanks")          << QByteArray("   ")         << QByteArray(".") << bad  << 0.0;
    QTest::newRow("plus sign")            << QByteArray("+7")          << QByteArray(".") << ok   << 7.0;
    QTest::newRow("negative")             << QByteArray("-12.5")       << QByteArray(".") << ok   << -12.5;
    QTest::newRow("lone plus")            << QByteArray("+")           << QByteArray(".") << bad  << 0.0;
    QTest::newRow("two signs")            << QByteArray("+-1")         << QByteArray(".") << bad  << 0.0;
    // A separator with no digit around it counts as zero, although an empty text or a lone sign is
    // invalid.
    QTest::newRow("lone separator")       << QByteArray(".")           << QByteArray(".") << ok   << 0.0;
    QTest::newRow("signed separator")     << QByteArray("-.")          << QByteArray(".") << ok   << 0.0;
    QTest::newRow("trailing separator")   << QByteArray("3.")          << QByteArray(".") << ok   << 3.0;
    QTest::newRow("leading separator")    << QByteArray(".5")          << QByteArray(".") << ok   << 0.5;
    QTest::newRow("two separators")       << QByteArray("1.2.3")       << QByteArray(".") << bad  << 0.0;
    QTest::newRow("thousands separator")  << QByteArray("1,000")       << QByteArray(".") << bad  << 0.0;
    QTest::newRow("letters")              << QByteArray("abc")         << QByteArray(".") << bad  << 0.0;
    QTest::newRow("trailing letter")      << QByteArray("12x")         << QByteArray(".") << bad  << 0.0;

    QTest::newRow("exponent")             << QByteArray("1.5E2")       << QByteArray(".") << ok   << 150.0;
    QTest::newRow("small e, sign")        << QByteArray("25e-2")       << QByteArray(".") << ok   << 0.25;
    // An exponent mark without digits after it is accepted and adds nothing, but a mark with no
    // significand before it, as in the E5 row, is invalid.
    QTest::newRow("e without digits")     << QByteArray("1e")          << QByteArray(".") << ok   << 1.0;
    QTest::newRow("e with sign only")     << QByteArray("1e+")         << QByteArray(".") << ok   << 1.0;
    QTest::newRow("exponent alone")       << QByteArray("E5")          << QByteArray(".") << bad  << 0.0;
    QTest::newRow("separator, exponent")  << QByteArray(".E5")         << QByteArray(".") << ok   << 0.0;
    // Leading zeros of the exponent do not count towards its limit, so this is still 1E2.
    QTest::newRow("exponent zeros")       << QByteArray("1E0000000002") << QByteArray(".") << ok  << 100.0;
    // Two different failures meet here. 1E500 fits the extended range but not a double, so it is
    // Overflow; 1E4999 is beyond even the extended range, whose top is near 1.19E4932, and is
    // InvalidText.
    QTest::newRow("exponent 500")         << QByteArray("1E500")       << QByteArray(".") << over << 0.0;
    QTest::newRow("exponent digit left")  << QByteArray("1E5000")      << QByteArray(".") << bad  << 0.0;
    QTest::newRow("exponent 4999")        << QByteArray("1E4999")      << QByteArray(".") << bad  << 0.0;
    // Only the digit limit rejects these: their values would read as 0.
    QTest::newRow("exponent -5000")       << QByteArray("1E-5000")     << QByteArray(".") << bad  << 0.0;
    QTest::newRow("zero, exponent 5000")  << QByteArray("0E5000")      << QByteArray(".") << bad  << 0.0;
    // The largest exponent the digit limit lets through. The value is too small for the extended
    // type as well, and underflow gives zero without a failure.
    QTest::newRow("exponent -4999")       << QByteArray("1E-4999")     << QByteArray(".") << ok   << 0.0;
    QTest::newRow("extended, no double")  << QByteArray("1E400")       << QByteArray(".") << over << 0.0;
    QTest::newRow("negative overflow")    << QByteArray("-1E400")      << QByteArray(".") << over << 0.0;
    QTest::newRow("largest double")       << QByteArray("1.7976931348623157E308") << QByteArray(".") << ok << DBL_MAX;
    QTest::newRow("underflow to zero")    << QByteArray("1E-400")      << QByteArray(".") << ok   << 0.0;
    // 5E-324 lies nearest to the smallest subnormal double, 2^-1074, so that is the value
    // expected.
    QTest::newRow("denormal")             << QByteArray("5E-324")      << QByteArray(".") << ok   << 4.9406564584124654e-324;

    // Texts are read whole: nothing after the tenth character is dropped.
    QTest::newRow("eleven digits")        << QByteArray("12345678901") << QByteArray(".") << ok   << 12345678901.0;
    QTest::newRow("long fraction")        << QByteArray("0.123456789") << QByteArray(".") << ok   << 0.123456789;
    QTest::newRow("bad after tenth")      << QByteArray("1234567890x") << QByteArray(".") << bad  << 0.0;

    // Rounded to the 64-bit significand first, then to a double: this value
    // lies just above a double's halfway point but on it once extended.
    QTest::newRow("double rounding")
        << QByteArray("1.000000000000000111035854989671722847788259969092905521392822265625")
        << QByteArray(".") << ok << 1.0;

    // The separator is whatever the caller passes. With a comma in force the point is an ordinary
    // bad character, not a second way to write decimals.
    QTest::newRow("comma locale")         << QByteArray("1,5")         << QByteArray(",") << ok   << 1.5;
    QTest::newRow("point in comma locale")<< QByteArray("1.5")         << QByteArray(",") << bad  << 0.0;
    // The separator is the two bytes of U+066B in UTF-8. The literal is split before the 5 because
    // a hex escape takes in every hex digit that follows it.
    QTest::newRow("multibyte separator")  << QByteArray("2\xd9\xab" "5") << QByteArray("\xd9\xab") << ok << 2.5;
    // The first byte of the separator alone must not match, so the comparison has to cover the
    // whole sequence.
    QTest::newRow("half a separator")     << QByteArray("2\xd9" "5")   << QByteArray("\xd9\xab") << bad << 0.0;
}
// clang-format on

void TestNumberField::readNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, separator);
    QFETCH(Failure, failure);
    QFETCH(double, value);

    // The texts go in as raw bytes, so the multibyte rows reach the reader without any conversion.
    const qarn::HeldValue read = qarn::readNumber(text.toStdString(), separator.toStdString());
    QCOMPARE(read.failure, failure);
    if (failure == Failure::None)
        QCOMPARE(read.value, value); // exact: the held double, not a neighbour
}

void TestNumberField::readNumberHugeTexts()
{
    // About 1.1E9999, whereas the first 400 of these digits make about 1.1E399, which the extended
    // type holds and a double does not. The two lengths therefore give different failures.
    const std::string ones(10'000, '1');
    QCOMPARE(qarn::readNumber(ones, ".").failure,
             Failure::InvalidText); // beyond the extended range
    QCOMPARE(qarn::readNumber(ones.substr(0, 400), ".").failure, Failure::Overflow);
    // This is 1E-10001 written without an exponent, so the exponent's digit limit plays no part
    // and the text simply underflows to zero.
    const std::string tiny = "0." + std::string(10'000, '0') + "1";
    const qarn::HeldValue read = qarn::readNumber(tiny, ".");
    QCOMPARE(read.failure, Failure::None);
    QCOMPARE(read.value, 0.0);
    QCOMPARE(qarn::readNumber("-0", ".").value, 0.0);
    // 0.0 and -0.0 compare equal, so only the sign bit shows that the minus was kept.
    QVERIFY(std::signbit(qarn::readNumber("-0", ".").value));
}

// Texts of up to 19 significant digits and small exponents are read by an
// exact multiplication or division; with zeros appended they take the general
// conversion. Both must give the same double, also next to halfway points.
void TestNumberField::shortAndLongTextsReadAlike()
{
    // A fixed seed makes a failing text come back on the next run.
    std::mt19937_64 random(7);
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        if (i % 2 == 0) {
            // The shift leaves 53 random bits, a full double significand, and the exponent runs
            // from -90 to 29.
            const double low = std::ldexp(double(random() >> 11), int(random() % 120) - 90);
            // The midpoint of two neighbouring doubles needs one bit more than a double has, hence
            // the long double.
            const long double middle =
                (static_cast<long double>(low) + std::nextafter(low, 1e300)) / 2;
            // A precision of 0 to 18 gives 1 to 19 significant digits, which keeps the text within
            // the length the short path takes.
            std::snprintf(text, sizeof text, "%.*Le", int(random() % 19), middle);
        } else {
            // At most 9 digits before the point and 10 after it, so again no more than 19, with an
            // exponent from -20 to 19.
            std::snprintf(text, sizeof text, "%llu.%lluE%d",
                          static_cast<unsigned long long>(random() % 1000000000),
                          static_cast<unsigned long long>(random() % 10000000000),
                          int(random() % 40) - 20);
        }
        const std::string_view whole = text;
        // Both formats above write an exponent, one with e and the other with E, so a position is
        // found on each pass and the substr calls below are in range.
        const size_t e = whole.find_first_of("eE");
        std::string longer(whole.substr(0, e));
        // With precision 0 the text has no point. Without adding one, the zeros would multiply the
        // value instead of only lengthening it: 5e+03 has to become 5.000...e+03.
        longer += whole.substr(0, e).find('.') == std::string_view::npos ? "." : "";
        longer += "000000000000000000000";
        longer += whole.substr(e);
        const qarn::HeldValue a = qarn::readNumber(text, ".");
        const qarn::HeldValue b = qarn::readNumber(longer, ".");
        // Comparing the bytes demands the same bits, so a difference in the last place fails, as
        // would a zero of the other sign.
        QVERIFY2(a.ok() && b.ok() && std::memcmp(&a.value, &b.value, sizeof a.value) == 0, text);
    }
}

// The fast path takes a text only while its digits fit 64 bits: 20 digits at
// or above 2^64 wrap. Every text must read as the general conversion does,
// the digits around 2^64 and runs of every length up to 40 among them.
void TestNumberField::digitRunsReadAsTheGeneralConversion()
{
    // In order: 2^64, the largest number of 20 digits, the smallest number of 20 digits, and 2^65.
    // Each is varied by up to 40 either way.
    std::vector<std::string> texts;
    for (const char* around : {"18446744073709551616", "99999999999999999999",
                               "10000000000000000000", "36893488147419103232"}) {
        const std::string base = around;
        for (int step = -40; step <= 40; ++step) {
            // The sum is done on the characters because these values do not fit 64 bits. For 2^64
            // and step -40 the last digit gives 6 - 40 = -34, which becomes 6 with carry -4; the
            // next gives 1 - 4 = -3, which becomes 7 with carry -1; then 6 - 1 = 5, so ...616
            // turns into ...576. The length stays at 20 characters: a carry out of the first digit
            // is dropped.
            std::string text = base;
            // Adds the step to the last digits, carrying through them.
            int carry = step;
            for (auto digit = text.rbegin(); digit != text.rend() && carry != 0; ++digit) {
                int value = (*digit - '0') + carry;
                carry = 0;
                // Borrow until the value is a digit again. Division and remainder truncate towards
                // zero in C++, so a negative value would otherwise give a character below '0'.
                while (value < 0) {
                    value += 10;
                    --carry;
                }
                // Covers steps upwards: 9 + 40 = 49 leaves the digit 9 and carries 4. After a
                // borrow the value is already 0 to 9 and this adds nothing.
                carry += value / 10;
                *digit = char('0' + value % 10);
            }
            texts.push_back(text);
        }
    }
    std::mt19937_64 random(20);
    for (int length = 1; length <= 40; ++length) {
        for (int i = 0; i < 200; ++i) {
            // The first text of each length stays all nines, the largest value that many digits
            // can hold; the other 199 are random.
            std::string digits(std::size_t(length), '9');
            for (char& digit : digits)
                digit = i == 0 ? '9' : char('0' + random() % 10);
            // A leading zero would make the run shorter in significant digits than the length
            // being tested.
            digits[0] = digits[0] == '0' ? '1' : digits[0];
            texts.push_back(digits);
            // The same digits with a point inside them.
            const std::size_t point = std::size_t(random() % std::size_t(length + 1));
            // The point may fall anywhere from before the first digit to after the last, so forms
            // such as .123 and 123. occur too.
            texts.push_back(digits.substr(0, point) + "." + digits.substr(point));
        }
    }
    for (const std::string& text : texts) {
        const qarn::HeldValue read = qarn::readNumber(text, ".");
        // The reference result: decimalConstant() converts the text and store() turns that into a
        // held value, without passing through readNumber() and its fast path.
        const qarn::HeldValue general = qarn::detail::store(qarn::detail::decimalConstant(text));
        QVERIFY2(read.failure == general.failure &&
                     std::memcmp(&read.value, &general.value, sizeof read.value) == 0,
                 text.c_str());
    }
}

namespace
{

using qarn::detail::Extended;

// The smallest extended subnormal is 2^-16445; a value is shown in its units.
constexpr int smallestSubnormalExponent = -16445;

// 2^exponent for an exponent of zero or below.
Extended powerOfTwo(int exponent)
{
    // A double ends at 2^-1074, so a single ldexp would give 0 for most exponents used here. The
    // power is built from factors a double can hold: for -16440, sixteen times 2^-1000 and then
    // 2^-440.
    Extended x = 1.0;
    for (; exponent <= -1000; exponent += 1000)
        x = x * Extended(std::ldexp(1.0, -1000));
    return x * Extended(std::ldexp(1.0, exponent));
}

// Exact: a subnormal has few bits, and the scaled value is a normal one.
double inSubnormalUnits(Extended x)
{
    // The full factor 2^16445 is itself above the extended range, so it is applied in parts:
    // sixteen times 2^1000 and then 2^445. Each part is a power of two and changes only the
    // exponent of a normal value.
    int exponent = -smallestSubnormalExponent;
    for (; exponent >= 1000; exponent -= 1000)
        x = x * Extended(std::ldexp(1.0, 1000));
    return (x * Extended(std::ldexp(1.0, exponent))).toDouble();
}

Extended decimal(const char* text)
{
    // fromDecimal() needs somewhere to report a value that is too large. The answer is not looked
    // at, as the callers pass only tiny constants.
    bool tooLarge = false;
    return Extended::fromDecimal(text, tooLarge);
}

} // namespace

// Tiny intermediate results, below the smallest normal 2^-16382, keep only
// the bits the x87 keeps: each step rounds into the subnormal range, down to
// 2^-16445 and no further.
void TestNumberField::extendedSubnormals_data()
{
    QTest::addColumn<double>("computed");
    QTest::addColumn<double>("expected");

    const Extended tiny = powerOfTwo(-1000);
    // One unit is about 3.645E-4951, so 1E-4950 is 2.74 units and rounds to 3, and 3E-4950 is 8.23
    // units and rounds to 8.
    QTest::newRow("1E-4950 read") << inSubnormalUnits(decimal("1e-4950")) << 3.0;
    QTest::newRow("3E-4950 read") << inSubnormalUnits(decimal("3e-4950")) << 8.0;
    // The quotient is 8/3 and not 3, because both operands were already rounded to whole units
    // when they were read.
    QTest::newRow("ratio of two subnormals") << (decimal("3e-4950") / decimal("1e-4950")).toDouble()
                                             << (Extended(8.0) / Extended(3.0)).toDouble();
    // Sixteen factors of 1E-300 give 1E-4800, still a normal value. Only the last factor, 1E-150,
    // takes the product into the subnormal range, where 2.74 units round to 3.
    Extended product = 1.0;
    for (int i = 0; i < 16; ++i)
        product = product * Extended(1e-300);
    QTest::newRow("product near 1E-4950") << inSubnormalUnits(product * Extended(1e-150)) << 3.0;
    QTest::newRow("quotient near 1E-4950")
        << inSubnormalUnits(powerOfTwo(-16440) / Extended(3.0)) << 11.0; // 32/3 units
    // 2^-16440 is 32 units, and 2^-5 of that is exactly one.
    QTest::newRow("smallest subnormal")
        << inSubnormalUnits(powerOfTwo(-16440) * Extended(std::ldexp(1.0, -5))) << 1.0;
    // 2^-1000 times 2^-15446 is 2^-16446, exactly half a unit. The tie goes to the even neighbour,
    // which is 0.
    QTest::newRow("half of it, to even") << inSubnormalUnits(tiny * powerOfTwo(-15446)) << 0.0;
    // 2^-16400 times 3 * 2^-46 is 3 * 2^-16446, or one and a half units. Here the even neighbour
    // is 2, so this tie rounds up where the one before rounds down.
    QTest::newRow("three halves, to even")
        << inSubnormalUnits(powerOfTwo(-16400) * Extended(std::ldexp(3.0, -46))) << 2.0;
}

// The arithmetic under test has already run in the data slot; only the finished doubles arrive
// here.
void TestNumberField::extendedSubnormals()
{
    QFETCH(double, computed);
    QFETCH(double, expected);
    QCOMPARE(computed, expected);
}

// Hand-aligned table: one row a case, columns lined up.
// clang-format off
void TestNumberField::showNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    // What decides is the value the double really holds. 2.675 is stored slightly below the half
    // and goes down, while 0.125 is stored exactly and its tie goes away from zero.
    QTest::newRow("2.675 below half")     << 2.675        << 2 << "2.67";
    QTest::newRow("0.125 half up")        << 0.125        << 2 << "0.13";
    QTest::newRow("1.005 below half")     << 1.005        << 2 << "1.00";
    // Below the half only from the 18th significant digit on.
    QTest::newRow("0.105, 18th digit")    << 0.105        << 2 << "0.10";
    QTest::newRow("-1.115, 18th digit")   << -1.115       << 2 << "-1.11";
    QTest::newRow("0.00049")              << 0.00049      << 2 << "0.00";
    QTest::newRow("0.005 up from nothing")<< 0.005        << 2 << "0.01";
    // The minus is dropped once the rounded digits are all zero; -0.005 in the next row still
    // shows a nonzero digit and keeps it.
    QTest::newRow("-0.004 no minus")      << -0.004       << 2 << "0.00";
    QTest::newRow("-0.005")               << -0.005       << 2 << "-0.01";
    QTest::newRow("negative zero")        << -0.0         << 2 << "0.00";
    QTest::newRow("zero, 0 decimals")     << 0.0          << 0 << "0";
    QTest::newRow("denormal")             << 5e-324       << 2 << "0.00";
    QTest::newRow("third")                << 1.0 / 3.0    << 2 << "0.33";
    QTest::newRow("two thirds")           << 2.0 / 3.0    << 2 << "0.67";
    // At most 8 significant digits are computed: 1234567.891 becomes 1234567.9, and the second
    // decimal is filled with a zero.
    QTest::newRow("filled with zero")     << 1234567.891  << 2 << "1234567.90";
    QTest::newRow("eight integer digits") << 12345678.9   << 2 << "12345679.00";
    QTest::newRow("carry into integer")   << 9.999        << 2 << "10.00";
    QTest::newRow("negative")             << -12.345678   << 2 << "-12.35";
    QTest::newRow("437.5 half away")      << 437.5        << 0 << "438";
    QTest::newRow("-437.5 half away")     << -437.5       << 0 << "-438";
    QTest::newRow("83.33 truncated")      << 250.0 / 3.0  << 0 << "83";
    QTest::newRow("0.5 to one")           << 0.5          << 0 << "1";
    QTest::newRow("0.49 to zero")         << 0.49         << 0 << "0";
    QTest::newRow("-0.4 to zero")         << -0.4         << 0 << "0";
    // Together with 99999999.5 below, this marks the border of the fixed format. The choice
    // depends on the value after rounding: .4 stays at eight integer digits, while .5 rounds up to
    // nine and is shown as 1E8.
    QTest::newRow("99999999.4 fixed")     << 99999999.4   << 0 << "99999999";

    // Above 8 integer digits: the general format.
    QTest::newRow("nine digits")          << 123456789.0  << 2 << "1.2345679E8";
    QTest::newRow("negative general")     << -123456789.0 << 0 << "-1.2345679E8";
    QTest::newRow("rounds to nine digits")<< 99999999.5   << 0 << "1E8";
    // The general format ignores the requested decimals and pads nothing, so 2 decimals still give
    // 2E12.
    QTest::newRow("trailing zeros cut")   << 2e12         << 2 << "2E12";
    QTest::newRow("1.5E20")               << 1.5e20       << 2 << "1.5E20";
    QTest::newRow("largest double")       << DBL_MAX      << 2 << "1.7976931E308";
}
// clang-format on

void TestNumberField::showNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(qarn::showNumber(value, decimals, ".")), text);
    // Every text shown has the shape of a shown number, with the decimals it
    // shows, and the shape appendNumber answers is that one.
    const auto shape = qarn::shownNumberShape(text.toStdString(), ".");
    QVERIFY(shape);
    // Counts the characters between the point and the E: 1.2345679E8 gives 7, and 1E8, having no
    // point, gives 0.
    QCOMPARE(shape->decimals, int(text.section(u'.', 1).section(u'E', 0, 0).size()));
    QCOMPARE(shape->exponent, text.contains(u'E'));
    std::string out;
    const qarn::ShownNumber answered = qarn::appendNumber(out, value, decimals, ".");
    QCOMPARE(answered.shape.decimals, shape->decimals);
    // The value answered is the rounded one, not the input: 2.675 shown as 2.67 answers 2.67.
    QCOMPARE(answered.shape.exponent, shape->exponent);
    // Its value is the one the text shows.
    QCOMPARE(answered.value, text.toDouble());
}

void TestNumberField::showNumberLocaleSeparator()
{
    QCOMPARE(qarn::showNumber(1.5, 2, ","), std::string("1,50"));
    QCOMPARE(qarn::showNumber(123456789.0, 2, ","), std::string("1,2345679E8"));
    // appendNumber() must add to the text already there and not replace it.
    std::string out = "P1=";
    qarn::appendNumber(out, 2.0, 2, ".");
    QCOMPARE(out, std::string("P1=2.00"));
}

// Hand-aligned table: one row a case, columns lined up.
// clang-format off
void TestNumberField::shownNumberShape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("decimals"); // -1: not the shape of a shown number
    QTest::addColumn<bool>("exponent");

    QTest::newRow("share count")         << "500"          << "."  << 0  << false;
    QTest::newRow("two decimals")        << "-12.35"       << "."  << 2  << false;
    QTest::newRow("general")             << "1.2345679E8"  << "."  << 7  << true;
    // A minus is allowed in the exponent, though a plus is not, as a row below shows.
    QTest::newRow("general, no decimals")<< "-1E-8"        << "."  << 0  << true;
    QTest::newRow("comma")               << "1,50"         << ","  << 2  << false;
    QTest::newRow("two-byte separator")  << "1\u066b50"    << "\u066b" << 2 << false;

    QTest::newRow("empty")               << ""             << "."  << -1 << false;
    QTest::newRow("N/A")                 << "N/A"          << "."  << -1 << false;
    QTest::newRow("minus alone")         << "-"            << "."  << -1 << false;
    // The shape is stricter than what readNumber() accepts. A plus sign, blanks around, a missing
    // digit on either side of the point, a small e and an empty exponent can all be typed into a
    // field, but none of them is a shown number.
    QTest::newRow("plus")                << "+1.00"        << "."  << -1 << false;
    QTest::newRow("blank around")        << " 1.00"        << "."  << -1 << false;
    QTest::newRow("no integer digit")    << ".50"          << "."  << -1 << false;
    QTest::newRow("no decimal digit")    << "1."           << "."  << -1 << false;
    QTest::newRow("other separator")     << "1.50"         << ","  << -1 << false;
    QTest::newRow("small e")             << "1e8"          << "."  << -1 << false;
    QTest::newRow("exponent plus")       << "1E+8"         << "."  << -1 << false;
    QTest::newRow("exponent empty")      << "1E"           << "."  << -1 << false;
    QTest::newRow("markup")              << "<img src=x>"  << "."  << -1 << false;
    QTest::newRow("text after")          << "1.00 x"       << "."  << -1 << false;
}
// clang-format on

void TestNumberField::shownNumberShape()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, decimals);
    QFETCH(bool, exponent);

    const std::string utf8 = text.toStdString();
    const auto shape = qarn::shownNumberShape(utf8, separator.toStdString());
    // A count of -1 in the table stands for no shape at all, and the exponent column of such rows
    // is not compared.
    QCOMPARE(shape.has_value(), decimals >= 0);
    if (shape) {
        QCOMPARE(shape->decimals, decimals);
        QCOMPARE(shape->exponent, exponent);
    }
    // A result label shows a number of that shape, or N/A, and nothing else.
    QCOMPARE(qarn::isShownResult(utf8, separator.toStdString()),
             decimals >= 0 || text == QLatin1String("N/A"));
    // Read back, a text of that shape gives the number it shows.
    const auto read = qarn::readShownNumber(utf8, separator.toStdString());
    QCOMPARE(read.has_value(), shape.has_value());
    if (read) {
        QCOMPARE(read->shape.decimals, decimals);
        QString plain = text;
        plain.replace(separator, QStringLiteral("."));
        QCOMPARE(read->value, plain.toDouble());
    }
}

// Starts the tests on a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestNumberField)
#include "tst_numberfield.moc"
