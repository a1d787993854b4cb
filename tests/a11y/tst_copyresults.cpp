/*
 * Fills pages of the calculator window, triggers Copy Results and compares what lands on the
 * clipboard with whole expected tables, as text and as HTML. A fixture window is built anew for
 * each run, and a marker text goes on the clipboard first, so that a copy that did not happen can
 * be told from one that did. Page tests go through the window by key, context menu or action. The
 * last test leaves the window out and calls the table functions with one cell, to pin down number
 * formats, text cells and quoting. A reporter with a real modal dialog stands in where copying
 * must be refused.
 */
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <utility>

#include "tests/support/windowfixture.h"
#include "ui/pages/copyresults.h"
#include "ui/pages/pagetable.h"

// Copy Results: the page shown, as text and as an HTML table, on the
// clipboard, from the context menu or Ctrl+Shift+C.
class TestCopyResults : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each data row, not just each function, so
    // field texts and clipboard contents do not carry over from one row to the next.
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name without it: the first
    // fills the table, the second runs once per row. Renaming one alone breaks the pair.
    void copiesThePage_data();
    void copiesThePage();
    void shortcutWorksInAnEditBox();
    void contextMenusOfferTheItem_data();
    void contextMenusOfferTheItem();
    void nothingCopiedWhileErrorBoxIsOpen();
    void cellsCarryTheirValueOrAreTexts_data();
    void cellsCarryTheirValueOrAreTexts();

private:
    // Set only between init() and cleanup(). It owns the window and the shell and printer that
    // nothingCopiedWhileErrorBoxIsOpen() lends to a second window, so it has to outlive that one.
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

using Texts = QList<std::pair<QString, QString>>;

// init() puts this on the clipboard; finding it there afterwards means that nothing was copied.
const QString before = QStringLiteral("left by another program");

// Asks the clipboard anew on each call and returns a string of its own. The QMimeData belongs to
// the clipboard and may be gone after the next change, so no caller should keep the pointer across
// a copy.
QString clipboardText()
{
    return QApplication::clipboard()->mimeData()->text();
}

// Compared in both directions: equal after a copy, unequal while the error box holds the copy
// back.
const QString copiedNotice = QStringLiteral("Results copied");

// What the window's notification last told a screen reader, if it shows.
QString announced(const QWidget& window)
{
    // The search goes through all levels of children. The accessible role picks out the
    // notification among the captions and results, which are labels too, and a hidden one counts
    // as not announced.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
        if (face && face->role() == QAccessible::Notification && label->isVisible())
            return face->text(QAccessible::Name);
    }
    // No visible notification gives an empty string, so a caller's comparison with the notice
    // simply fails.
    return {};
}

// An error box that stays open until `whileOpen` has run, as the trader
// would leave it open and press keys on the window behind it.
class ModalReporter final : public qarn::ErrorReporter
{
public:
    // Must be set before the first error is reported: calling an empty std::function throws.
    std::function<void()> whileOpen;
    void showError(const QString&) override
    {
        // Without a parent, the box is tied to no particular window; being modal, it blocks input
        // to the program's other windows while it is open.
        QDialog box;
        box.setModal(true);
        // A zero timer fires only when an event loop runs, and the next one is that of exec()
        // below. So whileOpen runs with the box already up; called directly here, it would run
        // before the box opened.
        QTimer::singleShot(0, &box, [&] {
            whileOpen();
            // Ends exec(). Without it the test would hang, as nobody is there to press a key.
            box.accept();
        });
        // Blocks until the timer has run, so showError() returns with whileOpen done and the
        // references it captured still alive.
        box.exec();
    }
};

} // namespace

// A failed check here leaves init() early, and Qt Test then does not run the test function for
// that row.
void TestCopyResults::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
    QApplication::clipboard()->setText(before);
}

void TestCopyResults::cleanup()
{
    // Destroys the old window before init() makes the next. Assigning over it would build the new
    // window first, and two would exist for a moment.
    m_fixture.reset();
}

void TestCopyResults::copiesThePage_data()
{
    // Rows stream their values in this column order: the page's tab index, field names with the
    // texts to enter, the button that calculates, then the two expected flavours. QFETCH finds a
    // column by its name, so the names must match those in copiesThePage().
    QTest::addColumn<int>("page");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // The results follow from the inputs: the gain is 12 - 10 = 2 and the risk 10 - 9 = 1 a share,
    // hence a ratio of 2.00, and with 100 shares a profit of 200.00 and a loss of 100.00. Captions
    // are compared letter for letter, so a changed caption on the page means changed rows here.
    QTest::newRow("Plan") << 0
                          << Texts{{"PlanA", "10"},
                                   {"PlanB", "12"},
                                   {"PlanC", "9"},
                                   {"PlanD", "100"},
                                   {"Edit1", "QARN"}}
                          << "Button1"
                          << "Trading Plan\n"
                             "Entry Price\t10\n"
                             "Target Price\t12\n"
                             "Stop Loss\t9\n"
                             "Position Size\t100\n"
                             "Ticker\tQARN\n"
                             "Reward/Risk Ratio\t2.00\n"
                             "Potential Profit\t200.00\n"
                             "Potential Loss\t100.00\n"
                          << "<table>\n"
                             "<tr><th>Trading Plan</th></tr>\n"
                             "<tr><th>Entry Price</th><td>10</td></tr>\n"
                             "<tr><th>Target Price</th><td>12</td></tr>\n"
                             "<tr><th>Stop Loss</th><td>9</td></tr>\n"
                             "<tr><th>Position Size</th><td>100</td></tr>\n"
                             "<tr><th>Ticker</th><td>QARN</td></tr>\n"
                             "<tr><th>Reward/Risk Ratio</th><td>2.00</td></tr>\n"
                             "<tr><th>Potential Profit</th><td>200.00</td></tr>\n"
                             "<tr><th>Potential Loss</th><td>100.00</td></tr>\n"
                             "</table>\n";
    // The first two results fit an equity given in thousands: 25% of 100,000 buys 500 shares at
    // 50, and 1% of it, 1,000, over a risk of 50 - 48 = 2 a share is 500 again.
    QTest::newRow("Size") << 1
                          << Texts{{"SizeA", "100"},
                                   {"SizeB", "50"},
                                   {"SizeC", "48"},
                                   {"SizeD", "500"},
                                   {"SizeE", "2"}}
                          << "Button2"
                          << "Position Size\n"
                             "Equity\t100\n"
                             "Stock Price\t50\n"
                             "Stop Loss\t48\n"
                             "Avg Volume\t500\n"
                             "Avg 5 Day Range\t2\n"
                             "25% Of Equity\t500\n"
                             "1% Loss Rule\t500\n"
                             "Liquidity Rule\t600\n"
                             "Volitility Rule\t438\n"
                          << "<table>\n"
                             "<tr><th>Position Size</th></tr>\n"
                             "<tr><th>Equity</th><td>100</td></tr>\n"
                             "<tr><th>Stock Price</th><td>50</td></tr>\n"
                             "<tr><th>Stop Loss</th><td>48</td></tr>\n"
                             "<tr><th>Avg Volume</th><td>500</td></tr>\n"
                             "<tr><th>Avg 5 Day Range</th><td>2</td></tr>\n"
                             "<tr><th>25% Of Equity</th><td>500</td></tr>\n"
                             "<tr><th>1% Loss Rule</th><td>500</td></tr>\n"
                             "<tr><th>Liquidity Rule</th><td>600</td></tr>\n"
                             "<tr><th>Volitility Rule</th><td>438</td></tr>\n"
                             "</table>\n";
    // The 1% rule divides by zero after the first result: the labels shown
    // so far, and the blank ones as empty cells.
    QTest::newRow("Size, failure part-way") << 1
                                            << Texts{{"SizeA", "100"},
                                                     {"SizeB", "50"},
                                                     {"SizeC", "50"},
                                                     {"SizeD", "500"},
                                                     {"SizeE", "2"}}
                                            << "Button2"
                                            << "Position Size\n"
                                               "Equity\t100\n"
                                               "Stock Price\t50\n"
                                               "Stop Loss\t50\n"
                                               "Avg Volume\t500\n"
                                               "Avg 5 Day Range\t2\n"
                                               "25% Of Equity\t500\n"
                                               "1% Loss Rule\t\n"
                                               "Liquidity Rule\t\n"
                                               "Volitility Rule\t\n"
                                            << "<table>\n"
                                               "<tr><th>Position Size</th></tr>\n"
                                               "<tr><th>Equity</th><td>100</td></tr>\n"
                                               "<tr><th>Stock Price</th><td>50</td></tr>\n"
                                               "<tr><th>Stop Loss</th><td>50</td></tr>\n"
                                               "<tr><th>Avg Volume</th><td>500</td></tr>\n"
                                               "<tr><th>Avg 5 Day Range</th><td>2</td></tr>\n"
                                               "<tr><th>25% Of Equity</th><td>500</td></tr>\n"
                                               "<tr><th>1% Loss Rule</th><td></td></tr>\n"
                                               "<tr><th>Liquidity Rule</th><td></td></tr>\n"
                                               "<tr><th>Volitility Rule</th><td></td></tr>\n"
                                               "</table>\n";
    // This page has a grid of results, so its heading row has four columns. The targets are
    // counted up from the low over a range of 50 - 40 = 10: 46.00 is 40 plus 60% of it, 53.00 is
    // 40 plus 130%. The typed price stays 45.5, as inputs are copied as they stand and not brought
    // to two decimals.
    QTest::newRow("PTU-L")
        << 2 << Texts{{"PTULongB", "50"}, {"PTULongC", "40"}, {"Edit2", "QARN"}, {"Edit6", "45.5"}}
        << "Button3"
        << "Price Target Up Trend Long\n"
           "High\t50\n"
           "Low\t40\n"
           "Ticker\tQARN\n"
           "Price\t45.5\n"
           "Approach\tBull Market\tSideways Market\tBear Market\n"
           "Conservative\t46.00\t45.00\t43.50\n"
           "Neutral\t49.50\t47.50\t45.00\n"
           "Aggressive\t53.00\t49.50\t46.50\n"
        << "<table>\n"
           "<tr><th>Price Target Up Trend Long</th></tr>\n"
           "<tr><th>High</th><td>50</td></tr>\n"
           "<tr><th>Low</th><td>40</td></tr>\n"
           "<tr><th>Ticker</th><td>QARN</td></tr>\n"
           "<tr><th>Price</th><td>45.5</td></tr>\n"
           "<tr><th>Approach</th><th>Bull Market</th><th>Sideways "
           "Market</th><th>Bear Market</th></tr>\n"
           "<tr><th>Conservative</th><td>46.00</td><td>45.00</td><td>43.50</td></tr>\n"
           "<tr><th>Neutral</th><td>49.50</td><td>47.50</td><td>45.00</td></tr>\n"
           "<tr><th>Aggressive</th><td>53.00</td><td>49.50</td><td>46.50</td></tr>\n"
           "</table>\n";
    // Ticker and price are left blank and still get their rows, with an empty second column. Short
    // targets count down from the high over a range of 9: 6.85 is 10 less 35% of it, 4.60 is 10
    // less 60%. N/A is copied as the label shows it.
    QTest::newRow("PTU-S")
        << 3 << Texts{{"PTUShortB", "10"}, {"PTUShortC", "1"}} << "Button4"
        << "Price Target Up Trend Short\n"
           "High\t10\n"
           "Low\t1\n"
           "Ticker\t\n"
           "Price\t\n"
           "Approach\tBull Market\tSideways Market\tBear Market\n"
           "Conservative\t6.85\t5.50\t4.60\n"
           "Neutral\t5.50\t3.25\t1.45\n"
           "Aggressive\tN/A\t1.45\tN/A\n"
        << "<table>\n"
           "<tr><th>Price Target Up Trend Short</th></tr>\n"
           "<tr><th>High</th><td>10</td></tr>\n"
           "<tr><th>Low</th><td>1</td></tr>\n"
           "<tr><th>Ticker</th><td></td></tr>\n"
           "<tr><th>Price</th><td></td></tr>\n"
           "<tr><th>Approach</th><th>Bull Market</th><th>Sideways "
           "Market</th><th>Bear Market</th></tr>\n"
           "<tr><th>Conservative</th><td>6.85</td><td>5.50</td><td>4.60</td></tr>\n"
           "<tr><th>Neutral</th><td>5.50</td><td>3.25</td><td>1.45</td></tr>\n"
           "<tr><th>Aggressive</th><td>N/A</td><td>1.45</td><td>N/A</td></tr>\n"
           "</table>\n";
    // The form holds the Low field first here; the tab order puts High first.
    QTest::newRow("PTD-L")
        << 4
        << Texts{{"PTDLongB", "50"},
                 {"PTDLongC", "40"},
                 {"Edit4", "A&B <C>"},
                 {"Edit8", "tab\there"}}
        << "Button5"
        << "Price Target Down Trend Long\n"
           "High\t50\n"
           "Low\t40\n"
           "Ticker\tA&B <C>\n"
           "Price\ttab here\n"
           "Approach\tBull Market\tSideways Market\tBear Market\n"
           "Conservative\t45.00\t45.00\t43.50\n"
           "Neutral\t49.50\t47.50\t45.00\n"
           "Aggressive\t53.00\t49.50\t53.00\n"
        << "<table>\n"
           "<tr><th>Price Target Down Trend Long</th></tr>\n"
           "<tr><th>High</th><td>50</td></tr>\n"
           "<tr><th>Low</th><td>40</td></tr>\n"
           "<tr><th>Ticker</th><td>A&amp;B &lt;C&gt;</td></tr>\n"
           "<tr><th>Price</th><td>tab\there</td></tr>\n"
           "<tr><th>Approach</th><th>Bull Market</th><th>Sideways "
           "Market</th><th>Bear Market</th></tr>\n"
           "<tr><th>Conservative</th><td>45.00</td><td>45.00</td><td>43.50</td></tr>\n"
           "<tr><th>Neutral</th><td>49.50</td><td>47.50</td><td>45.00</td></tr>\n"
           "<tr><th>Aggressive</th><td>53.00</td><td>49.50</td><td>53.00</td></tr>\n"
           "</table>\n";
    // Same high and low as PTU-S, and the results differ in one cell only: the aggressive bull
    // market target is 4.15 here, 10 less 65% of 9, and N/A there. Copying the wrong one of the
    // two pages would show in that cell and in the title.
    QTest::newRow("PTD-S")
        << 5 << Texts{{"PTDShortB", "10"}, {"PTDShortC", "1"}} << "Button6"
        << "Price Target Down Trend Short\n"
           "High\t10\n"
           "Low\t1\n"
           "Ticker\t\n"
           "Price\t\n"
           "Approach\tBull Market\tSideways Market\tBear Market\n"
           "Conservative\t6.85\t5.50\t4.60\n"
           "Neutral\t5.50\t3.25\t1.45\n"
           "Aggressive\t4.15\t1.45\tN/A\n"
        << "<table>\n"
           "<tr><th>Price Target Down Trend Short</th></tr>\n"
           "<tr><th>High</th><td>10</td></tr>\n"
           "<tr><th>Low</th><td>1</td></tr>\n"
           "<tr><th>Ticker</th><td></td></tr>\n"
           "<tr><th>Price</th><td></td></tr>\n"
           "<tr><th>Approach</th><th>Bull Market</th><th>Sideways "
           "Market</th><th>Bear Market</th></tr>\n"
           "<tr><th>Conservative</th><td>6.85</td><td>5.50</td><td>4.60</td></tr>\n"
           "<tr><th>Neutral</th><td>5.50</td><td>3.25</td><td>1.45</td></tr>\n"
           "<tr><th>Aggressive</th><td>4.15</td><td>1.45</td><td>N/A</td></tr>\n"
           "</table>\n";
    // This row and the next mirror each other. The high of 13.8 is 3.8 above the entry of 10, and
    // the stop of 11.75 lies 2.05 below that high.
    QTest::newRow("Stop-L") << 6 << Texts{{"StopHSE", "13.8"}, {"StopEP", "10"}, {"StopTP", "20"},
                                          {"StopPS", "100"},   {"StopSL", "9"},  {"Edit10", "QARN"}}
                            << "Button7"
                            << "Max Trailing Stops Longs - Stocks Over $30\n"
                               "High Since Entry\t13.8\n"
                               "Entry Price\t10\n"
                               "Target Price\t20\n"
                               "Position Size\t100\n"
                               "Initial Stop Price\t9\n"
                               "Ticker\tQARN\n"
                               "Max Trailing Stop\t11.75\n"
                            << "<table>\n"
                               "<tr><th>Max Trailing Stops Longs - Stocks Over $30</th></tr>\n"
                               "<tr><th>High Since Entry</th><td>13.8</td></tr>\n"
                               "<tr><th>Entry Price</th><td>10</td></tr>\n"
                               "<tr><th>Target Price</th><td>20</td></tr>\n"
                               "<tr><th>Position Size</th><td>100</td></tr>\n"
                               "<tr><th>Initial Stop Price</th><td>9</td></tr>\n"
                               "<tr><th>Ticker</th><td>QARN</td></tr>\n"
                               "<tr><th>Max Trailing Stop</th><td>11.75</td></tr>\n"
                               "</table>\n";
    // The mirror of the long row: the low of 16.2 is 3.8 below the entry of 20, and the stop of
    // 18.25 lies 2.05 above that low. The ticker stays blank to cover an empty cell on this page
    // as well.
    QTest::newRow("Stop-S") << 7
                            << Texts{{"StopSLSE", "16.2"},
                                     {"StopSEP", "20"},
                                     {"StopSTP", "10"},
                                     {"StopSPS", "100"},
                                     {"StopSSL", "21"}}
                            << "Button8"
                            << "Max Trailing Stops Shorts - Stocks Over $30\n"
                               "Low Since Entry\t16.2\n"
                               "Entry Price\t20\n"
                               "Target Price\t10\n"
                               "Position Size\t100\n"
                               "Initial Stop Price\t21\n"
                               "Ticker\t\n"
                               "Max Trailing Stop\t18.25\n"
                            << "<table>\n"
                               "<tr><th>Max Trailing Stops Shorts - Stocks Over $30</th></tr>\n"
                               "<tr><th>Low Since Entry</th><td>16.2</td></tr>\n"
                               "<tr><th>Entry Price</th><td>20</td></tr>\n"
                               "<tr><th>Target Price</th><td>10</td></tr>\n"
                               "<tr><th>Position Size</th><td>100</td></tr>\n"
                               "<tr><th>Initial Stop Price</th><td>21</td></tr>\n"
                               "<tr><th>Ticker</th><td></td></tr>\n"
                               "<tr><th>Max Trailing Stop</th><td>18.25</td></tr>\n"
                               "</table>\n";
}

// Calculates on the row's page, copies by keyboard and checks three things from that one copy: the
// text, the notice for screen readers and the HTML.
void TestCopyResults::copiesThePage()
{
    QFETCH(int, page);
    QFETCH(Texts, texts);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, html);

    m_fixture->calculate(page, texts, button);
    // Ctrl+Shift+C where the focus is after the click: on the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    // Fetched only after the key press, since the copy replaces what the clipboard held; nothing
    // below changes the clipboard while the pointer is in use.
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    // A tab would start a new column in this flavour, so the one typed in the PTD-L row's price
    // comes out as a space, while the HTML keeps it.
    QCOMPARE(copied->text(), text);
    // Nothing on screen changes: a screen reader is told.
    QCOMPARE(announced(m_fixture->window), copiedNotice);
    // The table as shown; the value and type attributes have tests of their own.
    static const QRegularExpression attributes(
        QStringLiteral(" (sdval|sdnum|x:num|style)=(\"[^\"]*\"|'[^']*')"));
    // The pattern takes the space before an attribute too, so a td with sdval, sdnum and x:num
    // comes down to a bare td. It needs both kinds of quotes: style stands in single ones because
    // its value contains double ones.
    QCOMPARE(QString(copied->html()).remove(attributes), html);
}

// Nothing is calculated here: the copy takes the fields as they stand, whether or not a result
// exists yet.
void TestCopyResults::shortcutWorksInAnEditBox()
{
    // The edit box keeps Ctrl+C for its own text and lets Ctrl+Shift+C pass.
    auto* field = m_fixture->find<QLineEdit>("PlanB");
    // The key goes to an edit box that has the focus, the one place where a widget's own copy key
    // could swallow the shortcut.
    field->setFocus();
    field->setText("12");
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Only the start is compared. Entry Price still has its initial 0, while Target Price shows
    // the 12 just set, so the text was read at the moment of copying.
    QVERIFY(clipboardText().startsWith(
        QStringLiteral("Trading Plan\nEntry Price\t0\nTarget Price\t12\n")));
    // The key press must leave no trace in the field, neither a typed C nor a replaced selection.
    QCOMPARE(field->text(), QStringLiteral("12"));
}

void TestCopyResults::contextMenusOfferTheItem_data()
{
    // The second column says whether the control has menu items of its own before Copy Results.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("editMenu");

    // The panel and a label pass the request up to the page.
    QTest::newRow("panel") << "Panel1" << false;
    // Labels and panels are expected to show a menu with Copy Results as its single item; so is
    // the button in the next row.
    QTest::newRow("caption label") << "Label9" << false;
    QTest::newRow("Calculate button") << "Button1" << false;
    // An edit box keeps its own menu and gains the item at its end.
    QTest::newRow("edit box") << "PlanB" << true;
}

// Opens the context menu on one control, notes its items, triggers the last one from inside the
// open menu and checks the clipboard.
void TestCopyResults::contextMenusOfferTheItem()
{
    QFETCH(QString, control);
    QFETCH(bool, editMenu);

    m_fixture->calculate(0, {{"PlanA", "10"}, {"PlanB", "12"}, {"PlanC", "9"}, {"PlanD", "100"}},
                         "Button1");
    auto* widget = m_fixture->find<QWidget>(control);
    QStringList items;
    // Set up before the event is sent, because the menu runs its own event loop inside
    // sendEvent(), which returns only once the menu has closed. The timer fires in that loop,
    // while the menu is up.
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no menu open the list stays empty, and the check after sendEvent() reports that
        // instead of a crash here.
        if (!menu)
            return;
        // The texts are copied out while the menu is open, as it may be deleted once it closes.
        for (const QAction* item : menu->actions())
            items << item->text();
        // trigger() runs the item's action but does not close the menu.
        menu->actions().last()->trigger();
        // Ends the menu's event loop, so that sendEvent() can return.
        menu->close();
    });
    // As the Menu key sends it.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            widget->mapToGlobal(QPoint(5, 5)));
    // Going through the application matters: it hands a context menu event that a widget ignores
    // on to the parent, which is how a label's request reaches the page.
    QApplication::sendEvent(widget, &event);

    // Has to come first, as last() below must not be called on an empty list.
    QVERIFY(!items.isEmpty());
    QCOMPARE(items.last(), QStringLiteral("Copy Results"));
    // The list is not empty here, so false means exactly one item and true means at least one more
    // before Copy Results.
    QCOMPARE(items.size() > 1, editMenu);
    QVERIFY(clipboardText().startsWith(QStringLiteral("Trading Plan\nEntry Price\t10\n")));
}

// Uses a window of its own, since the error reporter is handed over at construction. The copy is
// tried twice, with the error box open and after it has closed.
void TestCopyResults::nothingCopiedWhileErrorBoxIsOpen()
{
    // Declared before the window, so it is destroyed after it and the window never refers to a
    // dead reporter.
    ModalReporter box;
    TQarnCalcMain window({box, m_fixture->shell, m_fixture->printer, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The first action found is only a starting value. If the loop meets no Copy Results, the
    // comparison below fails and shows the text of this one.
    auto* copy = window.findChild<QAction*>();
    for (QAction* action : window.actions())
        if (action->text() == QStringLiteral("Copy Results"))
            copy = action;
    QCOMPARE(copy->text(), QStringLiteral("Copy Results"));

    // Shows that the attempt was made. Without it, an error box that never opened would leave the
    // clipboard unchanged too, and the test would pass for nothing.
    bool tried = false;
    box.whileOpen = [&] {
        // Triggers the action directly, so the modal box does not stop it as it would stop a key
        // press. The copy has to be refused by the program itself.
        copy->trigger();
        tried = true;
    };
    // All fields at "0": the first result already fails.
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // The click is handled in full before mouseClick() returns, error box included, so the flag is
    // final here.
    QVERIFY(tried);
    QCOMPARE(clipboardText(), before);
    // A refused copy must not be announced as done either.
    QVERIFY(announced(window) != copiedNotice);

    // The same action works once the box is closed, even though the calculation failed: the block
    // lasts only as long as the box.
    copy->trigger();
    QVERIFY(clipboardText().startsWith(QStringLiteral("Trading Plan\n")));
    // The sheet for spreadsheets that read the binary format, a workbook
    // stream from its first record.
    QVERIFY(QApplication::clipboard()->mimeData()->data(qarn::biff8Format).startsWith("\x09\x08"));
    QCOMPARE(announced(window), copiedNotice);
}

namespace
{

// One value cell of the HTML flavour, and the line it makes in the text one.
QString htmlCell(const qarn::TableCell& cell, const QString& decimalPoint)
{
    // A table of one row with one cell comes out as three lines: the table tag, the row and the
    // closing tag. Section 1 is the row; five characters go from its end and four from its start.
    // A line feed in the cell would cut the row short, so the data has none; the carriage return
    // row does no harm.
    const QString html = qarn::tableHtml({{cell}}, decimalPoint);
    return html.section(u'\n', 1, 1).chopped(5).sliced(4); // inside <tr>...</tr>
}

} // namespace

// Sorts what a cell may show into numbers, which carry a value and a format, and texts, which are
// marked so that a spreadsheet does not reinterpret them.
void TestCopyResults::cellsCarryTheirValueOrAreTexts_data()
{
    // The first three columns are the input: the shown text, whether the cell is to be a text
    // whatever it looks like, and the window's decimal separator. The other two are the expected
    // cell in HTML and in plain text.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("asText");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    // The @ is the spreadsheets' number format for text, given once in each of the two attributes.
    const QString asText = QStringLiteral(" sdnum=\"1033;0;@\" style='mso-number-format:\"\\@\"'");
    // The value goes in twice and the format once: number("2", "0.00") gives sdval="2"
    // sdnum="1033;0;0.00" x:num="2".
    const auto number = [](const char* value, const char* format) {
        return QStringLiteral(" sdval=\"%1\" sdnum=\"1033;0;%2\" x:num=\"%1\"").arg(value, format);
    };
    // clang-format off
    QTest::newRow("decimals")         << "2.00" << false << "." << "<td" + number("2", "0.00") + ">2.00</td>" << "2.00";
    // The attributes hold the value in neutral form, 200, while the cell keeps 200,00 as shown.
    // The two decimals survive in the format 0.00.
    QTest::newRow("German decimals")  << "200,00" << false << "," << "<td" + number("200", "0.00") + ">200,00</td>" << "200,00";
    QTest::newRow("whole")            << "100" << false << "." << "<td" + number("100", "0") + ">100</td>" << "100";
    // A leading minus is no reason to quote a cell that reads as a number; compare "minus" below,
    // which does not.
    QTest::newRow("negative")         << "-0.5" << false << "." << "<td" + number("-0.5", "0.0") + ">-0.5</td>" << "-0.5";
    // The value is written out as -123456790, and the seven digits after the point in the shown
    // text become seven zeros in the format.
    QTest::newRow("exponent")         << "-1.2345679E8" << false << "." << "<td" + number("-123456790", "0.0000000E+00") + ">-1.2345679E8</td>" << "-1.2345679E8";
    QTest::newRow("German exponent")  << "1,5E-7" << false << "," << "<td" + number("1.5e-07", "0.0E+00") + ">1,5E-7</td>" << "1,5E-7";
    // With a comma as separator 2.5 is not a number, so it stays a text and is not turned into
    // some other value.
    QTest::newRow("point in German")  << "2.5" << false << "," << "<td" + asText + ">2.5</td>" << "2.5";
    QTest::newRow("N/A")              << "N/A" << false << "." << "<td" + asText + ">N/A</td>" << "N/A";
    // This would read as a number, so the flag decides: as a number, 005930 would lose its leading
    // zeros.
    QTest::newRow("ticker of digits") << "005930" << true << "." << "<td" + asText + ">005930</td>" << "005930";
    // An empty cell is neither number nor text and gets no attributes.
    QTest::newRow("empty")            << "" << false << "." << "<td></td>" << "";
    // The two flavours protect a formula differently: HTML marks the cell as text and leaves the
    // content alone, while plain text has no attributes and puts an apostrophe in front.
    QTest::newRow("formula")          << "=1+1" << false << "." << "<td" + asText + ">=1+1</td>" << "'=1+1";
    QTest::newRow("plus")             << "+cmd|' /C calc'!A0" << false << "." << "<td" + asText + ">+cmd|' /C calc'!A0</td>" << "'+cmd|' /C calc'!A0";
    QTest::newRow("minus")            << "-2+3" << false << "." << "<td" + asText + ">-2+3</td>" << "'-2+3";
    QTest::newRow("at")               << "@SUM(1)" << false << "." << "<td" + asText + ">@SUM(1)</td>" << "'@SUM(1)";
    // The apostrophe comes from the leading tab, even though that tab is then written as a space;
    // the HTML keeps it.
    QTest::newRow("tab")              << "\t=1" << true << "." << "<td" + asText + ">\t=1</td>" << "' =1";
    QTest::newRow("carriage return")  << "\r=1" << false << "." << "<td" + asText + ">\r=1</td>" << "' =1";
    // Quotation marks are escaped in HTML only.
    QTest::newRow("hyperlink")        << "=HYPERLINK(\"x\")" << true << "." << "<td" + asText + ">=HYPERLINK(&quot;x&quot;)</td>" << "'=HYPERLINK(\"x\")";
    // clang-format on
}

void TestCopyResults::cellsCarryTheirValueOrAreTexts()
{
    QFETCH(QString, shown);
    QFETCH(bool, asText);
    QFETCH(QString, decimalPoint);
    QFETCH(QString, html);
    QFETCH(QString, text);

    // The two flags stand side by side, and swapping them would still compile. The second member
    // is false in all rows; the third comes from the row.
    const qarn::TableCell cell{shown, false, asText};
    QCOMPARE(htmlCell(cell, decimalPoint), html);
    // One row with one cell has no column separator, just the closing line feed.
    QCOMPARE(qarn::tableText({{cell}}, decimalPoint), text.replace(u'\t', u' ') + u'\n');
}

// The main() made here creates the application object before the test object, which widgets and
// clipboard need. The moc output is included below because the Q_OBJECT class is defined in this
// source file, not in a header.
QTEST_MAIN(TestCopyResults)
#include "tst_copyresults.moc"
