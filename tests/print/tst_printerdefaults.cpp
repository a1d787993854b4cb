/*
 * Feeds made-up IPP attributes to qarn::printerDefaults and compares the paper and resolution it
 * reads from them. The helper printer() builds the attributes in memory from a row's input
 * columns, writing lengths in hundredths of a millimetre as IPP does. Each test slot then calls
 * printerDefaults once and checks the result against the row's remaining columns.
 */
#include <QTest>

#include <cups/cups.h>

#include "print/printerdefaults.h"

using qarn::PaperSource;

// Lets a PaperSource travel through QVariant as a test column. The macro has to stand outside any
// namespace and ahead of the first use of the type in addColumn.
Q_DECLARE_METATYPE(qarn::PaperSource)

// What a printer puts on paper by default, from the attributes its print
// server states: the size and margins of "media-col-default" first, the size
// named by "media-default" next, else none (the server chooses); the
// resolution in dots per inch whatever its unit.
class TestPrinterDefaults : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test does not run a slot ending in _data as a test; it calls it to fill the table for the
    // slot of the same name without the ending.
    void paper_data();
    void paper();
    void resolution_data();
    void resolution();
};

namespace
{

// Lets unique_ptr release the attributes with ippDelete, also when a failing QCOMPARE returns
// early from a test.
struct IppFree {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// A printer's attributes; an empty size leaves "media-col-default" out, an
// empty name "media-default", a zero resolution "printer-resolution-default".
Ipp printer(QSizeF sizeMm, QMarginsF marginMm, const QByteArray& mediaName, int dpiX = 0,
            int dpiY = 0, ipp_res_t units = IPP_RES_PER_INCH)
{
    Ipp attributes(ippNew());
    // Rounds rather than truncates, because a product such as 4.23 * 100 need not be exact in
    // binary and must still become 423.
    const auto hundredths = [](qreal mm) { return qRound(mm * 100); };
    // A default QSizeF is -1 x -1 and counts as empty, so the rows without a collection skip this
    // block, and their margins with it.
    if (!sizeMm.isEmpty()) {
        ipp_t* size = ippNew();
        ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension",
                      hundredths(sizeMm.width()));
        ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension",
                      hundredths(sizeMm.height()));
        ipp_t* col = ippNew();
        ippAddCollection(col, IPP_TAG_ZERO, "media-size", size);
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-left-margin",
                      hundredths(marginMm.left()));
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-top-margin",
                      hundredths(marginMm.top()));
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-right-margin",
                      hundredths(marginMm.right()));
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-bottom-margin",
                      hundredths(marginMm.bottom()));
        ippAddCollection(attributes.get(), IPP_TAG_PRINTER, "media-col-default", col);
        // Adding a collection makes the outer one hold its own reference. These calls only give up
        // the local references; the data lives on until the attributes are deleted.
        ippDelete(size);
        ippDelete(col);
    }
    // The check is for null, not for length zero: a default QByteArray() leaves the attribute out,
    // while a non-null array without characters still adds it.
    if (!mediaName.isNull())
        ippAddString(attributes.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr,
                     mediaName.constData());
    // Only dpiX decides whether a resolution is stated. The paper rows rely on its default of 0.
    if (dpiX > 0)
        ippAddResolution(attributes.get(), IPP_TAG_PRINTER, "printer-resolution-default", units,
                         dpiX, dpiY);
    return attributes;
}

} // namespace

// The first three columns are what the printer states, the last three what must be read from it.
void TestPrinterDefaults::paper_data()
{
    QTest::addColumn<QSizeF>("colSize");
    QTest::addColumn<QMarginsF>("colMargins");
    QTest::addColumn<QByteArray>("mediaDefault");
    QTest::addColumn<PaperSource>("source");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QMarginsF>("margins");

    const QMarginsF none;
    const QMarginsF pdfQueue(4.23, 4.23, 4.23, 4.23);
    // clang-format off
    QTest::newRow("A4 with margins")            << QSizeF(210, 297)     << pdfQueue                    << QByteArray("iso_a4_210x297mm") << PaperSource::MediaCol  << QSizeF(210, 297)     << pdfQueue;
    // QMarginsF takes left, top, right, bottom. Top 3 and bottom 5 differ, so mixing them up would
    // show.
    QTest::newRow("Letter, media-default empty") << QSizeF(215.9, 279.4) << QMarginsF(6.35, 3, 6.35, 5) << QByteArray("")                 << PaperSource::MediaCol  << QSizeF(215.9, 279.4) << QMarginsF(6.35, 3, 6.35, 5);
    // The two sources contradict each other on purpose: 148 x 210 mm from the collection must win
    // over the ledger name.
    QTest::newRow("collection over the name")   << QSizeF(148, 210)     << none                        << QByteArray("na_ledger_11x17in") << PaperSource::MediaCol << QSizeF(148, 210)     << none;
    QTest::newRow("wider than long stays so")   << QSizeF(100, 50)      << none                        << QByteArray()                   << PaperSource::MediaCol  << QSizeF(100, 50)      << none;

    // A name alone gives the size; its margins are not known.
    QTest::newRow("A5 by its name")             << QSizeF()             << none << QByteArray("iso_a5_148x210mm")                    << PaperSource::MediaName << QSizeF(148, 210)     << none;
    QTest::newRow("A5 as a custom size")        << QSizeF()             << none << QByteArray("custom_148.52x209.9mm_148.52x209.9mm") << PaperSource::MediaName << QSizeF(148.52, 209.9) << none;
    // Legal is 8.5 x 14 in; times 25.4 that is 215.9 x 355.6 mm.
    QTest::newRow("Legal by its old name")      << QSizeF()             << none << QByteArray("Legal")                               << PaperSource::MediaName << QSizeF(215.9, 355.6) << none;
    QTest::newRow("Letter by its PWG name")     << QSizeF()             << none << QByteArray("na_letter_8.5x11in")                  << PaperSource::MediaName << QSizeF(215.9, 279.4) << none;
    // 4 x 25.4 = 101.6 and 6 x 25.4 = 152.4.
    QTest::newRow("custom size in inches")      << QSizeF()             << none << QByteArray("custom_4x6in")                << PaperSource::MediaName << QSizeF(101.6, 152.4) << none;

    // Nothing usable: the server chooses.
    QTest::newRow("nothing stated")             << QSizeF()             << none << QByteArray()                                      << PaperSource::Unknown   << QSizeF()             << none;
    QTest::newRow("an empty name")              << QSizeF()             << none << QByteArray("")                                    << PaperSource::Unknown   << QSizeF()             << none;
    QTest::newRow("a name of no size")          << QSizeF()             << none << QByteArray("photographic-glossy")                 << PaperSource::Unknown   << QSizeF()             << none;
    // clang-format on
}

void TestPrinterDefaults::paper()
{
    QFETCH(QSizeF, colSize);
    QFETCH(QMarginsF, colMargins);
    QFETCH(QByteArray, mediaDefault);
    QFETCH(PaperSource, source);
    QFETCH(QSizeF, size);
    QFETCH(QMarginsF, margins);

    const Ipp attributes = printer(colSize, colMargins, mediaDefault);
    const qarn::PrinterDefaults defaults = qarn::printerDefaults(attributes.get());
    QCOMPARE(defaults.source, source);
    // QSizeF compares with a small tolerance, so sizes converted from hundredths or inches need
    // not match to the last bit.
    QCOMPARE(defaults.sizeMm, size);
    QCOMPARE(defaults.marginMm, margins);
}

void TestPrinterDefaults::resolution_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The unit is held as a plain int and cast back to ipp_res_t in resolution().
    QTest::addColumn<int>("units");
    QTest::addColumn<qreal>("dpiX");
    QTest::addColumn<qreal>("dpiY");

    // clang-format off
    QTest::newRow("300 dpi")               << 300 << 300 << int(IPP_RES_PER_INCH) << 300.0  << 300.0;
    QTest::newRow("600 x 300 dpi")         << 600 << 300 << int(IPP_RES_PER_INCH) << 600.0  << 300.0;
    // 118 dots per cm x 2.54 = 299.72 dpi. In the next row 472 gives 1198.88 and 236 gives 599.44.
    QTest::newRow("118 dots per cm")       << 118 << 118 << int(IPP_RES_PER_CM)   << 299.72 << 299.72;
    QTest::newRow("472 x 236 dots per cm") << 472 << 236 << int(IPP_RES_PER_CM)   << 1198.88 << 599.44;
    // A zero leaves the attribute out, and 300 x 300 dpi is then the expected fallback.
    QTest::newRow("none stated")           << 0   << 0   << int(IPP_RES_PER_INCH) << 300.0  << 300.0;
    // clang-format on
}

void TestPrinterDefaults::resolution()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, units);
    QFETCH(qreal, dpiX);
    QFETCH(qreal, dpiY);

    const Ipp attributes = printer(QSizeF(210, 297), {}, {}, x, y, ipp_res_t(units));
    const qarn::PrinterDefaults defaults = qarn::printerDefaults(attributes.get());
    QCOMPARE(defaults.dpiX, dpiX);
    QCOMPARE(defaults.dpiY, dpiY);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPrinterDefaults)
#include "tst_printerdefaults.moc"
