/*
 * Runs the command-line calculator as a child process and compares its standard output, standard
 * error and exit status with expected texts. The slots ending in _data build tables of rows, and
 * the slot of the same name runs once per row, mostly through runCli(), which gives back an
 * Outcome. Expected batch answers come either from literal rows or from single mode's answers,
 * converted to batch form by the helpers in the anonymous namespace. The last test also calls the
 * calculator's library directly, so that a thousand random lines can be compared without starting
 * a process for every one.
 */
#include <QtTest>

#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <csignal>
#include <unistd.h>

#include "cli/batchrunner.h"
#include "cli/commandline.h"
#include "tests/support/pagesasseen.h"

namespace
{

// Long enough for the rows that send about 20 MB through the program. It bounds the start and the
// run separately, so one runCli() call may take up to twice this.
constexpr int timeoutMs = 60000;

// Where the program's standard output goes; a pipe whose reader is gone
// (`| head -1` after its line), with SIGPIPE as a shell leaves it.
enum class Sink { Pipe, FullDevice, Closed, ReaderGone };

// The result of one run. The defaults stand when the program could not be started or ran out of
// time, so a test has to check finished before the other fields mean anything: output gathered
// before a timeout is not copied here.
struct Outcome {
    bool finished = false; // ended on its own, without a crash, within the timeout
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program, feeds it the whole input, closes its standard input and waits for the end.
// Failures to start, timeouts and crashes all come back as finished == false instead of failing
// the test here, because QVERIFY returns from the function it stands in and could not stop the
// caller.
Outcome runCli(const QStringList& arguments, const QByteArray& input = {},
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               Sink sink = Sink::Pipe)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // On Linux each write to /dev/full fails with ENOSPC, which imitates a full disk. Output then
    // bypasses the pipe to the test, so Outcome::out stays empty for this sink; the same holds for
    // Closed and ReaderGone.
    if (sink == Sink::FullDevice)
        process.setStandardOutputFile("/dev/full");
    // The modifier runs in the child between fork and exec, after QProcess has set up the standard
    // streams, so it can undo the output pipe. Code placed there has to keep to async-signal-safe
    // calls such as close, pipe, dup2 and _exit.
    if (sink == Sink::Closed)
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    if (sink == Sink::ReaderGone) {
        // Standard output becomes the write end of a pipe whose read end is then closed, so a
        // write raises SIGPIPE or fails with EPIPE. With the default action restored, a program
        // that does not deal with the signal itself is killed by it, and finished becomes false.
        // Status 99 is none of the documented exit statuses 0 to 3, so a failed pipe() cannot pass
        // for an expected result.
        process.setChildProcessModifier([] {
            int ends[2];
            if (::pipe(ends) != 0)
                ::_exit(99);
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            ::signal(SIGPIPE, SIG_DFL);
        });
    }
    process.start(QStringLiteral(QARNCALC_CLI), arguments);
    Outcome outcome;
    if (!process.waitForStarted(timeoutMs))
        return outcome;
    // write() only queues the bytes, and closeWriteChannel() takes effect once they are gone. The
    // real transfer happens inside waitForFinished(), which also drains the child's output, so
    // large input and large output cannot block each other. A program that exits before reading
    // everything is no error here; the rows with unwritable output depend on that.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // The second wait reaps the killed child before the QProcess is destroyed, since
        // destroying it while the child still runs gives a warning.
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    // Death by a signal is reported as CrashExit, so it counts as not finished even though
    // exitCode() would still return a number.
    outcome.finished = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// Builds one batch line without its newline. The parts must hold neither tabs nor newlines, since
// batch mode splits on these: {"plan", "1"} gives "plan\t1".
QByteArray withTabs(const QList<QByteArray>& parts)
{
    return parts.join('\t');
}

// What batch mode should answer for a line, worked out from single mode.
QByteArray singleAnswer(const QList<QByteArray>& parts)
{
    // The arguments pass through QString, so only parts that are valid UTF-8 reach the program
    // unchanged. A NUL could not be passed either, as it ends a process argument.
    QStringList arguments;
    for (const QByteArray& part : parts)
        arguments << QString::fromUtf8(part);
    // A timeout or crash yields a text that no batch answer equals, so the caller's comparison
    // fails and shows the cause.
    const Outcome single = runCli(arguments);
    if (!single.finished)
        return "single mode did not finish";
    // For "S1=500\n" the split gives "S1=500" and an empty tail, and removeLast() drops the tail.
    // Empty output splits into one empty item, so the list ends up empty and the join adds no
    // stray tab before "error=".
    QList<QByteArray> items = single.out.split('\n');
    items.removeLast(); // each line ends in a newline
    // Status 1 keeps the labels shown before the failure and adds the message without its newline:
    // "S1=500\terror=Floating point division by zero.". Status 2 replaces the list with the first
    // line of the message, minus the 14 characters of the program's prefix; the usage reminder on
    // later lines has no counterpart in batch mode.
    if (single.exitCode == 1)
        items << "error=" + single.err.chopped(1);
    else if (single.exitCode == 2)
        items = {"error=" + single.err.split('\n').first().mid(int(strlen("qarncalc-cli: ")))};
    return items.join('\t');
}

// The same, worked out in process from the library calls single mode makes.
QByteArray singleAnswerInProcess(const QList<QByteArray>& parts)
{
    // The views point into the byte arrays' data. mid(1) returns a temporary list, but its
    // elements share their data with those in parts, which outlives this function's use of them,
    // so the views stay valid after the loop.
    std::vector<std::string_view> texts;
    for (const QByteArray& part : parts.mid(1))
        texts.emplace_back(part.constData(), std::size_t(part.size()));
    // parts[0] is the page name, so parts must not be empty. Page and count are checked before any
    // text is evaluated, and request.page is dereferenced only after ok().
    const qarn::cli::Request request = qarn::cli::checkRequest(
        std::string_view(parts[0].constData(), std::size_t(parts[0].size())), texts.size());
    if (!request.ok())
        return "error=" + QByteArray::fromStdString(request.problem);
    // The point is handed over explicitly, whereas the program takes its decimal separator from
    // the locale. Comparing the two therefore needs an environment whose locale writes numbers
    // with a point.
    const qarn::PageResult result = qarn::evaluatePage(*request.page, texts, ".");
    std::string out;
    // The tab goes after every item, the last one included. On failure that final tab separates
    // the shown items from "error="; on success it is one too many and pop_back() removes it. The
    // empty() test matters because pop_back() on an empty string is undefined.
    qarn::cli::appendShown(out, *request.page, result, qarn::cli::LabelNames::Components, '\t');
    if (!result.ok()) {
        out += "error=";
        qarn::cli::appendFailure(out, result);
    } else if (!out.empty()) {
        out.pop_back();
    }
    return QByteArray::fromStdString(out);
}

// Batch mode's answer, in process.
QByteArray batchInProcess(const QByteArray& input)
{
    // Drives the runner with two callbacks in place of the standard streams. The reader copies at
    // most capacity bytes from the current position and returns 0 once the input is used up; the
    // writer collects the blocks and reports success.
    qarn::cli::BatchRunner runner(".");
    qsizetype at = 0;
    std::string out;
    const bool written = runner.run(
        [&](char* into, std::size_t capacity) {
            const auto n = std::min(qsizetype(capacity), input.size() - at);
            std::copy_n(input.constData() + at, n, into);
            at += n;
            return std::size_t(n);
        },
        [&out](std::string_view block) {
            out += block;
            return true;
        });
    // The substitute text has no newline, so the caller's count of answers fails at once if the
    // runner reports a failure.
    return written ? QByteArray::fromStdString(out) : QByteArray("not written");
}

// The leading newline makes contains() match only where the reminder starts a line after the
// message, not on the first line of standard error.
const QByteArray usageLine = "\nusage: qarncalc-cli [--captions] PAGE TEXT...\n";
// Starts with the closing quote, so a row writes the opening quote and the text in front: "'x1" +
// invalid.
const QByteArray invalid = "' is not a valid floating point value.";
// The list of names the program adds to an unknown page's message. It is built before main() runs,
// so pageNames() must not need an application object.
const QByteArray pageList = " (pages: " + pageNames() + ")";

// A text for the property test: good numbers, bad texts, empties, huge
// exponents, long digit runs and non-ASCII characters.
QByteArray randomText(QRandomGenerator& random)
{
    // clang-format off
    static const QList<QByteArray> odd = {
        "",      " ",      "+",         "-",             ".",                  "-.",        "1e",
        "1,5",   "1.2.3",  "abc",       "0",             "-0",                 "1e400",     "-1e400",
        "1e-400","2e4932", "9e99999",   "1E308",         " 25 ",               "2 5",       "0x10",
        "1e+5",  "--1",    "1e5.5",     "inf",           "nan",
        "\xc3\xa9", "\xef\xbc\x91", "\xe2\x82\xac" "5", "5\xc2\xa0", "\xd9\xa3"};
    // clang-format on
    switch (random.bounded(6)) {
    // The six cases are equally likely. The entries of odd are valid UTF-8 without NUL, tab or
    // newline, and new ones must be too: singleAnswer() converts them to QString and passes them
    // as process arguments, and withTabs() joins them into a line.
    case 0:
        return odd[random.bounded(odd.size())];
    case 1:
        return QByteArray::number(random.bounded(-1000, 1000));
    // The upper bound is excluded, so this gives -1000 to 999. Integers go out without a decimal
    // point.
    case 2:
        return QByteArray::number(random.bounded(-100000, 100000) / 100.0, 'f', random.bounded(4));
    // Up to three decimals are written for a value with two, so texts may be rounded or padded:
    // 12.34 can come out as "12", "12.3", "12.34" or "12.340".
    case 3:
        return QByteArray::number(random.generateDouble() * 1000, 'e', random.bounded(6))
            .replace("e+", "E");
    // Rewrites a positive exponent with a capital E and no sign, for instance "1.23e+02" to
    // "1.23E02". Values below 1 keep their "e-01" form, so both spellings occur.
    case 4:
        return QByteArray(random.bounded(1, 200), '0' + char(random.bounded(10)));
    // Digits with or without a point between them: 7 and 50 give "7.50" or "750".
    default:
        return QByteArray::number(random.bounded(1, 60)) + (random.bounded(2) ? "." : "") +
               QByteArray::number(random.bounded(100));
    }
}

} // namespace

// addColumn<Sink>() and QFETCH carry the value through the meta-type system, which needs this
// declaration. It specialises a Qt template and so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Sink)

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: single_data() fills the table and single() then runs for
    // each row. Renaming only one of a pair breaks the link, and a slot without a partner, such as
    // version(), runs once.
    void single_data();
    void single();
    void risk_data();
    void risk();
    void help_data();
    void help();
    void version();
    void captionsReplaceNamesOnly_data();
    void captionsReplaceNamesOnly();
    void unwritableOutput_data();
    void unwritableOutput();
    void batch_data();
    void batch();
    void batchAnswersEachLineAsItComes();
    void badInputGetsAMessage_data();
    void badInputGetsAMessage();
    void decimalSeparatorFromLocale();
    void batchMatchesSingle();
};

// Rows are grouped by outcome: results with status 0, failed calculations with status 1, usage
// errors with status 2. The column names and types are shared with risk_data(), because risk()
// reads them through single().
void TestCli::single_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // for a usage error: its first line
    QTest::addColumn<int>("exitCode");

    // Entry 10, target 12, stop 9 and 100 shares: the ratio is (12 - 10) / (10 - 9) = 2, the
    // profit 2 * 100 and the loss 1 * 100.
    QTest::newRow("plan")             << QStringList{"plan", "10", "12", "9", "100"}          << QByteArray("P1=2.00\nP2=200.00\nP3=100.00\n") << QByteArray() << 0;
    // Target and stop are both below the entry, so the ratio is (8 - 10) / (10 - 9) = -2. The
    // profit is still shown without a sign.
    QTest::newRow("plan same side")   << QStringList{"plan", "10", "8", "9", "100"}           << QByteArray("P1=-2.00\nP2=200.00\nP3=100.00\n") << QByteArray() << 0;
    QTest::newRow("negative texts")   << QStringList{"plan", "-10", "-12", "-9", "-100"}      << QByteArray("P1=2.00\nP2=200.00\nP3=100.00\n") << QByteArray() << 0;
    // Here the target lies below the entry and the stop above it: (45 - 50) / (50 - 52) = 2.5,
    // with 5 * 100 and 2 * 100 as the amounts.
    QTest::newRow("page in any case") << QStringList{"PLAN", "50", "45", "52", "100"}         << QByteArray("P1=2.50\nP2=500.00\nP3=200.00\n") << QByteArray() << 0;
    QTest::newRow("size")             << QStringList{"size", "100", "50", "48", "500", "2"}   << QByteArray("S1=500\nS2=500\nS3=600\nS4=438\n") << QByteArray() << 0;
    // N/A is an ordinary result for a cell: the cells after it are still shown and the status
    // stays 0.
    QTest::newRow("ptu-s with N/A")   << QStringList{"Ptu-S", "10", "1"}
        << QByteArray("PTUS1=6.85\nPTUS2=5.50\nPTUS3=4.60\nPTUS4=5.50\nPTUS5=3.25\nPTUS6=1.45\nPTUS7=N/A\nPTUS8=1.45\nPTUS9=N/A\n") << QByteArray() << 0;
    QTest::newRow("ptd-l")            << QStringList{"ptd-l", "50", "40"}
        << QByteArray("PTDL1=45.00\nPTDL2=45.00\nPTDL3=43.50\nPTDL4=49.50\nPTDL5=47.50\nPTDL6=45.00\nPTDL7=53.00\nPTDL8=49.50\nPTDL9=53.00\n") << QByteArray() << 0;
    QTest::newRow("stop-l band 2")    << QStringList{"stop-l", "11.7", "10", "20", "100", "9"} << QByteArray("LblStopTS=10.30\n")  << QByteArray() << 0;
    QTest::newRow("stop-s band 8")    << QStringList{"STOP-S", "5", "20", "10", "100", "21"}   << QByteArray("LblStopSTS=0.00\n") << QByteArray() << 0;

    // An empty argument is a text of its own and counts towards the four; it is rejected as a
    // number, not as a missing text.
    QTest::newRow("empty text")       << QStringList{"plan", "10", "", "9", "100"}      << QByteArray() << QByteArray("'' is not a valid floating point value.\n") << 1;
    // Once the page has been named, everything after it is a text, even something that would be an
    // option before it.
    QTest::newRow("text like option") << QStringList{"plan", "--help", "12", "9", "100"} << QByteArray() << QByteArray("'--help' is not a valid floating point value.\n") << 1;
    QTest::newRow("first bad quoted") << QStringList{"plan", "x1", "12", "y 2", "100"}  << QByteArray() << QByteArray("'x1' is not a valid floating point value.\n") << 1;
    // 0 / 0 fails in the first result, before any label is shown, so standard output stays empty.
    QTest::newRow("nothing shown")    << QStringList{"plan", "0", "0", "0", "0"}        << QByteArray() << QByteArray("Invalid floating point operation.\n") << 1;
    QTest::newRow("ESC, CR, DEL escaped") << QStringList{"plan", "\x1b[2J\r\x7f", "12", "9", "100"} << QByteArray() << "'\\x1b[2J\\x0d\\x7f" + invalid + "\n" << 1;
    // A typed backslash is shown as it is, not doubled. Only control bytes are turned into the
    // \xHH form.
    QTest::newRow("backslash as typed")   << QStringList{"plan", "\\x41", "12", "9", "100"}       << QByteArray() << "'\\x41" + invalid + "\n" << 1;
    // The price and the stop are both 50, so the second result divides by zero after the first has
    // been shown. What was shown is still printed, and the status is 1.
    QTest::newRow("fails part-way")   << QStringList{"size", "100", "50", "50", "500", "2"} << QByteArray("S1=500\n") << QByteArray("Floating point division by zero.\n") << 1;
    QTest::newRow("overflow at S4")   << QStringList{"size", "100", "50", "48", "500", "1E-306"} << QByteArray("S1=500\nS2=500\nS3=600\n") << QByteArray("Floating point overflow.\n") << 1;

    QTest::newRow("no arguments")     << QStringList{}                             << QByteArray() << QByteArray("qarncalc-cli: no page given") << 2;
    QTest::newRow("unknown page")     << QStringList{"plam", "1", "2", "3", "4"}   << QByteArray() << QByteArray("qarncalc-cli: unknown page 'plam'" + pageList) << 2;
    QTest::newRow("too few texts")    << QStringList{"plan", "1", "2", "3"}        << QByteArray() << QByteArray("qarncalc-cli: page plan takes 4 texts (PlanA PlanB PlanC PlanD), 3 given") << 2;
    QTest::newRow("too many texts")   << QStringList{"ptu-l", "1", "2", "3"}       << QByteArray() << QByteArray("qarncalc-cli: page ptu-l takes 2 texts (PTULongB PTULongC), 3 given") << 2;
    // The literal is split after \x7f because a hex escape takes all the hex digits that follow,
    // and the "a" of "an" is one.
    QTest::newRow("DEL in a page name")   << QStringList{"pl\x7f" "an", "1"}                    << QByteArray() << QByteArray("qarncalc-cli: unknown page 'pl\\x7f" "an'" + pageList) << 2;
    QTest::newRow("ESC in a page name")   << QStringList{"\x1b]0;x\x07", "1"}                  << QByteArray() << QByteArray("qarncalc-cli: unknown page '\\x1b]0;x\\x07'" + pageList) << 2;
    QTest::newRow("--help with a page")   << QStringList{"--help", "plan"}                     << QByteArray() << QByteArray("qarncalc-cli: --help takes no arguments") << 2;
    QTest::newRow("-h with a page")       << QStringList{"-h", "plan"}                         << QByteArray() << QByteArray("qarncalc-cli: -h takes no arguments") << 2;
    QTest::newRow("--help after option")  << QStringList{"--captions", "--help"}               << QByteArray() << QByteArray("qarncalc-cli: --help takes no arguments") << 2;
    QTest::newRow("--version with more")  << QStringList{"--version", "--version"}             << QByteArray() << QByteArray("qarncalc-cli: --version takes no arguments") << 2;
    QTest::newRow("unknown option")       << QStringList{"--caption", "plan", "1", "2", "3", "4"} << QByteArray() << QByteArray("qarncalc-cli: unknown option '--caption'") << 2;
    QTest::newRow("option without page")  << QStringList{"--captions"}                         << QByteArray() << QByteArray("qarncalc-cli: no page given") << 2;
    // "--captions" takes the place of the first text, so the count of four is right and the error
    // is a bad number with status 1, not a usage error with status 2.
    QTest::newRow("option after page")    << QStringList{"plan", "--captions", "1", "2", "3"}  << QByteArray() << "'--captions" + invalid + "\n" << 1;
    QTest::newRow("batch with texts") << QStringList{"--batch", "plan"}            << QByteArray() << QByteArray("qarncalc-cli: --batch takes no arguments; it reads lines from standard input") << 2;
    QTest::newRow("batch, option, texts") << QStringList{"--batch", "--captions", "plan"} << QByteArray() << QByteArray("qarncalc-cli: --batch takes no arguments; it reads lines from standard input") << 2;
    // clang-format on
}

void TestCli::single()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);

    const Outcome outcome = runCli(arguments);
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.out, out);
    // For a usage error the row holds just the first line, without its newline; the reminder is
    // checked separately. All other rows hold the whole of standard error, so the successful ones
    // require it to be empty, save for a note the row spells out.
    if (exitCode == 2) {
        QCOMPARE(outcome.err.split('\n').first(), err);
        QVERIFY(outcome.err.contains(usageLine));
    } else {
        QCOMPARE(outcome.err, err);
    }
    QCOMPARE(outcome.exitCode, exitCode);
}

// The worked example of the Risk Planner, and its answer.
const QStringList riskExample = {"risk",       "equity=50000",    "risk=1",       "entry=30",
                                 "stop=28.80", "per-share=0.005", "minimum=1.00", "max-position=25",
                                 "volume=500", "target1=33"};
// The budget is 1% of 50000 = 500. A share risks 30 - 28.80 = 1.20 plus 0.005 for each of two
// orders, 1.21 in all, and 500 / 1.21 rounds down to 413 shares, risking 499.73. Costs are 413 *
// 0.01 = 4.13, as 413 * 0.005 is above the minimum of 1.00. The reward is 413 * 3 - 4.13 =
// 1234.87, and 1234.87 / 499.73 gives the ratio 2.47.
const QByteArray riskAnswer = "side=long\nshares=413\nlimited-by=risk budget\nrisk=499.73\n"
                              "risk-percent=1.00\nvalue=12390.00\nvalue-percent=24.78\ncosts=4.13\n"
                              "target1-shares=413\ntarget1-r=2.50\nreward=1234.87\nratio=2.47\n"
                              "gross-ratio=2.50\naverage-exit=33.00\nbreak-even=30.01\n";

void TestCli::risk_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // for a usage error: its first line
    QTest::addColumn<int>("exitCode");

    // The page name and the stop are left out so that rows can put them in front. The shares add
    // up to 100, and share3 comes last so that a row can cut it off and give another.
    const QStringList second = {"equity=50000", "risk=1", "entry=20", "target1=18", "share1=50",
                                "target2=16", "share2=30", "target3=14", "share3=20"};
    // With the stop at 21 a share risks 1, so 500 shares fit the budget of 500. They split into
    // 250, 150 and 100, which earn 250 * 2 + 150 * 4 + 100 * 6 = 1700, or 3.40 times the risk. The
    // average exit is (250 * 18 + 150 * 16 + 100 * 14) / 500 = 16.60.
    const QByteArray secondAnswer = "shares=500\nlimited-by=risk budget\nrisk=500.00\nrisk-percent=1.00\n"
        "value=10000.00\nvalue-percent=20.00\ncosts=0.00\ntarget1-shares=250\ntarget1-r=2.00\n"
        "target2-shares=150\ntarget2-r=4.00\ntarget3-shares=100\ntarget3-r=6.00\nreward=1700.00\n"
        "ratio=3.40\ngross-ratio=3.40\naverage-exit=16.60\nbreak-even=20.00\n";
    const QByteArray keys = " (keys: equity risk risk-amount entry stop per-share per-order percent minimum step "
                            "max-position volume target1 share1 target2 share2 target3 share3 target4 share4)";

    // Element 0 of riskExample is the page name, so the loop stops before it, and the name goes
    // first in capitals. Keys may come in any order but, unlike the page name, not in capitals; a
    // row below holds that.
    QStringList reversed = {"RISK"};
    for (qsizetype k = riskExample.size() - 1; k > 0; --k)
        reversed << riskExample[k];

    QTest::newRow("worked example")    << riskExample << riskAnswer << QByteArray() << 0;
    QTest::newRow("in any case, keys in any order") << reversed
                                       << riskAnswer << QByteArray() << 0;
    QTest::newRow("short, three targets") << QStringList{"risk", "stop=21"} + second << "side=short\n" + secondAnswer << QByteArray() << 0;
    // 120 / (30 - 28.80) gives 100 shares, and 120 is 0.24% of 50000. Without targets the reward
    // figures are N/A, while the break-even price is still known.
    QTest::newRow("risk as an amount") << QStringList{"risk", "equity=50000", "risk-amount=120", "entry=30", "stop=28.80"}
        << QByteArray("side=long\nshares=100\nlimited-by=risk budget\nrisk=120.00\nrisk-percent=0.24\nvalue=3000.00\n"
                      "value-percent=6.00\ncosts=0.00\nreward=N/A\nratio=N/A\ngross-ratio=N/A\naverage-exit=N/A\nbreak-even=30.00\n")
        << QByteArray() << 0;
    // 1% of 1000 is a budget of 10, enough for 10 shares at a risk of 1 each, but the step is 100,
    // so the count drops to 0. That is an answer with status 0; the note on standard error says
    // what one step would take.
    QTest::newRow("below one step")    << QStringList{"risk", "equity=1000", "risk=1", "entry=20", "stop=19", "step=100"}
        << QByteArray("side=long\nshares=0\nlimited-by=risk budget\nrisk=0.00\nrisk-percent=0.00\nvalue=0.00\n"
                      "value-percent=0.00\ncosts=0.00\nreward=N/A\nratio=N/A\ngross-ratio=N/A\naverage-exit=N/A\nbreak-even=N/A\n")
        << QByteArray("note: One step (100 shares) would need a risk budget of 100.00.\n") << 0;
    // "step=" behaves as if the key were absent, so the plan is worked out without it and no
    // message appears.
    QTest::newRow("empty value, not given") << QStringList{"risk", "equity=50000", "risk=1", "entry=20", "stop=19", "step="}
        << QByteArray("side=long\nshares=500\nlimited-by=risk budget\nrisk=500.00\nrisk-percent=1.00\nvalue=10000.00\n"
                      "value-percent=20.00\ncosts=0.00\nreward=N/A\nratio=N/A\ngross-ratio=N/A\naverage-exit=N/A\nbreak-even=20.00\n")
        << QByteArray() << 0;

    QTest::newRow("both units")        << QStringList{"risk", "equity=50000", "risk=1", "risk-amount=500", "entry=20", "stop=19"}
        << QByteArray() << QByteArray("Risk: give it as a % of Equity or as an amount, not both.\n") << 1;
    QTest::newRow("no risk")           << QStringList{"risk", "equity=50000", "entry=20", "stop=19"}
        << QByteArray() << QByteArray("Risk: must be given.\n") << 1;
    QTest::newRow("no equity")         << QStringList{"risk", "risk=1", "entry=20", "stop=19"}
        << QByteArray() << QByteArray("Equity: must be given.\n") << 1;
    // With several inputs missing a single message is given, and equity comes before risk.
    QTest::newRow("nothing at all")    << QStringList{"risk"}
        << QByteArray() << QByteArray("Equity: must be given.\n") << 1;
    // mid(0, 8) drops share3=20 from the end of second, so 50 + 30 + 21 = 101. The message is
    // reported under the first target, although the third was changed.
    QTest::newRow("sum of the shares") << QStringList{"risk", "stop=21", "share3=21"} + second.mid(0, 8)
        << QByteArray() << QByteArray("Target 1 % of Shares: the targets' percentages add up to 101, not 100.\n") << 1;
    // In this mode the message names the field by its caption, before the quoted and escaped text.
    QTest::newRow("bad text escaped")  << QStringList{"risk", "equity=50000", "risk=1", "entry=\x1b[2J", "stop=19"}
        << QByteArray() << QByteArray("Entry Price: '\\x1b[2J' is not a valid floating point value.\n") << 1;
    QTest::newRow("a comma in the C locale") << QStringList{"risk", "equity=50000", "risk=1", "entry=20,5", "stop=19"}
        << QByteArray() << QByteArray("Entry Price: '20,5' is not a valid floating point value.\n") << 1;

    // A wrong key is a usage error with status 2, unlike a wrong value, which gives status 1. The
    // list of keys belongs to the first line, so it is part of the comparison.
    QTest::newRow("unknown key")       << QStringList{"risk", "equity=50000", "rsk=1"}
        << QByteArray() << "qarncalc-cli: unknown risk key 'rsk'" + keys << 2;
    QTest::newRow("key in capitals")   << QStringList{"risk", "EQUITY=50000"}
        << QByteArray() << "qarncalc-cli: unknown risk key 'EQUITY'" + keys << 2;
    QTest::newRow("not KEY=VALUE")     << QStringList{"risk", "50000"}
        << QByteArray() << QByteArray("qarncalc-cli: risk takes KEY=VALUE arguments, not '50000'") << 2;
    QTest::newRow("key twice")         << QStringList{"risk", "stop=19", "stop=18"}
        << QByteArray() << QByteArray("qarncalc-cli: risk key 'stop' given twice") << 2;
    QTest::newRow("ESC in a key")      << QStringList{"risk", "\x1b]0;x\x07=1"}
        << QByteArray() << "qarncalc-cli: unknown risk key '\\x1b]0;x\\x07'" + keys << 2;
    // clang-format on
}

// The same columns as single's, held the same way.
void TestCli::risk()
{
    // QFETCH looks the columns up by name in the row now running, so inside this plain call
    // single() reads the rows of risk_data().
    single();
}

// Each row is a passage that must occur word for word in the help text, spaces and line breaks
// included. A leading newline in a passage ties it to the start of a line.
void TestCli::help_data()
{
    QTest::addColumn<QByteArray>("part");

    // clang-format off
    QTest::newRow("usage") << QByteArray(
        "usage: qarncalc-cli [--captions] PAGE TEXT...\n"
        "       qarncalc-cli [--captions] risk KEY=VALUE...\n"
        "       qarncalc-cli [--captions] --batch < LINES\n"
        "       qarncalc-cli --help | --version\n"
        "pages: " + pageNames() + "\n");
    QTest::newRow("risk keys") << QByteArray(
        "    risk, risk-amount   Risk\n"
        "        the budget: % of Equity (above 0, at most 100) or an amount of money\n");
    // The help must show the very answer that risk() checks, indented by two spaces. replace()
    // indents every line after the first, prepend() does the first, and chopped(2) removes the two
    // spaces left after the final newline.
    QTest::newRow("risk example") << QByteArray(
        "  $ qarncalc-cli risk equity=50000 risk=1 entry=30 stop=28.80 per-share=0.005 \\\n"
        "      minimum=1.00 max-position=25 volume=500 target1=33\n") + QByteArray(riskAnswer).replace("\n", "\n  ").prepend("  ").chopped(2);
    QTest::newRow("options") << QByteArray(
        "  --batch      answer the lines of standard input, one line each\n"
        "  --captions   name each result by its caption on screen: CAPTION=TEXT\n"
        "  --help, -h   show this text\n"
        "  --version    show the program's version\n");
    QTest::newRow("plan, with captions") << QByteArray(
        "\n  plan      tab \"Plan\"\n"
        "    texts   PlanA       Entry Price\n"
        "            PlanB       Target Price\n"
        "            PlanC       Stop Loss\n"
        "            PlanD       Position Size\n"
        "    shows   P1          Reward/Risk Ratio\n"
        "            P2          Potential Profit\n"
        "            P3          Potential Loss\n");
    // The captions are compared exactly as the program shows them, including the spelling of the
    // last one, so a change there has to be made here too.
    QTest::newRow("size, with captions") << QByteArray(
        "\n  size      tab \"Size\"\n"
        "    texts   SizeA       Equity\n"
        "            SizeB       Stock Price\n"
        "            SizeC       Stop Loss\n"
        "            SizeD       Avg Volume\n"
        "            SizeE       Avg 5 Day Range\n"
        "    shows   S1          25% Of Equity\n"
        "            S2          1% Loss Rule\n"
        "            S3          Liquidity Rule\n"
        "            S4          Volitility Rule\n");
    QTest::newRow("grid as on screen") << QByteArray(
        "\n  ptd-s     tab \"PTD-S\"\n"
        "    texts   PTDShortB   High\n"
        "            PTDShortC   Low\n"
        "    shows   Approach      Bull Market       Sideways Market   Bear Market\n"
        "            Conservative  PTDS1             PTDS2             PTDS3\n"
        "            Neutral       PTDS4             PTDS5             PTDS6\n"
        "            Aggressive    PTDS7             PTDS8             PTDS9\n");
    QTest::newRow("stop-s, with captions") << QByteArray(
        "\n  stop-s    tab \"Stop-S\"\n"
        "    texts   StopSLSE    Low Since Entry\n"
        "            StopSEP     Entry Price\n"
        "            StopSTP     Target Price\n"
        "            StopSPS     Position Size\n"
        "            StopSSL     Initial Stop Price\n"
        "    shows   LblStopSTS  Max Trailing Stop\n");
    QTest::newRow("how a cell is named") << QByteArray(
        "A price-target cell's caption is its row's\n"
        "approach and its column's market, as a screen reader hears the cell: PTUL2 is\n"
        "\"Conservative, Sideways Market\".");
    QTest::newRow("escaped control bytes") << QByteArray(
        "has each control byte (below 0x20,\n"
        "and 0x7f) written as \\xHH, as in '\\x1b[2J'");
    QTest::newRow("carriage return") << QByteArray("a carriage return before\nthe newline belongs to the last text");
    QTest::newRow("answers as lines come") << QByteArray("Each answer is written once no more input is waiting, so a program may write\na line and wait for its answer");
    QTest::newRow("exit statuses") << QByteArray(
        "\nExit status:\n"
        "  0  done (in batch mode: every line answered, whatever the answer)\n"
        "  1  the calculation failed: the labels shown before the failure are\n"
        "     printed, the message goes to standard error; in batch mode:\n"
        "     standard input could not be read\n"
        "  2  usage error: an unknown option or page, a wrong count of texts\n"
        "  3  standard output cannot be written (a full disk, a closed output):\n"
        "     \"cannot write\" and the reason go to standard error\n");
    // clang-format on
}

void TestCli::help()
{
    QFETCH(QByteArray, part);

    for (const char* option : {"--help", "-h"}) {
        const Outcome outcome = runCli({option});
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(outcome.err.isEmpty());
        // QFAIL is used so that the log shows the missing passage; a plain check of contains()
        // would show only the expression.
        if (!outcome.out.contains(part))
            QFAIL(qPrintable("not in the help text of " + QString(option) + ":\n" + part));
    }
}

void TestCli::version()
{
    const Outcome outcome = runCli({"--version"});
    QVERIFY(outcome.finished);
    // QARN_VERSION has to be a string literal, since the compiler joins it to the texts around it.
    QCOMPARE(outcome.out, QByteArray("qarncalc-cli " QARN_VERSION "\n"));
    QVERIFY(outcome.err.isEmpty());
    QCOMPARE(outcome.exitCode, 0);
}

// The rows hold captions but no values: the test takes the values from a run by component names,
// so the figures are not repeated here.
void TestCli::captionsReplaceNamesOnly_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("captions"); // of the labels shown, in order

    const QByteArrayList grid = {
        "Conservative, Bull Market", "Conservative, Sideways Market", "Conservative, Bear Market",
        "Neutral, Bull Market",      "Neutral, Sideways Market",      "Neutral, Bear Market",
        "Aggressive, Bull Market",   "Aggressive, Sideways Market",   "Aggressive, Bear Market"};

    QTest::newRow("plan")           << QStringList{"plan", "10", "12", "9", "100"}        << QByteArrayList{"Reward/Risk Ratio", "Potential Profit", "Potential Loss"};
    QTest::newRow("size")           << QStringList{"size", "100", "50", "48", "500", "2"} << QByteArrayList{"25% Of Equity", "1% Loss Rule", "Liquidity Rule", "Volitility Rule"};
    // The calculation fails after the first label, so one caption is expected, followed by the
    // failure message.
    QTest::newRow("size, part-way") << QStringList{"size", "100", "50", "50", "500", "2"} << QByteArrayList{"25% Of Equity"};
    QTest::newRow("nothing shown")  << QStringList{"plan", "0", "0", "0", "0"}            << QByteArrayList{};
    QTest::newRow("ptu-l")          << QStringList{"ptu-l", "50", "40"}                   << grid;
    QTest::newRow("ptu-s with N/A") << QStringList{"ptu-s", "10", "1"}                    << grid;
    QTest::newRow("ptd-l")          << QStringList{"ptd-l", "10", "1"}                    << grid;
    QTest::newRow("ptd-s")          << QStringList{"ptd-s", "10", "1"}                    << grid;
    QTest::newRow("stop-l")         << QStringList{"stop-l", "14", "10", "20", "100", "9"}  << QByteArrayList{"Max Trailing Stop"};
    QTest::newRow("stop-s")         << QStringList{"stop-s", "16", "20", "10", "100", "21"} << QByteArrayList{"Max Trailing Stop"};
    // clang-format on
}

void TestCli::captionsReplaceNamesOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, captions);

    // The same texts and message as by component names; only the names differ.
    const Outcome byName = runCli(arguments);
    QVERIFY(byName.finished);
    // Output ending in a newline leaves an empty last item, and takeLast() checks and removes it.
    // For empty output that is the only item, so the list ends up empty, as the row with nothing
    // shown expects.
    QByteArrayList items = byName.out.split('\n');
    QCOMPARE(items.takeLast(), QByteArray());
    QCOMPARE(items.size(), captions.size());
    // Keeps everything from the first '=' on and puts the caption in front: "P1=2.00" becomes
    // "Reward/Risk Ratio=2.00". The size check above keeps captions[i] within range.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = captions[i] + items[i].mid(items[i].indexOf('='));

    const Outcome single = runCli(QStringList{"--captions"} + arguments);
    QVERIFY(single.finished);
    // join() puts no newline after the last item, so one is added, but not for an empty list,
    // where single mode prints nothing at all.
    QCOMPARE(single.out, items.isEmpty() ? QByteArray() : items.join('\n') + '\n');
    QCOMPARE(single.err, byName.err);
    QCOMPARE(single.exitCode, byName.exitCode);

    // Batch mode, with the options the other way round.
    QByteArrayList line;
    for (const QString& argument : arguments)
        line << argument.toUtf8();
    // A failure that single mode sends to standard error becomes the last field of the answer line
    // in batch mode, without its newline. This has to come after the single-mode comparison, which
    // needs the bare items.
    if (!byName.err.isEmpty())
        items << "error=" + byName.err.chopped(1);
    const Outcome batch = runCli({"--batch", "--captions"}, line.join('\t') + '\n');
    QVERIFY(batch.finished);
    QCOMPARE(batch.out, items.join('\t') + '\n');
    // The batch succeeds even where the single run failed with status 1, because the line did get
    // its answer.
    QCOMPARE(batch.exitCode, 0);
}

void TestCli::unwritableOutput_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Sink>("sink");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");

    // The reasons are the C library's English texts for ENOSPC, EBADF and EPIPE, so these rows
    // expect a locale without translated messages.
    const QByteArray full = "qarncalc-cli: cannot write standard output: No space left on device\n";
    const QByteArray closed = "qarncalc-cli: cannot write standard output: Bad file descriptor\n";
    const QByteArray gone = "qarncalc-cli: cannot write standard output: Broken pipe\n";
    const QByteArray line = "plan\t10\t12\t9\t100\n";

    QTest::newRow("single")               << QStringList{"plan", "10", "12", "9", "100"}             << QByteArray() << Sink::FullDevice << full << 3;
    QTest::newRow("single, captions")     << QStringList{"--captions", "plan", "10", "12", "9", "100"} << QByteArray() << Sink::FullDevice << full << 3;
    // The calculation fails as well, but the lost output takes precedence: the status is 3, not 1,
    // and the division message is not printed.
    QTest::newRow("single, part-way")     << QStringList{"size", "100", "50", "50", "500", "2"}      << QByteArray() << Sink::FullDevice << full << 3;
    QTest::newRow("single, closed")       << QStringList{"plan", "10", "12", "9", "100"}             << QByteArray() << Sink::Closed     << closed << 3;
    QTest::newRow("help")                 << QStringList{"--help"}                                   << QByteArray() << Sink::FullDevice << full << 3;
    QTest::newRow("help, closed")         << QStringList{"-h"}                                       << QByteArray() << Sink::Closed     << closed << 3;
    QTest::newRow("version")              << QStringList{"--version"}                                << QByteArray() << Sink::FullDevice << full << 3;
    QTest::newRow("batch")                << QStringList{"--batch"}                                  << line         << Sink::FullDevice << full << 3;
    // 100000 lines of 17 bytes make 1.7 MB, too much for one block. The message must still appear
    // just once, as standard error is compared in full.
    QTest::newRow("batch, many blocks")   << QStringList{"--batch"}                                  << line.repeated(100000) << Sink::FullDevice << full << 3;
    QTest::newRow("batch, closed")        << QStringList{"--captions", "--batch"}                    << line         << Sink::Closed     << closed << 3;
    QTest::newRow("single, reader gone")  << QStringList{"plan", "10", "12", "9", "100"}             << QByteArray() << Sink::ReaderGone << gone << 3;
    QTest::newRow("help, reader gone")    << QStringList{"--help"}                                   << QByteArray() << Sink::ReaderGone << gone << 3;
    QTest::newRow("batch, reader gone")   << QStringList{"--batch"}                                  << line.repeated(100000) << Sink::ReaderGone << gone << 3;

    // Nothing to write, nothing lost: the status of what happened.
    QTest::newRow("single, nothing shown") << QStringList{"plan", "0", "0", "0", "0"}                << QByteArray() << Sink::FullDevice << QByteArray("Invalid floating point operation.\n") << 1;
    // With no output attempted, the full device goes unnoticed. The next row holds the same for a
    // usage error, whose text goes to standard error.
    QTest::newRow("batch, no input")      << QStringList{"--batch"}                                  << QByteArray() << Sink::FullDevice << QByteArray() << 0;
    QTest::newRow("usage error")          << QStringList{"plan", "1"}                                << QByteArray() << Sink::FullDevice
        << QByteArray("qarncalc-cli: page plan takes 4 texts (PlanA PlanB PlanC PlanD), 1 given\n") << 2;
    // clang-format on
}

void TestCli::unwritableOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(Sink, sink);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);

    const Outcome outcome =
        runCli(arguments, input, QProcessEnvironment::systemEnvironment(), sink);
    QVERIFY(outcome.finished);
    // Comparing just the start lets usage errors carry their reminder. If err is empty this check
    // proves nothing, and the full comparison below does the work.
    QCOMPARE(outcome.err.left(err.size()), err);
    QCOMPARE(outcome.exitCode, exitCode);
    // A usage error goes on with the reminder; every other message is one line.
    if (exitCode != 2)
        QCOMPARE(outcome.err, err);
}

// In batch mode a line gives one line of output with its items joined by tabs. Failures and usage
// errors appear there as an "error=" field, so nothing goes to standard error and the status is 0
// for all rows.
void TestCli::batch_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("every page")
        << QByteArray("plan\t10\t12\t9\t100\nsize\t100\t50\t48\t500\t2\nptu-l\t50\t40\nptu-s\t10\t1\n"
                      "ptd-l\t10\t1\nptd-s\t10\t1\nstop-l\t14\t10\t20\t100\t9\nstop-s\t16\t20\t10\t100\t21\n")
        << QByteArray("P1=2.00\tP2=200.00\tP3=100.00\nS1=500\tS2=500\tS3=600\tS4=438\n"
                      "PTUL1=46.00\tPTUL2=45.00\tPTUL3=43.50\tPTUL4=49.50\tPTUL5=47.50\tPTUL6=45.00\tPTUL7=53.00\tPTUL8=49.50\tPTUL9=46.50\n"
                      "PTUS1=6.85\tPTUS2=5.50\tPTUS3=4.60\tPTUS4=5.50\tPTUS5=3.25\tPTUS6=1.45\tPTUS7=N/A\tPTUS8=1.45\tPTUS9=N/A\n"
                      "PTDL1=5.50\tPTDL2=5.50\tPTDL3=4.15\tPTDL4=9.55\tPTDL5=7.75\tPTDL6=5.50\tPTDL7=12.70\tPTDL8=9.55\tPTDL9=12.70\n"
                      "PTDS1=6.85\tPTDS2=5.50\tPTDS3=4.60\tPTDS4=5.50\tPTDS5=3.25\tPTDS6=1.45\tPTDS7=4.15\tPTDS8=1.45\tPTDS9=N/A\n"
                      "LblStopTS=11.84\nLblStopSTS=18.16\n");
    QTest::newRow("failures keep what was shown")
        << QByteArray("size\t100\t50\t50\t500\t2\nplan\t10\t12\t10\t100\nstop-l\t10\t10\t10\t100\t9\n")
        << QByteArray("S1=500\terror=Floating point division by zero.\nerror=Floating point division by zero.\n"
                      "error=Invalid floating point operation.\n");
    // The empty line is answered too, as a page with an empty name, so answers stay in step with
    // input lines. "-1" in first place is read as a page name, not an option.
    QTest::newRow("usage errors, batch goes on")
        << QByteArray("plan\t1\n\nplan\t10\t12\t9\t100\nnope\n-1\t2\t3\t4\t5\n")
        << QByteArray("error=page plan takes 4 texts (PlanA PlanB PlanC PlanD), 1 given\n"
                      "error=unknown page ''" + pageList + "\nP1=2.00\tP2=200.00\tP3=100.00\n"
                      "error=unknown page 'nope'" + pageList + "\nerror=unknown page '-1'" + pageList + "\n");
    // Two tabs in a row enclose an empty text, and a tab at the end of a line adds one: the third
    // line has five texts and fails on the count.
    QTest::newRow("empty texts kept")
        << QByteArray("plan\t\t12\t9\t100\nplan\t10\t12\t9\t\nplan\t10\t12\t9\t100\t\n")
        << QByteArray("error='' is not a valid floating point value.\nerror='' is not a valid floating point value.\n"
                      "error=page plan takes 4 texts (PlanA PlanB PlanC PlanD), 5 given\n");
    QTest::newRow("negative texts")
        << QByteArray("plan\t-10\t-12\t-9\t-100\n") << QByteArray("P1=2.00\tP2=200.00\tP3=100.00\n");
    // 1 / 3 is shown as 0.33. The last line is answered without its own newline, and its answer
    // gets one all the same.
    QTest::newRow("last line without newline")
        << QByteArray("plan\t10\t11\t7\t100\nstop-s\t18.3\t20\t10\t100\t21")
        << QByteArray("P1=0.33\tP2=100.00\tP3=300.00\nLblStopSTS=19.70\n");
    QTest::newRow("carriage return is part of the text")
        << QByteArray("plan\t10\t12\t9\t100\r\n")
        << QByteArray("error='100\\x0d' is not a valid floating point value.\n");
    // QByteArrayLiteral keeps the full length of the literal, while a QByteArray made from a plain
    // char pointer would stop at the embedded NUL.
    QTest::newRow("control bytes in texts")
        << QByteArrayLiteral("plan\t\x1b[2J\t12\t9\t100\nplan\t10\t12\t9\t\x7f\nstop-l\t1\t2\t3\t4\t\0\n")
        << QByteArray("error='\\x1b[2J' is not a valid floating point value.\nerror='\\x7f' is not a valid floating point value.\n"
                      "error='\\x00' is not a valid floating point value.\n");
    QTest::newRow("control bytes in a page name")
        << QByteArrayLiteral("pl\ran\t1\npl\x7f" "an\t1\n\x1b[31m\t1\n\0plan\t1\n")
        << QByteArray("error=unknown page 'pl\\x0dan'" + pageList + "\nerror=unknown page 'pl\\x7f" "an'" + pageList +
                      "\nerror=unknown page '\\x1b[31m'" + pageList + "\nerror=unknown page '\\x00plan'" + pageList + "\n");
    QTest::newRow("no input") << QByteArray() << QByteArray();
    // clang-format on
}

void TestCli::batch()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);

    const Outcome outcome = runCli({"--batch"}, input);
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.out, output);
    QVERIFY(outcome.err.isEmpty());
    QCOMPARE(outcome.exitCode, 0);
}

void TestCli::batchAnswersEachLineAsItComes()
{
    // A script writes a line and waits for its answer before the next: each
    // answer comes while the input stays open.
    constexpr int answerBoundMs = 10000;
    // runCli() cannot be used here: it closes the input before it reads, so a program that held
    // its answers back until the end of input would go unnoticed.
    QProcess process;
    process.start(QStringLiteral(QARNCALC_CLI), {"--batch"});
    QVERIFY2(process.waitForStarted(answerBoundMs), "qarncalc-cli --batch did not start");
    const QList<QPair<QByteArray, QByteArray>> exchange = {
        {"plan\t10\t12\t9\t100\n", "P1=2.00\tP2=200.00\tP3=100.00\n"},
        {"plan\t1\n", "error=page plan takes 4 texts (PlanA PlanB PlanC PlanD), 1 given\n"},
        {"stop-l\t14\t10\t20\t100\t9\n", "LblStopTS=11.84\n"},
    };
    for (const auto& [line, answer] : exchange) {
        process.write(line);
        QDeadlineTimer deadline(answerBoundMs);
        // waitForReadyRead() also sends the queued line and may return with part of an answer,
        // hence the loop until a whole line is there. The deadline covers the loop as a whole, so
        // answers arriving in small pieces cannot extend the wait.
        while (!process.canReadLine() && !deadline.hasExpired())
            process.waitForReadyRead(int(deadline.remainingTime()));
        QVERIFY2(process.canReadLine(),
                 qPrintable("no answer within 10 s to the line " + line.trimmed()));
        // readLine() keeps the newline, so the expected answers end in one.
        QCOMPARE(process.readLine(), answer);
    }
    process.closeWriteChannel();
    QVERIFY2(process.waitForFinished(answerBoundMs),
             "qarncalc-cli --batch did not end at the end of its input");
    QCOMPARE(process.exitCode(), 0);
}

void TestCli::badInputGetsAMessage_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");

    // Holds the 253 byte values that can stand inside a field: tab and newline would split it, and
    // NUL has a row of its own below.
    QByteArray binary;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\t' && byte != '\n')
            binary += char(byte);
    }
    // What the binary text reads as in a message: control bytes escaped, the rest as given.
    QByteArray binaryQuoted = "\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x0b\\x0c\\x0d\\x0e\\x0f"
                              "\\x10\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1a\\x1b\\x1c\\x1d\\x1e\\x1f";
    for (int byte = 0x20; byte < 0x7f; ++byte)
        binaryQuoted += char(byte);
    // 0x7f is the one control byte above the printable range, so it falls between the two loops
    // that copy bytes unchanged.
    binaryQuoted += "\\x7f";
    for (int byte = 0x80; byte < 0x100; ++byte)
        binaryQuoted += char(byte);
    const QByteArray head = "plan\t10\t12\t9\t";
    const QByteArray longDigits(10000, '7');

    // The first two are refused as numbers: 2e4932 is just above the largest 80-bit extended
    // value, about 1.19e4932. 1e400 fits that range and is accepted as a text, but it is too large
    // for a double, so it ends in an overflow message instead.
    QTest::newRow("huge exponent")    << QByteArray("plan\t1e99999\t12\t9\t100") << "error='1e99999" + invalid;
    QTest::newRow("beyond extended")  << QByteArray("plan\t2e4932\t12\t9\t100")  << "error='2e4932" + invalid;
    QTest::newRow("beyond double")    << QByteArray("plan\t1e400\t12\t9\t100")   << QByteArray("error=Floating point overflow.");
    QTest::newRow("10,000 digits")    << "plan\t10\t12\t9\t" + longDigits         << "error='" + longDigits + invalid;
    // The position size is 0.777..., so the profit is 2 * 0.777... = 1.56 and the loss 0.78. Long
    // texts are fine as long as the value is in range.
    QTest::newRow("10,000 decimals")  << "plan\t10\t12\t9\t0." + longDigits      << QByteArray("P1=2.00\tP2=1.56\tP3=0.78");
    QTest::newRow("10,000 zeros")     << "plan\t10\t12\t9\t" + QByteArray(10000, '0') << QByteArray("P1=2.00\tP2=0.00\tP3=0.00");
    QTest::newRow("non-ASCII bytes")  << QByteArray("plan\t\xff\xfe\xc3\t12\t9\t100") << "error='\xff\xfe\xc3" + invalid;
    QTest::newRow("binary text")      << "plan\t" + binary + "\t12\t9\t100"      << "error='" + binaryQuoted + invalid;
    QTest::newRow("NUL in a text")    << QByteArrayLiteral("plan\t1\0" "2\t12\t9\t100") << "error='1\\x00" "2" + invalid;
    // An unknown page name is cut to 32 bytes in the message: 29 control bytes, a space, "!" and
    // the double quote. The limit counts the bytes given, not the longer escaped form.
    QTest::newRow("binary page name") << binary
        << "error=unknown page '\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x0b\\x0c\\x0d\\x0e\\x0f\\x10\\x11\\x12"
           "\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1a\\x1b\\x1c\\x1d\\x1e\\x1f !\"...'" + pageList;
    // "a" and 15 two-byte characters make 31 bytes. A sixteenth would end at byte 33, past the
    // limit of 32, so the cut falls before it and no character is split.
    QTest::newRow("UTF-8 page name")  << "a" + QByteArray("\xc3\xa9").repeated(20)
        << "error=unknown page 'a" + QByteArray("\xc3\xa9").repeated(15) + "...'" + pageList;
    QTest::newRow("5,000 texts")      << "plan" + QByteArray("\t1").repeated(5000) << QByteArray("error=page plan takes 4 texts (PlanA PlanB PlanC PlanD), 5000 given");
    // 3 << 20 zeros are simply the number 0, so the ratio is (12 - 0) / (0 - 9) = -1.33, with 1200
    // and 900 as the amounts.
    QTest::newRow("3 MB text")        << "plan\t" + QByteArray(3 << 20, '0') + "\t12\t9\t100" << QByteArray("P1=-1.33\tP2=1200.00\tP3=900.00");
    // head and the zeros together are exactly 16777216 bytes, the longest line that is still
    // evaluated. The next row, with 20971520 digits in one text, goes past it and gets the length
    // message.
    QTest::newRow("16 MiB line")      << head + QByteArray(16777216 - head.size(), '0') << QByteArray("P1=2.00\tP2=0.00\tP3=0.00");
    QTest::newRow("20 MB line")       << "plan\t" + QByteArray(20 << 20, '1') + "\t1\t1\t1" << QByteArray("error=line longer than 16777216 bytes");
    // This line is over the limit as well, but its answer is the wrong count of texts: each of the
    // 20971520 tabs starts an empty one, and all are counted.
    QTest::newRow("20 MB of tabs")    << "size" + QByteArray(20 << 20, '\t') << QByteArray("error=page size takes 5 texts (SizeA SizeB SizeC SizeD SizeE), 20971520 given");
    // clang-format on
}

void TestCli::badInputGetsAMessage()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);

    // The bad line between two good ones: one answer each, and the batch goes on.
    const QByteArray good = "ptu-l\t0\t10";
    const QByteArray goodAnswer = "PTUL1=4.00\tPTUL2=5.00\tPTUL3=6.50\tPTUL4=0.50\tPTUL5=2.50\t"
                                  "PTUL6=5.00\tPTUL7=-3.00\tPTUL8=0.50\tPTUL9=3.50";
    const Outcome outcome = runCli({"--batch"}, good + '\n' + line + '\n' + good);
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.exitCode, 0);
    const QList<QByteArray> answers = outcome.out.split('\n');
    // Three answers and the empty piece after the last newline. An extra or missing answer would
    // shift the good ones, so this also shows that the bad line did not disturb its neighbours.
    QCOMPARE(answers.size(), 4);
    QCOMPARE(answers[0], goodAnswer);
    QCOMPARE(answers[1], answer);
    QCOMPARE(answers[2], goodAnswer);
}

void TestCli::decimalSeparatorFromLocale()
{
    // A comma locale, compiled once for the test run by a CTest fixture.
    const QString locales = qEnvironmentVariable("QARN_LOCPATH");
    // Without the compiled locale the program could not switch to a comma, and the comparisons
    // below would fail for a reason outside it, so the test is skipped.
    if (locales.isEmpty() || !QFileInfo(locales + "/de_DE.UTF-8").isDir())
        QSKIP("no German locale compiled (run through ctest)");

    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    // LOCPATH tells the C library where to look for compiled locales, and LC_ALL overrides the
    // other locale variables, so the caller's own settings do not matter.
    german.insert("LOCPATH", locales);
    german.insert("LC_ALL", "de_DE.UTF-8");

    // (12.75 - 10.25) / (10.25 - 9.5) = 2.5 / 0.75 = 3.33. The comma is required on input and used
    // on output.
    const Outcome single = runCli({"plan", "10,25", "12,75", "9,5", "1000"}, {}, german);
    QVERIFY(single.finished);
    QCOMPARE(single.out, QByteArray("P1=3,33\nP2=2500,00\nP3=750,00\n"));
    QCOMPARE(single.exitCode, 0);

    const Outcome risk = runCli({"--captions", "risk", "equity=50000", "risk=1", "entry=30",
                                 "stop=28,80", "per-share=0,005", "minimum=1", "target1=33"},
                                {}, german);
    QVERIFY(risk.finished);
    // The plan is the worked example without its position and volume limits, and the budget still
    // gives 413 shares. Only the first and last lines are compared; the whole output is shown if
    // the start differs.
    QVERIFY2(
        risk.out.startsWith("Side=Long\nShares=413\nLimited By=risk budget\nRisk at Stop=499,73\n"),
        risk.out.constData());
    QVERIFY(risk.out.endsWith("Average Exit=33,00\nBreak-Even Exit=30,01\n"));

    // Batch mode follows the locale too, and a point is then refused instead of being taken as a
    // second separator.
    const Outcome batch =
        runCli({"--batch"}, "stop-l\t11,7\t10\t20\t100\t9\nplan\t10.25\t12\t9\t1\n", german);
    QVERIFY(batch.finished);
    QCOMPARE(batch.out,
             QByteArray("LblStopTS=10,30\nerror='10.25' is not a valid floating point value.\n"));
}

void TestCli::batchMatchesSingle()
{
    constexpr int lineCount = 1000;
    // A few of them also through the programs themselves, for the streams
    // and exit statuses that only a process has.
    constexpr int processEvery = 50;
    // The fixed seed repeats the same sequence on each run, so a failing line can be found again.
    QRandomGenerator random(20240611);
    QList<QList<QByteArray>> lines;
    // Every page by its name, and two names in other cases.
    QList<QByteArray> pages;
    // Runs parallel to pages: entry i is the count of texts for pages[i]. The two names added
    // below need their counts added in the same order, five for Stop-L and two for PTD-S.
    QList<int> fieldCounts;
    for (const PageAsSeen& seen : pagesAsSeen()) {
        pages << seen.name.toUtf8();
        fieldCounts << seen.texts;
    }
    pages << "Stop-L"
          << "PTD-S";
    fieldCounts << 5 << 2;
    QByteArray input;
    QByteArray processInput;
    for (int i = 0; i < lineCount; ++i) {
        const qsizetype page = random.bounded(pages.size());
        // Mostly the right count of texts, sometimes one too few or too many.
        const int count = fieldCounts[page] + (random.bounded(10) == 0 ? random.bounded(-1, 2) : 0);
        QList<QByteArray> parts{pages[page]};
        for (int k = 0; k < count; ++k)
            parts << randomText(random);
        input += withTabs(parts) + '\n';
        if (i % processEvery == 0)
            processInput += withTabs(parts) + '\n';
        lines << parts;
    }

    QList<QByteArray> answers = batchInProcess(input).split('\n');
    // Every line is answered and ends in a newline, so the split gives one empty piece more.
    // Checking the count first keeps the indexing below within range.
    QCOMPARE(answers.size(), lineCount + 1);
    for (int i = 0; i < lineCount; ++i)
        QCOMPARE(answers[i], singleAnswerInProcess(lines[i]));

    const Outcome batch = runCli({"--batch"}, processInput);
    QVERIFY(batch.finished);
    QCOMPARE(batch.exitCode, 0);
    answers = batch.out.split('\n');
    QCOMPARE(answers.size(), lineCount / processEvery + 1);
    for (int i = 0; i < lineCount; i += processEvery) {
        // Runs one process per sampled line, which is why only a sample is taken. The second
        // comparison ties the in-process helper to the real program, so that the thousand
        // comparisons above say something about the program as well.
        QCOMPARE(answers[i / processEvery], singleAnswer(lines[i]));
        QCOMPARE(answers[i / processEvery], singleAnswerInProcess(lines[i]));
    }
}

// Needs no display, since the test uses no widgets; a QCoreApplication is enough for QProcess. The
// include that follows brings in the code moc generates, needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
