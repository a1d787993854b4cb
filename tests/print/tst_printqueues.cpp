#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include "print/printingsystem.h"
#include "tests/print/pdfpage.h"
#include "ui/paper/paperpicture.h"

// The page on every kind of queue people have, with each paper as the
// queue's default, against the private print server: a PDF queue with its
// driver, a class of it, a queue with no driver (raw), and a driverless
// queue on an IPP Everywhere printer of our own (tests/print/driverless.sh).
// What the printer received is read back: its MediaBox, where the picture
// sits, and the picture's pixels, painted for the printer's resolution.
class TestPrintQueues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageOnEveryQueueAndPaper_data();
    void pageOnEveryQueueAndPaper();

private:
    [[nodiscard]] QString driverlessDir() const;
    // Why the driverless printer cannot run here; empty when it runs.
    QString m_noDriverless;
};

namespace
{

constexpr qreal kPointsPerInch = 72;
constexpr qreal kScreenDpi = 96;
const QSize kPicture(406, 244);

bool admin(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("lpadmin"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

QString queueDevice()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v"), QStringLiteral("QarnPDF")});
    lpstat.waitForFinished();
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput())
        .section(QLatin1Char(' '), -1)
        .trimmed();
}

// A black frame around white, so its edges show where the picture landed,
// in `ratio` pixels a screen pixel.
qarn::PageImage framedCard(qreal ratio)
{
    QImage card(kPicture * ratio, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter painter(&card);
    const int frame = qRound(4 * ratio);
    painter.fillRect(card.rect(), Qt::black);
    painter.fillRect(card.rect().adjusted(frame, frame, -frame, -frame), Qt::white);
    return {card, kScreenDpi * ratio, kScreenDpi * ratio};
}

// The server makes a driverless queue's driver after lpadmin returns; until
// then the queue states no paper or resolution of the printer's.
bool driverMade(const QString& queue)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QProcess options;
        options.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue});
        options.waitForFinished();
        if (options.readAllStandardOutput().contains("IPP Everywhere"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Runs the driverless printer's script: its standard output, or why not.
std::pair<bool, QString> driverless(const QStringList& arguments)
{
    QProcess script;
    script.start(QStringLiteral("bash"),
                 QStringList{QStringLiteral(QARN_DRIVERLESS_SCRIPT)} + arguments);
    if (!script.waitForFinished(60000))
        return {false, QStringLiteral("driverless.sh %1 did not end").arg(arguments.join(' '))};
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return {false, QString::fromLocal8Bit(script.readAllStandardError()).trimmed()};
    return {true, QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed()};
}

QRectF mediaBox(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
    info.waitForFinished();
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("MediaBox:")) {
            const QList<QByteArray> n = line.mid(9).simplified().split(' ');
            if (n.size() == 4)
                return QRectF(QPointF(n[0].toDouble(), n[1].toDouble()),
                              QPointF(n[2].toDouble(), n[3].toDouble()));
        }
    return {};
}

// Where the dark frame is on the page, in points from the top-left corner.
QRectF darkArea(const QString& pdf)
{
    const int dpi = 144;
    const QImage page = qarn::test::renderPage(pdf, dpi);
    QRect found;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                found |= QRect(x, y, 1, 1);
    const qreal scale = kPointsPerInch / dpi;
    return {found.x() * scale, found.y() * scale, found.width() * scale, found.height() * scale};
}

// The server's copy of the document of the job that wrote `output`.
QString spooledDocument(const QString& output)
{
    static const QRegularExpression jobId(QStringLiteral("job_(\\d+)"));
    const auto match = jobId.match(output);
    if (!match.hasMatch())
        return {};
    return QStringLiteral("%1/spool/d%2-001")
        .arg(qEnvironmentVariable("QARN_CUPS_DIR"))
        .arg(match.captured(1).toInt(), 5, 10, QLatin1Char('0'));
}

} // namespace

QString TestPrintQueues::driverlessDir() const
{
    return qEnvironmentVariable("QARN_CUPS_DIR") + QStringLiteral("/driverless");
}

void TestPrintQueues::cleanupTestCase()
{
    QVERIFY(driverless({QStringLiteral("stop"), driverlessDir()}).first);
}

void TestPrintQueues::initTestCase()
{
    const auto [started, why] = driverless({QStringLiteral("start"), driverlessDir()});
    if (!started)
        m_noDriverless = why;

    const QString device = queueDevice();
    QVERIFY2(device.startsWith(QLatin1String("cups-pdf:/")), qPrintable(device));
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnRaw"), QStringLiteral("-E"),
                   QStringLiteral("-v"), device}));
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnPDF"), QStringLiteral("-c"),
                   QStringLiteral("QarnClass")}));
    QCOMPARE(QProcess::execute(QStringLiteral("cupsenable"), {QStringLiteral("QarnClass")}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("cupsaccept"), {QStringLiteral("QarnClass")}), 0);
}

void TestPrintQueues::pageOnEveryQueueAndPaper_data()
{
    QTest::addColumn<QString>("queue");
    // How the paper is made the queue's default: a driver's option, or the
    // driverless printer's paper (its arguments to driverless.sh).
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("printer");
    QTest::addColumn<QSizeF>("paperPt");
    // The top-left corner of the printable area.
    QTest::addColumn<QPointF>("originPt");
    // The resolution the server states for the queue.
    QTest::addColumn<qreal>("printerDpi");

    const struct {
        const char* name;
        const char* pageSize; // the driver's name
        const char* media;    // the name a queue without a driver states
        QSizeF points;
    } papers[] = {
        {"A4", "A4", "iso_a4_210x297mm", {595, 842}},
        {"Letter", "Letter", "na_letter_8.5x11in", {612, 792}},
        {"Legal", "Legal", "na_legal_8.5x14in", {612, 1008}},
        {"A5", "A5", "iso_a5_148x210mm", {420, 595}},
        {"custom 100 x 150 mm", "Custom.100x150mm", "custom_100x150mm", {283.5, 425.2}},
    };
    for (const auto& paper : papers) {
        if (paper.pageSize) {
            const QString option = QStringLiteral("PageSize=%1").arg(QLatin1String(paper.pageSize));
            QTest::addRow("%s, driver", paper.name)
                << "QarnPDF" << option << QStringList() << paper.points << QPointF() << 300.0;
            QTest::addRow("%s, class", paper.name)
                << "QarnClass" << option << QStringList() << paper.points << QPointF() << 300.0;
        }
        QTest::addRow("%s, raw", paper.name)
            << "QarnRaw" << QStringLiteral("media-default=%1").arg(QLatin1String(paper.media))
            << QStringList() << paper.points << QPointF() << 300.0;
    }

    // The driverless printer's margins: 3.4 mm at the sides, 6.35 mm at the
    // top and bottom (in hundredths of a millimetre); each paper at another
    // resolution.
    const QPointF margins(340 * kPointsPerInch / 2540, 635 * kPointsPerInch / 2540);
    const struct {
        const char* name;
        const char* media;
        int width;
        int length;
        int dpi;
        QSizeF points;
    } driverlessPapers[] = {
        {"A4", "iso_a4_210x297mm", 21000, 29700, 300, {595, 842}},
        {"Letter", "na_letter_8.5x11in", 21590, 27940, 600, {612, 792}},
        {"Legal", "na_legal_8.5x14in", 21590, 35560, 150, {612, 1008}},
        {"A5", "iso_a5_148x210mm", 14800, 21000, 72, {420, 595}},
    };
    for (const auto& paper : driverlessPapers) {
        const QStringList printer{QLatin1String(paper.media),    QString::number(paper.width),
                                  QString::number(paper.length), QStringLiteral("340"),
                                  QStringLiteral("635"),         QString::number(paper.dpi)};
        QTest::addRow("%s, driverless at %d dpi", paper.name, paper.dpi)
            << "QarnDriverless" << QString() << printer << paper.points << margins
            << qreal(paper.dpi);
    }
}

void TestPrintQueues::pageOnEveryQueueAndPaper()
{
    QFETCH(QString, queue);
    QFETCH(QString, option);
    QFETCH(QStringList, printer);
    QFETCH(QSizeF, paperPt);
    QFETCH(QPointF, originPt);
    QFETCH(qreal, printerDpi);

    QString received; // the folder the printer keeps what it receives in
    if (!printer.isEmpty()) {
        if (!m_noDriverless.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no driverless printer: ") + m_noDriverless));
        const auto [started, uri] =
            driverless(QStringList{QStringLiteral("printer"), driverlessDir()} + printer);
        QVERIFY2(started, qPrintable(uri));
        // A new queue, its driver made from what the printer states, as for
        // any IPP Everywhere printer. (A queue only given another printer
        // went on stating the earlier one's resolution.)
        admin({QStringLiteral("-x"), queue});
        QVERIFY(admin({QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                       QStringLiteral("-m"), QStringLiteral("everywhere")}));
        QVERIFY2(driverMade(queue), "the server made no driver for the driverless queue");
        received = driverlessDir() + QStringLiteral("/received");
    } else {
        const QString configured =
            queue == QLatin1String("QarnClass") ? QStringLiteral("QarnPDF") : queue;
        QVERIFY(admin({QStringLiteral("-p"), configured, QStringLiteral("-o"), option}));
    }
    QVERIFY(admin({QStringLiteral("-d"), queue}));

    const QStringList before = qarn::test::producedPdfs(received);
    qarn::SystemPagePrinter system;
    qreal askedDpi = 0;
    bool paintedOnThisThread = false;
    const auto paint = [&](qreal dpi) {
        askedDpi = dpi;
        paintedOnThisThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return framedCard(qarn::paperPixelRatio(dpi, kScreenDpi, 1));
    };
    QCOMPARE(system.printPage(qarn::PageToPrint::Painter(paint)), std::nullopt);
    QString why;
    QString pdf = qarn::test::waitForNewPdf(before, 30000, received, &why);
    QVERIFY2(!pdf.isEmpty(), qPrintable(why));
    // A queue without a driver hands the document on as it came (the PDF
    // writer makes nothing of it): the server's own copy is read instead.
    if (queue == QLatin1String("QarnRaw"))
        pdf = spooledDocument(pdf);

    // Painted on the window's thread, for the resolution the server states.
    QVERIFY(paintedOnThisThread);
    QCOMPARE(askedDpi, printerDpi);
    const qreal ratio = qarn::paperPixelRatio(printerDpi, kScreenDpi, 1);
    const auto pictures = qarn::test::pictures(pdf);
    QCOMPARE(pictures.size(), 1);
    const QRectF box = mediaBox(pdf);
    const QRectF picture = darkArea(pdf);
    qInfo("%s %s: MediaBox %.1f x %.1f pt, picture at (%.1f, %.1f) pt, %.1f x %.1f pt, "
          "%d x %d px for %.0f dpi",
          qPrintable(queue), qPrintable(option.isEmpty() ? printer.join(' ') : option), box.width(),
          box.height(), picture.x(), picture.y(), picture.width(), picture.height(),
          pictures[0].width, pictures[0].height, askedDpi);
    // A driver's custom size as the queue's default is stated by the server
    // as media-default "unknown", with no media-col-default: the page goes on
    // the locale's paper, and the driver's filter shrinks it onto the custom
    // size (145.5 x 87.5 pt at 0, 12 pt). Only the driver's own file (its
    // DefaultPageSize) names the size.
    if (option.startsWith(QLatin1String("PageSize=Custom.")))
        QEXPECT_FAIL("", "a driver's custom default size is not stated over IPP", Abort);
    QCOMPARE(QSize(pictures[0].width, pictures[0].height), kPicture * ratio);
    QVERIFY2(qAbs(box.width() - paperPt.width()) < 1.5 &&
                 qAbs(box.height() - paperPt.height()) < 1.5,
             qPrintable(QStringLiteral("MediaBox %1 x %2").arg(box.width()).arg(box.height())));
    // Upright, at its size on screen, at the top left of the printable area
    // (cut at the edge of paper narrower than the picture).
    const QSizeF screenSize = (QSizeF(kPicture) * kPointsPerInch / kScreenDpi)
                                  .boundedTo(box.size() - QSizeF(originPt.x(), originPt.y()));
    QVERIFY2(qAbs(picture.width() - screenSize.width()) < 2 &&
                 qAbs(picture.height() - screenSize.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2 pt").arg(picture.width()).arg(picture.height())));
    QVERIFY2(qAbs(picture.x() - originPt.x()) < 2 && qAbs(picture.y() - originPt.y()) < 2,
             qPrintable(QStringLiteral("at %1, %2 pt").arg(picture.x()).arg(picture.y())));
}

QTEST_MAIN(TestPrintQueues)
#include "tst_printqueues.moc"
