#include <QProcess>
#include <QTest>

#include "tests/wm/xdisplay.h"

// The first thing a trader does after start-up: type a number into the
// first field. Under a real window manager the window is activated by it,
// not by Qt alone, and the typed number must replace the design "0".
class TestFirstField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typingReplacesTheDesignText_data();
    void typingReplacesTheDesignText();

private:
    XDisplay m_display;
    QProcess m_program;
};

namespace
{

const QString mainCaption = QStringLiteral("Selvo Qarn Stock Market Calculator");
constexpr int startMs = 30000;

} // namespace

void TestFirstField::initTestCase()
{
    QString why;
    QVERIFY2(m_display.start(why), qPrintable(why));
    qputenv("DISPLAY", m_display.name().toLatin1()); // for xdotool
}

void TestFirstField::cleanup()
{
    stopProgram(m_program);
}

void TestFirstField::typingReplacesTheDesignText_data()
{
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("at once") << 0 << QStringList{} << QStringList{"5"} << QStringLiteral("5");
    QTest::newRow("after a while")
        << 1000 << QStringList{} << QStringList{"1", "2", "period", "5"} << QStringLiteral("12.5");
    // The menu bar takes the keyboard and gives it back to the field.
    QTest::newRow("after a menu") << 0 << QStringList{"alt+m", "Escape", "Escape"}
                                  << QStringList{"7"} << QStringLiteral("7");
    QTest::newRow("after the menu bar")
        << 0 << QStringList{"alt", "alt"} << QStringList{"7"} << QStringLiteral("7");
}

void TestFirstField::typingReplacesTheDesignText()
{
    QFETCH(int, waitMs);
    QFETCH(QStringList, before);
    QFETCH(QStringList, typed);
    QFETCH(QString, expected);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), m_display.name());
    m_program.setProcessEnvironment(env);
    m_program.setStandardOutputFile(QProcess::nullDevice());
    m_program.start(QStringLiteral(QARNCALC_PROGRAM), {});
    xcb_window_t window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = m_display.findClient(mainCaption)) != 0, startMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_display.activeWindow(), window, startMs);
    QTest::qWait(waitMs);

    if (!before.isEmpty()) {
        QVERIFY(pressKeys(before));
        QTest::qWait(400); // the menu closes and the field has the keyboard again
    }
    QVERIFY(pressKeys(typed));
    // The field's whole text, as another program pasting it gets it.
    QVERIFY(pressKeys({"ctrl+a", "ctrl+c"}));
    QTRY_COMPARE(m_display.clipboard(), expected);
}

QTEST_GUILESS_MAIN(TestFirstField)
#include "tst_firstfield.moc"
