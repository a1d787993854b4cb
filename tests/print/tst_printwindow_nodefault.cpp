/*
 * Prints twice from the main window with no default printer set, and checks that each try adds one
 * error and leaves the window's colours and label texts as they were.
 */
#include <QLabel>
#include <QTest>

#include "calc/failure.h"
#include "print/printing.h"
#include "tests/print/windowlook.h"
#include "tests/support/windowfixture.h"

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
    // Declared before the fixture, which keeps a reference to it, and so destroyed after it.
    const auto printer = qarn::makeSystemPrinter();
    WindowFixture fixture(*printer);
    TQarnCalcMain& window = fixture.window;
    // A reference, not a copy, so messages from later prints show up in it.
    const QStringList& errors = fixture.errors.messages;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qarn::test::calculateEveryPage(window);
    const qarn::test::WindowLook screen = qarn::test::lookOf(&window);

    qarn::test::print(window);
    QCOMPARE(errors, QStringList{QStringLiteral("There is no default printer currently selected")});
    // The message itself carries no full stop; withFullStop() adds it.
    QCOMPARE(QString::fromStdString(qarn::withFullStop(errors.first().toStdString())),
             QStringLiteral("There is no default printer currently selected."));
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&window)), QString());

    // And File, Print can be given again.
    qarn::test::print(window);
    // The second try must fail aloud as well, not be dropped as if the first print were still
    // under way.
    QCOMPARE(errors.size(), 2);
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(&window)), QString());
}

QTEST_MAIN(TestPrintWindowNoDefault)
#include "tst_printwindow_nodefault.moc"
