/*
 * Each test breaks the link to the CUPS server, prints through a real window and compares the
 * error messages and the window's look with what they were before. init() builds a new printer and
 * window, the test stops the server or points CUPS elsewhere, and timedPrint() runs the print and
 * measures it. The server process and the CUPS server name outlive a single test, so every test
 * that changes them holds a scope guard that puts them back, even when a check returns early.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <csignal>

#include "print/printing.h"
#include "print/printingsystem.h"
#include "tests/print/pdfpage.h"
#include "tests/print/timedprint.h"
#include "tests/print/windowlook.h"
#include "tests/support/windowfixture.h"

// Lets a QVariant carry the enum, which addColumn and QFETCH need for the "stage" column.
Q_DECLARE_METATYPE(qarn::PrintStage)

// File, Print in the main window when the print server is not there: stopped
// with SIGSTOP (running but not answering), or gone (no socket). The window
// must not freeze; it says what is wrong within a few seconds, repaints
// meanwhile, and prints again once the server is back.
class TestPrintServerDown : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stalledServerIsNotAnsweringWithinSeconds();
    void serverStoppedAtAnyStepIsNotAnsweringWithinSeconds_data();
    void serverStoppedAtAnyStepIsNotAnsweringWithinSeconds();
    void serverWithoutSocketIsNotRunning();

private:
    struct Timing {
        double seconds = 0;    // the whole print
        int paints = 0;        // the window's repaints meanwhile
        double longestGap = 0; // the longest the window's event loop stood still
    };
    Timing timedPrint();

    // Declared before the fixture, which is built on *m_printer: members are destroyed in reverse
    // order, so the window goes first.
    std::unique_ptr<qarn::PagePrinter> m_printer;
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

// Leaves about 2 s on top of the 3 s wait named in the expected message.
constexpr double kFewSeconds = 5;

// Asks cupsServer() at the time of the call, so the text names the server CUPS is then set to. The
// two-argument arg() fills both places in one pass, so a percent sign in the server name is not
// taken for a place marker.
QString noAnswer(const QString& step)
{
    return QStringLiteral("The print server %1 is not answering: no complete answer within 3 s "
                          "while %2")
        .arg(QString::fromLocal8Bit(cupsServer()), step);
}

// Gives 0 when the pid file can't be opened or holds no number. Callers must check for a value
// above 0 before kill(), because pid 0 means the caller's own process group and SIGSTOP would halt
// the test itself.
pid_t serverPid()
{
    QFile file(qEnvironmentVariable("QARN_CUPS_DIR") + QStringLiteral("/cupsd.pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

} // namespace

void TestPrintServerDown::init()
{
    m_printer = qarn::makeSystemPrinter();
    m_fixture = std::make_unique<WindowFixture>(*m_printer);
    m_fixture->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->window));
    qarn::test::calculateEveryPage(m_fixture->window);
    // Starts from an empty list, so that the tests can compare the whole list with their one
    // expected message.
    QCOMPARE(m_fixture->errors.messages, QStringList());
}

// The window goes before the printer it was built on. Qt Test calls this after a failed test too.
void TestPrintServerDown::cleanup()
{
    m_fixture.reset();
    m_printer.reset();
}

TestPrintServerDown::Timing TestPrintServerDown::timedPrint()
{
    // The leading :: picks the free function, which this member of the same name would otherwise
    // hide. Its times are in milliseconds: 3200 becomes 3.2 s.
    const PrintTiming timing =
        ::timedPrint(*m_fixture, std::chrono::milliseconds(100),
                     std::string("File, Print ") + QTest::currentTestFunction());
    const double seconds = double(timing.ms) / 1000.0;
    const double stillSeconds = double(timing.longestGap) / 1000.0;
    qInfo("print took %.2f s, the window stood still for at most %.2f s", seconds, stillSeconds);
    return {seconds, timing.paints, stillSeconds};
}

void TestPrintServerDown::stalledServerIsNotAnsweringWithinSeconds()
{
    const pid_t server = serverPid();
    QVERIFY(server > 0);
    const qarn::test::WindowLook screen = qarn::test::lookOf(&m_fixture->window);
    QCOMPARE(::kill(server, SIGSTOP), 0);
    // A failed check returns from the function at once, and without this guard the server would
    // stay stopped for the tests that follow.
    auto resume = qScopeGuard([server] { ::kill(server, SIGCONT); });

    const Timing timing = timedPrint();
    QVERIFY2(timing.seconds < kFewSeconds, qPrintable(QString::number(timing.seconds)));
    QVERIFY2(timing.paints > 0, "the window did not repaint while printing");
    QCOMPARE(m_fixture->errors.messages,
             QStringList{noAnswer(QStringLiteral("looking up the default printer"))});
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&m_fixture->window)), QString());

    // Back again, the server prints the page.
    resume.dismiss();
    // Sent by hand rather than by the guard, so that the result is checked and the server runs
    // before the second print.
    QCOMPARE(::kill(server, SIGCONT), 0);
    const QStringList before = qarn::test::producedPdfs();
    qarn::test::print(m_fixture->window);
    // Still the one message from the stalled print: the second print added none.
    QCOMPARE(m_fixture->errors.messages.size(), 1);
    QVERIFY(!qarn::test::waitForNewPdf(before).isEmpty());
}

void TestPrintServerDown::serverStoppedAtAnyStepIsNotAnsweringWithinSeconds_data()
{
    QTest::addColumn<qarn::PrintStage>("stage");
    QTest::addColumn<QString>("step");

    // The printer's defaults came with the look-up: the next request is the job.
    QTest::newRow("before the check")
        << qarn::PrintStage::Check << "looking up the default printer";
    QTest::newRow("after the check") << qarn::PrintStage::Printer << "creating the job";
    QTest::newRow("during job creation") << qarn::PrintStage::CreateJob << "creating the job";
    QTest::newRow("during sending") << qarn::PrintStage::Send << "sending the page";
}

// The server stops as the hand-over reaches a step: the window repaints
// throughout, says so within seconds, and gets its colours back.
void TestPrintServerDown::serverStoppedAtAnyStepIsNotAnsweringWithinSeconds()
{
    // Replaces the printer from init() with one whose callback stops the server when the wanted
    // stage is reached.
    QFETCH(qarn::PrintStage, stage);
    QFETCH(QString, step);
    const pid_t server = serverPid();
    QVERIFY(server > 0);
    // Set before the server is stopped, since that happens inside the print. SIGCONT does no harm
    // to a process that is still running.
    auto resume = qScopeGuard([server] { ::kill(server, SIGCONT); });
    // The old window must go first, because the assignment below destroys the printer it was built
    // on.
    m_fixture.reset();
    m_printer = std::make_unique<qarn::OneJobAtATime>(
        std::make_unique<qarn::SystemPagePrinter>([server, stage](qarn::PrintStage now) {
            if (now == stage)
                ::kill(server, SIGSTOP);
        }));
    m_fixture = std::make_unique<WindowFixture>(*m_printer);
    m_fixture->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->window));
    qarn::test::calculateEveryPage(m_fixture->window);
    const qarn::test::WindowLook screen = qarn::test::lookOf(&m_fixture->window);

    const Timing timing = timedPrint();
    QVERIFY2(timing.seconds < kFewSeconds, qPrintable(QString::number(timing.seconds)));
    // Stricter than the total time: a print may take over 3 s, but the event loop may not stand
    // still for a full second of it.
    QVERIFY2(timing.longestGap < 1, qPrintable(QString::number(timing.longestGap)));
    QVERIFY2(timing.paints > 0, "the window did not repaint while printing");
    QCOMPARE(m_fixture->errors.messages, QStringList{noAnswer(step)});
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&m_fixture->window)), QString());
}

void TestPrintServerDown::serverWithoutSocketIsNotRunning()
{
    QTemporaryDir dir;
    // Only a path in a new, empty directory: no socket is ever created there, so connecting fails
    // at once instead of waiting for an answer.
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    cupsSetServer(socket.toLocal8Bit().constData());
    // A null name makes CUPS go back to its default server.
    auto restore = qScopeGuard([] { cupsSetServer(nullptr); });
    const qarn::test::WindowLook screen = qarn::test::lookOf(&m_fixture->window);

    const Timing timing = timedPrint();
    QVERIFY2(timing.seconds < kFewSeconds, qPrintable(QString::number(timing.seconds)));
    QCOMPARE(m_fixture->errors.messages,
             QStringList{QStringLiteral("The print server %1 is not running").arg(socket)});
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&m_fixture->window)), QString());
}

QTEST_MAIN(TestPrintServerDown)
#include "tst_printserverdown.moc"
