// Throughput of the calculator cores, the cost of showing a number, and the
// batch mode of the command line.
//
//   bench-cores [LINES]   LINES: lines fed to qarncalc-cli --batch (1000000)
//
// Each figure is printed beside a baseline timed in the same run, so that the
// ratios hold on any machine. Rates are per second of processor time, one
// core's throughput even on a machine that others share. The figures are for the build's
// extended-precision backend; on x86 the MPFR backend's program runs next and reports its own.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/calc.h"

extern char** environ;

namespace
{

// The processor time of this thread.
struct Clock {
    using time_point = std::chrono::duration<double>;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(double(t.tv_sec) + double(t.tv_nsec) * 1e-9);
    }
};

constexpr double minimumSeconds = 1.0;
constexpr double showingTarget = 3.0; // showing time over snprintf time

// Page evaluations and batch lines per second; MPFR is slower than the x87.
struct Targets {
    double pages;
    double batch;
};
Targets targets()
{
    if (qarn::extendedBackend() == "mpfr")
        return {200000, 150000};
    return {300000, 200000};
}

struct Case {
    qarn::Page page;
    std::vector<std::string_view> texts;
};

// A fixed mix over all eight pages: plain, N/A cells, each band, a failure.
const std::vector<Case>& caseMix()
{
    using qarn::Page;
    static const std::vector<Case> mix = {
        {Page::Plan, {"10", "12", "9", "100"}},
        {Page::Plan, {"10.25", "12.75", "9.5", "1000"}},
        {Page::Size, {"100", "50", "48", "500", "2"}},
        {Page::Size, {"100", "50", "50", "500", "2"}},
        {Page::PtuLong, {"50", "40"}},
        {Page::PtuShort, {"10", "1"}},
        {Page::PtdLong, {"1.299", "0.299"}},
        {Page::PtdShort, {"10", "1"}},
        {Page::StopLong, {"11.7", "10", "20", "100", "9"}},
        {Page::StopLong, {"17", "10", "30", "100", "9"}},
        {Page::StopShort, {"16.2", "20", "10", "100", "21"}},
        {Page::StopShort, {"x", "20", "10", "100", "21"}},
    };
    return mix;
}

double secondsSince(Clock::time_point start)
{
    return (Clock::now() - start).count();
}

// Runs `round` again and again for at least minimumSeconds; each call returns
// how much work it did. Gives the work done and the seconds it took.
template <typename Round> std::pair<std::size_t, double> timeRounds(Round round)
{
    std::size_t work = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        work += round();
        elapsed = secondsSince(start);
    } while (elapsed < minimumSeconds);
    return {work, elapsed};
}

// Page evaluations per second over the mix, reusing one result as the batch does.
double pageRate()
{
    const auto& mix = caseMix();
    qarn::PageResult result;
    std::size_t shown = 0;
    const auto [evaluations, elapsed] = timeRounds([&] {
        for (int round = 0; round < 1000; ++round) {
            for (const Case& c : mix) {
                qarn::evaluatePage(c.page, c.texts, ".", result);
                shown += result.labels().size();
            }
        }
        return 1000 * mix.size();
    });
    if (shown == 0)
        std::puts("(nothing shown)");
    return double(evaluations) / elapsed;
}

// Nanoseconds per value of one way of showing, over the same values.
template <typename Show> double nanosecondsPerValue(const std::vector<double>& values, Show show)
{
    std::string out;
    std::size_t total = 0;
    const auto [shownValues, elapsed] = timeRounds([&] {
        for (double v : values) {
            out.clear();
            show(out, v);
            total += out.size();
        }
        return values.size();
    });
    if (total == 0)
        std::puts("(nothing shown)");
    return elapsed * 1e9 / double(shownValues);
}

std::vector<double> showingValues()
{
    // Prices and amounts as the pages show them: up to 8 integer digits, both signs.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> exponent(-3, 7.5);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::vector<double> values(100000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = (i % 5 == 0 ? -1 : 1) * mantissa(random) * std::pow(10, int(exponent(random)));
    return values;
}

// Runs `program --batch < input > /dev/null`; its processor time in seconds, or -1.
double timeBatch(const std::string& program, const std::string& input)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--batch"), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string batchInput(long lines)
{
    std::string text;
    for (const Case& c : caseMix()) {
        text += qarn::pageInfo(c.page).cliName;
        for (std::string_view t : c.texts) {
            text += '\t';
            text += t;
        }
        text += '\n';
    }
    std::string path = (std::filesystem::temp_directory_path() / "qarn-bench-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    std::FILE* file = fdopen(fd, "w");
    const long perMix = long(caseMix().size());
    for (long i = 0; i < lines; i += perMix) {
        const long count = std::min(perMix, lines - i);
        if (count == perMix) {
            std::fwrite(text.data(), 1, text.size(), file);
        } else {
            std::size_t end = 0;
            for (long k = 0; k < count; ++k)
                end = text.find('\n', end) + 1;
            std::fwrite(text.data(), 1, end, file);
        }
    }
    std::fclose(file);
    return path;
}

#ifdef QARN_BENCH_NEXT
// Runs the other backend's benchmark with the same argument; its exit status.
int runProgram(const std::string& program, char* argument)
{
    char* argv[] = {const_cast<char*>(program.c_str()), argument, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return 1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}
#endif

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

} // namespace

int main(int argc, char** argv)
{
    const long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const Targets target = targets();
    const std::string_view backend = qarn::extendedBackend();
    std::printf("extended-precision backend: %.*s\n", int(backend.size()), backend.data());

    const double pages = pageRate();
    std::printf("page evaluations, mix of all 8 pages: %.0f/s (target >= %.0f/s: %s)\n", pages,
                target.pages, verdict(pages >= target.pages));

    const std::vector<double> values = showingValues();
    const double ours = nanosecondsPerValue(
        values, [](std::string& out, double v) { qarn::appendNumber(out, v, 2, "."); });
    const double printf = nanosecondsPerValue(values, [](std::string& out, double v) {
        char buffer[64];
        const int n = std::snprintf(buffer, sizeof buffer, "%.2f", v);
        out.append(buffer, std::size_t(n));
    });
    std::printf("showing with 2 decimals: appendNumber %.1f ns, snprintf(\"%%.2f\") %.1f ns, "
                "ratio %.2f (target <= %.1f: %s)\n",
                ours, printf, ours / printf, showingTarget,
                verdict(ours / printf <= showingTarget));

    const std::filesystem::path self = std::filesystem::absolute(argv[0]);
    const std::string program = (self.parent_path() / QARN_BENCH_CLI).string();
    if (access(program.c_str(), X_OK) != 0 || lines <= 0) {
        std::printf("qarncalc-cli --batch: skipped (no %s)\n", program.c_str());
        return 0;
    }
    const std::string input = batchInput(lines);
    const double seconds = input.empty() ? -1 : timeBatch(program, input);
    if (!input.empty())
        std::filesystem::remove(input);
    if (seconds < 0) {
        std::printf("qarncalc-cli --batch: failed to run\n");
        return 1;
    }
    const double batchRate = double(lines) / seconds;
    std::printf("qarncalc-cli --batch, %ld lines: %.2f s of processor time, %.0f lines/s, %.2f of "
                "the in-process "
                "page rate (target >= %.0f/s: %s)\n",
                lines, seconds, batchRate, batchRate / pages, target.batch,
                verdict(batchRate >= target.batch));
#ifdef QARN_BENCH_NEXT
    std::fflush(stdout);
    const std::string next = (self.parent_path() / QARN_BENCH_NEXT).string();
    if (access(next.c_str(), X_OK) == 0) {
        std::printf("\n");
        std::fflush(stdout);
        return runProgram(next, argc > 1 ? argv[1] : nullptr);
    }
#endif
    return 0;
}
