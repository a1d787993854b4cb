#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <utility>

#include "tests/support/windowfixture.h"
#include "ui/a11y/pagetable.h"

// Copy Results read by a real spreadsheet: a program of its own, in the
// system tier, since the spreadsheet takes most of half a minute to start.
class TestCopyResultsSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void spreadsheetReadsNumbersInEveryLocale();
};

// The HTML flavour as the program puts it on the clipboard, in the C and the
// German locale, read by a real spreadsheet in an English and a German one.
void TestCopyResultsSpreadsheet::spreadsheetReadsNumbersInEveryLocale()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("no spreadsheet here (libreoffice-calc-nogui)");
    QTemporaryDir work;
    QVERIFY(work.isValid());

    // The comma locale the test run compiled, for the program and the sheet.
    const QDir locales(qEnvironmentVariable("QARN_LOCPATH"));
    QVERIFY2(QFileInfo(locales.filePath("de_DE.UTF-8")).isDir(), "no German locale compiled");

    QStringList inputs;
    // The window reads its separator from the C library's numeric locale,
    // as the command line does.
    const QByteArray lcAll = qgetenv("LC_ALL");
    const QByteArray locPath = qgetenv("LOCPATH");
    for (const auto& [localeName, point] :
         {std::pair{QStringLiteral("C"), QStringLiteral(".")},
          std::pair{QStringLiteral("de_DE.UTF-8"), QStringLiteral(",")}}) {
        qputenv("LOCPATH", locales.path().toLocal8Bit());
        qputenv("LC_ALL", localeName.toLatin1());
        WindowFixture fixture;
        qputenv("LC_ALL", lcAll);
        qputenv("LOCPATH", locPath);
        std::setlocale(LC_NUMERIC, "C");
        fixture.calculate(0,
                          {{"PlanA", "10"},
                           {"PlanB", "12"},
                           {"PlanC", "9"},
                           {"PlanD", "100"},
                           {"Edit1", "005930"}},
                          "Button1");
        for (QAction* action : fixture.window.actions()) {
            if (action->text() == QStringLiteral("Copy Results"))
                action->trigger();
        }
        QString html = QApplication::clipboard()->mimeData()->html();
        QVERIFY2(html.contains(">2" + point + "00<"), qPrintable(html));
        // A number field holding a formula, as typed or pasted.
        html += qarn::tableHtml({{qarn::TableCell{"=1+1", false, false}}}, point);
        const QString name = work.filePath(QString(localeName).replace(u'.', u'-') + ".html");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><head><meta charset=\"utf-8\"></head><body>" + html.toUtf8() +
                   "</body></html>\n");
        inputs << name;
    }

    for (const QString lang : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        const QString out = work.filePath(lang);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LOCPATH", locales.path());
        env.insert("LANG", lang);
        env.insert("LC_ALL", lang);
        env.insert("HOME", work.path());
        QProcess office;
        office.setProcessEnvironment(env);
        office.start(soffice,
                     QStringList{"-env:UserInstallation=file://" + work.filePath("profile"),
                                 "--headless", "--norestore", "--infilter=HTML (StarCalc)",
                                 "--convert-to", "fods", "--outdir", out} +
                         inputs);
        QVERIFY(office.waitForFinished(240000));
        for (const QString& input : inputs) {
            QFile fods(out + "/" + QFileInfo(input).completeBaseName() + ".fods");
            QVERIFY2(fods.open(QIODevice::ReadOnly), qPrintable(office.readAllStandardError()));
            const QString sheet = QString::fromUtf8(fods.readAll());
            const QString where = lang + " reading " + QFileInfo(input).fileName();
            for (const char* value : {"2", "200", "100", "10", "12"}) {
                const QRegularExpression floatCell(
                    QStringLiteral("office:value-type=\"float\"[^>]*office:value=\"%1\"")
                        .arg(value));
                QVERIFY2(sheet.contains(floatCell), qPrintable(where + ": no number " + value));
            }
            const QRegularExpression textCell(
                QStringLiteral("office:value-type=\"string\"[^>]*>\\s*<text:p>%1</text:p>"));
            QVERIFY2(sheet.contains(QRegularExpression(textCell.pattern().arg("005930"))),
                     qPrintable(where + ": the ticker is not the text 005930"));
            QVERIFY2(sheet.contains(QRegularExpression(textCell.pattern().arg("=1\\+1"))),
                     qPrintable(where + ": =1+1 is not a text"));
            QVERIFY2(!sheet.contains("table:formula"), qPrintable(where + ": a formula"));
            qInfo().noquote() << where << ": 2, 200, 100 as numbers, 005930 and =1+1 as texts";
        }
    }
}

QTEST_MAIN(TestCopyResultsSpreadsheet)
#include "tst_copyresults_spreadsheet.moc"
