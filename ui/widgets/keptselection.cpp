#include "ui/widgets/keptselection.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace qarn
{

KeptSelection::KeptSelection(QWidget* window) : QObject(window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

bool KeptSelection::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // Seen before the edit box handles it, while the selection is there.
        const bool toMenuBar = static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason;
        m_edit = toMenuBar && edit->hasSelectedText() ? edit : nullptr;
        m_text = edit->text();
        m_start = edit->selectionStart();
        m_length = edit->selectionLength();
    } else if (event->type() == QEvent::FocusIn) {
        // Back from the menu bar to the same box with its text unchanged.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool fromMenu = reason == Qt::MenuBarFocusReason || reason == Qt::PopupFocusReason ||
                              reason == Qt::ActiveWindowFocusReason ||
                              reason == Qt::OtherFocusReason;
        if (m_edit == edit && fromMenu && !edit->hasSelectedText() && edit->text() == m_text)
            edit->setSelection(m_start, m_length);
        m_edit = nullptr;
    }
    return false;
}

} // namespace qarn
