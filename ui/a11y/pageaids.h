#pragma once

// What the main window offers keyboard and screen-reader users beyond its
// design, all invisible until used: accessible names, focus rings, Copy
// Results, Ctrl+PgDn / Ctrl+PgUp to the next and previous page, after which
// typing always goes to the page shown, disabled menu items the keyboard can
// land on, and a reader told only what is news (ReaderEvents).

#include <QObject>
#include <QPointer>

#include <array>
#include <optional>
#include <vector>

#include "calc/pages.h"
#include "ui/a11y/accessiblenames.h"
#include "ui/a11y/readerevents.h"
#include "ui/pages/pagecaptions.h"

class QMainWindow;
class QStyle;
class QTabWidget;

namespace qarn
{

class Announcement;
class CalculatedEntries;
class CopyResults;

// A child of the window it serves, so that its focus ring style outlives the
// window's controls.
class PageAids final : public QObject
{
public:
    // `pages` holds the eight pages in tab order.
    // decimalPoint: the separator the window reads and shows numbers with;
    // Copy Results takes a page's results only as far as `calculated` says
    // they belong to its entries.
    PageAids(QMainWindow& window, QTabWidget& pages, const QString& decimalPoint,
             const CalculatedEntries& calculated);
    ~PageAids() override;

    // The page's first `shown` result labels have changed: what a reader
    // hears follows, and after a calculation that worked the results are
    // spoken at once.
    void resultsShown(Page page, std::size_t shown, bool calculated);
    // The window is shown: every page's results are named as they stand.
    void windowShown();

private:
    void turnPage(int step);
    void pageTurned();
    void keepFocusOnPage();

    QTabWidget& m_tabs;
    std::vector<PageCaptions> m_pages;
    QStyle* m_focusRing;
    QStyle* m_menuKeys;
    ReaderEvents m_readerEvents;
    CopyResults* m_copy;
    Announcement* m_announcement;
    // Per page, after a failed calculation, how many results it showed.
    std::array<std::optional<qsizetype>, pageCount> m_failedAfter{};
};

} // namespace qarn
