#include "ui/widgets/focusselection.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace qarn
{

FocusSelection::FocusSelection(QWidget* window) : QObject(window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

bool FocusSelection::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (event->type() != QEvent::FocusOut && event->type() != QEvent::FocusIn))
        return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (event->type() == QEvent::FocusOut) {
        // Seen before the edit box handles it, while the selection is there.
        const bool toMenu = reason == Qt::MenuBarFocusReason || reason == Qt::PopupFocusReason;
        m_toMenu = toMenu ? edit : nullptr;
        m_kept = reason == Qt::MenuBarFocusReason && edit->hasSelectedText() ? edit : nullptr;
        m_text = edit->text();
        m_start = edit->selectionStart();
        m_length = edit->selectionLength();
        return false;
    }
    // Window activation gives the focus back to where it was; a click
    // places the caret where it points.
    const bool given = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                       reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    if (given && m_toMenu != edit)
        edit->selectAll();
    // Back from the menu bar to the same box with its text unchanged.
    const bool fromMenu = reason == Qt::MenuBarFocusReason || reason == Qt::PopupFocusReason ||
                          reason == Qt::ActiveWindowFocusReason || reason == Qt::OtherFocusReason;
    if (m_kept == edit && fromMenu && !edit->hasSelectedText() && edit->text() == m_text)
        edit->setSelection(m_start, m_length);
    m_toMenu = nullptr;
    m_kept = nullptr;
    return false;
}

void giveKeyboard(QLineEdit& edit)
{
    edit.setFocus(Qt::OtherFocusReason);
    edit.selectAll();
}

} // namespace qarn
