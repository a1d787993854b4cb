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
#include "tests/print/timedprint.h"
#include "tests/print/windowlook.h"
#include "tests/support/windowfixture.h"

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
    QTest::addColumn<QString>("mode");
    // %1 the server, as the box names it.
    QTest::addColumn<QString>("message");

    const QString lookup = QStringLiteral("looking up the default printer");
    const QString create = QStringLiteral("creating the job");
    const QString send = QStringLiteral("sending the page");
    const auto noFullAnswer = [](const QString& step) {
        return QString::fromLatin1(qarn::kServerNoFullAnswer)
            .arg(QStringLiteral("%1"), step, QStringLiteral("3"));
    };
    const auto notIpp = [](const QString& step) {
        return QString::fromLatin1(qarn::kServerNotIpp).arg(QStringLiteral("%1"), step);
    };
    const auto closed = [](const QString& step) {
        return QString::fromLatin1(qarn::kServerClosed).arg(QStringLiteral("%1"), step);
    };
    const QString reason = QStringLiteral("the fake printer takes no such page");

    // clang-format off
    QTest::newRow("drip at look-up")        << "drip:lookup"     << noFullAnswer(lookup);
    QTest::newRow("drip at job")            << "drip:create"     << noFullAnswer(create);
    QTest::newRow("drip at page")           << "drip:send"       << noFullAnswer(send);
    QTest::newRow("silent at page")         << "silent:send"     << noFullAnswer(send);
    QTest::newRow("endless headers")        << "headers:lookup"  << noFullAnswer(lookup);
    QTest::newRow("endless headers at job") << "headers:create"  << noFullAnswer(create);
    QTest::newRow("huge answer")            << "huge:lookup"     << QString::fromLatin1(qarn::kServerAnswerTooLarge).arg(QStringLiteral("%1"), lookup, QStringLiteral("1048576"));
    QTest::newRow("busy at job")            << "busy:create"     << QString::fromLatin1(qarn::kServerBusy).arg(QStringLiteral("%1"), create, reason);
    QTest::newRow("garbage at look-up")     << "garbage:lookup"  << notIpp(lookup);
    QTest::newRow("garbage at job")         << "garbage:create"  << notIpp(create);
    QTest::newRow("garbage at page")        << "garbage:send"    << notIpp(send);
    QTest::newRow("web page at job")        << "notipp:create"   << notIpp(create);
    QTest::newRow("dropped at look-up")     << "drop:lookup"     << closed(lookup);
    QTest::newRow("dropped at job")         << "drop:create"     << closed(create);
    QTest::newRow("dropped at page")        << "drop:send"       << closed(send);
    // A server that speaks only TLS sends an alert and closes.
    QTest::newRow("TLS only")               << "tls-only"        << closed(lookup);
    // Encryption required of a server that has none.
    QTest::newRow("no TLS where required")  << "encrypted"       << QString::fromLatin1(qarn::kServerNoEncryption).arg(QStringLiteral("%1"), QStringLiteral("*"));
    QTest::newRow("job refused")            << "refuse:create"   << QString::fromLatin1(qarn::kPrinterRefused).arg(QStringLiteral("Fake"), QStringLiteral("the job"), reason);
    QTest::newRow("page refused")           << "refuse:send"     << QString::fromLatin1(qarn::kPrinterRefused).arg(QStringLiteral("Fake"), QStringLiteral("the page"), reason);
    QTest::newRow("password at look-up")    << "password:lookup" << QString::fromLatin1(qarn::kAsksForPassword).arg(QStringLiteral("The print server %1"));
    QTest::newRow("password at job")        << "password:create" << QString::fromLatin1(qarn::kAsksForPassword).arg(QStringLiteral("The printer Fake"));
    // clang-format on
}

void TestPrintMisbehaving::misbehavingServerIsToldWithin5Seconds()
{
    QFETCH(QString, mode);
    QFETCH(QString, message);
    const bool encrypted = mode == QLatin1String("encrypted");
    const FakeServer server(encrypted ? QStringLiteral("healthy") : mode);
    QVERIFY(server.started());
    if (encrypted)
        cupsSetEncryption(HTTP_ENCRYPTION_REQUIRED);
    const auto plain = qScopeGuard([] { cupsSetEncryption(HTTP_ENCRYPTION_IF_REQUESTED); });
    qarn::SystemPagePrinter printer;
    WindowFixture fixture(printer);
    QVERIFY(fixture.show());

    const PrintTiming timing = timedPrint(fixture);
    qInfo("%s: %.2f s, %s", qPrintable(mode), double(timing.ms) / 1000.0,
          qPrintable(fixture.errors.messages.value(0)));
    // "*": the rest is the system's own words.
    QCOMPARE(fixture.errors.messages.size(), 1);
    const QString expected = message.arg(server.name());
    if (expected.endsWith(QLatin1Char('*')))
        QVERIFY2(fixture.errors.messages[0].startsWith(expected.chopped(1)),
                 qPrintable(fixture.errors.messages[0]));
    else
        QCOMPARE(fixture.errors.messages[0], expected);
    QVERIFY2(timing.ms < kAnsweredWithinMs, qPrintable(QString::number(timing.ms)));
    if (expected.contains(QLatin1String("no complete answer within 3 s")))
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
    QTest::newRow("slow to create the job") << "slow:create";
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
    QCOMPARE(fixture.errors.messages, QStringList{QString::fromLatin1(qarn::kPrintingInProgress)});
    QVERIFY(QFile::exists(server.document()));
    QCOMPARE(qarn::test::pageCount(server.document()), 1);
}

QTEST_MAIN(TestPrintMisbehaving)
#include "tst_printmisbehaving.moc"
