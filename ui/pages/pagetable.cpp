#include "ui/pages/pagetable.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <optional>

#include "calc/numberfield.h"
#include "calc/pages.h"
#include "ui/pages/pagecaptions.h"
#include "ui/widgets/resultlabel.h"

namespace qarn
{

namespace
{

TableCell heading(const QString& text)
{
    return {text, true};
}

TableCell value(const PageCaptions::Result& result)
{
    return {result.value(), false, false, shownNumber(result.label)};
}

// A ticker is a name, never a number, however it looks.
TableCell input(const PageCaptions::Input& input)
{
    return {input.edit->text(), false, input.note.kind == FieldKind::Ticker};
}

} // namespace

std::optional<CellNumber> cellNumber(const TableCell& cell, const QString& decimalPoint)
{
    if (cell.heading || cell.asText)
        return std::nullopt;
    const std::optional<ShownNumber> shown =
        cell.number ? cell.number
                    : readShownNumber(cell.text.toStdString(), decimalPoint.toStdString());
    if (!shown)
        return std::nullopt;
    QString format = QStringLiteral("0");
    if (shown->shape.decimals > 0)
        format += QLatin1Char('.') + QString(shown->shape.decimals, u'0');
    if (shown->shape.exponent)
        format += QStringLiteral("E+00");
    return CellNumber{shown->value,
                      QString::number(shown->value, 'g', QLocale::FloatingPointShortest), format};
}

QString withFewerDecimals(QString shown, QStringView point, qsizetype length)
{
    const qsizetype decimals = shown.indexOf(point);
    if (shown.size() <= length || decimals < 0)
        return shown;
    const qsizetype exponent = shown.indexOf(u'E');
    const qsizetype end = exponent < 0 ? shown.size() : exponent;
    const qsizetype cut = std::min(shown.size() - length, end - decimals - point.size());
    return shown.remove(end - cut, cut);
}

namespace
{

// The most characters LibreOffice's HTML import keeps in one line of a cell
// (its edit engine's paragraph); a number shown longer becomes a text there.
constexpr qsizetype officeLine = 16367;

// A text a spreadsheet would take as the start of a formula.
bool startsLikeAFormula(const QString& text)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

} // namespace

QList<TableRow> pageTable(const PageCaptions& page, qsizetype belonging)
{
    const QList<PageCaptions::Result>& results = page.results();
    // A result that does not belong to the entries shown leaves its cell empty.
    const auto shown = [&](const PageCaptions::Result& result) {
        return &result - results.data() < belonging ? value(result) : TableCell{};
    };
    QList<TableRow> rows{{heading(page.title())}};
    for (const PageCaptions::Input& input : page.inputs())
        rows.append({heading(input.caption), qarn::input(input)});

    if (!page.isGrid()) {
        for (const PageCaptions::Result& result : page.results())
            rows.append({heading(result.caption()), shown(result)});
        return rows;
    }
    TableRow headings{heading(page.gridCorner())};
    for (const QString& column : page.gridColumns())
        headings << heading(column);
    rows << headings;
    // Cells come row by row, one per column.
    const QList<PageCaptions::Result>& cells = page.results();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (gridPlace(std::size_t(i)).column == 0)
            rows.append({heading(cells[i].row)});
        rows.last() << shown(cells[i]);
    }
    return rows;
}

QString tableText(const QList<TableRow>& rows, QString decimalPoint)
{
    QString text;
    for (const TableRow& row : rows) {
        QStringList cells;
        // A TAB or line break typed into a field would split its cell.
        for (const TableCell& cell : row) {
            // A text such as "-abc" gets the apostrophe, while a negative number that cellNumber()
            // accepts goes without, so it can be pasted as a number. The test sees the text before
            // its TABs and line breaks become blanks.
            const bool formula =
                !cell.heading && startsLikeAFormula(cell.text) && !cellNumber(cell, decimalPoint);
            cells << (formula ? QStringLiteral("'") : QString()) + QString(cell.text)
                                                                       .replace(u'\t', u' ')
                                                                       .replace(u'\n', u' ')
                                                                       .replace(u'\r', u' ');
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

namespace
{

// A cell's text as HTML shows it as typed: markup escaped, a TAB or line
// break a blank (HTML has no TAB, and spreadsheets drop a cell's leading or
// trailing line breaks), each blank that HTML would fold away (a blank's
// second, a leading or trailing one) a no-break space, which spreadsheets
// read as a blank again, and NUL and other control characters left out, as
// HTML cannot carry them.
QString htmlText(QString text)
{
    text.removeIf(
        [](QChar c) { return c.unicode() < 0x20 && !QStringView(u"\t\n\r").contains(c); });
    QString html;
    html.reserve(text.size());
    const auto isBlank = [](QChar c) { return QStringView(u" \t\n\r").contains(c); };
    qsizetype run = 0; // where the text since the last blank begins
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isBlank(text.at(i)))
            continue;
        html += text.sliced(run, i - run).toHtmlEscaped();
        if (i < text.size()) {
            const bool folded = i == 0 || i + 1 == text.size() || isBlank(text.at(i - 1));
            html += folded ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
        }
        run = i + 1;
    }
    return html;
}

} // namespace

QString tableHtml(const QList<TableRow>& rows, QString decimalPoint)
{
    // The attributes name the English (US) language, 1033, for the format
    // codes; the value itself has no locale.
    static const QString numberAttributes =
        QStringLiteral(" sdval=\"%1\" sdnum=\"1033;0;%2\" x:num=\"%1\"");
    static const QString textAttributes =
        QStringLiteral(" sdnum=\"1033;0;@\" style='mso-number-format:\"\\@\"'");
    QString html = QStringLiteral("<table>\n");
    for (const TableRow& row : rows) {
        html += QStringLiteral("<tr>");
        for (const TableCell& cell : row) {
            const QString tag = cell.heading ? QStringLiteral("th") : QStringLiteral("td");
            QString attributes;
            QString shown = cell.text;
            if (const auto number = cellNumber(cell, decimalPoint)) {
                attributes = numberAttributes.arg(
                    number->value, withFewerDecimals(number->format, u".", officeLine));
                shown = withFewerDecimals(shown, decimalPoint, officeLine);
            } else if (!cell.heading && !cell.text.isEmpty()) {
                attributes = textAttributes;
            }
            html += u'<' + tag + attributes + u'>' + htmlText(shown) + QStringLiteral("</") + tag +
                    u'>';
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

} // namespace qarn
