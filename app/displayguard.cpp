#include "app/displayguard.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/programoptions.h"
#include "calc/programnames.h"

namespace qarn
{

namespace
{

// A message handler is a plain function: it finds its guard here. Only one
// guard is up at a time, during start-up.
DisplayGuard* activeGuard = nullptr;

} // namespace

DisplayGuard::DisplayGuard(const SessionEnvironment& session, const QByteArray& platform)
    : m_session(session), m_platform(platform), m_active(true)
{
    activeGuard = this;
    m_previous = qInstallMessageHandler(&DisplayGuard::handle);
}

DisplayGuard::~DisplayGuard()
{
    release();
}

void DisplayGuard::release()
{
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(m_previous);
    activeGuard = nullptr;
    passOnHeld();
}

void DisplayGuard::passOnHeld()
{
    for (const Held& held : m_held) {
        const QMessageLogContext context(held.file, held.line, held.function, held.category);
        qt_message_output(held.type, context, held.text);
    }
    m_held.clear();
}

void DisplayGuard::fail()
{
    const std::string message =
        noWindowSystemMessage(m_session, m_platform, waylandPluginInstalled());
    std::fprintf(stderr, "%.*s: %s\n", int(windowProgramName.size()), windowProgramName.data(),
                 message.c_str());
    std::fflush(stderr);
    // Qt's lines of an X display that is not there say no more than ours.
    if (triesWayland(m_platform)) {
        qInstallMessageHandler(m_previous);
        passOnHeld();
    }
    std::fflush(stderr);
    std::_Exit(exitNoDisplay);
}

void DisplayGuard::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only the platform's start can fail this early.
    if (type == QtFatalMsg && activeGuard)
        activeGuard->fail();
    if (activeGuard)
        activeGuard->m_held.append(
            Held{type, context.file, context.line, context.function, context.category, text});
}

} // namespace qarn
