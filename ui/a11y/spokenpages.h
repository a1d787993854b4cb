#pragma once

// What a screen reader is told about the pages beyond their design, all
// unseen: each control's accessible name, each page's results read out once
// a calculation has shown them (and, after a failed one, that they are not
// current), "Results copied" after Copy Results, and only what is news
// (ReaderEvents).

#include <QObject>

#include <array>
#include <optional>
#include <vector>

#include "calc/pages.h"
#include "ui/a11y/readerevents.h"
#include "ui/pages/pagecaptions.h"

class QTabWidget;

namespace qarn
{

class Announcement;

// A child of the page control it speaks for.
class SpokenPages final : public QObject
{
public:
    // `pages` holds the eight pages in tab order, `captions` their controls.
    SpokenPages(QTabWidget& pages, std::vector<PageCaptions> captions);
    ~SpokenPages() override;

    // The page's first `shown` result labels have changed: what a reader
    // hears follows, and after a calculation that worked the results are
    // spoken at once.
    void resultsShown(Page page, std::size_t shown, bool calculated);
    // The window is shown: every page's results are named as they stand.
    void windowShown();
    // Copy Results changes nothing on screen: the reader is told.
    void resultsCopied();

private:
    std::vector<PageCaptions> m_pages;
    ReaderEvents m_readerEvents;
    Announcement* m_announcement;
    // Per page, after a failed calculation, how many results it showed.
    std::array<std::optional<qsizetype>, pageCount> m_failedAfter{};
};

} // namespace qarn
