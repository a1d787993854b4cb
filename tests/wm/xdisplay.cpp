/*
 * Runs a virtual X server with a window manager and lets tests read and steer it over a separate
 * xcb connection. start must succeed before anything else is called, as it sets the display name,
 * connection and root window that the other methods share. Reads go through bytes, which the typed
 * helpers for windows, atoms and titles build on. Changes are sent as client messages that the
 * window manager carries out later, so callers have to wait for the result. The free functions
 * press keys and stop the program under test.
 */
#include "tests/wm/xdisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <cstring>

namespace
{

constexpr int startMs = 20000;

// Replies and events from xcb are allocated with malloc, so Reply releases them with free. A null
// reply is not passed to it.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

// The connection is closed first, then the window manager is stopped while its display still
// exists, and the server goes last. A process that ignores terminate for five seconds is killed.
XDisplay::~XDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    for (QProcess* process : {&m_windowManager, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
}

// On failure, why holds the reason and whatever was already started is left for the destructor.
bool XDisplay::start(QString& why)
{
    // The server writes the number of the display it found free.
    m_server.start(QStringLiteral("Xvfb"),
                   {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    // One deadline covers both waits: if the server takes 5 of the 20 seconds, the window manager
    // has 15 left.
    QDeadlineTimer deadline(startMs);
    QByteArray number;
    // Output can arrive in pieces, so "9" alone is not accepted; the newline marks the number as
    // complete. "99" and a newline give the display ":99".
    while (!number.endsWith('\n') && !deadline.hasExpired() &&
           m_server.state() != QProcess::NotRunning) {
        m_server.waitForReadyRead(100);
        number += m_server.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        why = QStringLiteral("Xvfb did not start");
        return false;
    }
    m_name = u':' + QString::fromLatin1(number.trimmed());
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect does not return null on failure, so the error has to be asked for.
    if (xcb_connection_has_error(m_connection)) {
        why = QStringLiteral("cannot connect to ") + m_name;
        return false;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {"--sm-disable"});
    // A running process is not enough: the check window on the root shows that the window manager
    // has taken over the desktop.
    while (!deadline.hasExpired() && windows(m_root, "_NET_SUPPORTING_WM_CHECK").isEmpty())
        QThread::msleep(50);
    if (windows(m_root, "_NET_SUPPORTING_WM_CHECK").isEmpty()) {
        why = QStringLiteral("openbox did not start");
        return false;
    }
    return true;
}

// Creates the atom if the name is new to the server, and gives XCB_ATOM_NONE if the request fails.
xcb_atom_t XDisplay::atom(const char* name) const
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// An absent property, one of another type and a failed request all come back as empty bytes. The
// length limit counts 4-byte units, so 1 << 24 allows 64 MiB. The bytes are copied because the
// reply is freed on return.
QByteArray XDisplay::bytes(xcb_window_t window, const char* property, xcb_atom_t type) const
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), type, 0, 1 << 24),
        nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<xcb_window_t> XDisplay::windows(xcb_window_t window, const char* property) const
{
    const QByteArray data = bytes(window, property, XCB_ATOM_WINDOW);
    // Window ids take 4 bytes each, so 12 bytes give three windows.
    QList<xcb_window_t> out(data.size() / 4);
    if (!out.isEmpty()) // an empty property has no data to copy from
        std::memcpy(out.data(), data.constData(), size_t(out.size()) * 4);
    return out;
}

QList<xcb_atom_t> XDisplay::atoms(xcb_window_t window, const char* property) const
{
    const QByteArray data = bytes(window, property, XCB_ATOM_ATOM);
    QList<xcb_atom_t> out(data.size() / 4);
    if (!out.isEmpty()) // an empty property has no data to copy from
        std::memcpy(out.data(), data.constData(), size_t(out.size()) * 4);
    return out;
}

QString XDisplay::title(xcb_window_t window) const
{
    return QString::fromUtf8(bytes(window, "_NET_WM_NAME", atom("UTF8_STRING")));
}

xcb_window_t XDisplay::transientFor(xcb_window_t window) const
{
    const QList<xcb_window_t> owner = windows(window, "WM_TRANSIENT_FOR");
    return owner.isEmpty() ? 0 : owner.front();
}

xcb_window_t XDisplay::activeWindow() const
{
    const QList<xcb_window_t> active = windows(m_root, "_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? 0 : active.front();
}

bool XDisplay::hasState(xcb_window_t window, const char* state) const
{
    return atoms(window, "_NET_WM_STATE").contains(atom(state));
}

// Gives the window with its decorations in root coordinates, or a null rectangle if the window
// cannot be queried. A client at 105,130 of 400 x 300 with extents 5, 5, 30, 5 has its frame at
// 100,100 with size 410 x 335.
QRect XDisplay::frame(xcb_window_t window) const
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // The position from the geometry reply is relative to the parent, which may be the window
    // manager's frame, so the client's origin is translated to the root instead.
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !at)
        return {};
    const QByteArray extents = bytes(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    uint32_t e[4] = {0, 0, 0, 0}; // left, right, top, bottom
    // Without four full values the extents stay zero and the result is the client area alone.
    if (extents.size() == 16)
        std::memcpy(e, extents.constData(), 16);
    return QRect(at->dst_x - int(e[0]), at->dst_y - int(e[2]), geometry->width + int(e[0] + e[1]),
                 geometry->height + int(e[2] + e[3]));
}

// The state property belongs to the window manager once a window is mapped, so this asks for the
// change instead of writing it. Two states fit in one message, which lets both maximized
// directions change together; second may be null.
void XDisplay::changeState(xcb_window_t window, bool add, const char* first, const char* second)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = add ? 1 : 0;
    message.data.data32[1] = atom(first);
    message.data.data32[2] = second ? atom(second) : 0;
    message.data.data32[3] = 2; // a pager's request
    // Sent to the root with the substructure masks, which is where a window manager listens for
    // such requests.
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

// Asks the clipboard's owner to write its text to a property of a temporary window, then reads it.
// Gives an empty string if there is no owner, the owner refuses, or no answer comes within five
// seconds.
QString XDisplay::clipboard() const
{
    const xcb_window_t requestor = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, requestor, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t into = atom("QARN_PASTE");
    xcb_convert_selection(m_connection, requestor, atom("CLIPBOARD"), atom("UTF8_STRING"), into,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    QString text;
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        const Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
        if (!event) {
            QThread::msleep(20);
            continue;
        }
        // The top bit marks events sent by another client, as the owner's answer is: 31 arrives as
        // 159 and is masked back to 31. Other events are dropped.
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            text = QString::fromUtf8(bytes(requestor, "QARN_PASTE", XCB_ATOM_ANY));
            break;
        }
    }
    xcb_destroy_window(m_connection, requestor);
    xcb_flush(m_connection);
    return text;
}

// Sees just the windows the window manager has listed, and needs the exact title. Gives 0 if none
// matches, and the first in the list if several do.
xcb_window_t XDisplay::findClient(const QString& title) const
{
    for (const xcb_window_t window : windows(m_root, "_NET_CLIENT_LIST")) {
        if (this->title(window) == title)
            return window;
    }
    return 0;
}

xcb_window_t XDisplay::openClient(const QString& title)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 500, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The title is set before mapping, so it is there when the window manager first looks at the
    // window.
    const QByteArray name = title.toUtf8();
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"),
                        atom("UTF8_STRING"), 8, uint32_t(name.size()), name.constData());
    xcb_map_window(m_connection, window);
    xcb_flush(m_connection);
    // Returned at once, possibly before the window manager lists it. The window lasts as long as
    // the connection.
    return window;
}

void XDisplay::activate(xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // a pager's request
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

// Sends the window a ping as a window manager would and polls for its answer until withinMs has
// passed. A failed connection also counts as no answer.
bool XDisplay::answersPing(xcb_window_t window, int withinMs) const
{
    // A connection of its own, listening on the root where the answer goes.
    xcb_connection_t* connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    // Qt sends its answer to the root with the structure mask, not the substructure one.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Event masks are kept per client, so this does not disturb what the window manager has
    // selected on the root.
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    constexpr uint32_t stamp = 4242;
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = atom("WM_PROTOCOLS");
    ping.data.data32[0] = atom("_NET_WM_PING");
    ping.data.data32[1] = stamp;
    ping.data.data32[2] = window;
    // With an empty event mask the message goes to the client that created the window. Atoms are
    // the same for all connections, so those obtained on the other one are valid here.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&ping));
    xcb_flush(connection);
    bool answered = false;
    QDeadlineTimer deadline(withinMs);
    while (!answered && !deadline.hasExpired()) {
        const Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection));
        if (!event) {
            QThread::msleep(5);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        // A client answers by sending the ping back with the root as its window. The stamp and the
        // original window tell this answer from other client messages.
        answered = answer->window == m_root && answer->data.data32[1] == stamp &&
                   answer->data.data32[2] == window;
    }
    xcb_disconnect(connection);
    return answered;
}

// Presses the keys one after another on the display named by DISPLAY and stops at the first that
// xdotool fails to send. The short pause lets the program handle each key before the next.
bool pressKeys(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (QProcess::execute(QStringLiteral("xdotool"), {"key", key}) != 0)
            return false;
        QTest::qWait(60);
    }
    return true;
}

// Does nothing if the program is not running, so it can be called after a test that never started
// it.
void stopProgram(QProcess& program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished();
    }
}
