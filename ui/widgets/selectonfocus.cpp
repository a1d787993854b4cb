/*
 * Selects an edit box's whole text when the keyboard or the program gives it the focus, by
 * filtering the events of the boxes that exist at construction. FocusOut notes a box left for a
 * menu or pop-up; the next FocusIn on a watched box uses and clears that note.
 */
#include "ui/widgets/selectonfocus.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace qarn
{

SelectOnFocus::SelectOnFocus(QWidget* window) : QObject(window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

bool SelectOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return false;
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool toMenu = reason == Qt::MenuBarFocusReason || reason == Qt::PopupFocusReason;
        m_toMenu = toMenu ? edit : nullptr;
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Window activation gives the focus back to where it was; a click
        // places the caret where it points.
        const bool given = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                           reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
        // A return from a menu may arrive as OtherFocusReason; without the second test it would
        // select everything.
        if (given && m_toMenu != edit)
            edit->selectAll();
        m_toMenu = nullptr;
    }
    return false;
}

} // namespace qarn
