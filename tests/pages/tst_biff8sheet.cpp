/*
 * Turns tables of typed cells into binary workbook streams through tableBiff8 and checks the bytes
 * with a small independent parser. readWorkbook splits the stream into records, gathers formats,
 * cell formats and shared strings from the workbook globals, and then resolves the sheet's number
 * and text cells against them, so the globals have to be read first. Breaches of the format are
 * collected as fault lines and do not stop the test where they are found. One test expects no
 * faults and the other compares the cells with the expected ones, both over the same data table.
 */
#include <QCryptographicHash>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <optional>

#include "ui/pages/biff8sheet.h"
#include "ui/pages/pagetable.h"

// Copy Results' sheet in the binary spreadsheet format, read back record by
// record with a reader of the test's own: every record within the format's
// limits, the sheet found where the workbook says, texts continued between
// whole characters, and each cell's type, value and number format.
class TestBiff8Sheet : public QObject
{
    Q_OBJECT

private slots:
    // Both data slots fill the same table, so each stream is checked once for its structure and
    // once for its contents.
    void recordsKeepToTheFormat_data() { sheets(); }
    void recordsKeepToTheFormat();
    void cellsReadBack_data() { sheets(); }
    void cellsReadBack();

private:
    // Kept out of the slots because Qt Test would run a private slot as a test of its own.
    static void sheets();
};

namespace
{

using Rows = QList<qarn::TableRow>;

// A cell as a spreadsheet shows it: where, a number or a text, its value
// and the number format it is shown in.
struct Cell {
    int row = 0;
    int column = 0;
    bool number = false;
    // Numbers are compared as strings, so an expected 200 has to be written "200", not "200.00";
    // the decimals belong to format.
    QString value; // the text, or the number in the C locale's shortest form
    QString format;
    friend bool operator==(const Cell&, const Cell&) = default;
};
using Cells = QList<Cell>;

// A cell in a line a failure can show: a long text by its length, ends and
// a digest of the whole.
QString describe(const Cell& cell)
{
    // Texts up to 40 UTF-16 units are shown whole. The 9001-unit text of the table becomes "9001
    // units", its first twelve units, its last twelve (eleven W and the Z) and the digest, which
    // tells apart texts that agree in length and ends but differ in the middle.
    const auto shorten = [](const QString& text) {
        if (text.size() <= 40)
            return text;
        const QByteArray digest =
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        return QStringLiteral("%1 units %2...%3 #%4")
            .arg(text.size())
            .arg(text.left(12), text.right(12), QString::fromLatin1(digest));
    };
    // Rows and columns are counted from 0 in Cell but shown from 1, so row 2, column 1 reads R3C2.
    // The three strings go into a single arg call, which keeps a percent sign and digit inside a
    // cell's text from being taken for a placeholder.
    return QStringLiteral("R%1C%2 %3 \"%4\" as \"%5\"")
        .arg(cell.row + 1)
        .arg(cell.column + 1)
        .arg(cell.number ? QStringLiteral("number") : QStringLiteral("text"), shorten(cell.value),
             shorten(cell.format));
}

// One line per cell lets QCOMPARE name the first index at which two lists differ.
QStringList describe(const Cells& cells)
{
    QStringList lines;
    for (const Cell& cell : cells)
        lines << describe(cell);
    return lines;
}

// Little-endian values from a record's data, noting when it runs short.
class Reader
{
public:
    // Holds only a view: the bytes have to outlive the Reader, as the records' own arrays do here.
    explicit Reader(QByteArrayView data) : m_data(data) {}

    [[nodiscard]] quint8 u8() { return take<quint8>(); }
    [[nodiscard]] quint16 u16() { return take<quint16>(); }
    [[nodiscard]] quint32 u32() { return take<quint32>(); }
    // The bits are put in host order as an integer first and then copied into the double, so the
    // result does not depend on the machine's byte order.
    [[nodiscard]] double f64()
    {
        const quint64 bits = take<quint64>();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A request for more than is left consumes nothing, returns an empty view and sets the short
    // flag for good. With 3 bytes left, u32() gives 0 and left() stays 3, so a smaller read may
    // still succeed afterwards.
    [[nodiscard]] QByteArrayView bytes(qsizetype count)
    {
        if (left() < count) {
            m_short = true;
            return {};
        }
        const QByteArrayView part = m_data.sliced(m_at, count);
        m_at += count;
        return part;
    }
    [[nodiscard]] qsizetype left() const { return m_data.size() - m_at; }
    [[nodiscard]] bool ranShort() const { return m_short; }

private:
    template <typename T> T take()
    {
        // A value that does not fit reads as zero, which looks like a real zero; callers that care
        // ask ranShort() or check left() beforehand.
        const QByteArrayView part = bytes(sizeof(T));
        return part.isEmpty() ? T() : qFromLittleEndian<T>(part.data());
    }

    QByteArrayView m_data;
    qsizetype m_at = 0;
    bool m_short = false;
};

struct Record {
    quint16 type;
    // Kept so that the sheet position stated in the globals can be compared with where the sheet's
    // BOF really stands.
    qsizetype offset; // of its header in the stream
    QByteArray data;
};

constexpr quint16 bofType = 0x0809;
constexpr quint16 eofType = 0x000A;
constexpr quint16 formatType = 0x041E;
constexpr quint16 xfType = 0x00E0;
constexpr quint16 boundSheetType = 0x0085;
constexpr quint16 sstType = 0x00FC;
constexpr quint16 continueType = 0x003C;
constexpr quint16 numberType = 0x0203;
constexpr quint16 labelSstType = 0x00FD;
// Counts data bytes alone, without the four bytes of type and size.
constexpr qsizetype recordLimit = 8224;

// The stream as the readers see it, with every breach of the format found
// on the way.
struct Workbook {
    QList<Record> records;
    // Empty when the stream passed every check made; after an early return, cells may be empty
    // although the sheet has some.
    QStringList faults;
    Cells cells;
};

// The shared strings from the SST record and its CONTINUE records, checking
// each string's length and where each record boundary falls.
QStringList readStrings(const QList<Record>& parts, QStringList& faults)
{
    // Walks the parts as one run of strings, moving to the next part only when the current one is
    // used up. Needs at least one part, the SST record itself; on a fault that loses the position
    // it returns the strings finished so far.
    QStringList strings;
    qsizetype part = 0;
    Reader in(parts.first().data);
    (void)in.u32(); // the cells that use a string
    const quint32 unique = in.u32();
    for (quint32 s = 0; s < unique; ++s) {
        // A string that starts exactly at a record boundary begins the next part with its ordinary
        // header, without the extra width byte that a continued string has there.
        if (in.left() == 0 && part + 1 < parts.size())
            in = Reader(parts[++part].data);
        // Two bytes of length and one of options have to lie in the same record.
        if (in.left() < 3) {
            faults << QStringLiteral("string %1's header split at a record's end").arg(s);
            return strings;
        }
        const quint16 length = in.u16();
        quint8 options = in.u8();
        // Bit 0 selects two-byte characters. Any other bit is reported, and the text is then still
        // read as if that bit were clear.
        if (options & ~0x01)
            faults << QStringLiteral("string %1 has options %2").arg(s).arg(options);
        QString text;
        // A string of length 0 skips the loop and is stored empty, so later strings keep their
        // index.
        while (text.size() < length) {
            if (in.left() == 0) {
                // The part just finished ended on the first half of a pair, so its second half
                // would start the next record.
                if (!text.isEmpty() && text.back().isHighSurrogate())
                    faults << QStringLiteral("string %1's surrogate pair parted at unit %2")
                                  .arg(s)
                                  .arg(text.size());
                // Tested before parts[part] is used, and also what ends the loop when the records
                // run out before the string does.
                if (++part == parts.size()) {
                    faults << QStringLiteral("string %1 ends after %2 of its %3 units")
                                  .arg(s)
                                  .arg(text.size())
                                  .arg(length);
                    return strings;
                }
                in = Reader(parts[part].data);
                // The width may change here, so one string can be stored partly in one-byte and
                // partly in two-byte characters.
                options = in.u8(); // a continued string's part states its width again
            }
            const qsizetype width = options & 0x01 ? 2 : 1;
            // Takes whole units only. If the first string starts right after the two counts, a
            // full record of 8224 bytes leaves 8213 after its header: 4106 two-byte units and one
            // spare byte, which a writer must not fill. For "a" followed by emoji, unit 4106 would
            // be the first half of a pair, so such a record has to stop at 4105.
            const qsizetype units = std::min<qsizetype>(length - text.size(), in.left() / width);
            const QByteArrayView bytes = in.bytes(units * width);
            for (qsizetype i = 0; i < units; ++i)
                text += width == 2 ? QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i))
                                   : QChar(quint8(bytes[i]));
            // The string wants more units but the bytes left do not make one, so the boundary fell
            // between the two bytes of a character.
            if (text.size() < length && in.left() != 0) {
                faults << QStringLiteral("string %1's part ends inside a character").arg(s);
                return strings;
            }
        }
        strings << text;
    }
    // The stated count of strings has to use up every byte and every CONTINUE record.
    if (in.left() != 0 || part + 1 != parts.size())
        faults << QStringLiteral("bytes after the last string");
    return strings;
}

// A cell format: its number format, whether it is a style's, which style it
// is a cell of and whether it sets its own number format.
struct CellFormat {
    // An index into the number formats, not a position in the list of cell formats.
    quint16 numberFormat;
    bool isStyle;
    // The position of the parent among the XF records; shownFormat goes to it when the cell format
    // does not set its own number format.
    quint16 parent;
    bool setsNumberFormat;
};

// Works in three steps: cut the stream into records, read the globals up to their first EOF, then
// read the sheet's cells. It returns early where the next step would have nothing reliable to
// stand on, with the fault noted.
Workbook readWorkbook(const QByteArray& stream)
{
    Workbook book;
    for (qsizetype at = 0; at < stream.size();) {
        Reader header(QByteArrayView(stream).sliced(at));
        const quint16 type = header.u16();
        const quint16 size = header.u16();
        // Has to come before the slice below, which needs the whole record to be present.
        // ranShort() covers a tail of fewer than four bytes.
        if (header.ranShort() || header.left() < size) {
            book.faults << QStringLiteral("a record at %1 runs past the stream's end").arg(at);
            return book;
        }
        // An oversized record is reported but still kept, since its size field is enough to find
        // the next one.
        if (size > recordLimit)
            book.faults << QStringLiteral("record 0x%1 at %2 has %3 data bytes")
                               .arg(type, 4, 16, QLatin1Char('0'))
                               .arg(at)
                               .arg(size);
        book.records << Record{type, at, stream.sliced(at + 4, size)};
        // Moves on by at least the four header bytes, so records without data cannot hold the loop
        // up.
        at += 4 + size;
    }
    const QList<Record>& records = book.records;
    // The emptiness test guards first(). This fault does not return; an empty stream is turned
    // away further down, where sheet 0 is not below a size of 0.
    if (records.isEmpty() || records.first().type != bofType ||
        Reader(records.first().data).u16() != 0x0600)
        book.faults << QStringLiteral("the stream does not begin with a BIFF8 BOF");

    // Formats 0 and 49 are built in, so cells may use them without a FORMAT record.
    QHash<quint16, QString> formats{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    QList<CellFormat> cellFormats;
    QList<Record> stringParts;
    std::optional<quint32> sheetAt;
    qsizetype globalsEnd = -1;
    // Stops at the first EOF, so records of the sheet are never taken for globals.
    for (qsizetype i = 0; i < records.size() && globalsEnd < 0; ++i) {
        const Record& record = records[i];
        Reader in(record.data);
        if (record.type == formatType) {
            const quint16 index = in.u16();
            const quint16 length = in.u16();
            const quint8 options = in.u8();
            // The byte count follows the width bit so that the length check stays meaningful,
            // though any option at all is a fault: formats are expected in one-byte characters.
            const QByteArrayView text = in.bytes(options & 0x01 ? 2 * length : length);
            if (in.ranShort() || in.left() != 0 || options != 0)
                book.faults << QStringLiteral("format %1 is not a string of %2 bytes")
                                   .arg(index)
                                   .arg(length);
            formats[index] = QString::fromLatin1(text);
        } else if (record.type == xfType) {
            (void)in.u16(); // font
            const quint16 numberFormat = in.u16();
            const quint16 kind = in.u16();
            (void)in.bytes(3); // alignment, rotation, indent
            const quint8 used = in.u8();
            // Cells name an XF by its position, so every XF record is appended, styles included. A
            // kind of 0x0001 gives a cell format with parent 0, while 0xFFF5 has bit 2 set and
            // gives a style.
            cellFormats << CellFormat{numberFormat, (kind & 0x0004) != 0, quint16(kind >> 4),
                                      (used & 0x04) != 0};
        } else if (record.type == boundSheetType) {
            sheetAt = in.u32();
        } else if (record.type == sstType) {
            stringParts << record;
            // Takes the CONTINUE records along with their SST, so the branch below meets only
            // those that follow some other record.
            while (i + 1 < records.size() && records[i + 1].type == continueType)
                stringParts << records[++i];
        } else if (record.type == continueType) {
            book.faults << QStringLiteral("a CONTINUE after record 0x%1")
                               .arg(records[i - 1].type, 4, 16, QLatin1Char('0'));
        } else if (record.type == eofType) {
            globalsEnd = i;
        }
    }
    const QStringList strings =
        stringParts.isEmpty() ? QStringList() : readStrings(stringParts, book.faults);

    // The sheet has to start right after the globals' EOF. If no EOF was found this is 0, and the
    // check falls on the stream's first record.
    qsizetype sheet = globalsEnd + 1;
    // The order matters: the offset is read only if there was one, and the record only if it
    // exists. Skipping two bytes passes the version and reaches the substream type, 0x0010 for a
    // worksheet.
    if (!sheetAt || sheet >= records.size() || records[sheet].offset != qsizetype(*sheetAt) ||
        records[sheet].type != bofType || Reader(records[sheet].data.sliced(2)).u16() != 0x0010) {
        book.faults << QStringLiteral("the sheet's offset %1 is not its BOF after the globals")
                           .arg(sheetAt.value_or(0));
        return book;
    }
    if (records.last().type != eofType)
        book.faults << QStringLiteral("the sheet does not end in EOF");

    // The number format a cell shows: its own, or its style's.
    const auto shownFormat = [&](quint16 xf) -> QString {
        // Cells have to point at a cell format, not at a style or past the end of the list.
        if (xf >= cellFormats.size() || cellFormats[xf].isStyle) {
            book.faults << QStringLiteral("a cell of XF %1, not a cell format").arg(xf);
            return {};
        }
        const CellFormat& own = cellFormats[xf];
        // Falls back to the cell format's own index if the parent is out of range, so the lookup
        // stays within the list.
        const quint16 index = own.setsNumberFormat || own.parent >= cellFormats.size()
                                  ? own.numberFormat
                                  : cellFormats[own.parent].numberFormat;
        // An index without a known format comes back as a label such as "format 170", which then
        // shows up in the comparison.
        return formats.value(index, QStringLiteral("format %1").arg(index));
    };
    for (qsizetype i = sheet + 1; i < records.size(); ++i) {
        Reader in(records[i].data);
        // Other sheet records are passed over without a check of their contents.
        if (records[i].type != numberType && records[i].type != labelSstType)
            continue;
        Cell cell;
        cell.row = in.u16();
        cell.column = in.u16();
        cell.format = shownFormat(in.u16());
        if (records[i].type == numberType) {
            cell.number = true;
            // Gives the fewest digits that read back to the same double: 2.00 becomes "2" and
            // 100000 becomes "1e+05".
            cell.value = QString::number(in.f64(), 'g', QLocale::FloatingPointShortest);
        } else {
            const quint32 index = in.u32();
            // An index past the end yields an empty text after the fault, so reading goes on.
            if (index >= quint32(strings.size()))
                book.faults
                    << QStringLiteral("a cell of string %1 of %2").arg(index).arg(strings.size());
            cell.value = strings.value(index);
        }
        // Requires an exact fit: 14 bytes for a number (three 16-bit fields and the double) and 10
        // for a text (the same fields and a 32-bit index).
        if (in.ranShort() || in.left() != 0)
            book.faults << QStringLiteral("cell R%1C%2's record is %3 bytes long")
                               .arg(cell.row + 1)
                               .arg(cell.column + 1)
                               .arg(records[i].data.size());
        // Kept in record order, and the comparison depends on order, so the expected lists run row
        // by row and left to right.
        book.cells << cell;
    }
    return book;
}

qarn::TableCell heading(const QString& text)
{
    return {text, true};
}

// Expected back as a number if it reads as one with the given decimal point, and as text
// otherwise, as "N/A" is.
qarn::TableCell value(const QString& text)
{
    return {text, false, false};
}

// Differs from value() only in the last member. Such cells are expected as text even when they
// look like numbers, so "005930" keeps its zeros.
qarn::TableCell ticker(const QString& text)
{
    return {text, false, true};
}

Cell number(int row, int column, const char* value, const QString& format)
{
    return {row, column, true, QString::fromLatin1(value), format};
}

// Every text cell is expected in the text format, which is why the format is not a parameter.
Cell text(int row, int column, const QString& value)
{
    return {row, column, false, value, QStringLiteral("@")};
}

// Each emoji takes two UTF-16 units, so a count of 5000 makes a string of 10000.
QString emoji(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
    return text;
}

} // namespace

void TestBiff8Sheet::sheets()
{
    // The values streamed into each row have to follow this order of columns.
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<Cells>("cells");

    // The empty value in the last row yields no cell, yet the one after it stays in column 3. The
    // formats follow the typed decimals: "2.00" gives "0.00", and the seven decimals of
    // "-1.2345674E8" give "0.0000000E+00".
    QTest::newRow("page") << Rows{{heading("Trading Plan")},
                                  {heading("Entry Price"), value("10")},
                                  {heading("Ticker"), ticker("005930")},
                                  {heading("Reward/Risk Ratio"), value("2.00")},
                                  {heading("Potential Profit"), value("-1.2345674E8")},
                                  {heading("Potential Loss"), value("200.00")},
                                  {heading("Neutral"), value("N/A"), value(""), value("0.5")}}
                          << "."
                          << Cells{text(0, 0, "Trading Plan"),
                                   text(1, 0, "Entry Price"),
                                   number(1, 1, "10", "0"),
                                   text(2, 0, "Ticker"),
                                   text(2, 1, "005930"),
                                   text(3, 0, "Reward/Risk Ratio"),
                                   number(3, 1, "2", "0.00"),
                                   text(4, 0, "Potential Profit"),
                                   number(4, 1, "-123456740", "0.0000000E+00"),
                                   text(5, 0, "Potential Loss"),
                                   number(5, 1, "200", "0.00"),
                                   text(6, 0, "Neutral"),
                                   text(6, 1, "N/A"),
                                   number(6, 3, "0.5", "0.0")};
    // With a comma as the decimal point, "2.5" is no number and stays text.
    QTest::newRow("German decimals")
        << Rows{{value("200,00"), value("2.5"), value("1,5E-7")}} << ","
        << Cells{number(0, 0, "200", "0.00"), text(0, 1, "2.5"),
                 number(0, 2, "1.5e-07", "0.0E+00")};
    QTest::newRow("blanks and line breaks as typed")
        << Rows{{ticker("   "), ticker(" a  b "), ticker("a\tb\nc\r")}} << "."
        << Cells{text(0, 0, "   "), text(0, 1, " a  b "), text(0, 2, "a\tb\nc\r")};

    // Texts longer than a record, continued over CONTINUE records.
    const QString long9001 = QString(9000, u'W') + u'Z';
    const QString long20001 = QString(20000, u'W') + u'Z';
    QTest::newRow("text over one record")
        << Rows{{heading("before"), ticker(long9001), heading("after")}} << "."
        << Cells{text(0, 0, "before"), text(0, 1, long9001), text(0, 2, "after")};
    QTest::newRow("text over four records") << Rows{{ticker(long20001)}, {heading("after")}} << "."
                                            << Cells{text(0, 0, long20001), text(1, 0, "after")};
    // The first record's part ends after an even and after an odd number of
    // units: in the second a pair would be parted.
    QTest::newRow("emoji across CONTINUE") << Rows{{ticker(emoji(5000))}, {heading("after")}} << "."
                                           << Cells{text(0, 0, emoji(5000)), text(1, 0, "after")};
    QTest::newRow("emoji after a letter across CONTINUE")
        << Rows{{ticker("a" + emoji(5000))}, {heading("after")}} << "."
        << Cells{text(0, 0, "a" + emoji(5000)), text(1, 0, "after")};
    // Headers at every place in a record, including its last bytes.
    Rows shortTexts;
    Cells shortCells;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 1 to 7 and letters from a to z: i = 10 gives "kkkk". The pattern
        // repeats after 182 rows, so equal texts in different cells have to read back too.
        const QString typed = QString(1 + i % 7, QChar(u'a' + i % 26));
        shortTexts << qarn::TableRow{ticker(typed)};
        shortCells << text(i, 0, typed);
    }
    QTest::newRow("many short texts") << shortTexts << "." << shortCells;

    // What the format cannot hold: the string length counts 16 bits, and
    // Gnumeric ends a text at a NUL.
    QTest::newRow("text of 70,000 cut to the longest")
        << Rows{{ticker(QString(70000, u'W'))}, {heading("after")}} << "."
        << Cells{text(0, 0, QString(qarn::biff8MaxText, u'W')), text(1, 0, "after")};
    // 40000 emoji are 80000 units, more than a 16-bit length can count. Halving the limit as an
    // integer gives the whole pairs that fit; with an odd limit the last unit goes unused.
    QTest::newRow("emoji cut before a pair's half")
        << Rows{{ticker(emoji(40000))}, {heading("after")}} << "."
        << Cells{text(0, 0, emoji(qarn::biff8MaxText / 2)), text(1, 0, "after")};
    // A text of nothing but a NUL leaves no cell at all, and the heading after it keeps column 2.
    QTest::newRow("NUL left out") << Rows{{ticker(QStringLiteral("AB") + QChar(0) + "CD"),
                                           ticker(QString(QChar(0))), heading("after")}}
                                  << "." << Cells{text(0, 0, "ABCD"), text(0, 2, "after")};
    // Covers a first half before a letter, a second half alone and a first half at the end. Each
    // is replaced by one unit, so the length does not change.
    QTest::newRow("lone surrogates replaced")
        << Rows{{ticker(QStringLiteral("a") + QChar(0xD800) + "b"),
                 ticker(QStringLiteral("c") + QChar(0xDC00)),
                 ticker(QStringLiteral("d") + QChar(0xD800))}}
        << "."
        << Cells{text(0, 0, QStringLiteral("a\uFFFDb")), text(0, 1, QStringLiteral("c\uFFFD")),
                 text(0, 2, QStringLiteral("d\uFFFD"))};
    // A number's format holds at most the longest format's decimals.
    QTest::newRow("many decimals")
        << Rows{{value("1." + QString(19993, u'0')), value("2.50")}} << "."
        << Cells{number(0, 0, "1", "0." + QString(qarn::biff8MaxFormat - 2, u'0')),
                 number(0, 1, "2.5", "0.00")};
    // The exponent counts against the limit too: "0." takes two characters and "E+00" four, which
    // leaves biff8MaxFormat - 6 for decimals.
    QTest::newRow("many decimals with an exponent")
        << Rows{{value("1." + QString(9000, u'0') + "E5")}} << "."
        << Cells{number(0, 0, "1e+05", "0." + QString(qarn::biff8MaxFormat - 6, u'0') + "E+00")};
}

void TestBiff8Sheet::recordsKeepToTheFormat()
{
    QFETCH(Rows, rows);
    QFETCH(QString, decimalPoint);

    const Workbook book = readWorkbook(qarn::tableBiff8(rows, decimalPoint));
    // Joined into one string so that a failure prints the faults themselves, at most five of them
    // to keep the message readable.
    QCOMPARE(book.faults.mid(0, 5).join(u'\n'), QString());
}

void TestBiff8Sheet::cellsReadBack()
{
    QFETCH(Rows, rows);
    QFETCH(QString, decimalPoint);
    QFETCH(Cells, cells);

    const Workbook book = readWorkbook(qarn::tableBiff8(rows, decimalPoint));
    // Compared as lines first, because these make a readable failure.
    QCOMPARE(describe(book.cells), describe(cells));
    // Compares the full texts as well, since the lines shorten long ones to their ends and eight
    // digits of a digest.
    QVERIFY(book.cells == cells);
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestBiff8Sheet)
#include "tst_biff8sheet.moc"
