/*
 * Checks that switching Stay On Top changes the flags of a window without replacing or disturbing
 * it. One test records the native window, its id and its geometry, then switches on and off and
 * compares after each switch. The other sets the flag before the window is shown and looks for it
 * on the native window afterwards.
 */
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "ui/platform/stayontop.h"

// Stay On Top on the native window the program already has. The real window
// manager's view is tst_windowmanager's; this is the window's own view.
class TestStayOnTop : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNativeWindow_data();
    void keepsTheNativeWindow();
    void beforeTheFirstShowing();
};

void TestStayOnTop::keepsTheNativeWindow_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << false;
    QTest::newRow("maximized") << true;
}

void TestStayOnTop::keepsTheNativeWindow()
{
    QFETCH(bool, maximized);
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("42"), &window);
    window.setGeometry(100, 100, 414, 290);
    maximized ? window.showMaximized() : window.show();
    // Keyboard focus needs an active window, and the geometry recorded below should be the one
    // after showing, so both wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    const QWindow* native = window.windowHandle();
    const WId id = window.winId();
    const QRect place = window.geometry();

    // On comes first because the window starts without the hint, so both calls make a real change.
    for (const bool on : {true, false}) {
        qarn::setStaysOnTop(window, on);
        QCOMPARE(window.windowHandle(), native);
        QCOMPARE(window.winId(), id);
        QCOMPARE(bool(window.windowFlags() & Qt::WindowStaysOnTopHint), on);
        // The widget and its native window each keep flags, and both must agree with the request.
        QCOMPARE(bool(native->flags() & Qt::WindowStaysOnTopHint), on);
        // Changing flags through QWidget::setWindowFlags hides a window, so visibility is checked
        // after each switch.
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), place);
        QCOMPARE(window.isMaximized(), maximized);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), QStringLiteral("42"));
    }
}

void TestStayOnTop::beforeTheFirstShowing()
{
    QWidget window;
    qarn::setStaysOnTop(window, true);
    // Setting the flag early must not create the platform window: there is either no QWindow yet
    // or one without a handle.
    QVERIFY(!window.windowHandle() || !window.windowHandle()->handle());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

QTEST_MAIN(TestStayOnTop)
#include "tst_stayontop.moc"
