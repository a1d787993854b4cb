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

#include <QObject>
#include <QString>

#include <functional>

// The sheet flavour, `tableBiff8` and `biff8Format`, for those who copy a table.
#include "ui/pages/biff8sheet.h"

class QAction;
class QLineEdit;
class QPoint;
class QWidget;

namespace qarn
{

class PageCaptions;

// Puts `rows` on the clipboard in the three flavours: text, HTML and Biff8.
void copyTable(const QList<TableRow>& rows, const QString& decimalPoint);

class CopyResults final : public QObject
{
public:
    // `shown` answers the page shown at the moment of copying and
    // `belonging` how many of its first results belong to its entries (the
    // others are left out); `copied` runs after each copy made (none while a
    // modal window is open).
    CopyResults(QWidget* window, std::function<const PageCaptions&()> shown,
                std::function<std::size_t()> belonging, QString decimalPoint,
                std::function<void()> copied);

    // Offers the item in the context menus of the page and of its edit boxes.
    void addToPage(const PageCaptions& page);
    [[nodiscard]] QAction* action() const { return m_action; }

    void copy() const;

private:
    void showEditMenu(QLineEdit* edit, const QWidget& page, const QPoint& pos) const;

    QAction* m_action;
    std::function<const PageCaptions&()> m_shown;
    std::function<std::size_t()> m_belonging;
    std::function<void()> m_copied;
    QString m_decimalPoint; // as the window reads and shows numbers
};

} // namespace qarn
