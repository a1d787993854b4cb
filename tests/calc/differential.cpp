// Feeds the same generated clicks to a build of the calculator, so that two
// builds (the two extended-precision backends, or two architectures) can be
// compared byte for byte.
//
//   calc-differential generate COUNT   writes COUNT batch lines: PAGE<TAB>TEXT...
//   calc-differential evaluate         answers each line from standard input
//                                      with the labels and failure of its click
//                                      and the bits of every stored result
//
// The cases lean on where two ways of rounding part: halves of the shown
// decimals, the trailing-stop thresholds, tiny and huge values, overflow,
// 0/0, and texts of 20 to 30 digits that lie next to a double's halfway point.

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc.h"

namespace
{

using qarn::Page;

// A fixed-seed generator whose output is the same on every platform
// (splitmix64), so that the case list is reproducible anywhere.
class Random
{
public:
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    std::uint64_t m_state = 20261216;
};

std::string integerText(long long n)
{
    return std::to_string(n);
}

// n / 10^decimals written as a decimal text, exactly.
std::string scaledText(long long n, int decimals)
{
    const bool negative = n < 0;
    std::string digits = std::to_string(negative ? -n : n);
    if (decimals > 0) {
        const std::size_t fraction = std::size_t(decimals);
        if (digits.size() <= fraction)
            digits = std::string(fraction + 1 - digits.size(), '0') + digits;
        const std::size_t point = digits.size() - fraction;
        digits = digits.substr(0, point) + "." + digits.substr(point);
    }
    return negative ? "-" + digits : digits;
}

// A text of 20 to 30 significant digits next to the halfway point between
// two neighbouring doubles, where rounding twice can differ from once.
std::string nearHalfwayText(Random& random)
{
    const double low = std::ldexp(double(random.next() >> 11), random.between(-60, 40));
    const double high = std::nextafter(low, INFINITY);
    // The midpoint needs one bit more than a double: long double holds it
    // exactly on every machine that builds this program.
    const long double middle = (static_cast<long double>(low) + high) / 2;
    char text[80];
    const int digits = random.between(20, 30);
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, middle);
    std::string out = text;
    if (random.below(3) == 0) {
        // Nudge the last digit of the significand.
        const std::size_t e = out.find('e');
        char& last = out[e - 1];
        last = last == '9' ? '8' : char(last + 1);
    }
    return out;
}

std::string extremeText(Random& random)
{
    // clang-format off
    static const char* const texts[] = {
        "1.7976931348623157E308", "1.7976931348623158E308", "-1.7976931348623157E308",
        "2.2250738585072014E-308", "4.9406564584124654E-324", "2.4703282292062328E-324",
        "2.4703282292062327E-324", "1E-320", "1E400", "-1E400", "1E4932", "1.18E4932",
        "1.19E4932", "1E-4940", "1E-4951", "3.6E-4951", "1E-5000", "0E5000", "-0", "0",
        "1E308", "-1E308", "1E-306", "1E-308", "1e", ".", "-.", "1.5E308", "-1.5E308",
    };
    // clang-format on
    if (random.below(3) == 0) {
        char text[40];
        std::snprintf(text, sizeof text, "%d.%dE%d", random.between(1, 9), random.between(0, 999),
                      random.between(-330, 330) * (random.below(8) == 0 ? 15 : 1));
        return text;
    }
    return texts[random.below(int(std::size(texts)))];
}

// One field's text: mostly prices as traders type them, sometimes the edges.
std::string fieldText(Random& random)
{
    switch (random.below(10)) {
    case 0:
        return integerText(random.between(-20, 200));
    case 1:
    case 2:
        return scaledText(random.between(-2000, 20000), 2); // cents
    case 3:
        return scaledText(random.between(-2000, 20000) * 10 + 5, 3); // a half cent
    case 4:
        return scaledText(random.between(1, 4000) * 25, 2 + random.below(3)); // quarters
    case 5:
        return nearHalfwayText(random);
    case 6:
        return extremeText(random);
    case 7:
        return random.below(2) == 0 ? "0" : integerText(random.between(1, 3));
    default:
        return scaledText(random.between(-100000, 1000000), random.between(0, 5));
    }
}

const double thresholds[] = {0.16, 0.2, 0.35, 0.4, 0.55, 0.67, 0.84};

// A trailing-stop click whose ratio lies on or next to a band threshold.
std::vector<std::string> stopOnThreshold(Random& random, bool isLong)
{
    const int decimals = random.below(3);
    const long long entry = random.between(1, 50000);
    const long long distance = random.between(1, 2000) * (random.below(4) == 0 ? 25 : 1);
    const double t = thresholds[random.below(7)];
    const long long step = std::llround(double(distance) * t) + random.between(-1, 1);
    const long long target = isLong ? entry + distance : entry - distance;
    const long long best = isLong ? entry + step : entry - step;
    return {scaledText(best, decimals), scaledText(entry, decimals), scaledText(target, decimals),
            integerText(random.between(0, 3) == 0 ? 0 : random.between(1, 1000)),
            scaledText(random.between(1, 5000), decimals)};
}

void generate(long count)
{
    Random random;
    std::string line;
    for (long i = 0; i < count; ++i) {
        const Page page = Page(random.below(qarn::pageCount));
        const qarn::PageInfo& info = qarn::pageInfo(page);
        std::vector<std::string> texts;
        const bool isStop = page == Page::StopLong || page == Page::StopShort;
        if (isStop && random.below(2) == 0) {
            texts = stopOnThreshold(random, page == Page::StopLong);
        } else if (random.below(20) == 0) {
            texts.assign(info.fields.size(), random.below(2) == 0 ? "0" : "7"); // 0/0 and x/0
        } else {
            for (std::size_t k = 0; k < info.fields.size(); ++k)
                texts.push_back(fieldText(random));
        }
        line.assign(info.cliName);
        for (const std::string& text : texts) {
            line += '\t';
            line += text;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
}

void appendBits(std::string& out, const qarn::HeldValue& held)
{
    char text[40];
    if (held.ok())
        std::snprintf(text, sizeof text, " %" PRIx64, std::bit_cast<std::uint64_t>(held.value));
    else
        std::snprintf(text, sizeof text, " failure%d", int(held.failure));
    out += text;
}

// The bits of every stored result the cores give for the read values, also
// those a click never shows (after a failure, or a stop band not taken).
void appendCoreBits(std::string& out, Page page, const double* v)
{
    using namespace qarn;
    switch (page) {
    case Page::Plan:
        appendBits(out, planRatio(v[0], v[1], v[2]));
        appendBits(out, planProfit(v[0], v[1], v[3]));
        appendBits(out, planLoss(v[0], v[2], v[3]));
        return;
    case Page::Size:
        for (int rule = 1; rule <= 4; ++rule)
            appendBits(out, positionSize(rule, v[0], v[1], v[2], v[3], v[4]));
        return;
    case Page::StopLong:
    case Page::StopShort: {
        const Side side = page == Page::StopLong ? Side::Long : Side::Short;
        const HeldValue ratio = progressRatio(side, v[0], v[1], v[2]);
        appendBits(out, ratio);
        if (ratio.ok())
            out += " band" + std::to_string(stopBand(ratio.value));
        appendBits(out, maxTrailingStop(side, v[0], v[1], v[2], v[3], v[4]));
        return;
    }
    default: {
        const TargetGrid grid = page == Page::PtuLong    ? TargetGrid::UpLong
                                : page == Page::PtuShort ? TargetGrid::UpShort
                                : page == Page::PtdLong  ? TargetGrid::DownLong
                                                         : TargetGrid::DownShort;
        for (int cell = 1; cell <= 9; ++cell)
            appendBits(out, priceTarget(grid, cell, v[0], v[1]));
        return;
    }
    }
}

int evaluate()
{
    std::string line;
    std::string out;
    qarn::PageResult result;
    while (std::getline(std::cin, line)) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            parts.emplace_back(line.data() + start, tab - start);
        parts.emplace_back(line.data() + start, line.size() - start);
        const auto page = qarn::pageByName(parts[0]);
        if (!page || parts.size() - 1 != qarn::pageInfo(*page).fields.size()) {
            std::fprintf(stderr, "calc-differential: bad case line: %s\n", line.c_str());
            return 1;
        }
        const std::span<const std::string_view> texts(parts.data() + 1, parts.size() - 1);
        qarn::evaluatePage(*page, texts, ".", result);

        out.clear();
        for (const qarn::ShownLabel& label : result.labels()) {
            out += label.text;
            out += '|';
        }
        out += result.message();
        double values[qarn::maxFields] = {};
        bool read = true;
        for (std::size_t k = 0; k < texts.size() && read; ++k) {
            const qarn::HeldValue held = qarn::readNumber(texts[k], ".");
            appendBits(out, held);
            read = held.ok();
            values[k] = held.value;
        }
        if (read)
            appendCoreBits(out, *page, values);
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 3) {
        generate(std::strtol(argv[2], nullptr, 10));
        return 0;
    }
    if (mode == "evaluate" && argc == 2)
        return evaluate();
    std::fprintf(stderr, "usage: calc-differential generate COUNT | evaluate\n");
    return 2;
}
