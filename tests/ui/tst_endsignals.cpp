#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <csignal>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/watchdog.h"
#include "ui/platform/endsignals.h"

// SIGTERM, SIGHUP and SIGINT become a call on the event loop. The signals are sent
// to child processes, which share the handler and its pipe with this one,
// so a handler that hangs or ends the wrong way fails a row, never the run.
class TestEndSignals : public QObject
{
    Q_OBJECT

private slots:
    void eachSignalReachesTheEventLoop_data();
    void eachSignalReachesTheEventLoop();
    void aFloodOfSignalsNeverBlocksTheHandler();
    void signalDuringASystemCallLetsItFinish();
    void theHandlerBeforeComesBack_data();
    void theHandlerBeforeComesBack();
    void anIgnoredInterruptStaysIgnored();
};

namespace
{

constexpr char blockingRead[] =
    "the event loop hung reading the end-signal pipe: its read end must not block";

// How a child ended: its exit status, or the signal that ended it; nothing
// if it was still running at the deadline (it is then killed).
struct Ending {
    int status = -1;
    int signal = 0;
};

std::optional<Ending> waitFor(pid_t child, int seconds)
{
    // No events are processed meanwhile: the pipe stays as the child left it.
    const QDeadlineTimer deadline(seconds * 1000);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        QThread::msleep(5);
    }
    if (WIFSIGNALED(status))
        return Ending{-1, WTERMSIG(status)};
    return Ending{WEXITSTATUS(status), 0};
}

// Whether the process sleeps in the kernel, as in a read that waits.
bool isSleeping(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "S";
}

} // namespace

void TestEndSignals::eachSignalReachesTheEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestEndSignals::eachSignalReachesTheEventLoop()
{
    QFETCH(int, signal);
    // As a program started from a terminal has it, whoever started the test.
    std::signal(signal, SIG_DFL);
    int calls = 0;
    const qarn::EndSignals handler([&] { ++calls; });
    QVERIFY(handler.active());
    const Watchdog watchdog(std::chrono::seconds(20), blockingRead);
    ::raise(signal);
    ::raise(signal);
    QTRY_VERIFY(calls >= 1);
}

void TestEndSignals::aFloodOfSignalsNeverBlocksTheHandler()
{
    int calls = 0;
    const qarn::EndSignals handler([&] { ++calls; });
    // More signals than the pipe holds bytes, none read meanwhile.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        for (int i = 0; i < 100000; ++i)
            ::raise(SIGTERM);
        ::_exit(0);
    }
    const std::optional<Ending> ending = waitFor(child, 20);
    QVERIFY2(ending,
             "the end-signal handler blocked on its full pipe: its write end must not block");
    QCOMPARE(ending->signal, 0);
    QCOMPARE(ending->status, 0);
    // The wake-ups the pipe holds still reach the event loop.
    const Watchdog watchdog(std::chrono::seconds(20), blockingRead);
    QTRY_VERIFY(calls >= 1);
}

void TestEndSignals::signalDuringASystemCallLetsItFinish()
{
    int calls = 0;
    const qarn::EndSignals handler([&] { ++calls; });
    int data[2];
    QVERIFY(::pipe(data) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        char byte = 0;
        const ssize_t got = ::read(data[0], &byte, 1);
        ::_exit(got == 1 ? 0 : 3); // 3: the read was broken off (EINTR)
    }
    QTRY_VERIFY_WITH_TIMEOUT(isSleeping(child), 20000);
    const Watchdog watchdog(std::chrono::seconds(40), blockingRead);
    ::kill(child, SIGTERM);
    // The child's handler wrote to the pipe this process reads: it has run.
    QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 20000);
    QCOMPARE(::write(data[1], "x", 1), 1);
    const std::optional<Ending> ending = waitFor(child, 20);
    ::close(data[0]);
    ::close(data[1]);
    QVERIFY(ending);
    QCOMPARE(ending->signal, 0);
    QVERIFY2(ending->status != 3, "a signal broke off a read with EINTR: the handler must restart "
                                  "system calls");
    QCOMPARE(ending->status, 0);
}

void TestEndSignals::theHandlerBeforeComesBack_data()
{
    QTest::addColumn<bool>("ignoredBefore");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("endingSignal"); // 0: the child lives on

    QTest::newRow("SIGTERM, default before") << false << SIGTERM << SIGTERM;
    QTest::newRow("SIGHUP, default before") << false << SIGHUP << SIGHUP;
    QTest::newRow("SIGINT, default before") << false << SIGINT << SIGINT;
    QTest::newRow("SIGTERM, ignored before") << true << SIGTERM << 0;
    QTest::newRow("SIGINT, ignored before") << true << SIGINT << 0;
}

void TestEndSignals::theHandlerBeforeComesBack()
{
    QFETCH(bool, ignoredBefore);
    QFETCH(int, signal);
    QFETCH(int, endingSignal);

    std::signal(signal, ignoredBefore ? SIG_IGN : SIG_DFL);
    {
        const qarn::EndSignals handler([] {});
        QVERIFY(handler.active());
    }
    // The signal during the program's end, after its object went.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::raise(signal);
        ::_exit(0);
    }
    const std::optional<Ending> ending = waitFor(child, 20);
    std::signal(signal, SIG_DFL);
    QVERIFY(ending);
    QCOMPARE(ending->signal, endingSignal);
}

void TestEndSignals::anIgnoredInterruptStaysIgnored()
{
    // A script's background job ignores the terminal's Ctrl+C; so does the program.
    std::signal(SIGINT, SIG_IGN);
    struct sigaction now = {};
    {
        const qarn::EndSignals handler([] {});
        QVERIFY(handler.active());
        ::sigaction(SIGINT, nullptr, &now);
    }
    std::signal(SIGINT, SIG_DFL);
    QVERIFY2(now.sa_handler == SIG_IGN, "SIGINT, ignored on entry, was caught");
}

QTEST_GUILESS_MAIN(TestEndSignals)
#include "tst_endsignals.moc"
