// The baseline of the start-up benchmark: the least a Qt Widgets program does
// to put one window on screen, timed with the same marks as the calculator.
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace
{

void printMark(const char* stage)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "qarncalc-mark %s %lld\n", stage,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    printMark("app-ready");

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
    printMark("window-painted");
    return app.exec();
}
