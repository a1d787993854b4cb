#include <QTest>

#include "app/startuppause.h"
#include "tests/support/scriptedticks.h"

class TestStartupPause : public QObject
{
    Q_OBJECT

private slots:
    void pauseLength_data();
    void pauseLength();
    void wholeSecondRule();
    void coarseCounterEndsAtFirstCheckPastTheSecond();
};

void TestStartupPause::pauseLength_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("expected");

    QTest::newRow("ms part 0") << 5000u << 3000u;
    QTest::newRow("ms part 999") << 5999u << 2001u;
    QTest::newRow("ms part 1") << 1u << 2999u;
    QTest::newRow("counter at 0") << 0u << 3000u;

    // The counter wraps during the pause; it must still end on time.
    QTest::newRow("1 ms before the wrap") << 0xFFFFFFFFu << 2705u;
    QTest::newRow("last whole second") << 4294967000u << 3000u;
    QTest::newRow("wrap mid-pause") << 4294966500u << 2500u;
}

void TestStartupPause::pauseLength()
{
    QFETCH(quint32, start);
    QFETCH(quint32, expected);

    qarn::ScriptedTicks ticks(start, 1);
    QCOMPARE(qarn::holdStartupPause(ticks), expected);
    QCOMPARE(ticks.sleeps(), int(expected));
    QCOMPARE(static_cast<std::uint32_t>(ticks.now() - start), expected);
}

void TestStartupPause::wholeSecondRule()
{
    // Away from the wrap the pause ends at the first millisecond whose whole
    // second is the starting one plus 3, whatever the starting millisecond.
    for (std::uint32_t start = 1'000'000; start < 1'003'000; start += 7) {
        qarn::ScriptedTicks ticks(start, 1);
        (void)qarn::holdStartupPause(ticks);
        QCOMPARE(ticks.now() / 1000, start / 1000 + 3);
        QCOMPARE((ticks.now() - 1) / 1000, start / 1000 + 2);
    }
}

void TestStartupPause::coarseCounterEndsAtFirstCheckPastTheSecond()
{
    // A counter that advances 16 ms per sleep overshoots by less than a step.
    qarn::ScriptedTicks ticks(4294966999u, 16);
    const std::uint32_t elapsed = qarn::holdStartupPause(ticks);
    QVERIFY(elapsed >= 2001u);
    QVERIFY(elapsed < 2001u + 16u);
}

QTEST_GUILESS_MAIN(TestStartupPause)
#include "tst_startuppause.moc"
