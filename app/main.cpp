#include <QWindow>

#include <iostream>

#include "app/displayguard.h"
#include "app/programoptions.h"
#include "app/startup.h"
#include "app/startupmark.h"
#include "ui/entriesfile.h"
#include "ui/form.h"
#include "ui/platform/application.h"
#include "ui/platform/errorbox.h"
#include "ui/platform/shell.h"
#include "ui/platform/ticks.h"

namespace
{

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
                this, [] { qarn::printStartupMark("main-shown"); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (const auto status = qarn::answerInfoOptions(argc, argv, std::cout))
        return *status;
    qarn::DisplayGuard noDisplay;
    // Qt's own options (-platform, -display, ...) are taken by the
    // application object.
    qarn::QarnApplication app(argc, argv);
    noDisplay.release();
    if (const auto status = qarn::rejectLeftovers(argc, argv, std::cerr))
        return *status;
    const bool bench = qEnvironmentVariableIntValue("QARNCALC_BENCH") == 1;

    qarn::MessageBoxReporter errors;
    qarn::DesktopShell shell;
    qarn::SystemTicks ticks;
    std::function<void(qarn::StartupStage)> observe;
    if (bench) {
        observe = [](qarn::StartupStage stage) {
            qarn::printStartupMark(stage == qarn::StartupStage::SplashPainted ? "splash-painted"
                                                                 : "pause-ended");
        };
    }

    app.setErrorReporter(&errors);
    qarn::Startup startup({errors, shell, ticks, observe, qarn::EntriesFile::defaultPath()});
    errors.setOwner(&startup.mainWindow());
    startup.showMainWindow();
    if (bench)
        new ShownMark(startup.mainWindow().windowHandle());
    return app.exec();
}
