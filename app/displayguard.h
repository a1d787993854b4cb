#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "app/platformchoice.h"

namespace qarn
{

// Held around the application object's construction. Without a display Qt
// ends the process with a page of plugin diagnostics and an abort; the guard
// turns that into one line saying what was tried, what is missing and how to
// get it, and exit status 1. Where a Wayland socket was tried, Qt's own lines
// of that moment (which name the plugin or the socket) follow it. Otherwise
// they are passed on when the guard is released.
class DisplayGuard
{
public:
    // `platform` is what Qt is asked to open (empty: its default).
    explicit DisplayGuard(const SessionEnvironment& session = SessionEnvironment::fromProcess(),
                          const QByteArray& platform = {});
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The application object is up: hands Qt's messages back.
    void release();

private:
    struct Held {
        QtMsgType type;
        const char* file;
        int line;
        const char* function;
        const char* category;
        QString text;
    };
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    [[noreturn]] void fail();
    void passOnHeld();

    SessionEnvironment m_session;
    QByteArray m_platform;

    QtMessageHandler m_previous = nullptr;
    QList<Held> m_held;
    bool m_active = false;
};

} // namespace qarn
