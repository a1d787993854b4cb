#pragma once

// Which window system the program opens. In a Wayland session that also
// offers an X server (XWayland), the program runs through X: there the window
// manager can keep it on top and place its windows. Without an X server it
// runs on Wayland itself; where an X server is offered beside a Wayland
// socket, Qt is given both in that order, so an X server that refuses the
// program still leaves it running natively. A platform the user names (QT_QPA_PLATFORM,
// -platform) always wins. When none can be opened, one line says what was
// tried and what is missing.

#include <QByteArray>
#include <QStringList>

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
// server is offered, "wayland" in a Wayland session without one, "xcb;wayland"
// (Qt takes the first that opens) where both are, empty (Qt's own default)
// otherwise.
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

// Whether `platform` (a name or a list of names, as Qt takes them) has Qt try
// Wayland.
[[nodiscard]] bool triesWayland(const QByteArray& platform);

// The Wayland socket a Wayland platform connects to, as a path where it can be
// told.
[[nodiscard]] QByteArray waylandSocket(const SessionEnvironment& session);

// The one line said when no platform opens, without the program's name.
// `platform` is what Qt was asked for (empty: its default, X);
// `waylandPluginFound` whether Qt's Wayland plugin is installed.
[[nodiscard]] std::string noWindowSystemMessage(const SessionEnvironment& session,
                                                const QByteArray& platform,
                                                bool waylandPluginFound);

// Where Qt looks for platform plugins: the platforms folder of its own plugin
// folder `qtPlugins` and of each folder of QT_PLUGIN_PATH (`pluginPath`), and
// each folder of QT_QPA_PLATFORM_PLUGIN_PATH (`platformPluginPath`) itself.
[[nodiscard]] QStringList platformPluginFolders(const QString& qtPlugins, const QString& pluginPath,
                                                const QString& platformPluginPath);
// Whether one of `folders` holds a Wayland platform plugin.
[[nodiscard]] bool waylandPluginIn(const QStringList& folders);
// Whether Qt's Wayland platform plugin is installed where this process's Qt
// looks for it.
[[nodiscard]] bool waylandPluginInstalled();

} // namespace qarn
