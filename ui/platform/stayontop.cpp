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
    // The widget's own flags say what the window is, without re-creating it
    // (QWidget::setWindowFlags would), so a later re-creation by Qt keeps
    // the state.
    window.overrideWindowFlags(window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    // The native window's flag changes in place: on X11 Qt asks the window
    // manager for the above state of a shown window (_NET_WM_STATE), the
    // same window in the same place. A window not made yet is made with the
    // flag. Qt 6.4 (Debian 12's) makes a new native window the next time a
    // hidden one is shown after the change, with the state in its property;
    // the program hides its window only to close it.
    if (QWindow* native = window.windowHandle())
        native->setFlag(Qt::WindowStaysOnTopHint, on);
}

} // namespace qarn
