#include "ui/platform/displayloss.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

#include <X11/Xlib.h>

namespace qarn
{

namespace
{

// What Qt's X11 platform says just before it ends the program.
constexpr char brokenConnection[] = "The X11 connection broke";

std::function<void()>* lastCall = nullptr; // the living object's call
QtMessageHandler previousMessages = nullptr;
XIOErrorHandler previousIoError = nullptr;

// Runs the call once, on the event loop's thread only: elsewhere it would
// race the windows it reads.
void runLastCall()
{
    if (!lastCall || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    std::function<void()>* const call = std::exchange(lastCall, nullptr);
    if (*call)
        (*call)();
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousMessages)
        previousMessages(type, context, message);
    if (message.startsWith(QLatin1String(brokenConnection)))
        runLastCall();
}

int onIoError(Display* display)
{
    runLastCall();
    // Xlib's own handler (or the one before ours) ends the program.
    return previousIoError ? previousIoError(display) : 0;
}

} // namespace

DisplayLoss::DisplayLoss(std::function<void()> last) : m_last(std::move(last))
{
    lastCall = &m_last;
    previousMessages = qInstallMessageHandler(onMessage);
    previousIoError = XSetIOErrorHandler(onIoError);
}

DisplayLoss::~DisplayLoss()
{
    XSetIOErrorHandler(previousIoError);
    qInstallMessageHandler(previousMessages);
    lastCall = nullptr;
}

} // namespace qarn
