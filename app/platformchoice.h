#pragma once

// Which window system the program opens. In a Wayland session that also
// offers an X server (XWayland), the program runs through X: there the window
// manager can keep it on top and place its windows. Without an X server it
// runs on Wayland itself. A platform the user names (QT_QPA_PLATFORM,
// -platform) always wins. When none can be opened, one line says what was
// tried and what is missing.

#include <QByteArray>

#include <string>
#include <vector>

namespace qarn
{

// What the session offers, as its environment says.
struct SessionEnvironment {
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray runtimeDir;     // XDG_RUNTIME_DIR, where a relative Wayland socket lives
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM

    [[nodiscard]] static SessionEnvironment fromProcess();
};

// The platform the user named on the command line or in QT_QPA_PLATFORM, or
// empty.
[[nodiscard]] QByteArray userPlatform(int argc, const char* const* argv,
                                      const SessionEnvironment& session);

// The platform to ask Qt for when the user named none: "xcb" where an X
// server is offered, "wayland" in a Wayland session without one, empty
// (Qt's own default) otherwise.
[[nodiscard]] QByteArray choosePlatform(const SessionEnvironment& session);

// The command line handed to the application object: the program's own,
// with "-platform NAME" added when the program chose the platform.
class PlatformArguments
{
public:
    PlatformArguments(int argc, char** argv, const SessionEnvironment& session);
    PlatformArguments(const PlatformArguments&) = delete;
    PlatformArguments& operator=(const PlatformArguments&) = delete;

    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }
    // The platform Qt is asked to open, or empty for Qt's default.
    QByteArray platform() const { return m_platform; }

private:
    QByteArray m_platform;
    QByteArray m_option = "-platform";
    QByteArray m_chosen;
    std::vector<char*> m_argv;
    int m_argc = 0;
};

// The Wayland socket a Wayland platform connects to, as a path where it can be
// told.
[[nodiscard]] QByteArray waylandSocket(const SessionEnvironment& session);

// The one line said when no platform opens, without the program's name.
// `platform` is what Qt was asked for (empty: its default, X);
// `waylandPluginFound` whether Qt's Wayland plugin is installed.
[[nodiscard]] std::string noWindowSystemMessage(const SessionEnvironment& session,
                                                const QByteArray& platform,
                                                bool waylandPluginFound);

// Whether Qt's Wayland platform plugin is installed where Qt looks for it.
[[nodiscard]] bool waylandPluginInstalled();

} // namespace qarn
