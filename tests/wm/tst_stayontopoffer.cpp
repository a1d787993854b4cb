#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "ui/platform/stayontop.h"

// Whether Stay On Top is offered, as the X desktop says it: a window manager
// is running when the root's check window names itself, and keeps windows
// above when it lists the above state. The desktop here is a bare X server
// whose root properties the test writes as a window manager would (or as
// one that died leaves them).
class TestStayOnTopOffer : public QObject
{
    Q_OBJECT

private slots:
    void offeredAsTheDesktopSays_data();
    void offeredAsTheDesktopSays();
    void followsTheWindowManager();
    void hiddenWindowIsShownWithItsState();
};

namespace
{

// xcb replies are allocated with malloc, so they must go back through free rather than delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The connection belongs to Qt and exists once the application runs on the xcb platform. Callers
// must not disconnect it.
xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// The 0 asks the server to create the atom if no client has used the name yet. A failed request
// gives XCB_ATOM_NONE.
xcb_atom_t atom(const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window is input-only and never mapped; it exists just to carry a property and to have an id
// that the root can name.
xcb_window_t newWindow()
{
    const xcb_window_t window = xcb_generate_id(connection());
    xcb_create_window(connection(), 0, window, root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

void setWindowProperty(xcb_window_t on, const char* name, xcb_window_t value)
{
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, on, atom(name), XCB_ATOM_WINDOW, 32, 1,
                        &value);
}

// The server handles the requests of one connection in order, so once this reply arrives, every
// property written before it is in place. The focus itself is of no interest.
void sync()
{
    std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
}

// None leaves the root without a check window. Live has a window that names itself, Gone names a
// window already destroyed, and NamesAnother has a window that points to the root instead of
// itself.
enum class CheckWindow { None, Live, Gone, NamesAnother };

// Writes the root's properties as a window manager of that kind leaves them.
void writeDesktop(CheckWindow check, bool keepsAbove)
{
    // The old check window is withdrawn first and the new one is named last, so a listener that
    // sees it appear finds the supported list already written.
    xcb_delete_property(connection(), root(), atom("_NET_SUPPORTING_WM_CHECK"));
    std::vector<xcb_atom_t> supported{atom("_NET_WM_STATE")};
    if (keepsAbove)
        supported.push_back(atom("_NET_WM_STATE_ABOVE"));
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, root(), atom("_NET_SUPPORTED"),
                        XCB_ATOM_ATOM, 32, uint32_t(supported.size()), supported.data());
    if (check != CheckWindow::None) {
        const xcb_window_t window = newWindow();
        setWindowProperty(window, "_NET_SUPPORTING_WM_CHECK",
                          check == CheckWindow::NamesAnother ? root() : window);
        // The id stays in a local after the window is destroyed, so the root can still be made to
        // name it, as after a crash.
        if (check == CheckWindow::Gone)
            xcb_destroy_window(connection(), window);
        setWindowProperty(root(), "_NET_SUPPORTING_WM_CHECK", window);
    }
    sync();
}

// The atoms of a window's _NET_WM_STATE property.
QList<xcb_atom_t> windowState(xcb_window_t window)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    QList<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            atoms << values[i];
    }
    return atoms;
}

} // namespace

Q_DECLARE_METATYPE(CheckWindow)

void TestStayOnTopOffer::offeredAsTheDesktopSays_data()
{
    QTest::addColumn<CheckWindow>("check");
    QTest::addColumn<bool>("keepsAbove");
    QTest::addColumn<bool>("offered");

    QTest::newRow("running, keeps windows above") << CheckWindow::Live << true << true;
    QTest::newRow("running, without the above state") << CheckWindow::Live << false << false;
    // The above state is listed here, yet the offer is refused: the list counts for nothing
    // without a living check window.
    QTest::newRow("gone, its properties left behind") << CheckWindow::Gone << true << false;
    QTest::newRow("check window naming another") << CheckWindow::NamesAnother << true << false;
    QTest::newRow("no window manager") << CheckWindow::None << true << false;
}

void TestStayOnTopOffer::offeredAsTheDesktopSays()
{
    QFETCH(CheckWindow, check);
    QFETCH(bool, keepsAbove);
    QFETCH(bool, offered);

    writeDesktop(check, keepsAbove);
    QWidget window;
    qarn::StayOnTopAvailability availability(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Compared without retrying, so the answer must already be right when the window is exposed.
    QCOMPARE(availability.isAvailable(), offered);
}

// A window manager that starts, dies or is replaced while the window is open.
void TestStayOnTopOffer::followsTheWindowManager()
{
    writeDesktop(CheckWindow::None, true);
    QWidget window;
    qarn::StayOnTopAvailability availability(window);
    // Attached before the window is shown, so a signal sent during the showing would also be
    // counted.
    QSignalSpy changes(&availability, &qarn::StayOnTopAvailability::availabilityChanged);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!availability.isAvailable());

    writeDesktop(CheckWindow::Live, true);
    QTRY_VERIFY(availability.isAvailable());
    // The root now names a fresh, destroyed window. The one from the previous step still exists,
    // but nothing points to it.
    writeDesktop(CheckWindow::Gone, true);
    QTRY_VERIFY(!availability.isAvailable());
    writeDesktop(CheckWindow::Live, true);
    QTRY_VERIFY(availability.isAvailable());
    // Unavailable to available, back, and available again make three changes; a repeated signal
    // without a change would raise the count.
    QCOMPARE(changes.size(), 3);
}

// A window hidden when Stay On Top changes is shown again with the state in
// its own property, which a window manager reads as it maps the window (a
// shown window's change is asked of the window manager: tst_windowmanager).
// Qt 6.4 shows it as a new native window.
void TestStayOnTopOffer::hiddenWindowIsShownWithItsState()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const bool on : {true, false}) {
        window.hide();
        qarn::setStaysOnTop(window, on);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto shown = xcb_window_t(window.windowHandle()->winId());
        QTRY_COMPARE(windowState(shown).contains(atom("_NET_WM_STATE_ABOVE")), on);
    }
}

// The bare X server is the test's own, on a display it chooses.
int main(int argc, char** argv)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 1;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setStandardOutputFile(QProcess::nullDevice());
    // Runs in the child, which needs the write end alone.
    server.setChildProcessModifier([&pipeEnds] { ::close(pipeEnds[0]); });
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QString::number(pipeEnds[1]),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("640x480x24")});
    ::close(pipeEnds[1]);
    // Reading stops at the newline or, if the server dies, at end of file. The latter works
    // because the parent has closed its own write end; otherwise read would wait forever. Digits
    // "99" become the display ":99".
    QByteArray display;
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        display += c;
    ::close(pipeEnds[0]);
    if (display.isEmpty()) {
        qWarning("the X server did not start");
        return 1;
    }
    qputenv("DISPLAY", ":" + display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        // The block destroys the application, and with it the X connection, before the server is
        // stopped.
        QApplication app(argc, argv);
        TestStayOnTopOffer test;
        status = QTest::qExec(&test, argc, argv);
    }
    server.terminate();
    if (!server.waitForFinished(5000))
        server.kill();
    return status;
}

#include "tst_stayontopoffer.moc"
