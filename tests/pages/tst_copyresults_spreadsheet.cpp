/*
 * Checks that numbers arrive exactly and texts stay texts when spreadsheet programs read a copied
 * page. initTestCase first writes the copies of two windows, one with a decimal point and one with
 * a comma, to files and records what they hold in the list behind copies(). Each data row then has
 * one program convert those files to its own format under one locale; gnumericSheet or officeSheet
 * turns the output into a Sheet, and faults compares it with the record. A program that is not
 * installed skips its rows, and cleanupTestCase logs the results as a table.
 */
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
#include <memory>
#include <utility>

#include "tests/support/windowfixture.h"
#include "ui/pages/copyresults.h"
#include "ui/pages/pagetable.h"

// Copy Results read by real spreadsheets, each through the flavour it takes
// from the clipboard (Gnumeric the "Biff8" sheet, LibreOffice the HTML
// table), in the locales traders use, from windows in the C and the German
// locale. A program of its own in the system tier: the spreadsheets take
// seconds to start.
class TestCopyResultsSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCellLandsExactly_data();
    void everyCellLandsExactly();
    void cleanupTestCase();

private:
    // Holds the inputs, the outputs and the programs' settings; the directory goes when the test
    // object is destroyed.
    std::unique_ptr<QTemporaryDir> m_work;
    // Taken from QARN_LOCPATH and handed on as LOCPATH, so the locales need not be installed on
    // the system.
    QDir m_locales;
    // One table line for each reading, failed ones included.
    QStringList m_summary;
};

namespace
{

// What a sheet holds: numbers by value, texts by text, and any formula.
struct Sheet {
    QList<double> numbers;
    QStringList texts;
    // Also takes cells of a kind the readers do not expect, so that these are reported and not
    // silently dropped.
    QStringList formulas;
};

// One window's copy: the files of each flavour, what its cells must be.
struct Copy {
    QString window;
    QString html;
    // Two files, the page and the awkward texts, where the HTML file holds both tables. `numbers`
    // and `texts` cover the two together.
    QStringList biff8;
    QList<double> numbers;
    QStringList texts;
};

// Texts a spreadsheet could take for numbers or formulas, as a field or a
// ticker holds them.
const QList<qarn::TableCell> awkwardTexts{{"=1+1", false, false},
                                          {"@SUM(1)", false, false},
                                          {"\t=2+2", false, false},
                                          {"\n=2+2", false, false},
                                          {"+5", false, true},
                                          {"-5", false, true},
                                          {"005930", false, true},
                                          {"1E3", false, true},
                                          {"=HYPERLINK(\"x\")", false, true},
                                          {"ÄÖ€ 株", false, true},
                                          // Longer than one record of the binary format holds.
                                          {QString(9000, u'W') + "Z", false, true}};

// Filled once by initTestCase and read by each data row after it; the reference lets both work on
// the same list.
QList<Copy>& copies()
{
    static QList<Copy> made;
    return made;
}

QString unescapeXml(QString text)
{
    // The ampersand is replaced last: "&amp;lt;" stands for the text "&lt;" and would otherwise
    // end up as "<".
    return text.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&apos;", "'")
        .replace("&#9;", "\t")
        .replace("&#10;", "\n")
        .replace("&amp;", "&");
}

// A sheet as Gnumeric writes it in its own file format.
Sheet gnumericSheet(const QByteArray& xml)
{
    Sheet sheet;
    static const QRegularExpression cell(QStringLiteral("<gnm:Cell ([^>]*)>([^<]*)</gnm:Cell>"));
    static const QRegularExpression type(QStringLiteral("ValueType=\"(\\d+)\""));
    for (const auto& match : cell.globalMatch(QString::fromUtf8(xml))) {
        const QString text = unescapeXml(match.captured(2));
        const QRegularExpressionMatch valueType = type.match(match.captured(1));
        // A cell without a ValueType is counted as a formula, and one of a type other than 40
        // (number) or 60 (text) is listed with its type, so both end up as faults.
        if (!valueType.hasMatch())
            sheet.formulas << text;
        else if (valueType.captured(1) == "40")
            sheet.numbers << text.toDouble();
        else if (valueType.captured(1) == "60")
            sheet.texts << text;
        else
            sheet.formulas << "type " + valueType.captured(1) + ": " + text;
    }
    return sheet;
}

// A sheet as LibreOffice writes it in its flat file format.
Sheet officeSheet(const QByteArray& fods)
{
    Sheet sheet;
    // The dot matches line breaks too, since a cell's contents may run over several lines, and the
    // short match stops at the first closing tag.
    static const QRegularExpression cell(
        QStringLiteral("<table:table-cell ([^>]*office:value-type=[^>]*)>(.*?)</table:table-cell>"),
        QRegularExpression::DotMatchesEverythingOption);
    // The attribute holds the full number, while the cell's contents hold it as formatted.
    static const QRegularExpression value(QStringLiteral(" office:value=\"([^\"]*)\""));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (const auto& match : cell.globalMatch(QString::fromUtf8(fods))) {
        const QString attributes = match.captured(1);
        QString text = match.captured(2);
        // TABs and line breaks are tags in this format, so they are turned into characters before
        // the other tags go. Entities are resolved only after that, or a text with "<C>" in it
        // would lose it as a tag.
        text.replace("<text:tab/>", "\t").replace("<text:line-break/>", "\n").remove(tag);
        // Asked first, because a formula cell has a value type as well and would pass for a number
        // or a text.
        if (attributes.contains("table:formula"))
            sheet.formulas << attributes;
        else if (attributes.contains("office:value-type=\"float\""))
            sheet.numbers << value.match(attributes).captured(1).toDouble();
        else if (attributes.contains("office:value-type=\"string\""))
            sheet.texts << unescapeXml(text);
        else
            sheet.formulas << attributes;
    }
    return sheet;
}

// HTML folds white space, so a text's leading TAB or line feed may go.
bool sameText(const QString& read, const QString& copied, bool html)
{
    // For HTML "<TAB>=2+2" and "=2+2" count as equal; the binary sheet must give back each
    // character.
    return html ? read.simplified() == copied.simplified() : read == copied;
}

// What is wrong with `sheet` as the reading of `copy`, or nothing.
QString faults(const Sheet& sheet, const Copy& copy, bool html)
{
    QStringList found;
    for (const double number : copy.numbers) {
        // An exact comparison of doubles, with no tolerance. The message has 17 digits, enough to
        // tell any two doubles apart.
        if (!sheet.numbers.contains(number))
            found << QStringLiteral("no number %1").arg(number, 0, 'g', 17);
    }
    for (const QString& text : copy.texts) {
        if (std::none_of(sheet.texts.cbegin(), sheet.texts.cend(),
                         [&](const QString& read) { return sameText(read, text, html); }))
            found << QStringLiteral("no text \"%1\"").arg(text);
    }
    // The other direction catches texts turned into numbers: "005930" read as 5930, or "1E3" as
    // 1000. Extra texts are not reported, as copy.texts names only some of the page's captions.
    for (const double number : sheet.numbers) {
        if (!copy.numbers.contains(number))
            found << QStringLiteral("a number %1 not copied").arg(number, 0, 'g', 17);
    }
    for (const QString& formula : sheet.formulas)
        found << "a formula " + formula;
    return found.join("; ");
}

// A file that cannot be read gives no cells, which faults then reports as missing numbers and
// texts.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each window calculates the Plan page (a result large enough to be shown
// with an exponent), copies it, and copies a table of awkward texts.
void TestCopyResultsSpreadsheet::initTestCase()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_locales.setPath(qEnvironmentVariable("QARN_LOCPATH"));
    // Without its files a locale could not take effect, and the rows would test another one than
    // they name.
    for (const char* locale : {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", "de_CH.UTF-8"})
        QVERIFY2(QFileInfo(m_locales.filePath(locale)).isDir(), locale);

    const QByteArray lcAll = qgetenv("LC_ALL");
    const QByteArray locPath = qgetenv("LOCPATH");
    for (const auto& [window, point] :
         {std::pair{QStringLiteral("C"), QStringLiteral(".")},
          std::pair{QStringLiteral("de_DE.UTF-8"), QStringLiteral(",")}}) {
        // The window reads its separator from the C library's numeric
        // locale, as the command line does.
        qputenv("LOCPATH", m_locales.path().toLocal8Bit());
        // Both variables are set before the window is made, which picks up its separator then, and
        // are put back straight after.
        qputenv("LC_ALL", window.toLatin1());
        WindowFixture fixture;
        qputenv("LC_ALL", lcAll);
        qputenv("LOCPATH", locPath);
        // The numeric locale holds for the whole process, so it is set back before anything else
        // converts numbers.
        std::setlocale(LC_NUMERIC, "C");
        // Types a number as this window's user would: "0.5" becomes "0,5" in the German one.
        const auto shown = [&](const char* text) { return QString(text).replace(".", point); };
        fixture.calculate(0,
                          {{"PlanA", shown("0.5")},
                           {"PlanB", shown("1234567.9")},
                           {"PlanC", shown("-1.5")},
                           {"PlanD", "100"},
                           {"Edit1", "005930"}},
                          "Button1");
        for (QAction* action : fixture.window.actions()) {
            if (action->text() == QStringLiteral("Copy Results"))
                action->trigger();
        }
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // The profit is (1234567.9 - 0.5) * 100 = 123456740. This makes sure that it is really
        // shown with an exponent and the window's separator, the case the spreadsheets are to be
        // tried on.
        QVERIFY2(data->text().contains("\t1" + point + "2345674E8\n"), qPrintable(data->text()));

        Copy copy;
        copy.window = window;
        // Entries, then ratio, profit and loss as shown: 617283.70,
        // 1.2345674E8 and 200.00.
        copy.numbers = {0.5, 1234567.9, -1.5, 100, 617283.70, 123456740, 200};
        copy.texts = QStringList{"Trading Plan", "005930", "Reward/Risk Ratio"};
        QList<qarn::TableRow> textRows;
        for (const qarn::TableCell& cell : awkwardTexts) {
            textRows << qarn::TableRow{cell};
            // Recorded as the cell holds it, with no apostrophe: neither flavour used here should
            // add one.
            copy.texts << cell.text;
        }
        // "de_DE.UTF-8" becomes "de_DE-UTF-8", so the only dot in a file name is the one before
        // its extension.
        const QString base = m_work->filePath(QString(window).replace(u'.', u'-'));
        copy.html = base + ".html";
        QFile html(copy.html);
        QVERIFY(html.open(QIODevice::WriteOnly));
        // The charset is stated because the texts hold characters outside ASCII, which a program
        // might read in the locale's encoding.
        html.write("<html><head><meta charset=\"utf-8\"></head><body>" + data->html().toUtf8() +
                   qarn::tableHtml(textRows, point).toUtf8() + "</body></html>\n");
        // The page's sheet is the one from the clipboard; the awkward texts are on no page, so
        // their sheet is made directly.
        for (const auto& [name, bytes] :
             {std::pair{QStringLiteral("-page.xls"), data->data(qarn::biff8Format)},
              std::pair{QStringLiteral("-texts.xls"), qarn::tableBiff8(textRows, point)}}) {
            QFile file(base + name);
            QVERIFY(!bytes.isEmpty());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is flushed and closed at the end of this block, well before a spreadsheet
            // opens it.
            file.write(bytes);
            copy.biff8 << file.fileName();
        }
        copies() << copy;
    }
}

void TestCopyResultsSpreadsheet::everyCellLandsExactly_data()
{
    QTest::addColumn<QString>("spreadsheet");
    QTest::addColumn<QString>("locale");

    // Two programs in five locales make ten rows, and each reads the copies of both windows.
    for (const char* spreadsheet : {"Gnumeric", "LibreOffice"}) {
        for (const char* locale : {"C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "de_CH.UTF-8"})
            QTest::addRow("%s in %s", spreadsheet, locale) << spreadsheet << locale;
    }
}

void TestCopyResultsSpreadsheet::everyCellLandsExactly()
{
    QFETCH(QString, spreadsheet);
    QFETCH(QString, locale);

    const bool gnumeric = spreadsheet == "Gnumeric";
    const QString program = QStandardPaths::findExecutable(gnumeric ? "ssconvert" : "soffice");
    if (program.isEmpty())
        QSKIP(gnumeric ? "no Gnumeric here (gnumeric)"
                       : "no LibreOffice here (libreoffice-calc-nogui)");
    // A directory for each row, as the output names come from the inputs and repeat from row to
    // row.
    const QString out = m_work->filePath(spreadsheet + "-" + locale);
    QVERIFY(QDir().mkpath(out));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LOCPATH", m_locales.path());
    env.insert("LANG", locale);
    env.insert("LC_ALL", locale);
    // Keeps the settings of whoever runs the test out of the result, and the programs from
    // changing them.
    env.insert("HOME", m_work->path());
    // Returns an empty string on success. A failure names the program even if it printed nothing,
    // so it is never empty. The limit is four minutes.
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (!process.waitForFinished(240000) || process.exitCode() != 0)
            return QString::fromLocal8Bit(process.readAllStandardError()) + " (" + program + ")";
        return QString();
    };

    if (!gnumeric) {
        QStringList inputs;
        for (const Copy& copy : copies())
            inputs << copy.html;
        // One start converts both windows' files, which saves time. The input filter makes
        // LibreOffice read the HTML as a spreadsheet, and the profile lies in the work directory.
        const QString failure =
            run(QStringList{"-env:UserInstallation=file://" + m_work->filePath("office-profile"),
                            "--headless", "--norestore", "--infilter=HTML (StarCalc)",
                            "--convert-to", "fods", "--outdir", out} +
                inputs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    for (const Copy& copy : copies()) {
        Sheet sheet;
        if (gnumeric) {
            for (const QString& input : copy.biff8) {
                const QString output =
                    out + "/" + QFileInfo(input).completeBaseName() + ".gnumeric";
                const QString failure =
                    run({"-I", "Gnumeric_Excel:excel", "-T", "Gnumeric_XmlIO:sax", input, output});
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                QProcess unzip;
                // A .gnumeric file is XML packed with gzip.
                unzip.start("gzip", {"-dc", output});
                QVERIFY(unzip.waitForFinished());
                const Sheet part = gnumericSheet(unzip.readAllStandardOutput());
                // The page and the awkward texts are joined into one sheet, because the copy's
                // record covers both.
                sheet.numbers += part.numbers;
                sheet.texts += part.texts;
                sheet.formulas += part.formulas;
            }
        } else {
            sheet =
                officeSheet(readAll(out + "/" + QFileInfo(copy.html).completeBaseName() + ".fods"));
        }
        const QString wrong = faults(sheet, copy, !gnumeric);
        // Added before the check, which leaves the function when it fails, so the table shows the
        // faulty reading too.
        m_summary << QStringLiteral("| %1 | %2 | %3 | %4 |")
                         .arg(spreadsheet, locale, copy.window,
                              wrong.isEmpty() ? "every number exact, every text a text" : wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(spreadsheet + " in " + locale + " reading a " +
                                             copy.window + " window's copy: " + wrong));
    }
}

void TestCopyResultsSpreadsheet::cleanupTestCase()
{
    // Without noquote the line breaks would be logged as escapes and the table would not be
    // readable.
    qInfo().noquote()
        << "\n| spreadsheet | its locale | window's locale | read |\n|---|---|---|---|\n" +
               m_summary.join("\n");
}

QTEST_MAIN(TestCopyResultsSpreadsheet)
#include "tst_copyresults_spreadsheet.moc"
