/*
 * Runs the calculator as a command: main reads the arguments, goes to the help, version, batch or
 * single path, and returns the exit status that path ends with. Results go to standard output
 * through writeOut, whose errno value leads to cannotWrite when it is not 0; messages go to
 * standard error. In the single and risk paths a page or plan is evaluated in full before anything
 * is printed. The decimal separator is found once in main and handed down, so one run uses the
 * same one throughout.
 */
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc.h"
#include "calc/programnames.h"
#include "cli/batchrunner.h"
#include "cli/commandline.h"
#include "cli/riskcommand.h"
#include "cli/system/standardinput.h"

namespace
{

using qarn::cli::ExitStatus;

// The enumerators' values are the exit statuses themselves, and helpText prints them by the same
// cast.
int exitWith(ExitStatus status)
{
    return int(status);
}

void writeError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Writes to standard output and pushes it out; the reason (errno) when it
// could not, 0 when it could.
int writeOut(std::string_view text)
{
    // A failing call need not set errno, so an old value is cleared first and EIO stands in when
    // none was set. A failure therefore never returns 0, which callers read as success.
    errno = 0;
    // Standard output may be buffered, so fwrite can succeed and a full disk show only at the
    // flush. The flush also hands each batch block to a reader that waits for it. An empty text
    // writes 0 of 0 bytes and counts as written.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

int cannotWrite(int reason)
{
    std::string text(qarn::cliProgramName);
    text += ": cannot write standard output: ";
    text += std::strerror(reason);
    text += '\n';
    writeError(text);
    return exitWith(ExitStatus::CannotWrite);
}

// The problem is printed as it stands; names quoted in it were escaped when it was worded.
int usageError(std::string_view problem)
{
    std::string text(qarn::cliProgramName);
    text += ": ";
    text += problem;
    text += '\n';
    text += qarn::cli::usageText();
    writeError(text);
    return exitWith(ExitStatus::Usage);
}

int writeText(std::string_view text)
{
    const int reason = writeOut(text);
    return reason != 0 ? cannotWrite(reason) : exitWith(ExitStatus::Done);
}

// Runs the Risk Planner on KEY=VALUE arguments: the figures on standard
// output, a failure's message or the plan's note on standard error.
int runRisk(std::span<const std::string_view> arguments, qarn::cli::LabelNames names,
            const std::string& separator)
{
    // Bad input comes back in two forms: a `problem` is wrong usage and exits with 2, a `failure`
    // is worded as the planner words its own and exits with 1.
    const qarn::cli::RiskRequest request = qarn::cli::readRiskArguments(arguments);
    if (!request.problem.empty())
        return usageError(request.problem);
    // When the request is not ok, planTrade is not called, and the message is made from the
    // failure and field that readRiskArguments set.
    const qarn::PlannerResult result =
        request.ok() ? qarn::planTrade(request.entries, separator) : qarn::PlannerResult{};
    const std::string message = request.ok()
                                    ? result.message()
                                    : qarn::plannerFailureMessage(request.failure, request.field);
    // Returns before appendPlan, so a failed plan prints no figures, unlike a failed page in
    // runSingle.
    if (!message.empty()) {
        std::string text;
        qarn::cli::appendEscaped(text, qarn::withFullStop(message));
        writeError(text + '\n');
        return exitWith(ExitStatus::Failed);
    }
    std::string out;
    qarn::cli::appendPlan(out, result, names, '\n');
    if (const int reason = writeOut(out); reason != 0)
        return cannotWrite(reason);
    // A note leaves the exit status at Done, and comes only after the figures have been written.
    if (!result.note.empty()) {
        std::string text = "note: ";
        qarn::cli::appendEscaped(text, qarn::withFullStop(result.note));
        writeError(text + '\n');
    }
    return exitWith(ExitStatus::Done);
}

int runSingle(std::span<const std::string_view> arguments, qarn::cli::LabelNames names,
              const std::string& separator)
{
    // Needs at least one argument. main sees to that: without a problem, single mode has a
    // pageArgument inside the list.
    const std::string_view pageName = arguments.front();
    const std::span<const std::string_view> texts = arguments.subspan(1);
    // Comes before checkRequest, which demands a fixed count of texts, while risk takes a varying
    // number of arguments.
    if (qarn::cli::isRiskCommand(pageName))
        return runRisk(texts, names, separator);
    const qarn::cli::Request request = qarn::cli::checkRequest(pageName, texts.size());
    if (!request.ok())
        return usageError(request.problem);

    const qarn::PageResult result = qarn::evaluatePage(*request.page, texts, separator);
    std::string out;
    qarn::cli::appendShown(out, *request.page, result, names, '\n');
    // Labels that were shown but cannot be written are the worse loss.
    if (const int reason = writeOut(out); reason != 0)
        return cannotWrite(reason);
    if (!result.ok()) {
        std::string message;
        qarn::cli::appendFailure(message, result);
        writeError(message + '\n');
        return exitWith(ExitStatus::Failed);
    }
    return exitWith(ExitStatus::Done);
}

int runBatch(qarn::cli::LabelNames names, const std::string& separator)
{
    qarn::cli::BatchRunner runner(separator, names);
    bool readFailed = false;
    int writeReason = 0;
    // The callbacks can return only a count and a bool, so the reasons for a failure travel in the
    // two locals. The result of run tells of output alone; a failed read has to be looked up in
    // `readFailed` afterwards.
    const bool written = runner.run(
        [&readFailed](char* into, std::size_t capacity) {
            return qarn::cli::readStandardInput(into, capacity, readFailed);
        },
        [&writeReason](std::string_view block) {
            writeReason = writeOut(block);
            return writeReason == 0;
        },
        qarn::cli::standardInputWaiting);
    if (!written)
        return cannotWrite(writeReason);
    if (readFailed) {
        writeError(std::string(qarn::cliProgramName) + ": cannot read standard input\n");
        return exitWith(ExitStatus::Failed);
    }
    return exitWith(ExitStatus::Done);
}

} // namespace

int main(int argc, char** argv)
{
    // A closed output is a failed write (EPIPE), answered with its status.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string separator = qarn::environmentDecimalSeparator();
    // `argc` can be 0, and the min then gives an empty range instead of one that starts past its
    // end. The views point into argv, which lasts as long as the program.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const qarn::cli::Invocation invocation = qarn::cli::readArguments(arguments);
    // Must come before the switch, because "--help plan" has both a problem and the mode Help.
    if (!invocation.ok())
        return usageError(invocation.problem);

    switch (invocation.mode) {
    case qarn::cli::Invocation::Mode::Help:
        return writeText(qarn::cli::helpText());
    case qarn::cli::Invocation::Mode::Version:
        return writeText(qarn::cli::versionText());
    case qarn::cli::Invocation::Mode::Batch:
        return runBatch(invocation.names, separator);
    case qarn::cli::Invocation::Mode::Single:
        break;
    }
    // Drops the options, so that the page name is the first element and its texts follow.
    return runSingle(std::span(arguments).subspan(invocation.pageArgument), invocation.names,
                     separator);
}
