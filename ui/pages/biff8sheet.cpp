#include "ui/pages/biff8sheet.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

#include "ui/pages/pagetable.h"

namespace qarn
{

namespace
{

// Record types of the binary spreadsheet format.
enum Record : quint16 {
    eof = 0x000A,
    codePage = 0x0042,
    font = 0x0031,
    format = 0x041E,
    cellFormat = 0x00E0, // XF
    style = 0x0293,
    sheetEntry = 0x0085, // BOUNDSHEET
    sharedStrings = 0x00FC,
    continued = 0x003C,
    beginning = 0x0809, // BOF
    dimensions = 0x0200,
    numberCell = 0x0203,
    textCell = 0x00FD, // LABELSST
};

constexpr qsizetype maxRecordData = 8224;
constexpr quint16 utf16CodePage = 1200;
constexpr quint16 workbookStream = 0x0005;
constexpr quint16 sheetStream = 0x0010;
constexpr quint16 textFormat = 49; // the built-in "@"
constexpr quint16 firstOwnFormat = 164;
constexpr quint16 styleXfs = 15; // the readers expect 15 style XFs first
constexpr quint16 textCellXf = 16;
constexpr quint16 firstNumberXf = 17;
constexpr quint8 utf16Text = 0x01; // a string's option byte: two bytes a character

class Biff8Stream
{
public:
    void add(quint16 value) { append(qToLittleEndian(value)); }
    void add32(quint32 value) { append(qToLittleEndian(value)); }
    void addDouble(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        append(qToLittleEndian(bits));
    }
    void addByte(quint8 value) { m_data += char(value); }
    void addAscii(const QByteArray& text) { m_data += text; }
    void addUtf16(QStringView text)
    {
        for (const QChar c : text)
            add(c.unicode());
    }

    // A record of `type`, whose size `end` fills in.
    void begin(quint16 type)
    {
        add(type);
        m_sizeAt = m_data.size();
        add(quint16(0));
    }
    void end()
    {
        const quint16 size = qToLittleEndian(quint16(recordSize()));
        std::memcpy(m_data.data() + m_sizeAt, &size, sizeof size);
    }
    // The data bytes of the record begun last, and the room left in it.
    [[nodiscard]] qsizetype recordSize() const { return m_data.size() - m_sizeAt - 2; }
    [[nodiscard]] qsizetype room() const { return maxRecordData - recordSize(); }
    [[nodiscard]] qsizetype size() const { return m_data.size(); }
    void patch32(qsizetype at, quint32 value)
    {
        const quint32 little = qToLittleEndian(value);
        std::memcpy(m_data.data() + at, &little, sizeof little);
    }
    [[nodiscard]] const QByteArray& bytes() const { return m_data; }

private:
    template <typename T> void append(T value)
    {
        m_data.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    QByteArray m_data;
    qsizetype m_sizeAt = 0;
};

// What the sheet holds: each cell as a number in one of `formats` or as
// one of `strings`.
struct SheetCell {
    quint16 row;
    quint16 column;
    std::optional<double> number;
    quint16 format = 0; // an index into the formats, for a number
    quint32 string = 0; // an index into the strings, for a text
};
struct SheetContents {
    QList<SheetCell> cells;
    QStringList strings;
    QStringList formats;
    quint32 rows = 0;
    quint16 columns = 0;
};

// A text as the sheet holds it: without NULs, each character whole, at
// most `biff8MaxText` units.
QString sheetText(QString text)
{
    text.remove(QChar(u'\0'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    if (text.size() > biff8MaxText)
        text.truncate(text.at(biff8MaxText - 1).isHighSurrogate() ? biff8MaxText - 1
                                                                  : biff8MaxText);
    return text;
}

SheetContents sheetContents(const QList<TableRow>& rows, const QString& decimalPoint)
{
    SheetContents sheet;
    sheet.rows = quint32(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        sheet.columns = std::max(sheet.columns, quint16(rows[r].size()));
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const TableCell& cell = rows[r][c];
            SheetCell out{quint16(r), quint16(c), std::nullopt};
            if (const std::optional<CellNumber> number = cellNumber(cell, decimalPoint)) {
                const QString format = withFewerDecimals(number->format, u".", biff8MaxFormat);
                if (!sheet.formats.contains(format))
                    sheet.formats << format;
                out.number = number->number;
                out.format = quint16(sheet.formats.indexOf(format));
            } else {
                const QString text = sheetText(cell.text);
                if (text.isEmpty())
                    continue;
                out.string = quint32(sheet.strings.size());
                sheet.strings << text;
            }
            sheet.cells << out;
        }
    }
    return sheet;
}

void addBeginning(Biff8Stream& out, quint16 substream)
{
    out.begin(beginning);
    out.add(0x0600); // BIFF8
    out.add(substream);
    out.add(0x0DBB); // build and year of the writer the readers know
    out.add(0x07CC);
    out.add32(0);
    out.add32(0x06);
    out.end();
}

void addEnd(Biff8Stream& out)
{
    out.begin(eof);
    out.end();
}

void addFonts(Biff8Stream& out)
{
    for (int i = 0; i < 5; ++i) { // the readers expect five, the fifth unused
        out.begin(font);
        out.add(200); // 10 points
        out.add(0);
        out.add(0x7FFF); // the window text colour
        out.add(400);    // normal weight
        out.add(0);
        out.addByte(0);
        out.addByte(0);
        out.addByte(0);
        out.addByte(0);
        out.addByte(5); // "Arial", one byte a character
        out.addByte(0);
        out.addAscii("Arial");
        out.end();
    }
}

void addFormats(Biff8Stream& out, const QStringList& formats)
{
    for (qsizetype i = 0; i < formats.size(); ++i) {
        out.begin(format);
        out.add(quint16(firstOwnFormat + i));
        out.add(quint16(formats[i].size()));
        out.addByte(0); // one byte a character
        out.addAscii(formats[i].toLatin1());
        out.end();
    }
}

void addCellFormat(Biff8Stream& out, quint16 numberFormat, bool isStyle)
{
    out.begin(cellFormat);
    out.add(0);                                  // font
    out.add(numberFormat);                       // number format
    out.add(quint16(isStyle ? 0xFFF5 : 0x0001)); // locked; a style, or a cell of style 0
    out.addByte(0x20);                           // bottom aligned
    out.addByte(0);                              // no rotation
    out.addByte(0);                              // no indent
    out.addByte(isStyle ? 0 : 0x04);             // the cell sets its number format
    out.add32(0);                                // no borders
    out.add32(0);
    out.add(0x20C0); // the automatic pattern colours
    out.end();
}

// The style XFs, the general cell's, the text cells' and one a number format.
void addCellFormats(Biff8Stream& out, const QStringList& formats)
{
    for (int i = 0; i < styleXfs; ++i)
        addCellFormat(out, 0, true);
    addCellFormat(out, 0, false);
    addCellFormat(out, textFormat, false);
    for (qsizetype i = 0; i < formats.size(); ++i)
        addCellFormat(out, quint16(firstOwnFormat + i), false);
    out.begin(style);
    out.add(0x8000); // the built-in Normal style, on XF 0
    out.addByte(0);
    out.addByte(0xFF);
    out.end();
}

// The strings of the sheet, split over CONTINUE records as the format
// wants: a string's header and first character never split, a continued
// string's part led by its option byte, a surrogate pair never parted.
void addSharedStrings(Biff8Stream& out, const QStringList& strings)
{
    out.begin(sharedStrings);
    out.add32(quint32(strings.size()));
    out.add32(quint32(strings.size()));
    for (const QString& text : strings) {
        if (out.room() < 3 + 4) { // length, option byte and a pair
            out.end();
            out.begin(continued);
        }
        out.add(quint16(text.size()));
        out.addByte(utf16Text);
        QStringView rest(text);
        while (!rest.isEmpty()) {
            qsizetype units = std::min(out.room() / 2, rest.size());
            if (units < rest.size() && units > 0 && rest.at(units - 1).isHighSurrogate())
                --units;
            if (units == 0) {
                out.end();
                out.begin(continued);
                out.addByte(utf16Text);
                continue;
            }
            out.addUtf16(rest.first(units));
            rest = rest.sliced(units);
        }
    }
    out.end();
}

// The workbook's globals, up to the sheet; answers where the sheet's
// offset is to be filled in.
qsizetype addGlobals(Biff8Stream& out, const SheetContents& sheet)
{
    addBeginning(out, workbookStream);
    out.begin(codePage);
    out.add(utf16CodePage);
    out.end();
    addFonts(out);
    addFormats(out, sheet.formats);
    addCellFormats(out, sheet.formats);
    out.begin(sheetEntry);
    const qsizetype sheetOffsetAt = out.size();
    out.add32(0); // where the sheet's BOF begins
    out.addByte(0);
    out.addByte(0);
    out.addByte(6);
    out.addByte(0);
    out.addAscii("Sheet1");
    out.end();
    addSharedStrings(out, sheet.strings);
    addEnd(out);
    return sheetOffsetAt;
}

void addSheet(Biff8Stream& out, const SheetContents& sheet)
{
    addBeginning(out, sheetStream);
    out.begin(dimensions);
    out.add32(0);
    out.add32(sheet.rows);
    out.add(0);
    out.add(sheet.columns);
    out.add(0);
    out.end();
    for (const SheetCell& cell : sheet.cells) {
        if (cell.number) {
            out.begin(numberCell);
            out.add(cell.row);
            out.add(cell.column);
            out.add(quint16(firstNumberXf + cell.format));
            out.addDouble(*cell.number);
        } else {
            out.begin(textCell);
            out.add(cell.row);
            out.add(cell.column);
            out.add(textCellXf);
            out.add32(cell.string);
        }
        out.end();
    }
    addEnd(out);
}

} // namespace

QByteArray tableBiff8(const QList<TableRow>& rows, const QString& decimalPoint)
{
    const SheetContents sheet = sheetContents(rows, decimalPoint);
    Biff8Stream out;
    const qsizetype sheetOffsetAt = addGlobals(out, sheet);
    out.patch32(sheetOffsetAt, quint32(out.size()));
    addSheet(out, sheet);
    return out.bytes();
}

} // namespace qarn
