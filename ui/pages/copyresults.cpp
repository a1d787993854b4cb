#include "ui/pages/copyresults.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <QtEndian>

#include <cstring>
#include <memory>

#include "ui/pages/pagecaptions.h"
#include "ui/pages/pagetable.h"

namespace qarn
{

namespace
{

// The sheet's stream, written record by record. Record types of the binary
// spreadsheet format:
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

constexpr int maxRecordData = 8224;
constexpr quint16 utf16CodePage = 1200;
constexpr quint16 textFormat = 49; // the built-in "@"
constexpr quint16 firstOwnFormat = 164;
constexpr quint16 generalCellXf = 15; // after the 15 style XFs
constexpr quint16 textCellXf = 16;
constexpr quint16 firstNumberXf = 17;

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
        const quint16 size = qToLittleEndian(quint16(m_data.size() - m_sizeAt - 2));
        std::memcpy(m_data.data() + m_sizeAt, &size, sizeof size);
    }
    [[nodiscard]] qsizetype recordSize() const { return m_data.size() - m_sizeAt - 2; }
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

// The strings of the sheet, split over CONTINUE records as the format
// wants: a string's header never split, a continued string's part led by
// its option byte.
void addSharedStrings(Biff8Stream& out, const QStringList& strings)
{
    out.begin(sharedStrings);
    out.add32(quint32(strings.size()));
    out.add32(quint32(strings.size()));
    for (const QString& text : strings) {
        if (out.recordSize() + 5 > maxRecordData) {
            out.end();
            out.begin(continued);
        }
        out.add(quint16(text.size()));
        out.addByte(0x01); // UTF-16
        QStringView rest(text);
        while (!rest.isEmpty()) {
            qsizetype room = (maxRecordData - out.recordSize()) / 2;
            if (room == 0) {
                out.end();
                out.begin(continued);
                out.addByte(0x01);
                room = (maxRecordData - 1) / 2;
            }
            const QStringView part = rest.first(std::min(room, rest.size()));
            out.addUtf16(part);
            rest = rest.sliced(part.size());
        }
    }
    out.end();
}

} // namespace

QByteArray tableBiff8(const QList<TableRow>& rows, const QString& decimalPoint)
{
    // The cells first: which are numbers, in which formats, which texts.
    struct Cell {
        quint16 row;
        quint16 column;
        std::optional<CellNumber> number;
        quint32 string = 0;
    };
    QList<Cell> cells;
    QStringList strings;
    QStringList formats;
    quint16 columns = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        columns = std::max(columns, quint16(rows[r].size()));
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const TableCell& cell = rows[r][c];
            if (cell.text.isEmpty())
                continue;
            Cell out{quint16(r), quint16(c), cellNumber(cell, decimalPoint)};
            if (out.number) {
                if (!formats.contains(out.number->format))
                    formats << out.number->format;
            } else {
                out.string = quint32(strings.size());
                strings << cell.text;
            }
            cells << out;
        }
    }

    Biff8Stream out;
    addBeginning(out, 0x0005); // the workbook
    out.begin(codePage);
    out.add(utf16CodePage);
    out.end();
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
    for (qsizetype i = 0; i < formats.size(); ++i) {
        out.begin(format);
        out.add(quint16(firstOwnFormat + i));
        out.add(quint16(formats[i].size()));
        out.addByte(0);
        out.addAscii(formats[i].toLatin1());
        out.end();
    }
    for (int i = 0; i < generalCellXf; ++i)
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
    out.begin(sheetEntry);
    const qsizetype sheetOffsetAt = out.size();
    out.add32(0); // where the sheet begins, filled in below
    out.addByte(0);
    out.addByte(0);
    out.addByte(6);
    out.addByte(0);
    out.addAscii("Sheet1");
    out.end();
    addSharedStrings(out, strings);
    addEnd(out);

    out.patch32(sheetOffsetAt, quint32(out.size()));
    addBeginning(out, 0x0010); // the sheet
    out.begin(dimensions);
    out.add32(0);
    out.add32(quint32(rows.size()));
    out.add(0);
    out.add(columns);
    out.add(0);
    out.end();
    for (const Cell& cell : cells) {
        if (cell.number) {
            out.begin(numberCell);
            out.add(cell.row);
            out.add(cell.column);
            out.add(quint16(firstNumberXf + formats.indexOf(cell.number->format)));
            out.addDouble(cell.number->number);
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
    return out.bytes();
}

void copyTable(const QList<TableRow>& rows, const QString& decimalPoint)
{
    auto* data = new QMimeData;
    data->setText(tableText(rows, decimalPoint));
    data->setHtml(tableHtml(rows, decimalPoint));
    data->setData(QLatin1String(biff8Format), tableBiff8(rows, decimalPoint));
    QApplication::clipboard()->setMimeData(data);
}

CopyResults::CopyResults(QWidget* window, std::function<const PageCaptions&()> shown,
                         QString decimalPoint, std::function<void()> copied)
    : QObject(window), m_action(new QAction(QStringLiteral("Copy Results"), this)),
      m_shown(std::move(shown)), m_copied(std::move(copied)),
      m_decimalPoint(std::move(decimalPoint))
{
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(m_action);
    connect(m_action, &QAction::triggered, this, &CopyResults::copy);
}

void CopyResults::addToPage(const PageCaptions& page)
{
    // Right click on the panel, its labels, pictures or button: these pass
    // the request up to the page, which shows the item alone.
    page.page()->setContextMenuPolicy(Qt::ActionsContextMenu);
    page.page()->addAction(m_action);
    for (const PageCaptions::Input& input : page.inputs()) {
        QLineEdit* edit = input.edit;
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit, sheet = page.page()](const QPoint& pos) {
                    showEditMenu(edit, *sheet, pos);
                });
    }
}

void CopyResults::showEditMenu(QLineEdit* edit, const QWidget& page, const QPoint& pos) const
{
    // The page's own commands follow the edit box's, Copy Results among them.
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    menu->addSeparator();
    menu->addActions(page.actions());
    menu->exec(edit->mapToGlobal(pos));
}

void CopyResults::copy() const
{
    // The error box is modal; what it reports on is not finished yet.
    if (QApplication::activeModalWidget())
        return;
    copyTable(pageTable(m_shown()), m_decimalPoint);
    if (m_copied)
        m_copied();
}

} // namespace qarn
