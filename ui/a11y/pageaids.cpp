#include "ui/a11y/pageaids.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include "ui/a11y/accessiblenames.h"
#include "ui/a11y/accessibleroles.h"
#include "ui/a11y/announcement.h"
#include "ui/a11y/disableditems.h"
#include "ui/a11y/focusring.h"
#include "ui/pages/copyresults.h"
#include "ui/widgets/calculatedentries.h"
#include "ui/widgets/darkthemeedges.h"

namespace qarn
{

PageAids::PageAids(QMainWindow& window, QTabWidget& pages, const QString& decimalPoint,
                   const CalculatedEntries& calculated)
    : QObject(&window), m_tabs(pages), m_focusRing(new FocusRingStyle(new DarkThemeEdges)),
      m_menuKeys(new ReachableDisabledItems),
      m_copy(new CopyResults(
          &window,
          [this]() -> const PageCaptions& { return m_pages[std::size_t(m_tabs.currentIndex())]; },
          [this, &calculated] { return calculated.belonging(Page(m_tabs.currentIndex())); },
          decimalPoint,
          // Nothing on screen changes: a screen-reader user is told.
          [this] { m_announcement->say(QStringLiteral("Results copied")); })),
      m_announcement(new Announcement(pages.parentWidget()))
{
    // Destroyed with this object, after the window's controls made before it.
    m_focusRing->setParent(this);
    m_menuKeys->setParent(this);
    reachDisabledItems(&window, m_menuKeys);
    // The pages' stack is layout, not something a reader names ("layered
    // pane") each time the window gets the focus back.
    for (QWidget* stack : pages.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (stack->inherits("QStackedWidget"))
            setAccessibleRole(stack, QAccessible::Client);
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
    connect(&pages, &QTabWidget::currentChanged, this, &PageAids::pageTurned);
}

PageAids::~PageAids() = default;

void PageAids::resultsShown(Page page, std::size_t shown, bool calculated)
{
    const std::size_t index = std::size_t(page);
    m_failedAfter[index] = calculated ? std::nullopt : std::optional(qsizetype(shown));
    nameResults(m_pages[index], m_failedAfter[index]);
    // The failure's own box is spoken as it opens.
    if (calculated)
        if (const QPushButton* button = m_pages[index].calculateButton())
            m_announcement->say(button->accessibleDescription());
}

void PageAids::windowShown()
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        nameResults(m_pages[i], m_failedAfter[i]);
}

void PageAids::pageTurned()
{
    keepFocusOnPage();
}

void PageAids::keepFocusOnPage()
{
    // A page turned while the menu bar has the keyboard (after Alt, or Esc
    // from a menu): the menu bar would hand the keyboard back to the field
    // it took it from, on the page no longer shown. It lets go first, and
    // the page shown takes the focus as Tab gives it, selected.
    if (auto* menuBar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menuBar, &escape);
    }
    QWidget* page = m_tabs.currentWidget();
    const QWidget* focus = QApplication::focusWidget();
    const auto& inputs = m_pages[std::size_t(m_tabs.currentIndex())].inputs();
    if (focus && focus->window() == m_tabs.window() && !page->isAncestorOf(focus) &&
        !inputs.isEmpty())
        inputs.front().edit->setFocus(Qt::TabFocusReason);
}

void PageAids::turnPage(int step)
{
    const int count = m_tabs.count();
    m_tabs.setCurrentIndex((m_tabs.currentIndex() + step + count) % count);
}

} // namespace qarn
