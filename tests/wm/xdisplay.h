#pragma once

// A private X display for window-manager tests: a virtual X server on a free
// display of its own, a real EWMH window manager on it, and what the tests
// read from the server and ask of the window manager. Both servers are the
// test's own children, stopped by it.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

#include <xcb/xcb.h>

// Presses `keys` (xdotool's names) one after another on the display that
// DISPLAY names; false when xdotool fails.
bool pressKeys(const QStringList& keys);
// Stops a program the test started: asked to end first, killed if it does not.
void stopProgram(QProcess& program);

class XDisplay
{
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the X server and the window manager; false with `why` set when
    // either does not come up.
    bool start(QString& why);
    QString name() const { return m_name; }

    xcb_atom_t atom(const char* name) const;
    QList<xcb_window_t> windows(xcb_window_t window, const char* property) const;
    QList<xcb_atom_t> atoms(xcb_window_t window, const char* property) const;
    QByteArray bytes(xcb_window_t window, const char* property, xcb_atom_t type) const;
    QString title(xcb_window_t window) const;
    xcb_window_t transientFor(xcb_window_t window) const;
    xcb_window_t activeWindow() const;
    bool hasState(xcb_window_t window, const char* state) const;
    // The window's outer rectangle on the screen, its frame included.
    QRect frame(xcb_window_t window) const;
    // Asks the window manager, as a pager does, to add or remove states.
    void changeState(xcb_window_t window, bool add, const char* first, const char* second);
    // The text on the clipboard, as another program pasting it gets it.
    QString clipboard() const;
    // The top-level window of the program showing `title`, or 0.
    xcb_window_t findClient(const QString& title) const;
    // Opens a plain window of the test's own, as another program's, titled
    // `title`; it goes when the display does.
    xcb_window_t openClient(const QString& title);
    // Asks the window manager, as a taskbar does, to activate `window`.
    void activate(xcb_window_t window);
    // Sends the window manager's ping to `window`; whether its answer came
    // within `withinMs`.
    bool answersPing(xcb_window_t window, int withinMs) const;

    xcb_window_t root() const { return m_root; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};
