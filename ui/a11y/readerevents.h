#pragma once

// What a screen reader is told beyond Qt's own filter: only news.
//
// An edit box's selection is told only of the field that has the focus, and
// only once the reader was told of the focus. Qt's edit box selects its text
// as Tab brings the focus in, before the window tells of the new focus, so a
// reader said the value ("4567 selected") before the field's name; and it
// drops the selection as the focus leaves, which a reader said as "Text
// unselected." on the way out. The focus event reads the field with its
// selection, so neither change is news.
//
// A page turn is told as the pages themselves and the controls that can
// change: Qt tells of every control of both pages, one event each, which
// kept a reader busy for seconds. A control hidden only because its page
// hides is hidden with the page; a label reads as showing whenever it is not
// hidden itself (accessibleroles.h), so its showing is no news either.

#include <QAccessible>
#include <QPointer>

namespace qarn
{

class ReaderEvents final
{
public:
    // From now on, for the life of this object; while one lives, another
    // does nothing.
    ReaderEvents();
    ~ReaderEvents();
    ReaderEvents(const ReaderEvents&) = delete;
    ReaderEvents& operator=(const ReaderEvents&) = delete;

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
