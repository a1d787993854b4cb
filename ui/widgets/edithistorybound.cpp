#include "ui/widgets/edithistorybound.h"

#include <QEvent>
#include <QLineEdit>

#include <algorithm>

#include "ui/platform/freedmemory.h"

namespace qarn
{

EditHistoryBound::EditHistoryBound(QLineEdit& edit, qsizetype bound)
    : QObject(&edit), m_edit(edit), m_bound(bound), m_length(edit.text().size())
{
    connect(&edit, &QLineEdit::textChanged, this, &EditHistoryBound::countChange);
    edit.installEventFilter(this);
}

bool EditHistoryBound::eventFilter(QObject* /*watched*/, QEvent* /*event*/)
{
    // Keys, clicks, drops and the context menu whose Paste comes later.
    m_selected = m_edit.selectionLength();
    return false;
}

void EditHistoryBound::countChange(const QString& text)
{
    // The box records each character removed and inserted.
    const qsizetype removed = std::max(m_selected, m_length - text.size());
    const qsizetype inserted = text.size() - (m_length - removed);
    m_held += removed + std::max<qsizetype>(inserted, 0);
    m_length = text.size();
    m_selected = m_edit.selectionLength();
    if (m_held <= m_bound || m_clearing)
        return;
    // After the change is done: the box is inside its own edit now.
    m_clearing = true;
    QMetaObject::invokeMethod(this, &EditHistoryBound::clearHistory, Qt::QueuedConnection);
}

void EditHistoryBound::clearHistory()
{
    m_clearing = false;
    const int cursor = m_edit.cursorPosition();
    const int selectionStart = m_edit.selectionStart();
    const int selectionLength = m_edit.selectionLength();
    const bool modified = m_edit.isModified();
    // Setting the text clears the history; the same text changes nothing else.
    m_edit.setText(m_edit.text());
    if (selectionLength > 0 && cursor == selectionStart)
        m_edit.setSelection(selectionStart + selectionLength, -selectionLength);
    else if (selectionLength > 0)
        m_edit.setSelection(selectionStart, selectionLength);
    else
        m_edit.setCursorPosition(cursor);
    m_edit.setModified(modified);
    m_held = 0;
    returnFreedMemory();
}

} // namespace qarn
