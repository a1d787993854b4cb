#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>

#include "tests/support/pagesasseen.h"
#include "tests/support/windowfixture.h"
#include "ui/widgets/links.h"

// The keyboard beyond the design: the usual shortcuts of the menu and the
// pages, and a focus ring that shows wherever the keys take the focus.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuItemsShowTheirShortcuts_data();
    void menuItemsShowTheirShortcuts();
    void menuShortcutsWork();
    void pageKeysTurnPagesAsCtrlTabDoes_data();
    void pageKeysTurnPagesAsCtrlTabDoes();
    void focusRingShowsAfterEnterWalk_data();
    void focusRingShowsAfterEnterWalk();
    void focusRingTakesTheHighlightColour_data();
    void focusRingTakesTheHighlightColour();
    void selectionKeptWhenFocusComesBack_data();
    void selectionKeptWhenFocusComesBack();
    void typingAfterMenuBarAndPageTurnReachesPageShown();
    void linkThatCannotOpenSaysSo_data();
    void linkThatCannotOpenSaysSo();
    void gridTargetIsFramedAndCopies();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

// Pixels whose colour differs clearly: a ring, not an anti-aliasing shade.
int clearlyDifferent(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                                 std::abs(p.blue() - q.blue());
            if (distance >= 120)
                ++count;
        }
    return count;
}

} // namespace

void TestKeyboard::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
}

void TestKeyboard::cleanup()
{
    m_fixture.reset();
}

void TestKeyboard::menuItemsShowTheirShortcuts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("keys");

    QTest::newRow("Print") << "Print1"
                           << "&Print" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("Exit") << "Exit1"
                          << "&Exit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("Online Help") << "OnlineHelp1"
                                 << "Online Help" << QKeySequence(Qt::Key_F1);
    QTest::newRow("Handbook") << "Handbook1"
                              << "Handbook" << QKeySequence(Qt::SHIFT | Qt::Key_F1);
}

void TestKeyboard::menuItemsShowTheirShortcuts()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, keys);

    // The menu draws an item's shortcut beside its caption; the caption
    // itself, & letter included, stays as designed.
    auto* item = m_fixture->find<QAction>(action);
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), keys);
    QCOMPARE(item->shortcutContext(), Qt::WindowShortcut);
}

void TestKeyboard::menuShortcutsWork()
{
    // Typed in an edit box, where the trader's hands are.
    QWidget* field = m_fixture->find<QLineEdit>("PlanA");
    QCOMPARE(QApplication::focusWidget(), field);

    QTest::keyClick(field, Qt::Key_F1);
    QCOMPARE(m_fixture->shell.opened, QStringList{qarn::links::onlineHelp});

    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_fixture->printer.pages.size(), 1);
    QCOMPARE(m_fixture->find<QLineEdit>("PlanA")->text(), QStringLiteral("0"));

    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!m_fixture->window.isVisible());
    QVERIFY(m_fixture->errors.messages.isEmpty());
}

void TestKeyboard::pageKeysTurnPagesAsCtrlTabDoes_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    const int last = int(pagesAsSeen().size()) - 1;
    QTest::newRow("next") << 0 << int(Qt::Key_PageDown) << 1;
    QTest::newRow("next, round to the first") << last << int(Qt::Key_PageDown) << 0;
    QTest::newRow("previous") << 4 << int(Qt::Key_PageUp) << 3;
    QTest::newRow("previous, round to the last") << 0 << int(Qt::Key_PageUp) << last;
}

void TestKeyboard::pageKeysTurnPagesAsCtrlTabDoes()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);

    QTabWidget* pages = m_fixture->pages();
    const auto focusAfter = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers) {
        pages->setCurrentIndex(from);
        QWidget* start = pages->currentWidget()->findChild<QLineEdit*>();
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, pressed, modifiers);
        return std::make_pair(pages->currentIndex(), QApplication::focusWidget());
    };
    const auto [page, focus] = focusAfter(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(page, to);
    QVERIFY(focus && pages->currentWidget()->isAncestorOf(focus));

    // Ctrl+Tab and Ctrl+Shift+Tab land on the same page and control.
    const auto same = key == Qt::Key_PageDown
                          ? focusAfter(Qt::Key_Tab, Qt::ControlModifier)
                          : focusAfter(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(same.first, to);
    QCOMPARE(same.second, focus);
}

void TestKeyboard::focusRingShowsAfterEnterWalk_data()
{
    QTest::addColumn<int>("enters");
    QTest::addColumn<QString>("control");

    // The first page's texts, then its button.
    QTest::newRow("Calculate button") << pagesAsSeen().first().texts << "Button1";
    QTest::newRow("edit box") << 2 << "PlanC";
}

void TestKeyboard::focusRingShowsAfterEnterWalk()
{
    QFETCH(int, enters);
    QFETCH(QString, control);

    auto* target = m_fixture->find<QWidget>(control);
    QStyle* ringStyle = target->style();
    // The same control as the platform style alone draws it.
    const auto plainGrab = [&] {
        target->setStyle(QApplication::style());
        const QImage plain = target->grab().toImage();
        target->setStyle(ringStyle);
        return plain;
    };
    const QImage unfocused = target->grab().toImage();
    QCOMPARE(unfocused, plainGrab());

    // Enter walks from the first field on; no Tab is pressed.
    for (int i = 0; i < enters; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), target);
    const QImage focused = target->grab().toImage();

    // A ring of two pixels round the control: its whole edge changes, against
    // the unfocused control and against the platform's own focused look.
    const int edge = 2 * (target->width() + target->height());
    for (const QImage& other : {unfocused, plainGrab()}) {
        const int changed = clearlyDifferent(other, focused);
        QVERIFY2(changed >= edge, qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(edge)));
    }

    m_fixture->find<QLineEdit>("PlanA")->setFocus();
    QCOMPARE(target->grab().toImage(), unfocused);
}

void TestKeyboard::focusRingTakesTheHighlightColour_data()
{
    QTest::addColumn<int>("enters");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("inactive"); // the inactive group's highlight

    const QColor same(0xe0, 0x40, 0x10);
    // A pale grey, hardly seen on white or grey: the ring keeps the active
    // group's highlight.
    const QColor grey(0xd0, 0xd0, 0xd0);
    QTest::newRow("Calculate button") << 4 << "Button1" << same;
    QTest::newRow("edit box") << 2 << "PlanC" << same;
    QTest::newRow("Calculate button, grey inactive highlight") << 4 << "Button1" << grey;
    QTest::newRow("edit box, grey inactive highlight") << 2 << "PlanC" << grey;
}

// The ring is the desktop's highlight, as the application's palette has it:
// no colour of its own.
void TestKeyboard::focusRingTakesTheHighlightColour()
{
    QFETCH(int, enters);
    QFETCH(QString, control);
    QFETCH(QColor, inactive);

    const QPalette screen = QApplication::palette();
    QPalette desktop = screen;
    const QColor highlight(0xe0, 0x40, 0x10);
    desktop.setColor(QPalette::Highlight, highlight);
    desktop.setColor(QPalette::Inactive, QPalette::Highlight, inactive);
    QApplication::setPalette(desktop);
    // Widgets take a new application palette through posted events.
    QCoreApplication::processEvents();
    for (int i = 0; i < enters; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* target = m_fixture->find<QWidget>(control);
    QCOMPARE(QApplication::focusWidget(), target);
    const QImage focused = target->grab().toImage();
    QApplication::setPalette(screen);
    QCoreApplication::processEvents();

    // The middle of each side, on the outer line of the ring.
    const int w = focused.width() - 1;
    const int h = focused.height() - 1;
    for (const QPoint at : {QPoint(w / 2, 0), QPoint(w / 2, h), QPoint(0, h / 2), QPoint(w, h / 2)})
        QCOMPARE(focused.pixelColor(at), highlight);
}

void TestKeyboard::selectionKeptWhenFocusComesBack_data()
{
    QTest::addColumn<int>("reason");

    // However the focus comes back from the menu bar: the window manager
    // decides whether it comes as an activation, from a pop-up or otherwise.
    QTest::newRow("menu bar") << int(Qt::MenuBarFocusReason);
    QTest::newRow("pop-up") << int(Qt::PopupFocusReason);
    QTest::newRow("activation") << int(Qt::ActiveWindowFocusReason);
    QTest::newRow("other") << int(Qt::OtherFocusReason);
}

void TestKeyboard::selectionKeptWhenFocusComesBack()
{
    QFETCH(int, reason);

    auto* field = m_fixture->find<QLineEdit>("PlanA");
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(field->hasSelectedText());
    // The menu bar takes the keyboard (Alt, Alt+M ...) and gives it back.
    auto* menuBar = m_fixture->find<QWidget>("MainMenu1");
    menuBar->setFocus(Qt::MenuBarFocusReason);
    QCOMPARE(QApplication::focusWidget(), menuBar);
    field->setFocus(Qt::FocusReason(reason));
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(field, "25");
    QCOMPARE(field->text(), QStringLiteral("25"));
}

// Alt alone gives the menu bar the keyboard; Ctrl+PgDn then turns the page,
// and what is typed next goes to the page shown, not to the field the menu
// bar took the keyboard from.
void TestKeyboard::typingAfterMenuBarAndPageTurnReachesPageShown()
{
    auto* plan = m_fixture->find<QLineEdit>("PlanA");
    QCOMPARE(QApplication::focusWidget(), plan);
    QTest::keyClick(plan, Qt::Key_Alt);
    auto* menuBar = m_fixture->find<QWidget>("MainMenu1");
    QCOMPARE(QApplication::focusWidget(), menuBar);
    QTest::keyClick(menuBar, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(m_fixture->pages()->currentIndex(), 1);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && m_fixture->pages()->currentWidget()->isAncestorOf(focus));
    QTest::keyClicks(focus, "999");
    QCOMPARE(m_fixture->find<QLineEdit>("SizeA")->text(), QStringLiteral("999"));
    QCOMPARE(plan->text(), QStringLiteral("0"));
}

// Ctrl+G and the arrows: the target with the keyboard has the ring round it,
// only while in the grid, and Ctrl+C copies its result.
void TestKeyboard::gridTargetIsFramedAndCopies()
{
    const QPalette screen = QApplication::palette();
    QPalette desktop = screen;
    const QColor highlight(0xe0, 0x40, 0x10);
    desktop.setColor(QPalette::Highlight, highlight);
    QApplication::setPalette(desktop);
    QCoreApplication::processEvents();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(screen); });

    m_fixture->calculate(2, {{"PTULongB", "20"}, {"PTULongC", "10"}}, "Button3");
    auto* start = m_fixture->find<QLineEdit>("PTULongB");
    start->setFocus(Qt::TabFocusReason);
    QWidget* panel = m_fixture->pages()->currentWidget()->findChild<QWidget*>("Panel3");
    // Where a ring round `label` shows: the middle of each side, just outside.
    const auto ringed = [&](const QLabel* label) {
        const QImage image = panel->grab().toImage();
        const QRect around = label->geometry().adjusted(-2, -2, 2, 2);
        const QPoint sides[] = {{around.center().x(), around.top()},
                                {around.center().x(), around.bottom()},
                                {around.left(), around.center().y()},
                                {around.right(), around.center().y()}};
        for (const QPoint at : sides)
            if (image.pixelColor(at) != highlight)
                return false;
        return true;
    };
    auto* first = m_fixture->find<QLabel>("PTUL1");
    auto* second = m_fixture->find<QLabel>("PTUL2");
    QVERIFY(!ringed(first));

    QTest::keyClick(start, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), first);
    QVERIFY(ringed(first));
    QTest::keyClick(first, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), second);
    QVERIFY(ringed(second));
    QVERIFY(!ringed(first));

    // Never on paper, as the other rings.
    QTest::keyClick(second, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_fixture->printer.pages.size(), 1);
    const QImage paper = m_fixture->printer.pages.first().image;
    const QRect onPaper(second->mapTo(m_fixture->window.centralWidget(), QPoint(-2, -2)),
                        second->size() + QSize(4, 4));
    QVERIFY(paper.pixelColor(onPaper.center().x(), onPaper.top()) != highlight);
    QVERIFY(paper.pixelColor(onPaper.left(), onPaper.center().y()) != highlight);
    QCOMPARE(QApplication::focusWidget(), second);
    QVERIFY(ringed(second));

    QApplication::clipboard()->clear();
    QTest::keyClick(second, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!second->text().trimmed().isEmpty());
    QCOMPARE(QApplication::clipboard()->text(), second->text().trimmed());

    // Out of the grid, no ring is left.
    start->setFocus(Qt::TabFocusReason);
    QVERIFY(!ringed(second));
}

void TestKeyboard::linkThatCannotOpenSaysSo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");

    QTest::newRow("Online Help") << "OnlineHelp1" << qarn::links::onlineHelp;
    QTest::newRow("web site") << "SelvoQarncom1" << qarn::links::makerSite;
}

// No browser could be started: the error box says which page could not be
// opened, instead of nothing happening.
void TestKeyboard::linkThatCannotOpenSaysSo()
{
    QFETCH(QString, action);
    QFETCH(QString, target);

    m_fixture->shell.fails = true;
    m_fixture->find<QAction>(action)->trigger();
    QCOMPARE(m_fixture->shell.opened, QStringList{target});
    QCOMPARE(m_fixture->errors.messages, QStringList{qarn::cannotOpenMessage(target)});
    QVERIFY(m_fixture->errors.messages.front().contains(target));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
