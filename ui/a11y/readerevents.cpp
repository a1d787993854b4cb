#include "ui/a11y/readerevents.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace qarn
{

namespace
{

// Qt's update handler is a plain function: it reaches the one instance here.
ReaderEvents* current = nullptr;

} // namespace

ReaderEvents::ReaderEvents()
{
    // A second window's (a test's) leaves the first one's in place.
    if (current)
        return;
    current = this;
    m_previous = QAccessible::installUpdateHandler(&ReaderEvents::handle);
}

ReaderEvents::~ReaderEvents()
{
    if (current != this)
        return;
    QAccessible::installUpdateHandler(m_previous);
    current = nullptr;
}

namespace
{

// The window `event` tells active or inactive, else null.
QAccessibleInterface* windowActivation(const QAccessibleEvent& event)
{
    if (event.type() != QAccessible::StateChanged ||
        !static_cast<const QAccessibleStateChangeEvent&>(event).changedStates().active)
        return nullptr;
    QAccessibleInterface* face = event.accessibleInterface();
    return face && face->role() == QAccessible::Window ? face : nullptr;
}

} // namespace

bool ReaderEvents::passes(const QAccessibleEvent& event, const Told& told)
{
    if (const QAccessibleInterface* window = windowActivation(event))
        return !(window->state().active && window->object() == told.activeWindow);
    switch (event.type()) {
    case QAccessible::TextSelectionChanged: {
        const auto* edit = qobject_cast<const QLineEdit*>(event.object());
        return !edit || (edit->hasFocus() && edit == told.focus);
    }
    case QAccessible::ObjectHide: {
        const auto* widget = qobject_cast<const QWidget*>(event.object());
        return !widget || widget->isHidden();
    }
    case QAccessible::ObjectShow: {
        const auto* label = qobject_cast<const QLabel*>(event.object());
        if (!label)
            return true;
        const QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label));
        return face && face->role() == QAccessible::Notification;
    }
    default:
        return true;
    }
}

void ReaderEvents::handle(QAccessibleEvent* event)
{
    if (current)
        current->pass(event);
}

void ReaderEvents::pass(QAccessibleEvent* event)
{
    if (!passes(*event, Told{m_toldFocus, m_toldActiveWindow}))
        return;
    // Qt's own way on to the bridge is taken with no handler installed.
    QAccessible::installUpdateHandler(m_previous);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&ReaderEvents::handle);
    // A menu takes the keyboard for a while and gives it back to the field
    // without a new focus event.
    QObject* object = event->object();
    if (event->type() == QAccessible::Focus && !qobject_cast<QMenu*>(object) &&
        !qobject_cast<QMenuBar*>(object))
        m_toldFocus = object;
    if (QAccessibleInterface* window = windowActivation(*event))
        m_toldActiveWindow = window->state().active ? window->object() : nullptr;
}

} // namespace qarn
