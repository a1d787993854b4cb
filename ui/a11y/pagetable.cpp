/*
 * Turns a page into rows of cells marked as heading or value, then writes such rows as plain text
 * or as HTML. Both writers take the same rows, so the two forms differ only in their layout and in
 * how they keep a cell whole: the text form blanks out separators, the HTML form escapes markup.
 */
#include "ui/a11y/pagetable.h"

#include <QLineEdit>

#include "ui/a11y/pagecaptions.h"

namespace qarn
{

namespace
{

TableCell heading(const QString& text)
{
    return {text, true};
}

TableCell value(const QString& text)
{
    return {text, false};
}

} // namespace

QList<TableRow> pageTable(const PageCaptions& page)
{
    QList<TableRow> rows{{heading(page.title())}};
    for (const PageCaptions::Input& input : page.inputs())
        rows.append({heading(input.caption), value(input.edit->text())});

    if (!page.isGrid()) {
        for (const PageCaptions::Result& result : page.results())
            rows.append({heading(result.caption()), value(result.value())});
        return rows;
    }
    TableRow headings{heading(page.gridCorner())};
    for (const QString& column : page.gridColumns())
        headings << heading(column);
    rows << headings;
    // Cells come row by row, one per column.
    const QList<PageCaptions::Result>& cells = page.results();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // With three columns, cells 0, 3 and 6 each open a new row under their own row heading;
        // the cells between join the row opened last.
        if (i % page.gridColumns().size() == 0)
            rows.append({heading(cells[i].row)});
        rows.last() << value(cells[i].value());
    }
    return rows;
}

QString tableText(const QList<TableRow>& rows)
{
    QString text;
    for (const TableRow& row : rows) {
        QStringList cells;
        // A TAB or line break typed into a field would split its cell.
        for (const TableCell& cell : row)
            cells << QString(cell.text)
                         .replace(u'\t', u' ')
                         .replace(u'\n', u' ')
                         .replace(u'\r', u' ');
        // The last row ends in a line break too. A typed CR LF has become two spaces by now.
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

QString tableHtml(const QList<TableRow>& rows)
{
    QString html = QStringLiteral("<table>\n");
    for (const TableRow& row : rows) {
        html += QStringLiteral("<tr>");
        for (const TableCell& cell : row) {
            const QString tag = cell.heading ? QStringLiteral("th") : QStringLiteral("td");
            // Escaped, a typed less-than sign shows as text instead of starting a tag.
            html +=
                u'<' + tag + u'>' + cell.text.toHtmlEscaped() + QStringLiteral("</") + tag + u'>';
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

} // namespace qarn
