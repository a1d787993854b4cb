#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include "calc/pages.h"
#include "print/printing.h"
#include "tests/print/pdfpage.h"
#include "tests/print/windowlook.h"
#include "tests/support/windowfixture.h"
#include "ui/paper/paperpicture.h"
#include "ui/paper/printscheme.h"
#include "ui/widgets/picture.h"

// File, Print in the main window, through the print module, on the private
// print server whose default queue writes PDFs: what came out on paper (the
// page at its size on screen, its pictures drawn for the printer's
// resolution), and the window afterwards.
class TestPrintWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void printsThePageShown_data();
    void printsThePageShown();
    void focusedFieldPrintsItsTextOnly();
    void picturesDrawnForThePrintersResolution_data();
    void picturesDrawnForThePrintersResolution();

private:
    [[nodiscard]] qreal ratioFor(qreal printerDpi) const;
    // The client area as printed, in pixels `ratio` times the screen's.
    [[nodiscard]] QImage printedClientArea(const QString& pdf, QSize size, qreal ratio = 1) const;

    std::unique_ptr<qarn::PagePrinter> m_printer;
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestPrintWindow::init()
{
    m_printer = qarn::makeSystemPrinter();
    m_fixture = std::make_unique<WindowFixture>(*m_printer);
    QVERIFY(m_fixture->show());
}

namespace
{

// The queue's resolution, as its driver offers it ("300dpi").
bool setQueueResolution(const QString& resolution)
{
    return QProcess::execute(QStringLiteral("lpadmin"),
                             {QStringLiteral("-p"), QStringLiteral("QarnPDF"), QStringLiteral("-o"),
                              QStringLiteral("Resolution=%1").arg(resolution)}) == 0;
}

constexpr char kQueueResolution[] = "300dpi";

} // namespace

void TestPrintWindow::cleanup()
{
    m_fixture.reset();
    m_printer.reset();
    QVERIFY(setQueueResolution(QLatin1String(kQueueResolution)));
}

qreal TestPrintWindow::ratioFor(qreal printerDpi) const
{
    const QWidget* client = m_fixture->window.centralWidget();
    return qarn::paperPixelRatio(printerDpi, client->logicalDpiX(), client->devicePixelRatioF());
}

QImage TestPrintWindow::printedClientArea(const QString& pdf, QSize size, qreal ratio) const
{
    // At the screen's resolution times `ratio`, at the top-left of the
    // printable area.
    const qreal dpi = m_fixture->window.logicalDpiX() * ratio;
    QPageLayout layout = QPrinter(QPrinterInfo::defaultPrinter()).pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QPoint origin(qRound(layout.minimumMargins().left() * dpi / 72),
                        qRound(layout.minimumMargins().top() * dpi / 72));
    return qarn::test::renderPicture(pdf, qRound(dpi), QRect(origin, size));
}

void TestPrintWindow::printsThePageShown_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < qarn::pageCount; ++page) {
        const auto caption = qarn::allPages()[std::size_t(page)].tabCaption;
        QTest::newRow(QByteArray(caption.data(), qsizetype(caption.size())).constData()) << page;
    }
}

void TestPrintWindow::printsThePageShown()
{
    QFETCH(int, page);
    qarn::test::calculateEveryPage(m_fixture->window);
    QCOMPARE(m_fixture->errors.messages, QStringList());
    auto* tabs = m_fixture->window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(page);
    QWidget* focus = QApplication::focusWidget();
    const qarn::test::WindowLook screen = qarn::test::lookOf(&m_fixture->window);
    // The queue prints at 300 dpi: pictures drawn for three pixels a pixel.
    const qreal ratio = ratioFor(300);
    QCOMPARE(ratio, 3.0);
    QImage expected;
    {
        const qarn::PrintScheme paper(&m_fixture->window);
        expected = qarn::paperPicture(m_fixture->window.centralWidget(), ratio).image;
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    expected.setDevicePixelRatio(1);
    const QStringList before = qarn::test::producedPdfs();

    qarn::test::print(m_fixture->window);

    QCOMPARE(m_fixture->errors.messages, QStringList());
    const QString pdf = qarn::test::waitForNewPdf(before);
    QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF, or more than one");
    QCOMPARE(qarn::test::pageCount(pdf), 1);
    const auto pictures = qarn::test::pictures(pdf);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(QSize(pictures[0].width, pictures[0].height), expected.size());
    // Its size on paper is its size on screen: `ratio` times the pixels at
    // `ratio` times the pixels per inch.
    const qreal dpi = m_fixture->window.logicalDpiX() * ratio;
    QVERIFY(qAbs(pictures[0].ppiX - dpi) <= 1 && qAbs(pictures[0].ppiY - dpi) <= 1);

    // The page holds the window's own paper picture, where the screen's
    // would be, in black ink on white.
    const QImage printed = printedClientArea(pdf, expected.size(), ratio);
    QVERIFY2(qarn::test::meanDifference(printed, expected) < 1,
             qPrintable(QString::number(qarn::test::meanDifference(printed, expected))));
    const QSize screenSize = m_fixture->window.centralWidget()->size();
    QCOMPARE(qarn::test::inkProblem(
                 printed.scaled(screenSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                 qarn::test::pagePanels(&m_fixture->window)[page],
                 m_fixture->window.centralWidget()),
             QString());

    // The window as it was: same page, same focus, screen scheme everywhere.
    QCOMPARE(tabs->currentIndex(), page);
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&m_fixture->window)), QString());
}

void TestPrintWindow::focusedFieldPrintsItsTextOnly()
{
    auto* field = m_fixture->window.findChild<QLineEdit*>(QStringLiteral("PlanA"));
    field->setText(QStringLiteral("100"));
    field->setFocus();
    field->deselect();
    field->end(false);
    const QStringList before = qarn::test::producedPdfs();

    qarn::test::print(m_fixture->window);
    QCOMPARE(m_fixture->errors.messages, QStringList());
    const QString pdf = qarn::test::waitForNewPdf(before);
    QVERIFY(!pdf.isEmpty());

    // On paper the field is what it is with the focus elsewhere: its text,
    // no caret after it and no focus frame round it.
    m_fixture->window.findChild<QLineEdit*>(QStringLiteral("PlanB"))->setFocus();
    const qreal ratio = ratioFor(300);
    QImage unfocused(field->size() * ratio, QImage::Format_RGB32);
    unfocused.setDevicePixelRatio(ratio);
    {
        const qarn::PrintScheme paper(&m_fixture->window);
        field->render(&unfocused);
    }
    unfocused.setDevicePixelRatio(1);
    const QRect area(field->mapTo(m_fixture->window.centralWidget(), QPoint(0, 0)) * ratio,
                     field->size() * ratio);
    const QImage printed =
        printedClientArea(pdf, m_fixture->window.centralWidget()->size() * ratio, ratio).copy(area);
    QVERIFY2(qarn::test::meanDifference(printed, unfocused) < 1,
             qPrintable(QString::number(qarn::test::meanDifference(printed, unfocused))));
}

void TestPrintWindow::picturesDrawnForThePrintersResolution_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<qreal>("printerDpi");
    QTest::newRow("150 dpi") << QStringLiteral("150dpi") << 150.0;
    QTest::newRow("300 dpi") << QStringLiteral("300dpi") << 300.0;
    QTest::newRow("1200 dpi") << QStringLiteral("1200dpi") << 1200.0;
}

// The page's pictures on paper are the ones drawn for the printer's
// resolution (three pixels a pixel from 300 dpi, two at 150), not the
// screen's enlarged, and the page keeps its size on paper.
void TestPrintWindow::picturesDrawnForThePrintersResolution()
{
    QFETCH(QString, resolution);
    QFETCH(qreal, printerDpi);
    QVERIFY(setQueueResolution(resolution));
    const qreal ratio = ratioFor(printerDpi);
    QWidget* client = m_fixture->window.centralWidget();
    const QStringList before = qarn::test::producedPdfs();

    qarn::test::print(m_fixture->window);
    QCOMPARE(m_fixture->errors.messages, QStringList());
    const QString pdf = qarn::test::waitForNewPdf(before);
    QVERIFY(!pdf.isEmpty());

    const auto pictures = qarn::test::pictures(pdf);
    QCOMPARE(pictures.size(), 1);
    qInfo("%s: page picture %d x %d px at %.0f x %.0f ppi", qPrintable(resolution),
          pictures[0].width, pictures[0].height, pictures[0].ppiX, pictures[0].ppiY);
    QCOMPARE(QSize(pictures[0].width, pictures[0].height), client->size() * ratio);
    const qreal dpi = client->logicalDpiX() * ratio;
    QVERIFY(qAbs(pictures[0].ppiX - dpi) <= 1 && qAbs(pictures[0].ppiY - dpi) <= 1);

    // The page logo, pixel for pixel the drawing made for the ratio.
    const auto* logo = m_fixture->find<QLabel>(QStringLiteral("Image1"));
    QImage drawn =
        qarn::readPicture(qarn::drawnPicture(logo->property(qarn::pictureProperty).toString(),
                                             qarn::drawnScaleFor(ratio)))
            .convertToFormat(QImage::Format_RGB32);
    drawn.setDevicePixelRatio(1);
    const QImage printed = qarn::test::firstPicture(pdf).copy(
        QRect(logo->mapTo(client, QPoint(0, 0)) * ratio, drawn.size()));
    QVERIFY2(qarn::test::meanDifference(printed, drawn) < 1,
             qPrintable(QString::number(qarn::test::meanDifference(printed, drawn))));
}

QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
