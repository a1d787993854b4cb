#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include "print/printing.h"
#include "print/printingsystem.h"
#include "tests/print/pdfpage.h"
#include "tests/print/printfailuretext.h"
#include "tests/print/timedprint.h"
#include "tests/print/windowlook.h"
#include "tests/support/windowfixture.h"

Q_DECLARE_METATYPE(qarn::PrintProblem)
Q_DECLARE_METATYPE(qarn::PrintStep)

// File, Print in the main window against a small IPP server of our own that
// misbehaves at one step of the hand-over (tests/print/fakeipp.py): each case
// is answered in the error box within 5 s with the truth, naming the server or
// printer, while the window goes on repainting.
class TestPrintMisbehaving : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void misbehavingServerIsToldWithin5Seconds_data();
    void misbehavingServerIsToldWithin5Seconds();
    void healthyServerTakesThePage_data();
    void healthyServerTakesThePage();
    void secondPrintDuringAPrintIsRefused();
};

namespace
{

constexpr qint64 kAnsweredWithinMs = 5000;
// A server that keeps one step from ending is cut at that step's deadline
// (3 s), well before the whole hand-over's (4 s).
constexpr qint64 kOneStepCutWithinMs = 3800;

// The fake server, on a free loopback port, for as long as the object lives.
class FakeServer
{
public:
    explicit FakeServer(const QString& mode)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(QARN_FAKE_IPP), mode, m_out.path()});
        if (m_process.waitForReadyRead(20000))
            m_port = m_process.readLine().trimmed().toInt();
        cupsSetServer(name().toLatin1().constData());
    }
    ~FakeServer()
    {
        cupsSetServer(nullptr);
        m_process.kill();
        m_process.waitForFinished();
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    [[nodiscard]] bool started() const { return m_port > 0; }
    [[nodiscard]] QString name() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    [[nodiscard]] QString document() const { return m_out.filePath(QStringLiteral("job.pdf")); }

private:
    QProcess m_process;
    QTemporaryDir m_out;
    int m_port = 0;
};

// The system's printer, keeping the failure it answered with.
class KeepsFailure final : public qarn::PagePrinter
{
public:
    [[nodiscard]] std::optional<qarn::PrintFailure>
    printPage(const qarn::PageToPrint& page) override
    {
        failure = m_inner.printPage(page);
        return failure;
    }
    std::optional<qarn::PrintFailure> failure;

private:
    qarn::SystemPagePrinter m_inner;
};

// File, Print, with something asking the window to repaint all the time.
PrintTiming timedPrint(WindowFixture& fixture)
{
    return ::timedPrint(fixture, std::chrono::milliseconds(50),
                        "File, Print of " + std::string(QTest::currentDataTag()));
}

QString mediaBox(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
    info.waitForFinished();
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("MediaBox:"))
            return QString::fromLatin1(line.mid(9)).simplified();
    return {};
}

} // namespace

void TestPrintMisbehaving::cleanup()
{
    cupsSetServer(nullptr);
}

void TestPrintMisbehaving::misbehavingServerIsToldWithin5Seconds_data()
{
    using qarn::PrintProblem;
    using qarn::PrintStep;
    QTest::addColumn<QString>("mode");
    QTest::addColumn<PrintProblem>("problem");
    QTest::addColumn<PrintStep>("step");
    // The printer the failure names, and its detail ("*": any, the system's
    // own words).
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("detail");

    const PrintStep lookup = PrintStep::LookUpDefault;
    const PrintStep create = PrintStep::CreateJob;
    const PrintStep send = PrintStep::SendPage;
    const QString fake = QStringLiteral("Fake");
    const QString reason = QStringLiteral("the fake printer takes no such page");

    // clang-format off
    QTest::newRow("drip at look-up")        << "drip:lookup"     << PrintProblem::NoFullAnswer    << lookup << QString() << QString();
    QTest::newRow("drip at job")            << "drip:create"     << PrintProblem::NoFullAnswer    << create << fake << QString();
    QTest::newRow("drip at page")           << "drip:send"       << PrintProblem::NoFullAnswer    << send   << fake << QString();
    QTest::newRow("silent at page")         << "silent:send"     << PrintProblem::NoFullAnswer    << send   << fake << QString();
    QTest::newRow("endless headers")        << "headers:lookup"  << PrintProblem::NoFullAnswer    << lookup << QString() << QString();
    QTest::newRow("endless headers at job") << "headers:create"  << PrintProblem::NoFullAnswer    << create << fake << QString();
    QTest::newRow("driver file dripped")    << "dripdriver"      << PrintProblem::NoFullAnswer    << PrintStep::ReadDriver << fake << QString();
    QTest::newRow("huge answer")            << "huge:lookup"     << PrintProblem::AnswerTooLarge  << lookup << QString() << QString();
    QTest::newRow("endless chunked answer") << "chunked:lookup"  << PrintProblem::AnswerTooLarge  << lookup << QString() << QString();
    QTest::newRow("endless answer to close") << "toclose:lookup" << PrintProblem::AnswerTooLarge  << lookup << QString() << QString();
    QTest::newRow("busy at job")            << "busy:create"     << PrintProblem::ServerBusy      << create << fake << reason;
    QTest::newRow("garbage at look-up")     << "garbage:lookup"  << PrintProblem::NotIpp          << lookup << QString() << QString();
    QTest::newRow("garbage at job")         << "garbage:create"  << PrintProblem::NotIpp          << create << fake << QString();
    QTest::newRow("garbage at page")        << "garbage:send"    << PrintProblem::NotIpp          << send   << fake << QString();
    QTest::newRow("web page at job")        << "notipp:create"   << PrintProblem::NotIpp          << create << fake << QString();
    QTest::newRow("dropped at look-up")     << "drop:lookup"     << PrintProblem::ServerClosed    << lookup << QString() << QString();
    QTest::newRow("dropped at job")         << "drop:create"     << PrintProblem::ServerClosed    << create << fake << QString();
    QTest::newRow("dropped at page")        << "drop:send"       << PrintProblem::ServerClosed    << send   << fake << QString();
    // A server that speaks only TLS sends an alert and closes.
    QTest::newRow("TLS only")               << "tls-only"        << PrintProblem::ServerClosed    << lookup << QString() << QString();
    // Encryption required of a server that has none.
    QTest::newRow("no TLS where required")  << "encrypted"       << PrintProblem::NoEncryption    << PrintStep::None << QString() << "*";
    QTest::newRow("job refused")            << "refuse:create"   << PrintProblem::PrinterRefused  << create << fake << reason;
    QTest::newRow("page refused")           << "refuse:send"     << PrintProblem::PrinterRefused  << send   << fake << reason;
    QTest::newRow("password at look-up")    << "password:lookup" << PrintProblem::AsksForPassword << lookup << QString() << QString();
    QTest::newRow("password at job")        << "password:create" << PrintProblem::AsksForPassword << create << fake << QString();
    // clang-format on
}

void TestPrintMisbehaving::misbehavingServerIsToldWithin5Seconds()
{
    QFETCH(QString, mode);
    QFETCH(qarn::PrintProblem, problem);
    QFETCH(qarn::PrintStep, step);
    QFETCH(QString, printer);
    QFETCH(QString, detail);
    const bool encrypted = mode == QLatin1String("encrypted");
    const FakeServer server(encrypted ? QStringLiteral("healthy") : mode);
    QVERIFY(server.started());
    if (encrypted)
        cupsSetEncryption(HTTP_ENCRYPTION_REQUIRED);
    const auto plain = qScopeGuard([] { cupsSetEncryption(HTTP_ENCRYPTION_IF_REQUESTED); });
    KeepsFailure keeper;
    WindowFixture fixture(keeper);
    QVERIFY(fixture.show());

    const PrintTiming timing = timedPrint(fixture);
    qInfo("%s: %.2f s, %s", qPrintable(mode), double(timing.ms) / 1000.0,
          qPrintable(fixture.errors.messages.value(0)));
    QVERIFY(keeper.failure.has_value());
    QCOMPARE(keeper.failure->problem, problem);
    QCOMPARE(keeper.failure->step, step);
    QCOMPARE(keeper.failure->server, server.name());
    QCOMPARE(keeper.failure->printer, printer);
    if (detail != QLatin1String("*"))
        QCOMPARE(keeper.failure->detail, detail);
    // The box says it in the failure's words.
    QCOMPARE(fixture.errors.messages, QStringList{qarn::printFailureMessage(*keeper.failure)});
    QVERIFY2(timing.ms < kAnsweredWithinMs, qPrintable(QString::number(timing.ms)));
    if (problem == qarn::PrintProblem::NoFullAnswer)
        QVERIFY2(timing.ms < kOneStepCutWithinMs, qPrintable(QString::number(timing.ms)));
    // Asked to repaint every 50 ms: a print that takes a while shows it did.
    if (timing.ms >= 200)
        QVERIFY2(timing.paints > 0, "the window did not repaint while printing");
    QVERIFY2(timing.longestGap < 1000, qPrintable(QString::number(timing.longestGap)));
    QVERIFY(!QFile::exists(server.document()));
}

void TestPrintMisbehaving::healthyServerTakesThePage_data()
{
    QTest::addColumn<QString>("mode");

    QTest::newRow("dots per inch") << "healthy";
    QTest::newRow("dots per centimetre") << "dpcm";
    // Painted for 600 dpi across (three pixels a screen pixel), and drawn
    // at the same size down where the printer has half the dots.
    QTest::newRow("600 x 300 dpi") << "unequal";
    // No paper stated and no driver file to name one: the locale's A4.
    QTest::newRow("no paper, no driver file") << "nopaper";
    QTest::newRow("slow to create the job") << "slow:create";
    // Asked again after a moment, the server takes the job.
    QTest::newRow("busy once at the job") << "busyonce:create";
}

// The page as the server got it: A4 from the printer's defaults, the picture
// at its size on the screen, painted for the printer's 300 dpi (stated in
// dots per inch or per centimetre): three pixels a screen pixel.
void TestPrintMisbehaving::healthyServerTakesThePage()
{
    QFETCH(QString, mode);
    const FakeServer server(mode);
    QVERIFY(server.started());
    qarn::SystemPagePrinter printer;
    WindowFixture fixture(printer);
    QVERIFY(fixture.show());

    const PrintTiming timing = timedPrint(fixture);
    QCOMPARE(fixture.errors.messages, QStringList());
    QVERIFY2(timing.ms < kAnsweredWithinMs, qPrintable(QString::number(timing.ms)));
    // A4, in whole points.
    QCOMPARE(mediaBox(server.document()), QStringLiteral("0.00 0.00 595.00 842.00"));
    const auto pictures = qarn::test::pictures(server.document());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(QSize(pictures[0].width, pictures[0].height),
             fixture.window.centralWidget()->size() * 3);
    QVERIFY2(qAbs(pictures[0].ppiX - 288) <= 1 && qAbs(pictures[0].ppiY - 288) <= 1,
             qPrintable(QStringLiteral("%1 x %2 ppi").arg(pictures[0].ppiX).arg(pictures[0].ppiY)));
}

// Ctrl+P again while the first page is handed over: the box says "Printing in
// progress", the first job goes on, and one page comes out.
void TestPrintMisbehaving::secondPrintDuringAPrintIsRefused()
{
    const FakeServer server(QStringLiteral("slow:create"));
    QVERIFY(server.started());
    qarn::OneJobAtATime printer(std::make_unique<qarn::SystemPagePrinter>());
    WindowFixture fixture(printer);
    QVERIFY(fixture.show());

    QTimer::singleShot(300, &fixture.window,
                       [&] { QTest::keyClick(&fixture.window, Qt::Key_P, Qt::ControlModifier); });
    qarn::test::print(fixture.window);
    QCOMPARE(fixture.errors.messages, QStringList{QStringLiteral("Printing in progress")});
    QVERIFY(QFile::exists(server.document()));
    QCOMPARE(qarn::test::pageCount(server.document()), 1);
}

QTEST_MAIN(TestPrintMisbehaving)
#include "tst_printmisbehaving.moc"
