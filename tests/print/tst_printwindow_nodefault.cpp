#include <QLabel>
#include <QTest>

#include "calc/failure.h"
#include "print/printing.h"
#include "tests/print/windowlook.h"
#include "tests/support/recordingreporter.h"
#include "tests/support/recordingshell.h"
#include "ui/form.h"

// File, Print in the main window on a private print server that has a queue
// but no default one.
class TestPrintWindowNoDefault : public QObject
{
    Q_OBJECT

private slots:
    void tellsSoAndRestoresTheScheme();
};

void TestPrintWindowNoDefault::tellsSoAndRestoresTheScheme()
{
    qarn::RecordingReporter errors;
    qarn::RecordingShell shell;
    const auto printer = qarn::makeSystemPrinter();
    TQarnCalcMain window(qarn::MainWindowServices{errors, shell, *printer, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qarn::test::calculateEveryPage(window);
    const qarn::test::WindowLook screen = qarn::test::lookOf(&window);

    qarn::test::print(window);
    QCOMPARE(errors.messages,
             QStringList{QStringLiteral("There is no default printer currently selected")});
    QCOMPARE(QString::fromStdString(qarn::withFullStop(errors.messages.first().toStdString())),
             QStringLiteral("There is no default printer currently selected."));
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&window)), QString());

    // And File, Print can be given again.
    qarn::test::print(window);
    QCOMPARE(errors.messages.size(), 2);
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&window)), QString());
}

QTEST_MAIN(TestPrintWindowNoDefault)
#include "tst_printwindow_nodefault.moc"
