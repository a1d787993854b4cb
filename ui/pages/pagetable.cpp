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

namespace
{

// A text a spreadsheet would take as the start of a formula.
bool startsLikeAFormula(const QString& text)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

} // namespace

QList<TableRow> pageTable(const PageCaptions& page)
{
    QList<TableRow> rows{{heading(page.title())}};
    for (const PageCaptions::Input& input : page.inputs())
        rows.append({heading(input.caption), qarn::input(input)});

    if (!page.isGrid()) {
        for (const PageCaptions::Result& result : page.results())
            rows.append({heading(result.caption()), value(result)});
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
        rows.last() << value(cells[i]);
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
            if (const auto number = cellNumber(cell, decimalPoint))
                attributes = numberAttributes.arg(number->value, number->format);
            else if (!cell.heading && !cell.text.isEmpty())
                attributes = textAttributes;
            html += u'<' + tag + attributes + u'>' + cell.text.toHtmlEscaped() +
                    QStringLiteral("</") + tag + u'>';
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

} // namespace qarn
