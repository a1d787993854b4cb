#include "app/startup.h"

#include <QApplication>

#include "app/startuppause.h"
#include "print/printing.h"
#include "ui/about.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/platform/freedmemory.h"
#include "ui/remember/rememberedentries.h"
#include "ui/splashunit.h"
#include "ui/widgets/appicon.h"

namespace qarn
{

Startup::Startup(const StartupServices& services) : m_services(services)
{
    // Before the first window: Wayland shells take it as the app id when the
    // window is made, and match it to the menu entry's file name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QARN_APP_ID));
    m_splash = std::make_unique<TSplash>();
    m_splash->showAndPaint();
    observe(StartupStage::SplashPainted);

    // The title goes in as the application's name, not its display name: Qt
    // appends a display name to every window caption on X11, and the main
    // window's caption must stay its own.
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationTitle));
    // Every window without an icon of its own (the About window) shows this.
    QApplication::setWindowIcon(applicationIcon());

    // Printing loads its module only when first used.
    m_printer = makeSystemPrinter();
    m_mainWindow = std::make_unique<TQarnCalcMain>(MainWindowServices{
        m_services.errors, m_services.shell, *m_printer, [this] { FormCreate(); }});
    // Kept entries come back before the window first shows; with the item
    // unchecked this only asks whether the file exists.
    m_entries = &m_mainWindow->rememberEntries(m_services.entries);

    // Parented to the main window so that it is modal over it and stays above
    // it; it lives as long as the main window does.
    m_aboutBox = new TAboutBox(m_services.shell, m_services.errors, m_mainWindow.get());
    m_mainWindow->setAboutBox(m_aboutBox);

    m_splash->close();
    returnFreedMemory();
}

Startup::~Startup() = default;

void Startup::FormCreate()
{
    // Bring the splash to the front and hold it there. The window system is
    // answered meanwhile (a compositor flags a window that ignores its pings
    // as not responding); no input is taken until the event loop runs.
    m_splash->show();
    m_splash->raise();
    (void)holdStartupPause(m_services.ticks, &answerWindowSystem);
    observe(StartupStage::PauseEnded);
}

void Startup::showMainWindow()
{
    m_mainWindow->show();
    m_mainWindow->activateWindow();
}

void Startup::endSession()
{
    m_entries->saveAtSessionEnd();
    QCoreApplication::quit();
}

void Startup::keepEntries()
{
    m_entries->saveAtSessionEnd();
}

void Startup::observe(StartupStage stage) const
{
    if (m_services.observe)
        m_services.observe(stage);
}

} // namespace qarn
