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

QString emoji(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
    return text;
}

// Texts as a long paste makes them, or holding what a flavour cannot carry,
// ahead of the others, which must come through intact after them: a field
// longer than a sheet's cell holds, surrogate pairs across the binary
// format's CONTINUE records, a NUL, blanks HTML would fold.
const QList<qarn::TableCell> hostileTexts{{QString(70000, u'L') + "Z", false, true},
                                          {"a" + emoji(2040), false, true},
                                          {emoji(5000), false, true},
                                          {"a" + emoji(5000), false, true},
                                          {QStringLiteral("AB") + QChar(0) + "CD", false, true},
                                          {"   ", false, true},
                                          {" a  b ", false, true},
                                          {QStringLiteral("a\u00A0b"), false, true}};
// A number shown with more decimals than the sheet's format holds, or
// LibreOffice reads as one in HTML.
QString manyDecimals(const QString& point)
{
    return "1" + point + QString(19993, u'0');
}

// LibreOffice's HTML import breaks a text into lines of at most this many
// characters (its edit engine's paragraph).
constexpr qsizetype officeLine = 16367;

// A text as a flavour carries it: the sheet without NULs and at most its
// longest; HTML without control characters, a TAB or line break a blank.
QString carried(QString text, bool html)
{
    if (html) {
        text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        text.removeIf([](QChar c) { return c.unicode() < 0x20; });
        for (qsizetype at = officeLine; at < text.size(); at += officeLine + 1)
            text.insert(at, u'\n');
        return text;
    }
    text.remove(QChar(0));
    if (text.size() > qarn::biff8MaxText)
        text.truncate(text.at(qarn::biff8MaxText - 1).isHighSurrogate() ? qarn::biff8MaxText - 1
                                                                        : qarn::biff8MaxText);
    return text;
}

// A text in a line a failure can show.
QString shortened(const QString& text)
{
    return text.size() <= 60 ? text
                             : QStringLiteral("%1...%2 (%3 units)")
                                   .arg(text.left(20), text.right(20))
                                   .arg(text.size());
}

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
    static const QRegularExpression cell(
        QStringLiteral("<table:table-cell ([^>]*office:value-type=[^>]*)>(.*?)</table:table-cell>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression value(QStringLiteral(" office:value=\"([^\"]*)\""));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (const auto& match : cell.globalMatch(QString::fromUtf8(fods))) {
        const QString attributes = match.captured(1);
        // Paragraphs are the lines of a cell.
        static const QRegularExpression paragraph(
            QStringLiteral("<text:p/>|<text:p[^>]*>(.*?)</text:p>"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression blanks(QStringLiteral("<text:s text:c=\"(\\d+)\"/>"));
        QStringList lines;
        for (const auto& line : paragraph.globalMatch(match.captured(2))) {
            QString text = line.captured(1);
            for (auto run = blanks.match(text); run.hasMatch(); run = blanks.match(text))
                text.replace(run.capturedStart(), run.capturedLength(),
                             QString(run.captured(1).toInt(), u' '));
            text.replace("<text:s/>", " ")
                .replace("<text:tab/>", "\t")
                .replace("<text:line-break/>", "\n")
                .remove(tag);
            lines << text;
        }
        const QString text = lines.join(u'\n');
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

// What is wrong with `sheet` as the reading of `copy`, or nothing.
QString faults(const Sheet& sheet, const Copy& copy, bool html)
{
    QStringList found;
    for (const double number : copy.numbers) {
        if (!sheet.numbers.contains(number))
            found << QStringLiteral("no number %1").arg(number, 0, 'g', 17);
    }
    for (const QString& text : copy.texts) {
        if (!sheet.texts.contains(carried(text, html)))
            found << QStringLiteral("no text \"%1\"").arg(shortened(text));
    }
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
        qputenv("LC_ALL", window.toLatin1());
        WindowFixture fixture;
        qputenv("LC_ALL", lcAll);
        qputenv("LOCPATH", locPath);
        std::setlocale(LC_NUMERIC, "C");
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
        QVERIFY2(data->text().contains("\t1" + point + "2345674E8\n"), qPrintable(data->text()));

        Copy copy;
        copy.window = window;
        // Entries, then ratio, profit and loss as shown: 617283.70,
        // 1.2345674E8 and 200.00.
        copy.numbers = {0.5, 1234567.9, -1.5, 100, 617283.70, 123456740, 200};
        copy.texts = QStringList{"Trading Plan", "005930", "Reward/Risk Ratio"};
        QList<qarn::TableRow> textRows;
        for (const qarn::TableCell& cell : hostileTexts + awkwardTexts) {
            textRows << qarn::TableRow{cell};
            copy.texts << cell.text;
        }
        textRows << qarn::TableRow{{manyDecimals(point), false, false}}
                 << qarn::TableRow{{"after", true}};
        copy.numbers << 1;
        copy.texts << "after";
        const QString base = m_work->filePath(QString(window).replace(u'.', u'-'));
        copy.html = base + ".html";
        QFile html(copy.html);
        QVERIFY(html.open(QIODevice::WriteOnly));
        html.write("<html><head><meta charset=\"utf-8\"></head><body>" + data->html().toUtf8() +
                   qarn::tableHtml(textRows, point).toUtf8() + "</body></html>\n");
        for (const auto& [name, bytes] :
             {std::pair{QStringLiteral("-page.xls"), data->data(qarn::biff8Format)},
              std::pair{QStringLiteral("-texts.xls"), qarn::tableBiff8(textRows, point)}}) {
            QFile file(base + name);
            QVERIFY(!bytes.isEmpty());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            copy.biff8 << file.fileName();
        }
        copies() << copy;
    }
}

void TestCopyResultsSpreadsheet::everyCellLandsExactly_data()
{
    QTest::addColumn<QString>("spreadsheet");
    QTest::addColumn<QString>("flavour");
    QTest::addColumn<QString>("locale");

    // Each spreadsheet reads the flavour it pastes; LibreOffice reads the
    // sheet as well, as it would where it is the only flavour.
    for (const auto& [spreadsheet, flavour] :
         {std::pair{"Gnumeric", "Biff8"}, std::pair{"LibreOffice", "HTML"},
          std::pair{"LibreOffice", "Biff8"}}) {
        for (const char* locale : {"C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "de_CH.UTF-8"})
            QTest::addRow("%s, %s, in %s", spreadsheet, flavour, locale)
                << spreadsheet << flavour << locale;
    }
}

void TestCopyResultsSpreadsheet::everyCellLandsExactly()
{
    QFETCH(QString, spreadsheet);
    QFETCH(QString, flavour);
    QFETCH(QString, locale);

    const bool gnumeric = spreadsheet == "Gnumeric";
    const bool html = flavour == "HTML";
    const QString program = QStandardPaths::findExecutable(gnumeric ? "ssconvert" : "soffice");
    if (program.isEmpty())
        QSKIP(gnumeric ? "no Gnumeric here (gnumeric)"
                       : "no LibreOffice here (libreoffice-calc-nogui)");
    const QString out = m_work->filePath(spreadsheet + "-" + flavour + "-" + locale);
    QVERIFY(QDir().mkpath(out));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LOCPATH", m_locales.path());
    env.insert("LANG", locale);
    env.insert("LC_ALL", locale);
    env.insert("HOME", m_work->path());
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
            inputs << (html ? QStringList{copy.html} : copy.biff8);
        const QStringList filter = html ? QStringList{"--infilter=HTML (StarCalc)"} : QStringList{};
        const QString failure =
            run(QStringList{"-env:UserInstallation=file://" + m_work->filePath("office-profile"),
                            "--headless", "--norestore"} +
                filter + QStringList{"--convert-to", "fods", "--outdir", out} + inputs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    for (const Copy& copy : copies()) {
        Sheet sheet;
        const auto add = [&sheet](const Sheet& part) {
            sheet.numbers += part.numbers;
            sheet.texts += part.texts;
            sheet.formulas += part.formulas;
        };
        const auto converted = [&](const QString& input, const char* suffix) {
            return out + "/" + QFileInfo(input).completeBaseName() + suffix;
        };
        if (html) {
            add(officeSheet(readAll(converted(copy.html, ".fods"))));
        }
        for (const QString& input : html ? QStringList() : copy.biff8) {
            if (!gnumeric) {
                add(officeSheet(readAll(converted(input, ".fods"))));
                continue;
            }
            const QString output = converted(input, ".gnumeric");
            const QString failure =
                run({"-I", "Gnumeric_Excel:excel", "-T", "Gnumeric_XmlIO:sax", input, output});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QProcess unzip;
            unzip.start("gzip", {"-dc", output});
            QVERIFY(unzip.waitForFinished());
            add(gnumericSheet(unzip.readAllStandardOutput()));
        }
        const QString wrong = faults(sheet, copy, html);
        m_summary << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                         .arg(spreadsheet, flavour, locale, copy.window,
                              wrong.isEmpty() ? "every number exact, every text whole" : wrong);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(spreadsheet + " in " + locale + " reading a " + copy.window +
                            " window's " + flavour + " copy: " + wrong));
    }
}

void TestCopyResultsSpreadsheet::cleanupTestCase()
{
    qInfo().noquote() << "\n| spreadsheet | flavour | its locale | window's locale | read "
                         "|\n|---|---|---|---|---|\n" +
                             m_summary.join("\n");
}

QTEST_MAIN(TestCopyResultsSpreadsheet)
#include "tst_copyresults_spreadsheet.moc"
