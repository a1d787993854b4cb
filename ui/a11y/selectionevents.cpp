#include "ui/a11y/selectionevents.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace qarn
{

namespace
{

// Qt's update handler is a plain function: it reaches the one instance here.
SelectionEvents* current = nullptr;

} // namespace

SelectionEvents::SelectionEvents()
{
    // A second window's (a test's) leaves the first one's in place.
    if (current)
        return;
    current = this;
    m_previous = QAccessible::installUpdateHandler(&SelectionEvents::handle);
}

SelectionEvents::~SelectionEvents()
{
    if (current != this)
        return;
    QAccessible::installUpdateHandler(m_previous);
    current = nullptr;
}

bool SelectionEvents::passes(const QAccessibleEvent& event, const QObject* toldFocus)
{
    if (event.type() != QAccessible::TextSelectionChanged)
        return true;
    const auto* edit = qobject_cast<const QLineEdit*>(event.object());
    return !edit || (edit->hasFocus() && edit == toldFocus);
}

void SelectionEvents::handle(QAccessibleEvent* event)
{
    if (current)
        current->pass(event);
}

void SelectionEvents::pass(QAccessibleEvent* event)
{
    if (!passes(*event, m_toldFocus))
        return;
    // Qt's own way on to the bridge is taken with no handler installed.
    QAccessible::installUpdateHandler(m_previous);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&SelectionEvents::handle);
    // A menu takes the keyboard for a while and gives it back to the field
    // without a new focus event.
    QObject* object = event->object();
    if (event->type() == QAccessible::Focus && !qobject_cast<QMenu*>(object) &&
        !qobject_cast<QMenuBar*>(object))
        m_toldFocus = object;
}

} // namespace qarn
