#include "app/platformchoice.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdlib>
#include <string_view>

namespace qarn
{

namespace
{

QByteArray variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QByteArray(value) : QByteArray();
}

bool mentionsWayland(const QByteArray& platform)
{
    return platform.contains("wayland");
}

} // namespace

SessionEnvironment SessionEnvironment::fromProcess()
{
    return {variable("DISPLAY"), variable("WAYLAND_DISPLAY"), variable("XDG_SESSION_TYPE"),
            variable("XDG_RUNTIME_DIR"), variable("QT_QPA_PLATFORM")};
}

QByteArray userPlatform(int argc, const char* const* argv, const SessionEnvironment& session)
{
    // Qt takes "-platform NAME" and "--platform NAME"; the last one counts.
    QByteArray named;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            named = argv[++i];
    }
    return named.isEmpty() ? session.qpaPlatform : named;
}

QByteArray choosePlatform(const SessionEnvironment& session)
{
    if (!session.display.isEmpty())
        return "xcb";
    if (!session.waylandDisplay.isEmpty() || session.sessionType == "wayland")
        return "wayland";
    return {};
}

PlatformArguments::PlatformArguments(int argc, char** argv, const SessionEnvironment& session)
    : m_argv(argv, argv + argc)
{
    m_platform = userPlatform(argc, argv, session);
    if (m_platform.isEmpty()) {
        m_chosen = choosePlatform(session);
        if (!m_chosen.isEmpty()) {
            m_platform = m_chosen;
            // Right after the program's name: Qt takes it from anywhere, and
            // what follows stays as the user typed it.
            m_argv.insert(m_argv.begin() + 1, {m_option.data(), m_chosen.data()});
        }
    }
    m_argc = int(m_argv.size());
    m_argv.push_back(nullptr);
}

QByteArray waylandSocket(const SessionEnvironment& session)
{
    const QByteArray name =
        session.waylandDisplay.isEmpty() ? QByteArray("wayland-0") : session.waylandDisplay;
    if (name.startsWith('/') || session.runtimeDir.isEmpty())
        return name;
    return session.runtimeDir + '/' + name;
}

std::string noWindowSystemMessage(const SessionEnvironment& session, const QByteArray& platform,
                                  bool waylandPluginFound)
{
    const std::string display = session.display.isEmpty()
                                    ? std::string("DISPLAY is not set")
                                    : "DISPLAY=" + session.display.toStdString();
    if (!mentionsWayland(platform))
        return "cannot open a display (" + display +
               "); run it in a graphical session or under xvfb-run";
    const std::string tried = "cannot open a window (Wayland socket " +
                              waylandSocket(session).toStdString() + ", " + display + "): ";
    if (!waylandPluginFound)
        return tried + "Qt's Wayland plugin is missing; install qt6-wayland, or run under "
                       "XWayland with QT_QPA_PLATFORM=xcb";
    return tried + "no Wayland compositor answers there; run it in a graphical session or "
                   "under xvfb-run";
}

bool waylandPluginInstalled()
{
    // Where Qt's platform plugins are looked for: its own folder and the ones
    // the environment adds.
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders.append(folder + QStringLiteral("/platforms"));
    folders.append(
        qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts));
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace qarn
