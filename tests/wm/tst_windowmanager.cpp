#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "tests/wm/xdisplay.h"

// The program under a real window manager on a virtual X server, driven from
// the keyboard and read through the X server, as a trader's desktop sees it:
// the error box above a window that stays on top, and Stay On Top changing the
// window it has rather than making a new one.
class TestWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void errorBoxIsAboveItsWindow_data();
    void errorBoxIsAboveItsWindow();
    void stayOnTopKeepsTheWindow_data();
    void stayOnTopKeepsTheWindow();
    void disclaimerOpensTheInstalledLicence();
    void pauseAnswersTheWindowManager();

private:
    void launch(const QString& program, const QString& folder = QDir::currentPath(),
                const QProcessEnvironment& extra = {});
    // Starts `program` in `folder` and waits for its main window to take the focus.
    void startProgram(xcb_window_t& window, const QString& program,
                      const QString& folder = QDir::currentPath(),
                      const QProcessEnvironment& extra = {});
    void keys(const QStringList& keys) const;
    void toggleStayOnTop() const;

    XDisplay m_display;
    QProcess m_program;
};

namespace
{

const QString mainCaption = QStringLiteral("Selvo Qarn Stock Market Calculator");
const QString boxCaption = QStringLiteral("Selvo Qarn Stock Calculator");
constexpr int startMs = 30000;
// A menu opens and a window is framed in well under this.
constexpr int settleMs = 400;

QPoint centre(const QRect& r)
{
    return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

void TestWindowManager::initTestCase()
{
    QString why;
    QVERIFY2(m_display.start(why), qPrintable(why));
    qputenv("DISPLAY", m_display.name().toLatin1());
}

void TestWindowManager::cleanup()
{
    stopProgram(m_program);
}

void TestWindowManager::launch(const QString& program, const QString& folder,
                               const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), m_display.name());
    env.insert(extra);
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(folder);
    m_program.setStandardOutputFile(QProcess::nullDevice());
    m_program.start(program, {});
}

void TestWindowManager::startProgram(xcb_window_t& window, const QString& program,
                                     const QString& folder, const QProcessEnvironment& extra)
{
    launch(program, folder, extra);
    window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = m_display.findClient(mainCaption)) != 0, startMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_display.activeWindow(), window, startMs);
    QTest::qWait(settleMs);
}

void TestWindowManager::keys(const QStringList& keys) const
{
    QVERIFY(pressKeys(keys));
}

void TestWindowManager::toggleStayOnTop() const
{
    keys({"alt+m"});
    QTest::qWait(settleMs);
    keys({"s"});
}

void TestWindowManager::errorBoxIsAboveItsWindow_data()
{
    QTest::addColumn<bool>("stayOnTop");
    QTest::newRow("window normal") << false;
    QTest::newRow("window stays on top") << true;
}

void TestWindowManager::errorBoxIsAboveItsWindow()
{
    QFETCH(bool, stayOnTop);
    xcb_window_t main = 0;
    startProgram(main, QStringLiteral(QARNCALC_PROGRAM));
    QVERIFY(main);
    if (stayOnTop) {
        toggleStayOnTop();
        QTRY_VERIFY(m_display.hasState(main, "_NET_WM_STATE_ABOVE"));
    }

    // A bad entry price; Enter walks to "Calculate" and clicks it.
    keys({"x", "Return", "Return", "Return", "Return", "Return"});
    xcb_window_t box = 0;
    QTRY_VERIFY_WITH_TIMEOUT((box = m_display.findClient(boxCaption)) != 0, 10000);
    QTRY_COMPARE(m_display.activeWindow(), box);
    QTest::qWait(settleMs);

    QCOMPARE(m_display.transientFor(box), main);
    const QList<xcb_window_t> stacking =
        m_display.windows(m_display.root(), "_NET_CLIENT_LIST_STACKING");
    QVERIFY2(stacking.indexOf(box) > stacking.indexOf(main), "the box is under its window");
    const QPoint offCentre = centre(m_display.frame(box)) - centre(m_display.frame(main));
    QVERIFY2(std::abs(offCentre.x()) <= 3 && std::abs(offCentre.y()) <= 3,
             qPrintable(QStringLiteral("off centre by %1, %2 (%3 over %4)")
                            .arg(offCentre.x())
                            .arg(offCentre.y())
                            .arg(describe(m_display.frame(box)), describe(m_display.frame(main)))));
    QVERIFY(m_display.hasState(box, "_NET_WM_STATE_MODAL"));
    const QByteArray icon = m_display.bytes(main, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
    QVERIFY(!icon.isEmpty());
    QCOMPARE(m_display.bytes(box, "_NET_WM_ICON", XCB_ATOM_CARDINAL), icon);

    const QByteArray shots = qgetenv("QARN_SCREENSHOT_DIR");
    if (stayOnTop && !shots.isEmpty()) {
        QProcess::execute(QStringLiteral("import"),
                          {"-display", m_display.name(), "-window", "root",
                           QString::fromLocal8Bit(shots) + "/errorbox-stay-on-top.png"});
    }

    // OK closes it; the keyboard is the window's again, back to the first field.
    keys({"Return"});
    QTRY_COMPARE(m_display.findClient(boxCaption), xcb_window_t(0));
    QTRY_COMPARE(m_display.activeWindow(), main);
    keys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "4", "2", "ctrl+a", "ctrl+c"});
    QTRY_COMPARE(m_display.clipboard(), QStringLiteral("42"));
}

void TestWindowManager::stayOnTopKeepsTheWindow_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal window") << false;
    QTest::newRow("maximized window") << true;
}

void TestWindowManager::stayOnTopKeepsTheWindow()
{
    QFETCH(bool, maximized);
    xcb_window_t main = 0;
    startProgram(main, QStringLiteral(QARNCALC_PROGRAM));
    QVERIFY(main);
    const QRect restored = m_display.frame(main);
    if (maximized) {
        m_display.changeState(main, true, "_NET_WM_STATE_MAXIMIZED_VERT",
                              "_NET_WM_STATE_MAXIMIZED_HORZ");
        QTRY_VERIFY(m_display.hasState(main, "_NET_WM_STATE_MAXIMIZED_HORZ"));
        QTRY_VERIFY(m_display.frame(main).width() > restored.width());
        QTest::qWait(settleMs);
    }
    // The window manager is told it cannot be made smaller than its design.
    const QByteArray hints = m_display.bytes(main, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    QVERIFY(hints.size() >= 7 * 4);
    quint32 sizeHints[7] = {};
    std::memcpy(sizeHints, hints.constData(), sizeof sizeHints);
    constexpr quint32 minimumSizeGiven = 16;
    QVERIFY(sizeHints[0] & minimumSizeGiven);
    QVERIFY2(sizeHints[5] >= 406 && sizeHints[6] >= 262,
             qPrintable(QStringLiteral("%1 x %2").arg(sizeHints[5]).arg(sizeHints[6])));

    const QRect before = m_display.frame(main);
    const QList<xcb_window_t> clients = m_display.windows(m_display.root(), "_NET_CLIENT_LIST");
    // Another program's window, activated after each change: the window
    // manager's stacking, not the state property, says whether the
    // calculator stays above it.
    const xcb_window_t other = m_display.openClient(QStringLiteral("Another program"));
    QTRY_VERIFY(m_display.windows(m_display.root(), "_NET_CLIENT_LIST").contains(other));
    m_display.activate(main);
    QTRY_COMPARE(m_display.activeWindow(), main);
    const QList<xcb_window_t> withOther = m_display.windows(m_display.root(), "_NET_CLIENT_LIST");

    for (const bool above : {true, false}) {
        toggleStayOnTop();
        QTRY_COMPARE(m_display.hasState(main, "_NET_WM_STATE_ABOVE"), above);
        QTest::qWait(settleMs);
        // The same window, in the same place of the taskbar, size and focus.
        QCOMPARE(m_display.windows(m_display.root(), "_NET_CLIENT_LIST"), withOther);
        QCOMPARE(m_display.frame(main), before);
        QCOMPARE(m_display.hasState(main, "_NET_WM_STATE_MAXIMIZED_HORZ"), maximized);
        QCOMPARE(m_display.activeWindow(), main);

        m_display.activate(other);
        QTRY_COMPARE(m_display.activeWindow(), other);
        QTest::qWait(settleMs);
        const QList<xcb_window_t> stacking =
            m_display.windows(m_display.root(), "_NET_CLIENT_LIST_STACKING");
        QVERIFY2((stacking.indexOf(main) > stacking.indexOf(other)) == above,
                 above ? "a window activated later covers the one kept on top"
                       : "the window is still kept on top");
        m_display.activate(main);
        QTRY_COMPARE(m_display.activeWindow(), main);
        QTest::qWait(settleMs);
    }
    QCOMPARE(withOther.size(), clients.size() + 1);

    if (maximized) {
        m_display.changeState(main, false, "_NET_WM_STATE_MAXIMIZED_VERT",
                              "_NET_WM_STATE_MAXIMIZED_HORZ");
        QTRY_COMPARE(m_display.frame(main), restored);
    }
}

void TestWindowManager::disclaimerOpensTheInstalledLicence()
{
    // Installed into a prefix of its own and started from a folder without
    // the licence; the desktop's opener writes down what it was given.
    QTemporaryDir prefix, folder, bin;
    QCOMPARE(
        QProcess::execute(QStringLiteral("cmake"),
                          {"--install", QStringLiteral(QARN_BUILD_DIR), "--prefix", prefix.path()}),
        0);
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    const QString record = folder.filePath(QStringLiteral("opened.txt"));
    {
        QFile script(opener);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$QARN_OPENED.part\"\n"
                     "mv \"$QARN_OPENED.part\" \"$QARN_OPENED\"\n");
    }
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("PATH"), bin.path() + u':' + qEnvironmentVariable("PATH"));
    extra.insert(QStringLiteral("QARN_OPENED"), record);
    extra.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));

    xcb_window_t main = 0;
    startProgram(main, prefix.filePath(QStringLiteral("bin/qarncalc")), folder.path(), extra);
    QVERIFY(main);
    // About, Disclaimer: the fourth menu, its second item.
    keys({"alt+f"});
    QTest::qWait(settleMs);
    keys({"Right", "Right", "Right"});
    QTest::qWait(settleMs);
    keys({"Down", "Return"});

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile opened(record);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(opened.readAll()).trimmed(),
             QUrl::fromLocalFile(prefix.filePath(QStringLiteral("share/qarncalc/License.rtf")))
                 .toString());
}

void TestWindowManager::pauseAnswersTheWindowManager()
{
    // The window manager pings the splash one second into the start-up
    // pause; the answer comes at once, and the main window still waits for
    // the pause to end.
    launch(QStringLiteral(QARNCALC_PROGRAM));
    xcb_window_t splash = 0;
    QTRY_VERIFY_WITH_TIMEOUT((splash = m_display.findClient(QStringLiteral("Splash"))) != 0,
                             startMs);
    QElapsedTimer sinceSplash;
    sinceSplash.start();
    QTest::qWait(1000);
    QCOMPARE(m_display.findClient(mainCaption), xcb_window_t(0));
    QVERIFY2(m_display.answersPing(splash, 500), "the splash did not answer the ping in 0.5 s");
    QCOMPARE(m_display.findClient(mainCaption), xcb_window_t(0));
    QTRY_VERIFY_WITH_TIMEOUT(m_display.findClient(mainCaption) != 0, startMs);
    // The pause is over 2 s long; the splash was seen at most a few polls
    // after it appeared.
    QVERIFY2(sinceSplash.elapsed() >= 1900, qPrintable(QString::number(sinceSplash.elapsed())));
}

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"
