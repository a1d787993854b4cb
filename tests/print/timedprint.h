#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/print/windowlook.h"
#include "tests/support/watchdog.h"
#include "tests/support/windowfixture.h"

// How a File, Print went while something asked the window to repaint all the
// time: a window whose event loop stands still during a print is a hang.
struct PrintTiming {
    qint64 ms = 0;         // the whole print
    int paints = 0;        // the window's repaints meanwhile
    qint64 longestGap = 0; // the longest the window's event loop stood still
};

class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// File, Print on the fixture's window, asking for a repaint every `tick`;
// the watchdog names `what` when the print outlives 10 s.
inline PrintTiming timedPrint(WindowFixture& fixture, std::chrono::milliseconds tick,
                              const std::string& what)
{
    PaintCounter counter;
    QWidget* panel = qarn::test::pagePanels(&fixture.window).first();
    panel->installEventFilter(&counter);
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, panel, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
        panel->update();
    });
    ticker.start(tick);
    clock.start();
    {
        const Watchdog watchdog(
            std::chrono::seconds(10),
            what + " has not ended within 10 s: a step of the print has no deadline");
        qarn::test::print(fixture.window);
    }
    const qint64 total = clock.elapsed();
    panel->removeEventFilter(&counter);
    return {total, counter.paints, std::max(longestGap, total - lastTick)};
}
