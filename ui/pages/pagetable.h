#pragma once

// A page as a small table, for the clipboard: its title, one row per input
// (caption, text) and one per result (caption, text as shown); a price-target
// page's results as their grid under the approach and market headings.
// Results after the first `belonging` (those that do not belong to the
// entries shown) are left out, their cells empty.

#include <QList>
#include <QString>

#include <optional>

#include "calc/numberfield.h"
#include "calc/pages.h"

namespace qarn
{

class PageCaptions;

struct TableCell {
    QString text;
    bool heading = false;
    bool asText = false; // a text however it looks, such as a ticker "005930"
    // A result's number as the page shows it, beside the text that shows it.
    std::optional<ShownNumber> number = std::nullopt;
};
using TableRow = QList<TableCell>;

[[nodiscard]] QList<TableRow> pageTable(const PageCaptions& page, qsizetype belonging = maxLabels);

// A cell's number as the program shows it: its value, that value in the C
// locale's shortest form, and the spreadsheet format that shows it the same
// way ("0.00", "0.0000000E+00"). A result's is the number it carries; a
// typed field's is the number its text shows with `decimalPoint`. None for
// a heading, a text, "N/A" or a number typed with another separator.
struct CellNumber {
    double number = 0;
    QString value;
    QString format;
};
[[nodiscard]] std::optional<CellNumber> cellNumber(const TableCell& cell,
                                                   const QString& decimalPoint);

// `shown`, a number as shown with `point` or its format, in at most `length`
// characters where its decimals allow: decimals are dropped from the end of
// the mantissa, any exponent kept.
[[nodiscard]] QString withFewerDecimals(QString shown, QStringView point, qsizetype length);

// Rows as lines and cells split by TAB, as spreadsheets paste them. A text
// a spreadsheet would run as a formula gets an apostrophe in front.
[[nodiscard]] QString tableText(const QList<TableRow>& rows, QString decimalPoint);
// An HTML table whose cells keep the texts as shown (`decimalPoint` is the
// shown separator) and carry each number's value in the attributes
// spreadsheets read, whatever their own locale; texts are marked as texts.
// A number shown longer than LibreOffice reads as one is shown with fewer
// decimals.
[[nodiscard]] QString tableHtml(const QList<TableRow>& rows, QString decimalPoint);

} // namespace qarn
