#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qarn
{

// Held around the application object's construction. Without a display Qt
// ends the process with a page of plugin diagnostics and an abort; the guard
// turns that into one line saying what is missing and how to get it, and exit
// status 1. Qt's other messages of that moment are passed on afterwards.
class DisplayGuard
{
public:
    DisplayGuard();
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

    QtMessageHandler m_previous = nullptr;
    QList<Held> m_held;
    bool m_active = false;
};

} // namespace qarn
