#pragma once

// Copy Results' sheet in the binary spreadsheet format (BIFF8), the flavour
// Gnumeric pastes: a workbook stream of one sheet, without the compound-file
// wrapper, as spreadsheets read it from the clipboard. No library on the
// platform writes it, so the writer is our own; its records keep to the
// format's limits (8,224 data bytes, longer texts in CONTINUE records split
// between whole characters), and what the format or its readers cannot hold
// is dropped, never left to break the sheet:
// - a text is cut after `biff8MaxText` UTF-16 units (the string length is
//   16 bits), never inside a surrogate pair;
// - NUL characters are left out (Gnumeric ends a text at the first), and a
//   lone surrogate becomes U+FFFD (Gnumeric reads its cell empty);
// - a number format (its decimals) is cut to `biff8MaxFormat` characters;
//   the number keeps its exact value.

#include <QByteArray>
#include <QList>
#include <QString>

namespace qarn
{

struct TableCell;
using TableRow = QList<TableCell>;

// The clipboard format name of the flavour.
inline constexpr char biff8Format[] = "Biff8";

// The longest text a cell of the sheet holds, in UTF-16 units: the most its
// 16-bit length counts, which Gnumeric and LibreOffice both read whole.
inline constexpr qsizetype biff8MaxText = 65535;
// The longest number format, in characters: Excel's limit, well within
// one FORMAT record (a format is never continued), and what Gnumeric still
// shows (it leaves a cell of a 1,000-character format empty).
inline constexpr qsizetype biff8MaxFormat = 255;

// The rows as the sheet's stream: a number cell holds its value with the
// format that shows it as on screen, every other cell is a text.
[[nodiscard]] QByteArray tableBiff8(const QList<TableRow>& rows, const QString& decimalPoint);

} // namespace qarn
