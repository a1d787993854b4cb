#pragma once

#include <QObject>

class QLineEdit;

namespace qarn
{

// Keeps an edit box's undo history within a bound. The box keeps a command
// of some 20 bytes for every character typed, pasted or deleted, for as long
// as it lives, so each long paste would grow the program for good (2.2 MB a
// paste of 70,000 characters). Once the characters removed and inserted since
// the history was last cleared pass the bound, the history is cleared,
// keeping the text, cursor and selection: the edits before are no longer
// undone. A change removes at least the selection the box had as the event
// that made it came in (a paste over the whole text removes it all, even
// where it pastes the same text again).
class EditHistoryBound final : public QObject
{
public:
    // Typing never reaches it; a long paste does, and is kept as pasted.
    static constexpr qsizetype defaultBound = qsizetype(1) << 16;

    explicit EditHistoryBound(QLineEdit& edit, qsizetype bound = defaultBound);

    // The characters changed since the history was last cleared.
    [[nodiscard]] qsizetype heldCharacters() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void countChange(const QString& text);
    void clearHistory();

    QLineEdit& m_edit;
    qsizetype m_bound;
    qsizetype m_length = 0;   // of the text at the last change
    qsizetype m_selected = 0; // of the selection as the last event came in
    qsizetype m_held = 0;
    bool m_clearing = false; // a clear is on its way
};

} // namespace qarn
