#include <QWindow>
#include <chrono>
#include <cstdio>

#include "app/startup.h"
#include "ui/form.h"
#include "ui/platform/application.h"
#include "ui/platform/errorbox.h"
#include "ui/platform/shell.h"
#include "ui/platform/ticks.h"

namespace
{

// With QARNCALC_BENCH=1 the program prints the moments that bench/startup
// times, on the monotonic clock the benchmark reads too.
void printMark(const char* stage)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "qarncalc-mark %s %lld\n", stage,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stdout);
}

// Prints a mark once the window has been exposed and its first paint done.
class ShownMark final : public QObject
{
public:
    explicit ShownMark(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // The exposed window paints while this event is handled; mark after.
            QMetaObject::invokeMethod(
                this, [] { printMark("main-shown"); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // Qt's own options (-platform, -display, ...) are taken by the
    // application object; the program has none of its own.
    qarn::QarnApplication app(argc, argv);
    const bool bench = qEnvironmentVariableIntValue("QARNCALC_BENCH") == 1;

    qarn::MessageBoxReporter errors;
    qarn::DesktopShell shell;
    qarn::SystemTicks ticks;
    std::function<void(qarn::StartupStage)> observe;
    if (bench) {
        observe = [](qarn::StartupStage stage) {
            printMark(stage == qarn::StartupStage::SplashPainted ? "splash-painted"
                                                                 : "pause-ended");
        };
    }

    app.setErrorReporter(&errors);
    qarn::Startup startup({errors, shell, ticks, observe});
    startup.showMainWindow();
    if (bench)
        new ShownMark(startup.mainWindow().windowHandle());
    return app.exec();
}
