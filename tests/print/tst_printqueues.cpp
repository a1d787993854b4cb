#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "print/printingsystem.h"
#include "tests/print/pdfpage.h"

// The page on every kind of queue people have, with each paper as the
// queue's default, against the private print server: a PDF queue with its
// driver, a class of it, and a queue with no driver (raw). What the server
// made of the page is read back: its MediaBox, and where the picture sits.
class TestPrintQueues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageOnEveryQueueAndPaper_data();
    void pageOnEveryQueueAndPaper();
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

// A black frame around white, so its edges show where the picture landed.
QImage framedCard()
{
    QImage card(kPicture, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter painter(&card);
    painter.fillRect(card.rect(), Qt::black);
    painter.fillRect(card.rect().adjusted(4, 4, -4, -4), Qt::white);
    return card;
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

void TestPrintQueues::initTestCase()
{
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
    // How the paper is made the queue's default.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QSizeF>("paperPt");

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
        {"custom 100 x 150 mm", nullptr, "custom_100x150mm", {283.5, 425.2}},
    };
    for (const auto& paper : papers) {
        if (paper.pageSize) {
            const QString option = QStringLiteral("PageSize=%1").arg(QLatin1String(paper.pageSize));
            QTest::addRow("%s, driver", paper.name) << "QarnPDF" << option << paper.points;
            QTest::addRow("%s, class", paper.name) << "QarnClass" << option << paper.points;
        }
        QTest::addRow("%s, raw", paper.name)
            << "QarnRaw" << QStringLiteral("media-default=%1").arg(QLatin1String(paper.media))
            << paper.points;
    }
}

void TestPrintQueues::pageOnEveryQueueAndPaper()
{
    QFETCH(QString, queue);
    QFETCH(QString, option);
    QFETCH(QSizeF, paperPt);

    const QString configured =
        queue == QLatin1String("QarnClass") ? QStringLiteral("QarnPDF") : queue;
    QVERIFY(admin({QStringLiteral("-p"), configured, QStringLiteral("-o"), option}));
    QVERIFY(admin({QStringLiteral("-d"), queue}));

    const QStringList before = qarn::test::producedPdfs();
    qarn::SystemPagePrinter printer;
    QCOMPARE(printer.printPage(qarn::PageImage{framedCard(), kScreenDpi, kScreenDpi}),
             std::nullopt);
    QString pdf = qarn::test::waitForNewPdf(before);
    QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF, or more than one");
    // A queue without a driver hands the document on as it came (the PDF
    // writer makes nothing of it): the server's own copy is read instead.
    if (queue == QLatin1String("QarnRaw"))
        pdf = spooledDocument(pdf);

    const QRectF box = mediaBox(pdf);
    const QRectF picture = darkArea(pdf);
    qInfo("%s %s: MediaBox %.1f x %.1f pt, picture at (%.1f, %.1f) pt, %.1f x %.1f pt",
          qPrintable(queue), qPrintable(option), box.width(), box.height(), picture.x(),
          picture.y(), picture.width(), picture.height());
    QVERIFY2(qAbs(box.width() - paperPt.width()) < 1.5 &&
                 qAbs(box.height() - paperPt.height()) < 1.5,
             qPrintable(QStringLiteral("MediaBox %1 x %2").arg(box.width()).arg(box.height())));
    // Upright, at its size on screen, at the top left (these queues print to
    // the paper's edge).
    // (cut at the edge of paper narrower than the picture)
    const QSizeF screenSize =
        (QSizeF(kPicture) * kPointsPerInch / kScreenDpi).boundedTo(box.size());
    QVERIFY2(qAbs(picture.width() - screenSize.width()) < 2 &&
                 qAbs(picture.height() - screenSize.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2 pt").arg(picture.width()).arg(picture.height())));
    QVERIFY2(picture.x() < 2 && picture.y() < 2,
             qPrintable(QStringLiteral("at %1, %2 pt").arg(picture.x()).arg(picture.y())));
}

QTEST_MAIN(TestPrintQueues)
#include "tst_printqueues.moc"
