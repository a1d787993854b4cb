#include <QApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QTest>

#include "calc/pages.h"
#include "print/printing.h"
#include "tests/print/pdfpage.h"
#include "tests/print/windowlook.h"
#include "tests/support/windowfixture.h"
#include "ui/paper/paperpicture.h"
#include "ui/paper/printscheme.h"

// File, Print in the main window, through the print module, on the private
// print server whose default queue writes PDFs: what came out on paper, and
// the window afterwards.
class TestPrintWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void printsThePageShown_data();
    void printsThePageShown();
    void focusedFieldPrintsItsTextOnly();

private:
    [[nodiscard]] QImage printedClientArea(const QString& pdf, QSize size) const;

    std::unique_ptr<qarn::PagePrinter> m_printer;
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestPrintWindow::init()
{
    m_printer = qarn::makeSystemPrinter();
    m_fixture = std::make_unique<WindowFixture>(*m_printer);
    QVERIFY(m_fixture->show());
}

void TestPrintWindow::cleanup()
{
    m_fixture.reset();
    m_printer.reset();
}

QImage TestPrintWindow::printedClientArea(const QString& pdf, QSize size) const
{
    // At the screen's resolution, at the top-left of the printable area.
    const qreal dpi = m_fixture->window.logicalDpiX();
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
    QImage expected;
    {
        const qarn::PrintScheme paper(&m_fixture->window);
        expected = qarn::paperPicture(m_fixture->window.centralWidget()).image;
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const QStringList before = qarn::test::producedPdfs();

    qarn::test::print(m_fixture->window);

    QCOMPARE(m_fixture->errors.messages, QStringList());
    const QString pdf = qarn::test::waitForNewPdf(before);
    QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF, or more than one");
    QCOMPARE(qarn::test::pageCount(pdf), 1);
    const auto pictures = qarn::test::pictures(pdf);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(QSize(pictures[0].width, pictures[0].height), expected.size());
    const qreal dpi = m_fixture->window.logicalDpiX();
    QVERIFY(qAbs(pictures[0].ppiX - dpi) <= 1 && qAbs(pictures[0].ppiY - dpi) <= 1);

    // The page holds the window's own paper picture, in black ink on white.
    const QImage printed = printedClientArea(pdf, expected.size());
    QVERIFY2(qarn::test::meanDifference(printed, expected) < 1,
             qPrintable(QString::number(qarn::test::meanDifference(printed, expected))));
    QCOMPARE(qarn::test::inkProblem(printed, qarn::test::pagePanels(&m_fixture->window)[page],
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
    QImage unfocused;
    {
        const qarn::PrintScheme paper(&m_fixture->window);
        unfocused = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    const QRect area(field->mapTo(m_fixture->window.centralWidget(), QPoint(0, 0)), field->size());
    const QImage printed =
        printedClientArea(pdf, m_fixture->window.centralWidget()->size()).copy(area);
    QVERIFY2(qarn::test::meanDifference(printed, unfocused) < 1,
             qPrintable(QString::number(qarn::test::meanDifference(printed, unfocused))));
}

QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
