#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include "print/printing.h"
#include "tests/print/pdfpage.h"

// Printing from the installed layout: this program runs from the installed
// program folder, where the print module is not, and must find the module in
// the program's library folder and print through it.
class TestPrintInstalled : public QObject
{
    Q_OBJECT

private slots:
    void installedProgramPrints();
};

void TestPrintInstalled::installedProgramPrints()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QVERIFY2(QFileInfo::exists(programDir + QStringLiteral("/qarncalc")), qPrintable(programDir));
    QVERIFY(!QFileInfo::exists(programDir + QStringLiteral("/qarncalc-print.so")));

    QImage card(64, 32, QImage::Format_RGB32);
    card.fill(Qt::black);
    const QStringList before = qarn::test::producedPdfs();
    const auto printer = qarn::makeSystemPrinter();
    QCOMPARE(printer->printPage(qarn::PageImage{card}), std::nullopt);
    QVERIFY2(!qarn::test::waitForNewPdf(before).isEmpty(), "the queue wrote no PDF");
}

QTEST_GUILESS_MAIN(TestPrintInstalled)
#include "tst_printinstalled.moc"
