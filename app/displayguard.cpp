#include "app/displayguard.h"

#include <cstdio>
#include <cstdlib>

#include "app/programoptions.h"

namespace qarn
{

namespace
{

// A message handler is a plain function: it finds its guard here. Only one
// guard is up at a time, during start-up.
DisplayGuard* g_guard = nullptr;

} // namespace

DisplayGuard::DisplayGuard() : m_active(true)
{
    g_guard = this;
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
    g_guard = nullptr;
    for (const Held& held : m_held) {
        const QMessageLogContext context(held.file, held.line, held.function, held.category);
        qt_message_output(held.type, context, held.text);
    }
    m_held.clear();
}

void DisplayGuard::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Only the platform's start can fail this early.
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "qarncalc: cannot open a display%s%s%s; run it in a graphical session "
                     "or under xvfb-run\n",
                     display && *display ? " (DISPLAY=" : " (DISPLAY is not set",
                     display && *display ? display : "", ")");
        std::fflush(stderr);
        std::_Exit(exitNoDisplay);
    }
    if (g_guard)
        g_guard->m_held.append(
            Held{type, context.file, context.line, context.function, context.category, text});
}

} // namespace qarn
