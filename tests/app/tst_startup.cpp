/*
 * Takes the start-up object through construction, the event loop and teardown, and checks which
 * windows are visible at each point. A sleep hook and a stage callback look into the pause that
 * happens during construction. Once a loop runs the test function is blocked, so zero-delay timers
 * queued beforehand play the user, and the results they note are compared after the loop has
 * ended.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/startup.h"
#include "tests/support/recordingreporter.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedticks.h"
#include "ui/about.h"
#include "ui/form.h"
#include "ui/splashunit.h"

namespace
{

// The classes of the top-level windows now visible.
QStringList visibleWindows()
{
    QStringList names;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            names.append(window->metaObject()->className());
    }
    return names;
}

// Watches the running loop: notes whether the splash was hidden when the main
// window showed, and whether the two were ever visible together.
class Overlap final : public QObject
{
public:
    Overlap(const TSplash& splash, TQarnCalcMain& mainWindow) : m_splash(splash), m_timer(this)
    {
        mainWindow.installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this, &mainWindow] {
            // One sample with both visible is enough and is never taken back. Samples are taken
            // only while events are being processed.
            together |= m_splash.isVisible() && mainWindow.isVisible();
        });
        m_timer.start(1);
    }
    // Starts as true, so a main window that never shows fails the test instead of passing it
    // unseen.
    bool splashVisibleAtMainShow = true;
    bool together = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            splashVisibleAtMainShow = m_splash.isVisible();
        // The event is only watched; returning true would keep it from the window.
        return false;
    }

private:
    const TSplash& m_splash;
    QTimer m_timer;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startupBuildsThreeWindowsBehindTheSplash();
    void loopShowsMainWindowAloneAndEndsWhenItCloses();
    void aboutOpensModallyFromTheMenu();

private:
    qarn::RecordingShell m_shell;
    // Shared by all the tests, so messages would add up; the check for none stands in the test
    // that runs first.
    qarn::RecordingReporter m_errors;
};

void TestStartup::startupBuildsThreeWindowsBehindTheSplash()
{
    qarn::ScriptedTicks ticks(5999);
    QStringList visibleDuringPause;
    // The hook has to be in place before the start-up object is made, since the pause is over when
    // the constructor returns.
    ticks.onSleep = [&] {
        // Takes the picture at the first sleep only, so the many later ones do not overwrite it.
        if (ticks.sleeps() == 0)
            visibleDuringPause = visibleWindows();
    };
    QList<qarn::StartupStage> stages;
    qarn::Startup startup(
        {m_errors, m_shell, ticks, [&](qarn::StartupStage stage) { stages.append(stage); }});

    // The pause ran inside the main window's creation with only the splash up.
    QCOMPARE(ticks.sleeps(), 2001);
    QCOMPARE(visibleDuringPause, QStringList{"TSplash"});
    QCOMPARE(stages, (QList{qarn::StartupStage::SplashPainted, qarn::StartupStage::PauseEnded}));

    // All three exist, none shows until the loop runs.
    QVERIFY(!startup.splash().isVisible());
    QVERIFY(!startup.mainWindow().isVisible());
    QVERIFY(!startup.aboutBox().isVisible());
    QCOMPARE(startup.aboutBox().parentWidget(), &startup.mainWindow());

    QCOMPARE(QGuiApplication::applicationDisplayName(),
             QStringLiteral("Selvo Qarn Stock Calculator"));
    QCOMPARE(startup.mainWindow().windowTitle(),
             QStringLiteral("Selvo Qarn Stock Market Calculator"));
    QVERIFY(m_errors.messages.isEmpty());
}

void TestStartup::loopShowsMainWindowAloneAndEndsWhenItCloses()
{
    qarn::ScriptedTicks ticks(0);
    auto startup =
        std::make_unique<qarn::Startup>(qarn::StartupServices{m_errors, m_shell, ticks, {}});
    TQarnCalcMain& mainWindow = startup->mainWindow();
    // A QPointer turns null when its object is destroyed, which lets the end of the test see the
    // teardown.
    QPointer<TSplash> splash = &startup->splash();
    QPointer<TAboutBox> about = &startup->aboutBox();
    Overlap overlap(*splash, mainWindow);

    QString focus;
    QString page;
    // Queued here, but run only when exec() below processes events.
    QTimer::singleShot(0, &mainWindow, [&] {
        // If the window never becomes active, focus stays empty and the comparison with PlanA
        // fails.
        if (QTest::qWaitForWindowActive(&mainWindow) && mainWindow.focusWidget())
            focus = mainWindow.focusWidget()->objectName();
        const auto* pages = mainWindow.findChild<QTabWidget*>("PageControl1");
        page = pages->tabText(pages->currentIndex());
        // Leaves the 1 ms timer of Overlap time for some samples with the main window up.
        QTest::qWait(20);
        // Closing the last visible window ends exec(); the hidden splash and about box do not hold
        // it open.
        mainWindow.close();
    });
    startup->showMainWindow();
    const int exitCode = QApplication::exec();

    QCOMPARE(exitCode, 0);
    QCOMPARE(focus, QStringLiteral("PlanA"));
    QCOMPARE(page, QStringLiteral("Plan"));
    QVERIFY(!overlap.splashVisibleAtMainShow);
    QVERIFY(!overlap.together);

    // The loop has ended with the hidden windows still there, until start-up
    // is torn down.
    QVERIFY(splash && about);
    QVERIFY(!splash->isVisible() && !about->isVisible());
    // No events may be processed from here on, because the timer in overlap still refers to both
    // windows.
    startup.reset();
    QVERIFY(!splash && !about);
}

void TestStartup::aboutOpensModallyFromTheMenu()
{
    qarn::ScriptedTicks ticks(0);
    qarn::Startup startup({m_errors, m_shell, ticks, {}});
    TQarnCalcMain& mainWindow = startup.mainWindow();
    TAboutBox& about = startup.aboutBox();
    startup.showMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

    bool modal = false;
    bool stayedOnEsc = false;
    // Queued before the action is triggered, as the dialog's own loop holds that call until the
    // dialog closes.
    QTimer::singleShot(0, &about, [&] {
        modal = QApplication::activeModalWidget() == &about && about.isModal();
        // Without an active dialog the keys would not arrive and the loop would not end. done(-1)
        // ends it, and stayedOnEsc, still false, fails the test.
        if (!QTest::qWaitForWindowActive(&about))
            return about.done(-1);
        // A QDialog closes on Escape by default; this one has to stay open until Return accepts
        // it.
        QTest::keyClick(about.focusWidget(), Qt::Key_Escape);
        stayedOnEsc = about.isVisible();
        QTest::keyClick(about.focusWidget(), Qt::Key_Return);
    });
    mainWindow.findChild<QAction*>("About2")->trigger();

    QVERIFY(modal);
    QVERIFY(stayedOnEsc);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
    QVERIFY(mainWindow.isVisible());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
