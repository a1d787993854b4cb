#pragma once

// The program's start-up: the splash comes up and is painted at once, the
// application is named, the main window is created (its creation holds the
// splash in front for the start-up pause), the About window is created
// hidden, and the splash is hidden again. The event loop then shows the main
// window on "Plan" with the focus in PlanA. The three windows live until the
// Startup object goes, after the loop has ended.

#include <QString>

#include <functional>
#include <memory>

#include "ui/remember/entriesfile.h"

class TAboutBox;
class TQarnCalcMain;
class TSplash;

namespace qarn
{

class ErrorReporter;
class PagePrinter;
class RememberedEntries;
class Shell;
class TickSource;

// The application title: taskbar button and error box captions.
inline constexpr char applicationTitle[] = "Selvo Qarn Stock Calculator";

// Moments of start-up an observer may time.
enum class StartupStage {
    SplashPainted, // the splash is on screen and painted
    PauseEnded,    // the start-up pause is over
};

struct StartupServices {
    ErrorReporter& errors;
    Shell& shell;
    TickSource& ticks;
    std::function<void(StartupStage)> observe; // may be empty
    EntriesPlace entries = {};                 // Remember Entries; none when empty
};

class Startup
{
public:
    // Runs the start-up sequence up to the event loop.
    explicit Startup(const StartupServices& services);
    ~Startup();

    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // The main window's first showing, made as the event loop begins.
    void showMainWindow();

    // The end of the desktop session or a signal to end: the entries are
    // kept as closing the window keeps them, then the event loop ends.
    void endSession();

    // The program ends from inside the event loop, its display gone: the
    // entries are kept as at the end of a session, and nothing else is done.
    void keepEntries();

    TSplash& splash() const { return *m_splash; }
    TQarnCalcMain& mainWindow() const { return *m_mainWindow; }
    TAboutBox& aboutBox() const { return *m_aboutBox; }

private:
    void FormCreate();
    void observe(StartupStage stage) const;

    StartupServices m_services;
    std::unique_ptr<PagePrinter> m_printer;
    std::unique_ptr<TSplash> m_splash;
    std::unique_ptr<TQarnCalcMain> m_mainWindow;
    TAboutBox* m_aboutBox = nullptr;        // owned by the main window
    RememberedEntries* m_entries = nullptr; // owned by the main window
};

} // namespace qarn
