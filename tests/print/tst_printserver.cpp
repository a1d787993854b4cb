#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include "print/printingsystem.h"
#include "tests/print/pdfpage.h"

// The printing layer against the private print server with its PDF queue as
// the default: what reaches paper is read back from the PDF it produced.
class TestPrintServer : public QObject
{
    Q_OBJECT

private slots:
    void pictureLandsAtTopLeftAtScreenSize_data();
    void pictureLandsAtTopLeftAtScreenSize();
    void jobHasAnEmptyName();
    void refusalOfTheServerIsItsOwnMessage();
};

namespace
{

// A picture with detail everywhere, so that a shift or a stretch shows.
QImage testCard(QSize size)
{
    QImage card(size, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter painter(&card);
    painter.setPen(Qt::black);
    painter.drawRect(card.rect().adjusted(0, 0, -1, -1));
    for (int x = 0; x < size.width(); x += 16)
        painter.fillRect(x, 8, 8, 8, x % 32 ? Qt::red : Qt::blue);
    QFont font;
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(card.rect(), Qt::AlignCenter, QStringLiteral("Reward/Risk 2.00"));
    return card;
}

} // namespace

void TestPrintServer::pictureLandsAtTopLeftAtScreenSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("screenDpi");

    // clang-format off
    QTest::newRow("design size, 96 dpi")  << QSize(406, 244) << 96.0;
    QTest::newRow("resized, 96 dpi")      << QSize(520, 300) << 96.0;
    QTest::newRow("design size, 120 dpi") << QSize(406, 244) << 120.0;
    // clang-format on
}

void TestPrintServer::pictureLandsAtTopLeftAtScreenSize()
{
    QFETCH(QSize, pixels);
    QFETCH(qreal, screenDpi);
    const QImage card = testCard(pixels);
    const QStringList before = qarn::test::producedPdfs();

    qarn::SystemPagePrinter printer;
    QCOMPARE(printer.printPage(qarn::PageImage{card, screenDpi, screenDpi}), std::nullopt);

    const QString pdf = qarn::test::waitForNewPdf(before);
    QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF, or more than one");
    QCOMPARE(qarn::test::pageCount(pdf), 1);

    // One picture, printed at the screen's size: its pixels per inch on paper
    // are the screen's.
    const auto pictures = qarn::test::pictures(pdf);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(QSize(pictures[0].width, pictures[0].height), pixels);
    QVERIFY2(
        qAbs(pictures[0].ppiX - screenDpi) <= 1 && qAbs(pictures[0].ppiY - screenDpi) <= 1,
        qPrintable(
            QStringLiteral("printed at %1 x %2 ppi").arg(pictures[0].ppiX).arg(pictures[0].ppiY)));

    // Rendered back at the screen's resolution, the picture sits at the
    // top-left of the printable area, pixel for pixel.
    QPrinter reference(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QPageLayout layout = reference.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF unprintable = layout.minimumMargins();
    const qreal pointsPerInch = 72;
    const QPoint origin(qRound(unprintable.left() * screenDpi / pointsPerInch),
                        qRound(unprintable.top() * screenDpi / pointsPerInch));
    const QImage placed = qarn::test::renderPicture(pdf, qRound(screenDpi), QRect(origin, pixels));
    QVERIFY2(
        qarn::test::meanDifference(placed, card) < 1,
        qPrintable(QStringLiteral("difference %1").arg(qarn::test::meanDifference(placed, card))));
    // Nothing else is on the page.
    QImage rest = qarn::test::renderPage(pdf, qRound(screenDpi));
    // (a picture placed off the pixel grid smears into the next pixel)
    QPainter(&rest).fillRect(QRect(origin, pixels).adjusted(-1, -1, 1, 1), Qt::white);
    QImage white(rest.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(qarn::test::meanDifference(rest, white) < 0.01);
}

void TestPrintServer::jobHasAnEmptyName()
{
    const QStringList before = qarn::test::producedPdfs();
    qarn::SystemPagePrinter printer;
    QCOMPARE(printer.printPage(qarn::PageImage{testCard({50, 50}), 96, 96}), std::nullopt);
    QVERIFY(!qarn::test::waitForNewPdf(before).isEmpty());
    const QStringList names = qarn::test::completedJobNames();
    QVERIFY(!names.isEmpty());
    QCOMPARE(names.last(), QString());
}

void TestPrintServer::refusalOfTheServerIsItsOwnMessage()
{
    // A queue that takes no jobs: the server refuses the page in its words.
    const QString queue = QPrinterInfo::defaultPrinter().printerName();
    QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"), {queue}), 0);
    const auto reopen =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("cupsaccept"), {queue}); });

    const QStringList before = qarn::test::producedPdfs();
    qarn::SystemPagePrinter printer;
    const auto failure = printer.printPage(qarn::PageImage{testCard({50, 50}), 96, 96});
    QVERIFY(failure.has_value());
    QCOMPARE(failure->problem, qarn::PrintProblem::PrinterRefused);
    QCOMPARE(failure->step, qarn::PrintStep::CreateJob);
    QCOMPARE(failure->printer, queue);
    QVERIFY2(failure->detail.contains(QStringLiteral("not accepting jobs")),
             qPrintable(failure->detail));
    QVERIFY(qarn::test::waitForNewPdf(before).isEmpty());
}

QTEST_MAIN(TestPrintServer)
#include "tst_printserver.moc"
