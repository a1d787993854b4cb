#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc.h"
#include "cli/batchrunner.h"
#include "cli/commandline.h"

namespace
{

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

void writeAll(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

int usageError(std::string_view problem)
{
    std::string text = "qarncalc-cli: ";
    text += problem;
    text += '\n';
    text += qarn::cli::usageText();
    writeAll(stderr, text);
    return exitUsage;
}

// The numeric locale's decimal separator, as the window takes it from the
// user's settings; the C locale gives a point.
std::string localeDecimalSeparator()
{
    std::setlocale(LC_NUMERIC, "");
    const std::lconv* conventions = std::localeconv();
    if (conventions && conventions->decimal_point && *conventions->decimal_point)
        return conventions->decimal_point;
    return ".";
}

int runSingle(std::string_view pageName, std::vector<std::string_view> texts,
              const std::string& separator)
{
    const qarn::cli::Request request = qarn::cli::checkRequest(pageName, texts.size());
    if (!request.ok())
        return usageError(request.problem);

    const qarn::PageResult result = qarn::evaluatePage(*request.page, texts, separator);
    std::string out;
    qarn::cli::appendShown(out, *request.page, result, '\n');
    writeAll(stdout, out);
    if (std::fflush(stdout) != 0)
        return exitFailed;
    if (!result.ok()) {
        writeAll(stderr, qarn::withFullStop(result.message()) + '\n');
        return exitFailed;
    }
    return exitDone;
}

int runBatch(const std::string& separator)
{
    qarn::cli::BatchRunner runner(separator);
    bool readFailed = false;
    const bool written = runner.run(
        [&readFailed](char* into, std::size_t capacity) {
            const std::size_t got = std::fread(into, 1, capacity, stdin);
            if (got == 0 && std::ferror(stdin))
                readFailed = true;
            return got;
        },
        [](std::string_view block) {
            return std::fwrite(block.data(), 1, block.size(), stdout) == block.size();
        });
    if (!written || std::fflush(stdout) != 0) {
        writeAll(stderr, "qarncalc-cli: cannot write the answers\n");
        return exitFailed;
    }
    if (readFailed) {
        writeAll(stderr, "qarncalc-cli: cannot read standard input\n");
        return exitFailed;
    }
    return exitDone;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string separator = localeDecimalSeparator();
    if (argc < 2)
        return usageError("no page given");

    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        if (argc > 2)
            return usageError("--help takes no arguments");
        writeAll(stdout, qarn::cli::helpText());
        return std::fflush(stdout) == 0 ? exitDone : exitFailed;
    }
    if (first == "--batch") {
        if (argc > 2)
            return usageError("--batch takes no arguments; it reads lines from standard input");
        return runBatch(separator);
    }
    // Everything after the page is a field text, byte for byte.
    return runSingle(first, std::vector<std::string_view>(argv + 2, argv + argc), separator);
}
