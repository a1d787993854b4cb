#pragma once

// What a screen reader is told of an edit box's selection: only of the field
// that has the focus, and only once it was told of the focus. Qt's edit box
// selects its text as Tab brings the focus in, before the window tells of
// the new focus, so a reader said the value ("4567 selected") before the
// field's name; and it drops the selection as the focus leaves, which a
// reader said as "Text unselected." on the way out. The focus event reads
// the field with its selection, so neither change is news.

#include <QAccessible>
#include <QPointer>

namespace qarn
{

class SelectionEvents final
{
public:
    // From now on, for the life of this object; while one lives, another
    // does nothing.
    SelectionEvents();
    ~SelectionEvents();
    SelectionEvents(const SelectionEvents&) = delete;
    SelectionEvents& operator=(const SelectionEvents&) = delete;

    // Whether `event` reaches the reader, given the object it last was told
    // has the focus.
    [[nodiscard]] static bool passes(const QAccessibleEvent& event, const QObject* toldFocus);

private:
    static void handle(QAccessibleEvent* event);
    void pass(QAccessibleEvent* event);

    QAccessible::UpdateHandler m_previous = nullptr;
    QPointer<QObject> m_toldFocus;
};

} // namespace qarn
