#include "app/platformchoice.h"

#include <QDir>
#include <QLibraryInfo>

#include <algorithm>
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

// A platform name or a list of them ("xcb;wayland"); each may carry options
// after a colon, and Wayland comes as "wayland", "wayland-egl" and others.
QList<QByteArray> platformNames(const QByteArray& platform)
{
    QList<QByteArray> names;
    for (const QByteArray& entry : platform.split(';')) {
        const qsizetype options = entry.indexOf(':');
        names.append((options < 0 ? entry : entry.first(options)).trimmed());
    }
    return names;
}

bool triesX(const QByteArray& platform)
{
    return platformNames(platform).contains("xcb");
}

} // namespace

bool triesWayland(const QByteArray& platform)
{
    const QList<QByteArray> names = platformNames(platform);
    return std::any_of(names.begin(), names.end(),
                       [](const QByteArray& name) { return name.startsWith("wayland"); });
}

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
    const bool x = !session.display.isEmpty();
    const bool wayland = !session.waylandDisplay.isEmpty() || session.sessionType == "wayland";
    // Qt tries a list in order and runs on the first that opens: an X server
    // that refuses the program (another user's, a stale DISPLAY) still leaves
    // the Wayland socket beside it.
    if (x && wayland)
        return "xcb;wayland";
    if (x)
        return "xcb";
    if (wayland)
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
    if (!triesWayland(platform))
        return "cannot open a display (" + display +
               "); run it in a graphical session or under xvfb-run";
    const std::string tried = "cannot open a window (Wayland socket " +
                              waylandSocket(session).toStdString() + ", " + display + "): ";
    // Where X was tried too, it did not open either: no X hint then.
    const bool xTried = triesX(platform);
    if (!waylandPluginFound)
        return tried + (xTried ? "the X display refuses the program and Qt's Wayland plugin is "
                                 "missing; install qt6-wayland"
                               : "Qt's Wayland plugin is missing; install qt6-wayland, or run "
                                 "under XWayland with QT_QPA_PLATFORM=xcb");
    return tried + (xTried ? "neither the X display nor a Wayland compositor answers; run it in "
                             "a graphical session or under xvfb-run"
                           : "no Wayland compositor answers there; run it in a graphical "
                             "session or under xvfb-run");
}

QStringList platformPluginFolders(const QString& qtPlugins, const QString& pluginPath,
                                  const QString& platformPluginPath)
{
    QStringList folders{qtPlugins + QStringLiteral("/platforms")};
    for (const QString& folder : pluginPath.split(u':', Qt::SkipEmptyParts))
        folders.append(folder + QStringLiteral("/platforms"));
    folders.append(platformPluginPath.split(u':', Qt::SkipEmptyParts));
    return folders;
}

bool waylandPluginIn(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

bool waylandPluginInstalled()
{
    return waylandPluginIn(platformPluginFolders(
        QLibraryInfo::path(QLibraryInfo::PluginsPath), qEnvironmentVariable("QT_PLUGIN_PATH"),
        qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH")));
}

} // namespace qarn
