#pragma once

// What the main window offers keyboard and screen-reader users beyond its
// design, all invisible until used: accessible names, focus rings, Copy
// Results, and Ctrl+PgDn / Ctrl+PgUp to the next and previous page.

#include <QObject>

#include <vector>

#include "calc/pages.h"
#include "ui/a11y/pagecaptions.h"

class QMainWindow;
class QStyle;
class QTabWidget;

namespace qarn
{

class CopyResults;

// A child of the window it serves, so that its focus ring style outlives the
// window's controls.
class PageAids final : public QObject
{
public:
    // `pages` holds the eight pages in tab order.
    PageAids(QMainWindow& window, QTabWidget& pages);
    ~PageAids() override;

    // The page's result labels have changed: what a reader hears follows.
    void resultsShown(Page page);
    // The window is shown: every page's results are named as they stand.
    void windowShown();

private:
    void turnPage(int step);

    QTabWidget& m_tabs;
    std::vector<PageCaptions> m_pages;
    QStyle* m_focusRing;
    CopyResults* m_copy;
};

} // namespace qarn
