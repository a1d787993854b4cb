/*
 * Checks start-up code that picks Qt's platform plugin, words the error when no window can open,
 * and holds back Qt's messages. The display, socket and session values are handed in as a
 * SessionEnvironment made from table rows, so no test depends on the desktop it runs on. The
 * choice tests read back what PlatformArguments would give Qt; the message and plugin tests call
 * plain functions, the latter against a scratch folder. The guard tests share seenMessages, which
 * Recording clears and record() fills, so a Recording has to be made before its DisplayGuard.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/displayguard.h"
#include "app/platformchoice.h"

// Which window system the program opens, and what the start-up guard does with
// Qt's messages: held while the application object is made, passed on after,
// and none of them taken once start-up is over.
class TestDisplayGuard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each slot as a test; one named with _data fills the table for the slot of the
    // same name, which then runs once per row.
    void choice_data();
    void choice();
    void arguments();
    void message_data();
    void message();
    void pluginFolders_data();
    void pluginFolders();
    void heldMessagesArePassedOn();
    void laterMessagesAreNotTaken();
};

namespace
{

using qarn::SessionEnvironment;

// What reached the handler the guard found installed.
QStringList seenMessages;

// Keeps the text alone, so the guard tests compare wording and order but not the message type.
void record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    seenMessages.append(text);
}

// Installs the recording handler for one test and takes it away again.
struct Recording {
    Recording()
    {
        seenMessages.clear();
        // Replaces Qt Test's own handler too, so messages sent during the test go to seenMessages
        // and not to the test log.
        m_previous = qInstallMessageHandler(&record);
    }
    // Runs even when a failed check returns early from the test, so the next one doesn't inherit
    // the recording handler.
    ~Recording() { qInstallMessageHandler(m_previous); }
    QtMessageHandler m_previous;
};

} // namespace

void TestDisplayGuard::choice_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platform"); // what Qt is asked for; empty: its default

    // clang-format off
    QTest::newRow("X session")             << QByteArray(":0") << QByteArray()            << QByteArray("x11")     << QByteArray() << QStringList{} << QByteArray("xcb");
    // X first, Wayland where X refuses the program.
    QTest::newRow("Wayland with XWayland") << QByteArray(":1") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QStringList{} << QByteArray("xcb;wayland");
    // The named socket is enough to add Wayland as second choice, even though the session calls
    // itself x11.
    QTest::newRow("X and a Wayland socket")<< QByteArray(":1") << QByteArray("wayland-1") << QByteArray("x11")     << QByteArray() << QStringList{} << QByteArray("xcb;wayland");
    // The other way round: no socket is named, and the session type alone adds the second choice.
    QTest::newRow("X in a Wayland session")<< QByteArray(":1") << QByteArray()            << QByteArray("wayland") << QByteArray() << QStringList{} << QByteArray("xcb;wayland");
    QTest::newRow("Wayland alone")         << QByteArray()     << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QStringList{} << QByteArray("wayland");
    QTest::newRow("Wayland socket alone")  << QByteArray()     << QByteArray("wayland-1") << QByteArray()          << QByteArray() << QStringList{} << QByteArray("wayland");
    // With neither display nor socket named, the session type still selects Wayland.
    QTest::newRow("Wayland session only")  << QByteArray()     << QByteArray()            << QByteArray("wayland") << QByteArray() << QStringList{} << QByteArray("wayland");
    QTest::newRow("nothing")               << QByteArray()     << QByteArray()            << QByteArray()          << QByteArray() << QStringList{} << QByteArray();

    // The user's choice wins, the command line over the environment.
    QTest::newRow("QT_QPA_PLATFORM")       << QByteArray(":1") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("wayland") << QStringList{} << QByteArray("wayland");
    QTest::newRow("-platform")             << QByteArray(":1") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray()          << QStringList{"-platform", "wayland"} << QByteArray("wayland");
    // The name is taken as given: xcb is kept although no display is set.
    QTest::newRow("--platform")            << QByteArray()     << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray()          << QStringList{"--platform", "xcb"} << QByteArray("xcb");
    // The option counts wherever it stands in the list, here after another option and its value.
    QTest::newRow("-platform over QT_QPA") << QByteArray(":1") << QByteArray()            << QByteArray()          << QByteArray("xcb")     << QStringList{"-style", "fusion", "-platform", "offscreen"} << QByteArray("offscreen");
    // An option with nothing after it names no platform, so the choice falls back to the
    // environment: display :1 and no sign of Wayland give xcb.
    QTest::newRow("-platform without name")<< QByteArray(":1") << QByteArray()            << QByteArray()          << QByteArray()          << QStringList{"-platform"} << QByteArray("xcb");
    // Qt takes the last of several; the one named is tried alone.
    QTest::newRow("two -platform")         << QByteArray(":1") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray()          << QStringList{"-platform", "xcb", "-platform", "wayland"} << QByteArray("wayland");
    // Both spellings are one option, so the later xcb wins over the earlier wayland, and over the
    // same name in the environment.
    QTest::newRow("-platform, --platform") << QByteArray(":1") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("wayland") << QStringList{"--platform", "wayland", "-platform", "xcb"} << QByteArray("xcb");
    // clang-format on
}

void TestDisplayGuard::choice()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, qpa);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platform);

    const SessionEnvironment environment{display, wayland, session, "/run/user/1000", qpa};
    // Owns the bytes that argv points into. It has to be complete before the pointers are taken
    // and must outlive chosen, since a later append could move the texts.
    QList<QByteArray> texts{"qarncalc"};
    for (const QString& argument : arguments)
        texts.append(argument.toUtf8());
    std::vector<char*> argv;
    // The loop variable is a non-const reference because the pointers must lead to the list's own
    // texts, not to copies that end with each pass.
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    const qarn::PlatformArguments chosen(int(argv.size()), argv.data(), environment);
    QCOMPARE(chosen.platform(), platform);
}

void TestDisplayGuard::arguments()
{
    // The program's choice goes to Qt as an option of its own; the user's
    // arguments follow unchanged.
    QByteArray program("qarncalc"), option("--bogus");
    char* argv[] = {program.data(), option.data(), nullptr};
    qarn::PlatformArguments chosen(2, argv, SessionEnvironment{":1", "wayland-0", {}, {}, {}});
    // Two arguments become four: the option and its value go in after the program name, which
    // moves --bogus from index 1 to 3. The null that ends an argument list moves to index 4.
    QCOMPARE(chosen.argc(), 4);
    QCOMPARE(QByteArray(chosen.argv()[0]), program);
    QCOMPARE(QByteArray(chosen.argv()[1]), QByteArray("-platform"));
    QCOMPARE(QByteArray(chosen.argv()[2]), QByteArray("xcb;wayland"));
    QCOMPARE(QByteArray(chosen.argv()[3]), option);
    QCOMPARE(chosen.argv()[4], nullptr);

    // An empty environment gives no platform to ask for, so nothing is inserted and the count
    // stays 2.
    qarn::PlatformArguments untouched(2, argv, SessionEnvironment{});
    QCOMPARE(untouched.argc(), 2);
    QCOMPARE(untouched.argv()[2], nullptr);
}

void TestDisplayGuard::message_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("plugin");
    QTest::addColumn<QString>("message");

    const QString x11 = QStringLiteral(
        "cannot open a display (%1); run it in a graphical session or under xvfb-run");
    // %1 is the socket's full path and %2 the state of DISPLAY; the rows fill both with one arg()
    // call.
    const QString socket =
        QStringLiteral("cannot open a window (Wayland socket %1, %2): no Wayland compositor "
                       "answers there; run it in a graphical session or under xvfb-run");
    const QString plugin = QStringLiteral(
        "cannot open a window (Wayland socket %1, %2): Qt's Wayland plugin is missing; install "
        "qt6-wayland, or run under XWayland with QT_QPA_PLATFORM=xcb");
    const QString neither = QStringLiteral(
        "cannot open a window (Wayland socket %1, %2): neither the X display nor a Wayland "
        "compositor answers; run it in a graphical session or under xvfb-run");
    const QString neitherPlugin = QStringLiteral(
        "cannot open a window (Wayland socket %1, %2): the X display refuses the program and "
        "Qt's Wayland plugin is missing; install qt6-wayland");

    // clang-format off
    QTest::newRow("no display")        << QByteArray()      << QByteArray()            << QByteArray()          << true  << x11.arg("DISPLAY is not set");
    QTest::newRow("X display gone")    << QByteArray(":65") << QByteArray()            << QByteArray("xcb")     << true  << x11.arg("DISPLAY=:65");
    // A bare socket name is looked up in the runtime folder: /run/user/1000 and wayland-9 give
    // /run/user/1000/wayland-9.
    QTest::newRow("socket gone")       << QByteArray()      << QByteArray("wayland-9") << QByteArray("wayland") << true  << socket.arg("/run/user/1000/wayland-9", "DISPLAY is not set");
    // An absolute path stands as it is, without the runtime folder before it.
    QTest::newRow("socket by path")    << QByteArray()      << QByteArray("/tmp/w-1")  << QByteArray("wayland") << true  << socket.arg("/tmp/w-1", "DISPLAY is not set");
    // With no socket named, the message falls back to wayland-0. The display :3 is reported, but
    // the X wording isn't used because only wayland was asked for.
    QTest::newRow("default socket")    << QByteArray(":3")  << QByteArray()            << QByteArray("wayland") << true  << socket.arg("/run/user/1000/wayland-0", "DISPLAY=:3");
    QTest::newRow("plugin missing")    << QByteArray()      << QByteArray("wayland-0") << QByteArray("wayland") << false << plugin.arg("/run/user/1000/wayland-0", "DISPLAY is not set");
    // Every Wayland plugin is Wayland, with or without options.
    QTest::newRow("wayland-egl")       << QByteArray()      << QByteArray("wayland-0") << QByteArray("wayland-egl")   << true  << socket.arg("/run/user/1000/wayland-0", "DISPLAY is not set");
    QTest::newRow("wayland-egl gone")  << QByteArray()      << QByteArray("wayland-0") << QByteArray("wayland-egl")   << false << plugin.arg("/run/user/1000/wayland-0", "DISPLAY is not set");
    QTest::newRow("wayland, options")  << QByteArray()      << QByteArray("wayland-0") << QByteArray("wayland:a=b")   << true  << socket.arg("/run/user/1000/wayland-0", "DISPLAY is not set");
    // The plugin's name ends at the colon, so "wayland" among the options doesn't make this a
    // Wayland platform.
    QTest::newRow("xcb, options")      << QByteArray(":4")  << QByteArray()            << QByteArray("xcb:x=wayland") << true  << x11.arg("DISPLAY=:4");
    // Both tried: named together only when neither opened.
    QTest::newRow("neither")           << QByteArray(":7")  << QByteArray("wayland-0") << QByteArray("xcb;wayland")   << true  << neither.arg("/run/user/1000/wayland-0", "DISPLAY=:7");
    QTest::newRow("neither, plugin")   << QByteArray(":7")  << QByteArray("wayland-0") << QByteArray("xcb;wayland")   << false << neitherPlugin.arg("/run/user/1000/wayland-0", "DISPLAY=:7");
    // The order of the two names makes no difference to the wording.
    QTest::newRow("Wayland first")     << QByteArray(":7")  << QByteArray("wayland-0") << QByteArray("wayland;xcb")   << true  << neither.arg("/run/user/1000/wayland-0", "DISPLAY=:7");
    // clang-format on
}

void TestDisplayGuard::message()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(bool, plugin);
    QFETCH(QString, message);

    // Session type and QT_QPA_PLATFORM stay empty: the platform that was tried is passed to the
    // function separately.
    const SessionEnvironment environment{display, wayland, {}, "/run/user/1000", {}};
    QCOMPARE(QString::fromStdString(qarn::noWindowSystemMessage(environment, platform, plugin)),
             message);
}

void TestDisplayGuard::pluginFolders_data()
{
    // Where a plugin file lies, under a scratch folder; the folders Qt is
    // given, each relative to it.
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("pluginPath");         // QT_PLUGIN_PATH
    QTest::addColumn<QString>("platformPluginPath"); // QT_QPA_PLATFORM_PLUGIN_PATH
    QTest::addColumn<bool>("found");

    // clang-format off
    QTest::newRow("Qt's own folder")       << "qt/platforms/libqwayland-egl.so"     << ""        << ""          << true;
    // The second folder of the list is searched too, and in its platforms subfolder, not directly.
    QTest::newRow("QT_PLUGIN_PATH")        << "extra/platforms/libqwayland-generic.so" << "a:extra" << ""       << true;
    // Here the plugin lies directly in the named folder, with no platforms subfolder.
    QTest::newRow("QT_QPA_PLATFORM_PLUGIN_PATH") << "qpa/libqwayland-egl.so"        << ""        << "qpa"       << true;
    QTest::newRow("its second folder")     << "two/libqwayland-egl.so"             << ""        << "one:two"   << true;
    // The same folder as in the QT_PLUGIN_PATH row, but without the subfolder the plugin doesn't
    // count.
    QTest::newRow("not under platforms")   << "extra/libqwayland-egl.so"           << "extra"   << ""          << false;
    QTest::newRow("X plugin only")         << "qpa/libqxcb.so"                     << ""        << "qpa"       << false;
    QTest::newRow("nowhere given")         << "elsewhere/libqwayland-egl.so"       << "a"       << "b"         << false;
    // clang-format on
}

void TestDisplayGuard::pluginFolders()
{
    QFETCH(QString, plugin);
    QFETCH(QString, pluginPath);
    QFETCH(QString, platformPluginPath);
    QFETCH(bool, found);

    // Deletes itself and the plugin file when the row ends, so no row finds a file left by
    // another.
    const QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    QVERIFY(root.mkpath(QFileInfo(plugin).path()));
    QFile file(root.filePath(plugin));
    // Opening for writing creates the file, and it stays empty: a match can only come from its
    // name and place, since such a file could not be loaded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Puts each folder of a list under the scratch folder: "a:extra" becomes
    // "<scratch>/a:<scratch>/extra". Skipping empty parts keeps an empty list empty; otherwise it
    // would name the scratch folder itself.
    const auto under = [&root](const QString& list) {
        QStringList folders;
        for (const QString& folder : list.split(u':', Qt::SkipEmptyParts))
            folders.append(root.filePath(folder));
        return folders.join(u':');
    };
    const QStringList folders = qarn::platformPluginFolders(
        root.filePath(QStringLiteral("qt")), under(pluginPath), under(platformPluginPath));
    QCOMPARE(qarn::waylandPluginIn(folders), found);
}

void TestDisplayGuard::heldMessagesArePassedOn()
{
    // Declared before the guard, so it is also destroyed after it, and the old handler comes back
    // last.
    const Recording recording;
    qarn::DisplayGuard guard;
    qWarning("a missing plugin");
    qInfo("a bad option");
    QVERIFY2(seenMessages.isEmpty(), "passed on before the application object is up");
    guard.release();
    // Both messages arrive once each and in the order they were sent, whatever their type.
    QCOMPARE(seenMessages, (QStringList{"a missing plugin", "a bad option"}));
}

void TestDisplayGuard::laterMessagesAreNotTaken()
{
    const Recording recording;
    {
        qarn::DisplayGuard guard;
        guard.release();
        qWarning("Remember Entries: the folder cannot be written");
        // Checked while the guard still exists: after release() a message goes straight through
        // and doesn't wait for the destructor.
        QCOMPARE(seenMessages, QStringList{"Remember Entries: the folder cannot be written"});
    }
    qWarning("after the guard has gone");
    // One message from inside the block and one from after it. A guard that passed the first on
    // again when destroyed would make this 3; one that left no working handler behind would leave
    // it at 1.
    QCOMPARE(seenMessages.size(), 2);
}

// Makes a QCoreApplication only, so these tests run where no window system can be opened.
QTEST_GUILESS_MAIN(TestDisplayGuard)
#include "tst_displayguard.moc"
