#pragma once

// A page as a small table, for the clipboard: its title, one row per input
// (caption, text) and one per result (caption, text as shown); a price-target
// page's results as their grid under the approach and market headings.

#include <QList>
#include <QString>

namespace qarn
{

class PageCaptions;

struct TableCell {
    QString text;
    bool heading = false;
};
using TableRow = QList<TableCell>;

[[nodiscard]] QList<TableRow> pageTable(const PageCaptions& page);

// Rows as lines and cells split by TAB, as spreadsheets paste them.
[[nodiscard]] QString tableText(const QList<TableRow>& rows);
[[nodiscard]] QString tableHtml(const QList<TableRow>& rows);

} // namespace qarn
