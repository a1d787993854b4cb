#pragma once

#include <QApplication>

#include "ui/widgets/errorbox.h"

namespace qarn
{

// The application object. Handlers report failures as values, so nothing
// should ever be thrown across Qt's event loop; should an exception still
// escape a handler, it is shown in the error box and the program carries on
// instead of ending.
class QarnApplication : public QApplication
{
public:
    QarnApplication(int& argc, char** argv);

    // Where escaped exceptions are shown; nullptr restores the message box.
    void setErrorReporter(ErrorReporter* reporter);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageBoxReporter m_messageBox;
    ErrorReporter* m_errors = &m_messageBox;
};

// Handles what the window system has sent (pings, exposures, window state)
// and the repaints it asks for, leaving the user's input queued for the event
// loop.
void answerWindowSystem();

} // namespace qarn
