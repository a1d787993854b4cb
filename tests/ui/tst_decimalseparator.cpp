/*
 * Feeds four texts to the window's fields and to the command-line program, then checks that both
 * say the same. The window is read in process: a click fills the label P1 or records an error. The
 * program runs as a child process, and its output must contain the window's line. One row uses
 * points, the other commas, so agreement is needed whether a text is accepted or refused.
 */
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "tests/support/recordingpageprinter.h"
#include "tests/support/recordingreporter.h"
#include "tests/support/recordingshell.h"
#include "ui/form.h"

// The window and the command line under a locale that is named but not
// installed (LC_ALL names it, LOCPATH holds no locales): both read the same
// decimal separator, the C library's point, whatever the name suggests.
class TestDecimalSeparator : public QObject
{
    Q_OBJECT

private slots:
    void windowAndCommandLineAgree_data();
    void windowAndCommandLineAgree();
};

void TestDecimalSeparator::windowAndCommandLineAgree_data()
{
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("points") << QStringList{"10.5", "12.25", "9.5", "100"};
    QTest::newRow("commas") << QStringList{"10,5", "12,25", "9,5", "100"};
}

void TestDecimalSeparator::windowAndCommandLineAgree()
{
    QFETCH(QStringList, texts);
    QVERIFY(!qEnvironmentVariable("LC_ALL").startsWith(QLatin1Char('C')));

    qarn::RecordingReporter errors;
    qarn::RecordingShell shell;
    qarn::RecordingPagePrinter printer;
    TQarnCalcMain window(qarn::MainWindowServices{errors, shell, printer, {}});
    // Index 0 to 3 gives the field names PlanA to PlanD.
    for (int i = 0; i < texts.size(); ++i)
        window.findChild<QLineEdit*>(QStringLiteral("Plan") + QChar(u'A' + i))->setText(texts[i]);
    window.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QString windowSays = QStringLiteral("P1=%1\n").arg(window.findChild<QLabel*>("P1")->text());
    // A recorded error replaces the label's line, so a refused text is compared by its message.
    if (!errors.messages.isEmpty())
        windowSays = errors.messages.first();

    QProcess cli;
    cli.start(QStringLiteral(QARNCALC_CLI), QStringList{QStringLiteral("plan")} + texts);
    QVERIFY(cli.waitForFinished(30000));
    // Both streams are joined because the matching line may be a result or an error.
    const QString cliSays =
        QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
    QVERIFY2(cliSays.contains(windowSays),
             qPrintable(windowSays + QStringLiteral(" / ") + cliSays));
}

QTEST_MAIN(TestDecimalSeparator)
#include "tst_decimalseparator.moc"
