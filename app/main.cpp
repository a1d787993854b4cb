#include <iostream>

#include "app/displayguard.h"
#include "app/programoptions.h"
#include "app/startup.h"
#include "ui/application.h"
#include "ui/errorbox.h"
#include "ui/form.h"
#include "ui/platform/shell.h"
#include "ui/platform/ticks.h"
#include "ui/remember/entriesfile.h"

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

    qarn::MessageBoxReporter errors;
    qarn::DesktopShell shell;
    qarn::SystemTicks ticks;

    app.setErrorReporter(&errors);
    qarn::Startup startup({errors, shell, ticks, {}, qarn::EntriesFile::defaultPath()});
    errors.setOwner(&startup.mainWindow());
    startup.showMainWindow();
    return app.exec();
}
