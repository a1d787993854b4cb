#pragma once

// What a screen reader is told beyond Qt's own filter: only news. Each rule
// works around what Qt 6.4 (Debian 12's) tells a reader.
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
// hidden itself (accessiblelabel.h), so its showing is no news either.
//
// A window is told active once until it is told inactive. Qt tells the
// window active again each time a menu closes (Stay On Top's among them),
// after the focus went back to the field, and a reader took that for a new
// window and said the window's title after the field.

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

    // What the reader was last told.
    struct Told {
        const QObject* focus = nullptr;        // has the focus
        const QObject* activeWindow = nullptr; // is the active window
    };

    // Whether `event` reaches the reader, given what it was told.
    [[nodiscard]] static bool passes(const QAccessibleEvent& event, const Told& told);

private:
    static void handle(QAccessibleEvent* event);
    void pass(QAccessibleEvent* event);

    QAccessible::UpdateHandler m_previous = nullptr;
    QPointer<QObject> m_toldFocus;
    QPointer<QObject> m_toldActiveWindow;
};

} // namespace qarn
