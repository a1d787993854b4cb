#include "ui/a11y/pageaids.h"

#include <QMainWindow>
#include <QShortcut>
#include <QTabWidget>

#include "ui/a11y/accessiblenames.h"
#include "ui/a11y/copyresults.h"
#include "ui/a11y/focusring.h"

namespace qarn
{

PageAids::PageAids(QMainWindow& window, QTabWidget& pages)
    : QObject(&window), m_tabs(pages), m_focusRing(new FocusRingStyle),
      m_copy(new CopyResults(&window, [this]() -> const PageCaptions& {
          return m_pages[std::size_t(m_tabs.currentIndex())];
      }))
{
    // Destroyed with this object, after the window's controls made before it.
    m_focusRing->setParent(this);
    for (const PageInfo& info : allPages()) {
        const int index = int(info.page);
        m_pages.emplace_back(pages.widget(index), pages.tabText(index), info);
        nameControls(m_pages.back());
        m_copy->addToPage(m_pages.back());
    }
    showFocusRings(&pages, m_focusRing);

    // As Ctrl+Tab and Ctrl+Shift+Tab do, round from the last page to the first.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &window);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &window);
    connect(next, &QShortcut::activated, this, [this] { turnPage(1); });
    connect(previous, &QShortcut::activated, this, [this] { turnPage(-1); });
}

PageAids::~PageAids() = default;

void PageAids::resultsShown(Page page)
{
    nameResults(m_pages[std::size_t(page)]);
}

void PageAids::windowShown()
{
    for (const PageCaptions& page : m_pages)
        nameResults(page);
}

void PageAids::turnPage(int step)
{
    const int count = m_tabs.count();
    m_tabs.setCurrentIndex((m_tabs.currentIndex() + step + count) % count);
}

} // namespace qarn
