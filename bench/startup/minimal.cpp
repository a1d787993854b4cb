// The baseline of the start-up benchmark: the least a Qt Widgets program does
// to put one window on screen, timed with the same marks as the calculator.
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "app/startupmark.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    qarn::printStartupMark("app-ready");

    // Shown and painted at once the same way the splash is.
    QWidget window;
    window.resize(468, 451);
    window.show();
    const QDeadlineTimer deadline(1000);
    while (!window.windowHandle()->isExposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!window.windowHandle()->isExposed())
            QThread::msleep(1);
    }
    window.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    qarn::printStartupMark("window-painted");
    return app.exec();
}
