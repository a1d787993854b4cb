#include "ui/a11y/spokenpages.h"

#include <QPushButton>
#include <QTabWidget>

#include "ui/a11y/accessiblenames.h"
#include "ui/a11y/accessibleroles.h"
#include "ui/a11y/announcement.h"

namespace qarn
{

SpokenPages::SpokenPages(QTabWidget& pages, std::vector<PageCaptions> captions)
    : QObject(&pages), m_pages(std::move(captions)),
      m_announcement(new Announcement(pages.parentWidget()))
{
    // The pages' stack is layout, not something a reader names ("layered
    // pane") each time the window gets the focus back.
    for (QWidget* stack : pages.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (stack->inherits("QStackedWidget"))
            setAccessibleRole(stack, QAccessible::Client);
    for (const PageCaptions& page : m_pages)
        nameControls(page);
}

SpokenPages::~SpokenPages() = default;

void SpokenPages::resultsShown(Page page, std::size_t shown, bool calculated)
{
    const std::size_t index = std::size_t(page);
    m_failedAfter[index] = calculated ? std::nullopt : std::optional(qsizetype(shown));
    nameResults(m_pages[index], m_failedAfter[index]);
    // The failure's own box is spoken as it opens.
    if (calculated)
        if (const QPushButton* button = m_pages[index].calculateButton())
            m_announcement->say(button->accessibleDescription());
}

void SpokenPages::windowShown()
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        nameResults(m_pages[i], m_failedAfter[i]);
}

void SpokenPages::resultsCopied()
{
    m_announcement->say(QStringLiteral("Results copied"));
}

} // namespace qarn
