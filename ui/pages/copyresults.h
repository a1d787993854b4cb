#pragma once

// Copy Results: the page shown goes to the clipboard as text (TAB between
// cells, a line per row), as an HTML table and as a sheet in the binary
// spreadsheet format under the name "Biff8". Each spreadsheet takes the
// flavour it reads best: LibreOffice the HTML table (its attributes carry the
// values), Gnumeric the sheet, whose cells are numbers and texts by type, so
// neither reads a shown text in its own locale. Reached through the page's
// context menu (right click or the Menu key, on the page or in an edit box,
// whose own menu gains the item) and through Ctrl+Shift+C. Nothing is copied
// while a modal window, such as the error box, is open.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QLineEdit;
class QPoint;
class QWidget;

namespace qarn
{

class PageCaptions;
struct TableCell;
using TableRow = QList<TableCell>;

// The clipboard format names of the flavours beside text and HTML.
inline constexpr char biff8Format[] = "Biff8";

// The rows as a workbook stream of one sheet in the binary spreadsheet
// format (BIFF8, without the compound-file wrapper, as spreadsheets read
// it from the clipboard): a number cell holds its value with the format
// that shows it as on screen, every other cell is a text.
[[nodiscard]] QByteArray tableBiff8(const QList<TableRow>& rows, const QString& decimalPoint);

// Puts `rows` on the clipboard in the three flavours: text, HTML and Biff8.
void copyTable(const QList<TableRow>& rows, const QString& decimalPoint);

class CopyResults final : public QObject
{
public:
    // `shown` answers the page shown at the moment of copying; `copied` runs
    // after each copy made (none while a modal window is open).
    CopyResults(QWidget* window, std::function<const PageCaptions&()> shown, QString decimalPoint,
                std::function<void()> copied);

    // Offers the item in the context menus of the page and of its edit boxes.
    void addToPage(const PageCaptions& page);
    [[nodiscard]] QAction* action() const { return m_action; }

    void copy() const;

private:
    void showEditMenu(QLineEdit* edit, const QWidget& page, const QPoint& pos) const;

    QAction* m_action;
    std::function<const PageCaptions&()> m_shown;
    std::function<void()> m_copied;
    QString m_decimalPoint; // as the window reads and shows numbers
};

} // namespace qarn
