/*
 * Checks how a printer's default paper, margins, resolution and orientation are read, how print
 * options change them, how a driver file gives a size, and how margins turn with the page. The
 * slots come in pairs: one ending in _data fills a table, and Qt Test runs the slot of the same
 * name once for each row. The printer tests read IPP attributes that printer() builds in memory,
 * while driver files are plain text in the rows. Paper sizes are compared in millimetres, so names
 * in inches or points are expected as conversions.
 */
#include <QTest>

#include <cups/cups.h>

#include "print/printerdefaults.h"

using qarn::PaperSource;

Q_DECLARE_METATYPE(qarn::PaperSource)
Q_DECLARE_METATYPE(qarn::PaperOrientation)
Q_DECLARE_METATYPE(qarn::PrintOptions)

// What a printer puts on paper by default, from the attributes its print
// server states: the size and margins of "media-col-default" first, the size
// named by "media-default" next, else none (the server chooses); the
// resolution in dots per inch whatever its unit.
class TestPrinterDefaults : public QObject
{
    Q_OBJECT

private slots:
    void paper_data();
    void paper();
    void resolution_data();
    void resolution();
    void orientation_data();
    void orientation();
    void options_data();
    void options();
    void driverFile_data();
    void driverFile();
    void pageOnPaper_data();
    void pageOnPaper();
};

namespace
{

// QCOMPARE leaves the test function at once when it fails; held in a unique_ptr, the message is
// freed then too.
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
    // IPP states paper sizes and margins in whole hundredths of a millimetre, so 4.23 mm becomes
    // 423. Rounding keeps a product that lands a hair below the whole number from losing a
    // hundredth.
    const auto hundredths = [](qreal mm) { return qRound(mm * 100); };
    // A default QSizeF is -1 x -1 and counts as empty, so rows that pass QSizeF() get a printer
    // without the collection, and so without stated margins.
    if (!sizeMm.isEmpty()) {
        ipp_t* size = ippNew();
        ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension",
                      hundredths(sizeMm.width()));
        ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension",
                      hundredths(sizeMm.height()));
        // The collection is nested: the two dimensions sit in a "media-size" collection of their
        // own, the four margins beside it in this outer one.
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
        // ippAddCollection takes a reference of its own, so these calls drop just the local ones.
        // The collections are freed with the attributes that hold them; without these calls they
        // would leak.
        ippDelete(size);
        ippDelete(col);
    }
    // Null and empty differ here: QByteArray() leaves the attribute out, while QByteArray("")
    // states it with an empty value. The rows "nothing stated" and "an empty name" rely on that.
    if (!mediaName.isNull())
        ippAddString(attributes.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr,
                     mediaName.constData());
    if (dpiX > 0)
        ippAddResolution(attributes.get(), IPP_TAG_PRINTER, "printer-resolution-default", units,
                         dpiX, dpiY);
    return attributes;
}

} // namespace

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
    // An empty name holds no size to set against the collection, so the collection counts. Top 3
    // and bottom 5 differ, so mixing up those two sides fails the row.
    QTest::newRow("Letter, media-default empty") << QSizeF(215.9, 279.4) << QMarginsF(6.35, 3, 6.35, 5) << QByteArray("")                 << PaperSource::MediaCol  << QSizeF(215.9, 279.4) << QMarginsF(6.35, 3, 6.35, 5);
    // The collection is 0.1 mm narrower and 0.04 mm longer than the named A4, 210 x 297. That
    // still counts as the same paper, and the collection's own figures are kept.
    QTest::newRow("the same paper told twice")  << QSizeF(209.9, 297.04) << none                       << QByteArray("iso_a4_210x297mm") << PaperSource::MediaCol  << QSizeF(209.9, 297.04) << none;
    // A queue given media-default as an option: the job gets that paper.
    QTest::newRow("the name over the collection") << QSizeF(210, 297)   << pdfQueue                    << QByteArray("iso_a5_148x210mm") << PaperSource::MediaName << QSizeF(148, 210)     << none;
    // The size is taken as stated, 100 wide and 50 long, and is not turned to make the longer side
    // the length.
    QTest::newRow("wider than long stays so")   << QSizeF(100, 50)      << none                        << QByteArray()                   << PaperSource::MediaCol  << QSizeF(100, 50)      << none;

    // A name alone gives the size; its margins are not known.
    QTest::newRow("A5 by its name")             << QSizeF()             << none << QByteArray("iso_a5_148x210mm")                    << PaperSource::MediaName << QSizeF(148, 210)     << none;
    // Close to A5 (148 x 210), but the size written in the name is kept and not snapped to the
    // familiar one.
    QTest::newRow("A5 as a custom size")        << QSizeF()             << none << QByteArray("custom_148.52x209.9mm_148.52x209.9mm") << PaperSource::MediaName << QSizeF(148.52, 209.9) << none;
    QTest::newRow("Legal by its old name")      << QSizeF()             << none << QByteArray("Legal")                               << PaperSource::MediaName << QSizeF(215.9, 355.6) << none;
    QTest::newRow("Letter by its PWG name")     << QSizeF()             << none << QByteArray("na_letter_8.5x11in")                  << PaperSource::MediaName << QSizeF(215.9, 279.4) << none;
    // Names of the older standard only its own look-up knows.
    QTest::newRow("Letter by its legacy name")  << QSizeF()             << none << QByteArray("na-letter")                           << PaperSource::MediaName << QSizeF(215.9, 279.4) << none;
    QTest::newRow("A4 by its legacy name")      << QSizeF()             << none << QByteArray("iso-a4")                              << PaperSource::MediaName << QSizeF(210, 297)     << none;
    // The unit at the end holds for both sides: 4 * 25.4 = 101.6 and 6 * 25.4 = 152.4.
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
    // Unknown paper must give QSizeF(), which is -1 x -1; a size of 0 x 0 would fail. QSizeF
    // compares fuzzily, so 21590 hundredths turned back into 215.9 need not match bit for bit.
    QCOMPARE(defaults.sizeMm, size);
    QCOMPARE(defaults.marginMm, margins);
}

void TestPrinterDefaults::resolution_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("units");
    QTest::addColumn<qreal>("dpiX");
    QTest::addColumn<qreal>("dpiY");

    // clang-format off
    QTest::newRow("300 dpi")               << 300 << 300 << int(IPP_RES_PER_INCH) << 300.0  << 300.0;
    QTest::newRow("600 x 300 dpi")         << 600 << 300 << int(IPP_RES_PER_INCH) << 600.0  << 300.0;
    // An inch is 2.54 cm, so 118 * 2.54 = 299.72; the result is not rounded to 300.
    QTest::newRow("118 dots per cm")       << 118 << 118 << int(IPP_RES_PER_CM)   << 299.72 << 299.72;
    QTest::newRow("472 x 236 dots per cm") << 472 << 236 << int(IPP_RES_PER_CM)   << 1198.88 << 599.44;
    // Zero makes printer() leave the attribute out; 300 dpi in both directions is the fallback.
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

void TestPrinterDefaults::orientation_data()
{
    QTest::addColumn<int>("stated"); // 0: none
    QTest::addColumn<qarn::PaperOrientation>("orientation");

    QTest::newRow("none stated") << 0 << qarn::PaperOrientation::Portrait;
    QTest::newRow("portrait") << 3 << qarn::PaperOrientation::Portrait;
    QTest::newRow("landscape") << 4 << qarn::PaperOrientation::Landscape;
    QTest::newRow("reverse landscape") << 5 << qarn::PaperOrientation::ReverseLandscape;
    QTest::newRow("reverse portrait") << 6 << qarn::PaperOrientation::ReversePortrait;
    QTest::newRow("none of them") << 7 << qarn::PaperOrientation::Portrait;
}

void TestPrinterDefaults::orientation()
{
    QFETCH(int, stated);
    QFETCH(qarn::PaperOrientation, orientation);
    const Ipp attributes = printer(QSizeF(210, 297), {}, {});
    // Added here because printer() states no orientation. The IPP values start at 3, so 0 is free
    // to mark the row that leaves the attribute out.
    if (stated > 0)
        ippAddInteger(attributes.get(), IPP_TAG_PRINTER, IPP_TAG_ENUM,
                      "orientation-requested-default", stated);
    QCOMPARE(qarn::printerDefaults(attributes.get()).orientation, orientation);
}

// The rows give the options alone; options() lays them over the same printer, A4 by name and by
// collection, with margins of 4 mm.
void TestPrinterDefaults::options_data()
{
    QTest::addColumn<qarn::PrintOptions>("options");
    QTest::addColumn<PaperSource>("source");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qarn::PaperOrientation>("orientation");

    using O = qarn::PrintOptions;
    const auto portrait = qarn::PaperOrientation::Portrait;
    const auto landscape = qarn::PaperOrientation::Landscape;
    // The printer's own: A4 with margins, portrait.
    // clang-format off
    QTest::newRow("none")                << O{}                              << PaperSource::MediaCol << QSizeF(210, 297)  << portrait;
    QTest::newRow("media A5")            << O{{"media", "A5"}}               << PaperSource::Option   << QSizeF(148, 210)  << portrait;
    // The value can be a list: the tray names no size and is passed over, and the paper after it
    // is taken.
    QTest::newRow("media with a tray")   << O{{"media", "tray-1,iso_a5_148x210mm"}} << PaperSource::Option << QSizeF(148, 210) << portrait;
    // The option names the paper the printer already has, so the source stays MediaCol and the
    // margins are kept, which a change to Option would lose.
    QTest::newRow("media of its paper")  << O{{"media", "A4"}}               << PaperSource::MediaCol << QSizeF(210, 297)  << portrait;
    QTest::newRow("PageSize")            << O{{"PageSize", "Letter"}}        << PaperSource::Option   << QSizeF(215.9, 279.4) << portrait;
    QTest::newRow("PageSize custom")     << O{{"PageSize", "Custom.100x150mm"}} << PaperSource::Option << QSizeF(100, 150) << portrait;
    // Landscape does not swap the sides here: the size stays that of the paper, and the
    // orientation alone changes. The turning is left to pageOnPaper.
    QTest::newRow("landscape")           << O{{"landscape", "true"}}         << PaperSource::MediaCol << QSizeF(210, 297)  << landscape;
    QTest::newRow("orientation 4")       << O{{"orientation-requested", "4"}} << PaperSource::MediaCol << QSizeF(210, 297) << landscape;
    QTest::newRow("orientation 3")       << O{{"orientation-requested", "3"}, {"media", "A5"}} << PaperSource::Option << QSizeF(148, 210) << portrait;
    QTest::newRow("a name of no size")   << O{{"media", "photographic"}}     << PaperSource::MediaCol << QSizeF(210, 297)  << portrait;
    // clang-format on
}

void TestPrinterDefaults::options()
{
    QFETCH(qarn::PrintOptions, options);
    QFETCH(PaperSource, source);
    QFETCH(QSizeF, size);
    QFETCH(qarn::PaperOrientation, orientation);
    const QMarginsF margins(4, 4, 4, 4);
    const Ipp attributes = printer(QSizeF(210, 297), margins, "iso_a4_210x297mm");
    const qarn::PrinterDefaults defaults =
        qarn::withOptions(qarn::printerDefaults(attributes.get()), options);
    QCOMPARE(defaults.source, source);
    QCOMPARE(defaults.sizeMm, size);
    // The margins were stated for the collection's paper. For a paper taken from an option none
    // are known, so zero margins are expected.
    QCOMPARE(defaults.marginMm, source == PaperSource::MediaCol ? margins : QMarginsF());
    QCOMPARE(defaults.orientation, orientation);
}

void TestPrinterDefaults::driverFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSizeF>("size"); // empty: none

    // clang-format off
    QTest::newRow("custom size")     << QByteArray("*PPD-Adobe: \"4.3\"\n*DefaultPageSize: Custom.100x150mm\n") << QSizeF(100, 150);
    // A size without a unit is in points, 72 to the inch: 288 / 72 * 25.4 = 101.6 and 432 / 72 *
    // 25.4 = 152.4.
    QTest::newRow("custom in points") << QByteArray("*DefaultPageSize: Custom.288x432\n") << QSizeF(101.6, 152.4);
    // Odd is no familiar paper, so the size comes from the file's own dimension line, found by the
    // part before the slash. It is in points: 300 x 400 make about 105.8 x 141.1 mm.
    QTest::newRow("its dimension")   << QByteArray("*DefaultPageSize: Odd\n*PaperDimension Odd/Odd Size: \"300 400\"\n") << QSizeF(300 * 25.4 / 72, 400 * 25.4 / 72);
    QTest::newRow("a familiar name") << QByteArray("*DefaultPageSize: A5\n") << QSizeF(148, 210);
    QTest::newRow("none")            << QByteArray("*PPD-Adobe: \"4.3\"\n") << QSizeF();
    QTest::newRow("an unknown name") << QByteArray("*DefaultPageSize: Nothing\n") << QSizeF();
    // clang-format on
}

void TestPrinterDefaults::driverFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QSizeF, size);
    const auto found = qarn::driverDefaultSizeMm(file);
    // No result becomes QSizeF(), the value the rows use for none, so one comparison covers both
    // outcomes.
    QCOMPARE(found.value_or(QSizeF()), size);
}

void TestPrinterDefaults::pageOnPaper_data()
{
    QTest::addColumn<qarn::PaperOrientation>("orientation");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QMarginsF>("margins");

    // The paper A4 with margins 1 left, 2 top, 3 right, 4 bottom.
    // clang-format off
    QTest::newRow("portrait")          << qarn::PaperOrientation::Portrait         << QSizeF(210, 297) << QMarginsF(1, 2, 3, 4);
    // Turned a quarter counter-clockwise: the page's top along the paper's left.
    QTest::newRow("landscape")         << qarn::PaperOrientation::Landscape        << QSizeF(297, 210) << QMarginsF(4, 1, 2, 3);
    // The opposite quarter turn: the page's top lies along the paper's right (3), its left along
    // the top (2), its right along the bottom (4) and its bottom along the left (1).
    QTest::newRow("reverse landscape") << qarn::PaperOrientation::ReverseLandscape << QSizeF(297, 210) << QMarginsF(2, 3, 4, 1);
    QTest::newRow("reverse portrait")  << qarn::PaperOrientation::ReversePortrait  << QSizeF(210, 297) << QMarginsF(1, 2, 3, 4);
    // clang-format on
}

void TestPrinterDefaults::pageOnPaper()
{
    QFETCH(qarn::PaperOrientation, orientation);
    QFETCH(QSizeF, size);
    QFETCH(QMarginsF, margins);
    // The paper size goes in as an argument of its own, so margins and orientation are all that is
    // set. Four different margins make a mix-up of sides visible.
    qarn::PrinterDefaults defaults;
    defaults.marginMm = QMarginsF(1, 2, 3, 4);
    defaults.orientation = orientation;
    const qarn::PageOnPaper page = qarn::pageOnPaper(defaults, QSizeF(210, 297));
    QCOMPARE(page.sizeMm, size);
    QCOMPARE(page.marginMm, margins);
}

QTEST_GUILESS_MAIN(TestPrinterDefaults)
#include "tst_printerdefaults.moc"
