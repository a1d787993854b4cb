/*
 * Keeps a top-level window above others and tracks whether the desktop can do so. On X11 it talks
 * to the window manager through xcb, on Qt's own connection; elsewhere it falls back on Qt's
 * window flag. The availability object runs check() on construction, when the watched window is
 * shown, and when a native event reports a change to either of the two properties whose atoms it
 * caches. setStaysOnTop does not consult that object: it records the flag on the widget, then
 * picks a path by whether the native window exists and is visible.
 */
#include "ui/platform/stayontop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace qarn
{

namespace
{

// Window-manager protocol values for a change of window state.
constexpr uint32_t stateRemove = 0;
constexpr uint32_t stateAdd = 1;
constexpr uint32_t sourceApplication = 1;

// Replies from xcb are malloc'ed and belong to the caller, so they go back through free, not
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Waits for the server's answer, a round trip on each call. The 0 has the server create a name it
// does not know yet, so XCB_ATOM_NONE comes back only when the request failed.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A managed window asks the window manager, which owns its state.
void askWindowManager(xcb_connection_t* connection, xcb_window_t window, bool on)
{
    // The message must go to the root of the window's own screen, which the tree reply names.
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return;
    // Zeroed so that data32[2], the optional second property, stays empty and only the above state
    // changes.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = on ? stateAdd : stateRemove;
    message.data.data32[1] = atom(connection, "_NET_WM_STATE_ABOVE");
    message.data.data32[3] = sourceApplication;
    xcb_send_event(connection, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// A window not shown carries its wish in its own state property, which the
// window manager reads when the window is mapped.
void writeOwnState(xcb_connection_t* connection, xcb_window_t window, bool on)
{
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t above = atom(connection, "_NET_WM_STATE_ABOVE");
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 12 bytes make 3 atoms.
        atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    // Removed first even when it is about to be added, so that setting it twice leaves one entry;
    // the other states in the list are kept.
    std::erase(atoms, above);
    if (on)
        atoms.push_back(above);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    xcb_flush(connection);
}

xcb_connection_t* x11Connection()
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Up to 4096 values of a 32-bit property; empty when the request fails, or when the property is
// missing or of another type.
std::vector<uint32_t> property32(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

// A window manager is running when the root names its check window and that
// window names itself (a stale property outlives a window manager that died).
bool windowManagerKeepsAbove(xcb_connection_t* connection)
{
    const xcb_window_t root = rootWindow(connection);
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto named = property32(connection, root, check, XCB_ATOM_WINDOW);
    // If the root names window 0x400001, that window's own property must hold 0x400001 too; a
    // window that is gone gives an empty list, which differs.
    if (named.empty() || property32(connection, named.front(), check, XCB_ATOM_WINDOW) != named)
        return false;
    const auto supported =
        property32(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::ranges::find(supported, atom(connection, "_NET_WM_STATE_ABOVE")) != supported.end();
}

} // namespace

StayOnTopAvailability::StayOnTopAvailability(QWidget& window) : QObject(&window)
{
    window.installEventFilter(this);
    if (xcb_connection_t* connection = x11Connection()) {
        // Cached before the filter goes in, so that a property event costs two comparisons at most
        // instead of server round trips.
        m_supportedAtom = atom(connection, "_NET_SUPPORTED");
        m_checkAtom = atom(connection, "_NET_SUPPORTING_WM_CHECK");
        // The root's property changes tell of a new window manager; Qt
        // already listens to them for its own needs.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // Nobody can be connected yet, so a signal from this first check goes unheard; read
    // isAvailable() after construction.
    check();
}

StayOnTopAvailability::~StayOnTopAvailability()
{
    // The application may already be gone; removing a filter that was never installed does
    // nothing.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void StayOnTopAvailability::check()
{
    bool available = true;
    if (xcb_connection_t* connection = x11Connection())
        available = windowManagerKeepsAbove(connection);
    else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        available = false;
    if (available == m_available)
        return;
    // Stored before the signal, so that a slot calling isAvailable() sees the new value.
    m_available = available;
    emit availabilityChanged(available);
}

bool StayOnTopAvailability::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        check();
    return QObject::eventFilter(watched, event);
}

bool StayOnTopAvailability::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr* result)
{
    Q_UNUSED(result);
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client: 156 & ~0x80 gives 28, the property
    // notification.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (change->atom == m_supportedAtom || change->atom == m_checkAtom)
        check();
    return false;
}

void setStaysOnTop(QWidget& window, bool on)
{
    // The widget's own flags say what the window is, without re-creating it,
    // so a later re-creation by Qt keeps the state.
    window.overrideWindowFlags(window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    QWindow* native = window.windowHandle();
    if (!native || !native->handle())
        return; // created later with the flag
    if (xcb_connection_t* connection = x11Connection()) {
        const auto id = xcb_window_t(native->winId());
        if (window.isVisible())
            askWindowManager(connection, id, on);
        else
            writeOwnState(connection, id, on);
        return;
    }
    // Elsewhere Qt changes the flag of the existing native window in place.
    native->setFlag(Qt::WindowStaysOnTopHint, on);
}

} // namespace qarn
