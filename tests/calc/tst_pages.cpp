/*
 * Feeds field texts to qarn::evaluatePage and holds the labels and message that come back against
 * literal texts. click() copies the fields into bytes its views point at, evaluates the page and
 * flattens the result into one string, and grid() builds the expected string for the pages with
 * nine cells. The table of evaluate_data() drives two tests: evaluate() compares the texts,
 * numbersBesideTheirText() the number carried beside each text. The other tests look at the index
 * of a bad field, page names, stop bands and a single rounded value. No test leaves state behind
 * for another.
 */
#include <QtTest>

#include <vector>

#include "calc/cores.h"
#include "calc/pages.h"

using qarn::Page;

// QtTest keeps table cells as QVariant, so addColumn<Page>() and QFETCH need Page known to the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(qarn::Page)

namespace
{

// Field texts as calc/ reads them, beside the bytes they view.
struct FieldTexts {
    explicit FieldTexts(const QStringList& fields)
    {
        for (const QString& field : fields)
            utf8.push_back(field.toStdString());
        // The views are taken after the last push_back. A growing vector moves its strings, and a
        // short string keeps its characters inside itself, so a view taken in the loop could be
        // left pointing at freed memory.
        views.assign(utf8.begin(), utf8.end());
    }
    // A copy's views would still point into the strings of the object it was copied from.
    // Declaring the copy operations also keeps the compiler from adding move operations.
    FieldTexts(const FieldTexts&) = delete;
    FieldTexts& operator=(const FieldTexts&) = delete;

    // Owns the bytes: views[k] points into utf8[k], in the order of the page's fields. It must not
    // change once the views are filled.
    std::vector<std::string> utf8;
    std::vector<std::string_view> views;
};

// Runs one click and renders it as "LABEL=TEXT|LABEL=TEXT" plus the message.
struct Click {
    // Also holds what was filled in before a failure: "S1=500" beside a division message is a
    // click that stopped at the second label.
    QString shown;
    // Empty when the click calculated to its end.
    QString message;
};

// The separator is the decimal mark both for reading the fields and for writing the labels. The
// strings returned are copies, so they outlive the texts and the page result made here.
Click click(Page page, const QStringList& fields, const char* separator = ".")
{
    const FieldTexts texts(fields);
    const qarn::PageResult result = qarn::evaluatePage(page, texts.views, separator);

    Click out;
    QStringList items;
    // Labels are filled from the first on without gaps, so the index k pairs a text with its name
    // even when the click stopped early. The plan with size 1E308 gives one entry, "P1=2.00".
    const auto shown = result.labels();
    for (size_t k = 0; k < shown.size(); ++k)
        items << QString::fromStdString(std::string(qarn::pageInfo(page).labels[k]) + "=" +
                                        shown[k].text);
    out.shown = items.join('|');
    out.message = QString::fromStdString(result.message());
    return out;
}

// The loop runs over the cells, not the labels, so a click that ends early can be written with
// fewer cells; there must never be more cells than the page has labels.
QString grid(Page page, const QString& cells)
{
    // The names come from pageInfo() here and in click() alike, so rows built with grid() check
    // the cells' texts and their order, not the names.
    const auto labels = qarn::pageInfo(page).labels;
    // Empty parts are kept, so a double space would add an empty cell and shift the later ones
    // against their labels.
    const QStringList texts = cells.split(' ');
    QStringList items;
    for (int k = 0; k < texts.size(); ++k)
        items << QString::fromStdString(std::string(labels[size_t(k)])) + "=" + texts[k];
    return items.join('|');
}

} // namespace

// QtTest runs each private slot as a test, except that a slot named after another with "_data"
// added fills the table for that test, which then runs once per row.
class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void badFieldIsTheOneQuoted_data();
    void badFieldIsTheOneQuoted();
    void pageNames();
    void stopBandThresholds_data();
    void stopBandThresholds();
    void numbersBesideTheirText_data();
    void numbersBesideTheirText();
    void shownValueBesideItsText();
};

// Hand-aligned table: one row a case, columns lined up.
// clang-format off
void TestPages::evaluate_data()
{
    // A row streams its values in the order and with the types of these columns. QFETCH finds them
    // by name.
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    // A null QString compares equal to an empty one, so this matches the empty message of a click
    // that succeeds.
    const QString none;
    // The dividend decides between the first two messages: a nonzero value over 0 is a division by
    // zero, whatever its sign, while 0 over 0 is an invalid operation.
    const QString divZero = "Floating point division by zero";
    const QString invalid = "Invalid floating point operation";
    const QString overflow = "Floating point overflow";

    // Trading plan: entry, target, stop, size.
    QTest::newRow("plan 10 12 9 100")   << Page::Plan << QStringList{"10", "12", "9", "100"} << "P1=2.00|P2=200.00|P3=100.00" << none;
    QTest::newRow("plan 25.5 30 24")    << Page::Plan << QStringList{"25.5", "30", "24", "300"} << "P1=3.00|P2=1350.00|P3=450.00" << none;
    QTest::newRow("plan 10.25 12.75")   << Page::Plan << QStringList{"10.25", "12.75", "9.5", "1000"} << "P1=3.33|P2=2500.00|P3=750.00" << none;
    QTest::newRow("plan one third")     << Page::Plan << QStringList{"10", "11", "7", "100"} << "P1=0.33|P2=100.00|P3=300.00" << none;
    // Both differences change sign on a short, so the ratio stays positive: -5 / -2 = 2.50.
    QTest::newRow("plan short")         << Page::Plan << QStringList{"50", "45", "52", "100"} << "P1=2.50|P2=500.00|P3=200.00" << none;
    // Target and stop both lie below the entry: P1 = -2 / 1 keeps its sign, while P2 and P3 are
    // shown without one.
    QTest::newRow("plan same side")     << Page::Plan << QStringList{"10", "8", "9", "100"} << "P1=-2.00|P2=200.00|P3=100.00" << none;
    QTest::newRow("plan two thirds")    << Page::Plan << QStringList{"10", "12", "7", "1"} << "P1=0.67|P2=2.00|P3=3.00" << none;
    QTest::newRow("plan target = entry")<< Page::Plan << QStringList{"10", "10", "9", "100"} << "P1=0.00|P2=0.00|P3=100.00" << none;
    QTest::newRow("plan size 0")        << Page::Plan << QStringList{"10", "12", "9", "0"} << "P1=2.00|P2=0.00|P3=0.00" << none;
    QTest::newRow("plan size -100")     << Page::Plan << QStringList{"10", "12", "9", "-100"} << "P1=2.00|P2=200.00|P3=100.00" << none;
    // Large amounts change to exponent form: 2 x 10000000000 appears as 2E10, without the two
    // decimals.
    QTest::newRow("plan 11 characters") << Page::Plan << QStringList{"10", "12", "9", "10000000000"} << "P1=2.00|P2=2E10|P3=1E10" << none;
    QTest::newRow("plan all zero")      << Page::Plan << QStringList{"0", "0", "0", "0"} << "" << invalid;
    QTest::newRow("plan stop = entry")  << Page::Plan << QStringList{"10", "12", "10", "100"} << "" << divZero;
    QTest::newRow("plan negative over 0")<< Page::Plan << QStringList{"10", "8", "10", "100"} << "" << divZero;
    QTest::newRow("plan empty field")   << Page::Plan << QStringList{"10", "", "9", "100"} << "" << "'' is not a valid floating point value";
    // Fields are read from left to right and the first failure ends the click, so "y 2" is never
    // reported.
    QTest::newRow("plan first bad")     << Page::Plan << QStringList{"x1", "12", "y 2", "100"} << "" << "'x1' is not a valid floating point value";
    // The quoted text is the whole field, with its outer spaces and at full length.
    QTest::newRow("plan whole quoted")  << Page::Plan << QStringList{" 12345678901x ", "12", "9", "1"} << "" << "' 12345678901x ' is not a valid floating point value";
    // 1E400 does not fit a double. It is met before the bad text in the fourth field, so the
    // message is the overflow and quotes nothing.
    QTest::newRow("plan input overflow")<< Page::Plan << QStringList{"10", "1E400", "9", "x"} << "" << overflow;
    // About 1E10 / 1E-300 = 1E310, beyond the largest double of about 1.8E308, so even the first
    // label stays empty.
    QTest::newRow("plan ratio overflow")<< Page::Plan << QStringList{"1E-300", "1E10", "0", "1"} << "" << overflow;
    // The ratio is done before 2 x 1E308 overflows, and P1 stays shown beside the message.
    QTest::newRow("plan profit overflow")<< Page::Plan << QStringList{"10", "12", "9", "1E308"} << "P1=2.00" << overflow;
    // Target equals entry, so P1 and P2 are 0.00. P3 would be 2E308 x 2 and ends the click.
    QTest::newRow("plan loss overflow") << Page::Plan << QStringList{"1E308", "1E308", "-1E308", "2"} << "P1=0.00|P2=0.00" << overflow;

    // Position size: equity (thousands), price, stop, volume (thousands), range.
    QTest::newRow("size example")       << Page::Size << QStringList{"100", "50", "48", "500", "2"} << "S1=500|S2=500|S3=600|S4=438" << none;
    QTest::newRow("size small")         << Page::Size << QStringList{"1", "3", "2", "1", "1"} << "S1=83|S2=10|S3=1|S4=146" << none;
    // A range of 0 or below gives S4 = 0 instead of a division failure; "-0" counts as 0 too.
    QTest::newRow("size range 0")       << Page::Size << QStringList{"100", "50", "48", "500", "0"} << "S1=500|S2=500|S3=600|S4=0" << none;
    QTest::newRow("size range -2")      << Page::Size << QStringList{"100", "50", "48", "500", "-2"} << "S1=500|S2=500|S3=600|S4=0" << none;
    QTest::newRow("size range -0")      << Page::Size << QStringList{"100", "50", "48", "500", "-0"} << "S1=500|S2=500|S3=600|S4=0" << none;
    // S2 keeps the sign of price less stop: 1000 / (50 - 52) = -500.
    QTest::newRow("size stop above")    << Page::Size << QStringList{"100", "50", "52", "500", "2"} << "S1=500|S2=-500|S3=600|S4=438" << none;
    QTest::newRow("size all zero")      << Page::Size << QStringList{"0", "0", "0", "0", "0"} << "" << invalid;
    QTest::newRow("size price 0")       << Page::Size << QStringList{"100", "0", "48", "500", "2"} << "" << divZero;
    // S1 does not use the stop, so it is shown before S2 divides by 50 - 50.
    QTest::newRow("size stop = price")  << Page::Size << QStringList{"100", "50", "50", "500", "2"} << "S1=500" << divZero;
    QTest::newRow("size 0/0 at S2")     << Page::Size << QStringList{"0", "50", "50", "500", "2"} << "S1=0" << invalid;
    QTest::newRow("size negative over 0 at S1") << Page::Size << QStringList{"-100", "0", "48", "500", "2"} << "" << divZero;
    QTest::newRow("size negative over 0 at S2") << Page::Size << QStringList{"-100", "50", "50", "500", "2"} << "S1=-500" << divZero;
    // 1250 x 0.0012 is 1.5 at extended precision, just below it in doubles.
    QTest::newRow("size volume on a half") << Page::Size << QStringList{"100", "50", "48", "1.25", "2"} << "S1=500|S2=500|S3=2|S4=438" << none;
    // 500 x 1.75 / 1E-306 is 8.75E308, too large for a double. The three labels before it remain.
    QTest::newRow("size S4 overflow")   << Page::Size << QStringList{"100", "50", "48", "500", "1E-306"} << "S1=500|S2=500|S3=600" << overflow;
    // The text holds two letters O. No label is shown, not even S1, which needs no volume: all
    // fields are read before anything is calculated.
    QTest::newRow("size bad volume")    << Page::Size << QStringList{"100", "50", "48", "5OO", "2"} << "" << "'5OO' is not a valid floating point value";

    // Price targets: High, Low.
    QTest::newRow("ptu-l 50 40") << Page::PtuLong  << QStringList{"50", "40"} << grid(Page::PtuLong,  "46.00 45.00 43.50 49.50 47.50 45.00 53.00 49.50 46.50") << none;
    QTest::newRow("ptu-s 50 40") << Page::PtuShort << QStringList{"50", "40"} << grid(Page::PtuShort, "46.50 45.00 44.00 45.00 42.50 40.50 37.00 40.50 37.00") << none;
    QTest::newRow("ptd-l 50 40") << Page::PtdLong  << QStringList{"50", "40"} << grid(Page::PtdLong,  "45.00 45.00 43.50 49.50 47.50 45.00 53.00 49.50 53.00") << none;
    QTest::newRow("ptd-s 50 40") << Page::PtdShort << QStringList{"50", "40"} << grid(Page::PtdShort, "46.50 45.00 44.00 45.00 42.50 40.50 43.50 40.50 37.00") << none;
    QTest::newRow("ptu-l 10 1")  << Page::PtuLong  << QStringList{"10", "1"} << grid(Page::PtuLong,  "6.40 5.50 4.15 9.55 7.75 5.50 12.70 9.55 6.85") << none;
    // Cells 7 and 9 take -0.3 of the range: 1 - 0.3 x 9 = -1.7. A short's target below zero in
    // these cells reads "N/A".
    QTest::newRow("ptu-s 10 1")  << Page::PtuShort << QStringList{"10", "1"} << grid(Page::PtuShort, "6.85 5.50 4.60 5.50 3.25 1.45 N/A 1.45 N/A") << none;
    QTest::newRow("ptd-l 10 1")  << Page::PtdLong  << QStringList{"10", "1"} << grid(Page::PtdLong,  "5.50 5.50 4.15 9.55 7.75 5.50 12.70 9.55 12.70") << none;
    // On this page cell 7 takes 0.35 of the range and stays positive at 1 + 3.15 = 4.15, so cell 9
    // alone falls below zero.
    QTest::newRow("ptd-s 10 1")  << Page::PtdShort << QStringList{"10", "1"} << grid(Page::PtdShort, "6.85 5.50 4.60 5.50 3.25 1.45 4.15 1.45 N/A") << none;
    // Zero is not below zero, so the cells keep their number.
    QTest::newRow("ptu-s zeros, no N/A") << Page::PtuShort << QStringList{"0", "0"} << grid(Page::PtuShort, "0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00") << none;
    QTest::newRow("ptd-s high = low")    << Page::PtdShort << QStringList{"7.5", "7.5"} << grid(Page::PtdShort, "7.50 7.50 7.50 7.50 7.50 7.50 7.50 7.50 7.50") << none;
    // The range is -10, so cell 7 is 10 - 13 = -3.00. The long page shows it as a number, where
    // the short pages write "N/A".
    QTest::newRow("ptu-l high 0 low 10") << Page::PtuLong  << QStringList{"0", "10"} << grid(Page::PtuLong, "4.00 5.00 6.50 0.50 2.50 5.00 -3.00 0.50 3.50") << none;
    QTest::newRow("ptu-l swapped")       << Page::PtuLong  << QStringList{"40", "50"} << grid(Page::PtuLong, "44.00 45.00 46.50 40.50 42.50 45.00 37.00 40.50 43.50") << none;
    QTest::newRow("ptu-s swapped")       << Page::PtuShort << QStringList{"40", "50"} << grid(Page::PtuShort, "43.50 45.00 46.00 45.00 47.50 49.50 53.00 49.50 53.00") << none;
    // The rule tests the held value, not its two-decimal text.
    QTest::newRow("ptu-s tiny negative") << Page::PtuShort << QStringList{"1.299", "0.299"} << grid(Page::PtuShort, "0.95 0.80 0.70 0.80 0.55 0.35 N/A 0.35 N/A") << none;
    // Exactly zero in decimals, a hair below zero at extended precision.
    QTest::newRow("ptu-s 1.3 0.3")       << Page::PtuShort << QStringList{"1.3", "0.3"} << grid(Page::PtuShort, "0.95 0.80 0.70 0.80 0.55 0.35 N/A 0.35 N/A") << none;
    // Negative targets outside cells 7 and 9 keep their minus sign.
    QTest::newRow("ptu-s 1 -10")         << Page::PtuShort << QStringList{"1", "-10"} << grid(Page::PtuShort, "-2.85 -4.50 -5.60 -4.50 -7.25 -9.45 N/A -9.45 N/A") << none;
    // Here cell 7 does fall below zero: -10 + 0.35 x 11 = -6.15.
    QTest::newRow("ptd-s 1 -10")         << Page::PtdShort << QStringList{"1", "-10"} << grid(Page::PtdShort, "-2.85 -4.50 -5.60 -4.50 -7.25 -9.45 N/A -9.45 N/A") << none;
    // 0.105 is held as 0.104999999999999996...: the 18th digit keeps it below the half.
    QTest::newRow("ptu-l 0.105 0.105")   << Page::PtuLong  << QStringList{"0.105", "0.105"} << grid(Page::PtuLong, "0.10 0.10 0.10 0.10 0.10 0.10 0.10 0.10 0.10") << none;
    // The range is 3E308. Six cells fit a double, but the seventh, -1.5E308 + 1.3 x 3E308 =
    // 2.4E308, does not, so the expected grid has six cells.
    QTest::newRow("ptu-l overflow cell 7") << Page::PtuLong << QStringList{"1.5E308", "-1.5E308"} << grid(Page::PtuLong, "3E307 0.00 -4.5E307 1.35E308 7.5E307 0.00") << overflow;
    QTest::newRow("ptd-l bad both")      << Page::PtdLong << QStringList{"1..", "--"} << "" << "'1..' is not a valid floating point value";

    // Max trailing stop, long: high since entry, entry, target, size, initial stop.
    const QStringList longHighs = {"11", "11.7", "12", "13", "13.8", "14", "16", "18", "19"};
    // Paired with longHighs by index. The way gone from entry to target picks the band: 11 is 0.1
    // and keeps the initial stop 9.00, 11.7 is 0.17 and gives 10 + 30 / 100 = 10.30, and 12 is 0.2
    // and gives 12 - 0.3 x (20 - 12) = 9.60.
    const QStringList longShown = {"9.00", "10.30", "9.60", "10.90", "11.75", "11.84", "14.40", "17.10", "18.00"};
    for (int k = 0; k < longHighs.size(); ++k)
        QTest::addRow("stop-l high %s", qPrintable(longHighs[k]))
            << Page::StopLong << QStringList{longHighs[k], "10", "20", "100", "9"} << "LblStopTS=" + longShown[k] << none;
    const QStringList shortLows = {"19", "18.3", "18", "17", "16.2", "16", "14", "12", "11"};
    const QStringList shortShown = {"21.00", "19.70", "20.40", "19.10", "18.25", "18.16", "15.60", "12.90", "12.00"};
    for (int k = 0; k < shortLows.size(); ++k)
        QTest::addRow("stop-s low %s", qPrintable(shortLows[k]))
            << Page::StopShort << QStringList{shortLows[k], "20", "10", "100", "21"} << "LblStopSTS=" + shortShown[k] << none;

    // Ratios exactly on a threshold.
    QTest::newRow("stop-l at 0.16") << Page::StopLong << QStringList{"14", "10", "35", "100", "9"} << "LblStopTS=10.30" << none;
    // (17 - 10) / (30 - 10) is 0.35 and still belongs to the band below: 17 - 0.3 x 13 = 13.10.
    QTest::newRow("stop-l at 0.35") << Page::StopLong << QStringList{"17", "10", "30", "100", "9"} << "LblStopTS=13.10" << none;
    QTest::newRow("stop-l at 0.55") << Page::StopLong << QStringList{"21", "10", "30", "100", "9"} << "LblStopTS=17.40" << none;
    QTest::newRow("stop-l at 0.67") << Page::StopLong << QStringList{"77", "10", "110", "100", "9"} << "LblStopTS=62.15" << none;
    QTest::newRow("stop-l at 0.84") << Page::StopLong << QStringList{"31", "10", "35", "100", "9"} << "LblStopTS=29.20" << none;
    QTest::newRow("stop-s at 0.16") << Page::StopShort << QStringList{"31", "35", "10", "100", "40"} << "LblStopSTS=34.70" << none;
    QTest::newRow("stop-s at 0.35") << Page::StopShort << QStringList{"23", "30", "10", "100", "40"} << "LblStopSTS=26.90" << none;
    QTest::newRow("stop-s at 0.84") << Page::StopShort << QStringList{"14", "35", "10", "100", "40"} << "LblStopSTS=15.80" << none;

    // Each threshold from both sides, a range of 100 so that the ratio is the
    // best price's distance from the entry in hundredths.
    struct BandRow {
        const char* ratio;
        const char* longHigh;
        const char* longShown;
        const char* shortLow;
        const char* shortShown;
    };
    // The short side mirrors the long about 60, so the two best prices of a row add up to 120 and
    // so do the two stops: 25 + 95 and 9.00 + 111.00. From 0.2 on, the stop trails the best price
    // by a part of the way left to the target, 0.3 at first and the whole of it at 0.85: 95 - 15 =
    // 80.00.
    const BandRow bandRows[] = {
        {"0.15", "25", "9.00",  "95", "111.00"},
        {"0.16", "26", "10.30", "94", "109.70"},
        {"0.17", "27", "10.30", "93", "109.70"},
        {"0.19", "29", "10.30", "91", "109.70"},
        {"0.2",  "30", "6.00",  "90", "114.00"},
        {"0.21", "31", "7.30",  "89", "112.70"},
        {"0.34", "44", "24.20", "76", "95.80"},
        {"0.35", "45", "25.50", "75", "94.50"},
        {"0.36", "46", "24.88", "74", "95.12"},
        {"0.39", "49", "28.87", "71", "91.13"},
        {"0.4",  "50", "28.40", "70", "91.60"},
        {"0.41", "51", "29.76", "69", "90.24"},
        {"0.54", "64", "47.44", "56", "72.56"},
        {"0.55", "65", "47.00", "55", "73.00"},
        {"0.56", "66", "48.40", "54", "71.60"},
        {"0.66", "76", "62.40", "44", "57.60"},
        {"0.67", "77", "62.15", "43", "57.85"},
        {"0.68", "78", "63.60", "42", "56.40"},
        {"0.84", "94", "86.80", "26", "33.20"},
        {"0.85", "95", "80.00", "25", "40.00"},
    };
    for (const BandRow& row : bandRows) {
        QTest::addRow("stop-l ratio %s", row.ratio)
            << Page::StopLong << QStringList{row.longHigh, "10", "110", "100", "9"} << QString("LblStopTS=") + row.longShown << none;
        QTest::addRow("stop-s ratio %s", row.ratio)
            << Page::StopShort << QStringList{row.shortLow, "110", "10", "100", "111"} << QString("LblStopSTS=") + row.shortShown << none;
    }

    // Cent prices: the differences are exact only at extended precision, and
    // the ratio then lands on the other side of a threshold than in doubles.
    QTest::newRow("stop-l cents band 4") << Page::StopLong  << QStringList{"16.41", "10.01", "26.01", "100", "9.01"} << "LblStopTS=13.24" << none;
    QTest::newRow("stop-l cents band 6") << Page::StopLong  << QStringList{"20.73", "10.01", "26.01", "100", "9.01"} << "LblStopTS=18.62" << none;
    QTest::newRow("stop-s cents band 2") << Page::StopShort << QStringList{"8.67", "10.01", "3.31", "100", "11"} << "LblStopSTS=9.71" << none;
    QTest::newRow("stop-s cents band 3") << Page::StopShort << QStringList{"7.84", "10.01", "3.81", "100", "11"} << "LblStopSTS=9.05" << none;

    // 11.6 is held a little below its decimal value, so the ratio stays under 0.16 and the initial
    // stop is kept.
    QTest::newRow("stop-l 11.6 below 0.16") << Page::StopLong << QStringList{"11.6", "10", "20", "100", "9"} << "LblStopTS=9.00" << none;
    // Past the target the distance turns negative and puts the stop above the high: 25 - (20 - 25)
    // = 30.00.
    QTest::newRow("stop-l beyond target")   << Page::StopLong << QStringList{"25", "10", "20", "100", "9"} << "LblStopTS=30.00" << none;
    QTest::newRow("stop-s beyond target")   << Page::StopShort << QStringList{"5", "20", "10", "100", "21"} << "LblStopSTS=0.00" << none;
    QTest::newRow("stop-l losing side")     << Page::StopLong << QStringList{"9", "10", "20", "100", "8.5"} << "LblStopTS=8.50" << none;
    QTest::newRow("stop-l at the target")   << Page::StopLong << QStringList{"20", "10", "20", "100", "9"} << "LblStopTS=20.00" << none;
    // The second band adds 30 / size to the entry, so a single share gives 10 + 30 = 40.00.
    QTest::newRow("stop-l size 1 band 2")   << Page::StopLong << QStringList{"10.5", "10", "13", "1", "9"} << "LblStopTS=40.00" << none;
    // The size is used in the second band alone. A size of 0 passes here at ratio 0.2 and divides
    // by zero in the next row at 0.17.
    QTest::newRow("stop-l size 0 band 3")   << Page::StopLong << QStringList{"12", "10", "20", "0", "9"} << "LblStopTS=9.60" << none;
    QTest::newRow("stop-l size 0 band 2")   << Page::StopLong << QStringList{"11.7", "10", "20", "0", "9"} << "" << divZero;
    QTest::newRow("stop-l target = entry")  << Page::StopLong << QStringList{"12", "10", "10", "100", "9"} << "" << divZero;
    QTest::newRow("stop-l negative over 0") << Page::StopLong << QStringList{"8", "10", "10", "100", "9"} << "" << divZero;
    QTest::newRow("stop-s negative over 0") << Page::StopShort << QStringList{"22", "20", "20", "100", "21"} << "" << divZero;
    QTest::newRow("stop-s size 0 band 2")   << Page::StopShort << QStringList{"18.3", "20", "10", "0", "21"} << "" << divZero;
    QTest::newRow("stop-l all equal")       << Page::StopLong << QStringList{"10", "10", "10", "100", "9"} << "" << invalid;
    QTest::newRow("stop-s all zero")        << Page::StopShort << QStringList{"0", "0", "0", "0", "0"} << "" << invalid;
    QTest::newRow("stop-l ratio overflow")  << Page::StopLong << QStringList{"1E308", "0", "1E-308", "1", "1"} << "" << overflow;
    // The ratio 1.7 is fine; the stop, 1.7E308 + 0.7E308, is what overflows.
    QTest::newRow("stop-l stop overflow")   << Page::StopLong << QStringList{"1.7E308", "0", "1E308", "1", "1"} << "" << overflow;
    // A ratio of 0.2 makes no use of the size, yet the empty text is still refused.
    QTest::newRow("stop-s bad size")        << Page::StopShort << QStringList{"18", "20", "10", "", "21"} << "" << "'' is not a valid floating point value";
}
// clang-format on

void TestPages::evaluate()
{
    QFETCH(Page, page);
    QFETCH(QStringList, fields);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    const Click result = click(page, fields);
    // A failed QCOMPARE returns from the slot, so the message is compared only once the labels
    // match.
    QCOMPARE(result.shown, shown);
    QCOMPARE(result.message, message);
}

// The field whose text the message quotes, for the window to give it the
// keyboard; none when the message quotes no text.
void TestPages::badFieldIsTheOneQuoted_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("fields");
    // Counted from 0 in the order of the page's fields, with -1 for none.
    QTest::addColumn<int>("badField");

    QTest::newRow("first of two bad") << Page::Plan << QStringList{"x1", "12", "y 2", "100"} << 0;
    QTest::newRow("empty field") << Page::Plan << QStringList{"10", "", "9", "100"} << 1;
    QTest::newRow("last field") << Page::Size << QStringList{"100", "50", "48", "500", "2x"} << 4;
    QTest::newRow("input overflow") << Page::Plan << QStringList{"10", "1E400", "9", "x"} << -1;
    QTest::newRow("division by zero") << Page::Plan << QStringList{"10", "12", "10", "100"} << -1;
    QTest::newRow("calculated") << Page::Plan << QStringList{"10", "12", "9", "100"} << -1;
}

void TestPages::badFieldIsTheOneQuoted()
{
    QFETCH(Page, page);
    QFETCH(QStringList, fields);
    QFETCH(int, badField);

    const FieldTexts texts(fields);
    // Not const, because the same object is handed to a second click below.
    qarn::PageResult result = qarn::evaluatePage(page, texts.views, ".");
    QCOMPARE(result.badField, badField);
    if (badField >= 0)
        QCOMPARE(QString::fromStdString(result.badText), fields[badField]);
    // A result reused for another click forgets the earlier field.
    qarn::evaluatePage(Page::Plan, std::vector<std::string_view>{"1", "2", "0", "1"}, ".", result);
    // Those four texts calculate without failure (1 / 1), so a field index left from the first
    // click would show here.
    QCOMPARE(result.badField, -1);
}

void TestPages::pageNames()
{
    QCOMPARE(qarn::allPages().size(), size_t(qarn::pageCount));
    // Names are matched without regard to case but in full: "ptu", the start of two names, finds
    // nothing.
    QCOMPARE(qarn::pageByName("STOP-s"), std::optional(Page::StopShort));
    QCOMPARE(qarn::pageByName("ptu-l"), std::optional(Page::PtuLong));
    QVERIFY(!qarn::pageByName("ptu").has_value());
    QVERIFY(!qarn::pageByName("").has_value());
    // The comma locale reads and shows with its own separator.
    QCOMPARE(click(Page::Plan, {"10,25", "12,75", "9,5", "1000"}, ",").shown,
             QString("P1=3,33|P2=2500,00|P3=750,00"));
}

// Hand-aligned table: one row a case, columns lined up.
// clang-format off
void TestPages::stopBandThresholds_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("band");

    // Each threshold's double lies above its extended value for 0.16, 0.2,
    // 0.4, 0.55 and 0.67 (band above) and below it for 0.35 and 0.84.
    QTest::newRow("0.16") << 0.16 << 2;
    QTest::newRow("0.2")  << 0.2  << 3;
    QTest::newRow("0.35") << 0.35 << 3;
    QTest::newRow("0.4")  << 0.4  << 5;
    QTest::newRow("0.55") << 0.55 << 6;
    QTest::newRow("0.67") << 0.67 << 7;
    QTest::newRow("0.84") << 0.84 << 7;
    // nextafter gives the neighbouring double, so the change of band is pinned between two
    // adjacent values.
    QTest::newRow("below 0.16") << std::nextafter(0.16, 0.0) << 1;
    QTest::newRow("above 0.35") << std::nextafter(0.35, 1.0) << 4;
    QTest::newRow("above 0.84") << std::nextafter(0.84, 1.0) << 8;
    // A best price on the losing side of the entry gives a negative ratio, which falls in the
    // first band.
    QTest::newRow("negative") << -5.0 << 1;
    QTest::newRow("huge") << 1e300 << 8;
}
// clang-format on

void TestPages::stopBandThresholds()
{
    QFETCH(double, ratio);
    QFETCH(int, band);
    QCOMPARE(qarn::stopBand(ratio), band);
}

void TestPages::numbersBesideTheirText_data()
{
    // Sharing the table means that a row added there is checked here too. The expected text and
    // message go unread.
    evaluate_data();
}

// Every label a click shows carries the number beside its text, in the
// shape of the text, but "N/A", which carries none.
void TestPages::numbersBesideTheirText()
{
    QFETCH(Page, page);
    QFETCH(QStringList, fields);

    const FieldTexts texts(fields);
    // A click that shows no label passes with nothing to compare.
    for (const char* separator : {".", ","}) {
        const qarn::PageResult result = qarn::evaluatePage(page, texts.views, separator);
        for (const qarn::ShownLabel& label : result.labels()) {
            // The shape is read back from the text alone and then held against the one the label
            // carries.
            const auto shape = qarn::shownNumberShape(label.text, separator);
            QCOMPARE(label.number.has_value(), label.text != qarn::notAvailable);
            QCOMPARE(shape.has_value(), label.number.has_value());
            // "N/A" has no number to look into.
            if (!label.number)
                continue;
            QCOMPARE(label.number->shape.decimals, shape->decimals);
            QCOMPARE(label.number->shape.exponent, shape->exponent);
            QCOMPARE(label.number->value, qarn::readShownNumber(label.text, separator)->value);
        }
    }
}

// The value is the held one as the text shows it, made as the text is made:
// 437.5 shares show as 438, and 438 is the value.
void TestPages::shownValueBesideItsText()
{
    // String literals live as long as the program, so these views need no FieldTexts to own their
    // bytes.
    const std::string_view fields[] = {"100", "50", "48", "500", "2"};
    const qarn::PageResult result = qarn::evaluatePage(Page::Size, fields, ".");
    // Checked before the fourth label is indexed below.
    QCOMPARE(result.shownCount, 4);
    const qarn::ShownLabel& volatility = result.labels()[3];
    QCOMPARE(volatility.text, std::string("438"));
    QVERIFY(volatility.number);
    // QCOMPARE allows doubles a relative difference of about 1E-12, far too little for the
    // unrounded 437.5 to pass.
    QCOMPARE(volatility.number->value, 438.0);
    QCOMPARE(volatility.number->shape.decimals, 0);
}

// Runs the slots under QCoreApplication, so no display is needed. The moc output is included
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestPages)
#include "tst_pages.moc"
