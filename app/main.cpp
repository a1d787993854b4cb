#include <iostream>

#include "app/displayguard.h"
#include "app/platformchoice.h"
#include "app/programoptions.h"
#include "app/startup.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/platform/displayloss.h"
#include "ui/platform/endsignals.h"
#include "ui/platform/shell.h"
#include "ui/platform/ticks.h"
#include "ui/remember/entriesfile.h"
#include "ui/widgets/errorbox.h"

int main(int argc, char* argv[])
{
    if (const auto status = qarn::answerInfoOptions(argc, argv, std::cout))
        return *status;
    const auto session = qarn::SessionEnvironment::fromProcess();
    qarn::PlatformArguments arguments(argc, argv, session);
    qarn::DisplayGuard noDisplay(session, arguments.platform());
    // Qt's own options (-platform, -display, ...) are taken by the
    // application object.
    qarn::QarnApplication app(arguments.argc(), arguments.argv());
    noDisplay.release();
    if (const auto status = qarn::rejectLeftovers(arguments.argc(), arguments.argv(), std::cerr))
        return *status;

    qarn::MessageBoxReporter errors;
    qarn::DesktopShell shell;
    qarn::SystemTicks ticks;

    app.setErrorReporter(&errors);
    qarn::Startup startup({errors, shell, ticks, {}, qarn::EntriesFile::defaultPlace()});
    errors.setOwner(&startup.mainWindow());
    // The end of a session keeps the entries as closing the window does.
    const qarn::EndSignals endSignals([&startup] { startup.endSession(); });
    startup.showMainWindow();
    // A display that goes away ends the program inside the event loop.
    const qarn::DisplayLoss displayLost([&startup] { startup.keepEntries(); });
    return app.exec();
}
