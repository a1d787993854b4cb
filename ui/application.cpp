/*
 * Sets up accessible roles as the application starts, and wraps event delivery so that an
 * exception from a handler ends in the error reporter.
 */
#include "ui/application.h"

#include <exception>

#include "ui/a11y/accessibleroles.h"

namespace qarn
{

QarnApplication::QarnApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before any window, so that each control gets our interface.
    enableAccessibleRoles();
}

void QarnApplication::setErrorReporter(ErrorReporter* reporter)
{
    m_errors = reporter ? reporter : &m_messageBox;
}

bool QarnApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        m_errors->showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // What was thrown is no std::exception, so it has no message to show.
        m_errors->showError(QStringLiteral("Unknown error"));
    }
    // After an exception the event counts as not handled.
    return false;
}

void answerWindowSystem()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace qarn
