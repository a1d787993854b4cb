/*
 * Drives the planner window as a user would, with key presses, clicks and a context menu, and
 * checks figures, messages, focus, clipboard, screen reader texts and remembered entries. The
 * common path is type(), which opens the planner, enters a list of texts and calculates; a test
 * then reads the figures or sends them on to a page. A new main window is made before each run and
 * destroyed after it, so no entries pass from one run to the next. Expected texts with decimals
 * are written with a point and go through local(), so the same tests hold in a locale with a
 * comma.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "calc/numberfield.h"
#include "calc/riskplanner.h"
#include "tests/support/windowfixture.h"
#include "ui/planner/riskplannerwindow.h"
#include "ui/remember/entriesfile.h"
#include "ui/remember/rememberedentries.h"
#include "ui/widgets/focusring.h"

namespace
{

using qarn::PlannerField;
using qarn::PlannerFigure;

// What is typed into the planner from Equity on, one text a field in tab
// order: "-" leaves a field (or the risk's unit) as it is.
using Typed = QStringList;

// The first worked example: Equity, Risk, unit, Entry, Stop, per Share, per
// Order, % of Value, Minimum, Step, Max Position, Avg Volume, Target 1.
const Typed firstExample{"50000", "1",    "-", "30", "28.80", "0.005", "-",
                         "-",     "1.00", "-", "25", "500",   "33"};

// The tests are written with a point; the window reads and shows the
// locale's separator (this test runs in a locale with a comma as well).
QString local(const QString& text)
{
    // Every point is replaced, so a text passed here may hold points only as decimal separators;
    // the full stop of a sentence would change too.
    return QString(text).replace(u'.', QString::fromStdString(qarn::environmentDecimalSeparator()));
}

// Takes the list by value, so the caller's list keeps its points.
QStringList local(QStringList texts)
{
    for (QString& text : texts)
        text = local(text);
    return texts;
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

// Asks the accessibility interface and not QWidget::accessibleName(), so the text is the one a
// screen reader gets, even where the name does not come from that property.
QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

class TestRiskPlannerWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheMenuAndCtrlROnce();
    void screenReaderNames();
    void targetsReadAsATable();
    void workedExamples_data();
    void workedExamples();
    void failureNamesTheFieldAndChangesNothing();
    void budgetBelowOneStepSaysWhy();
    void toPageCalculatesWhatThePlannerShowed_data();
    void toPageCalculatesWhatThePlannerShowed();
    void handOverRefused_data();
    void handOverRefused();
    void pageCommandFillsThePlanner_data();
    void pageCommandFillsThePlanner();
    void rememberEntriesKeepsThePlanner();
    void copyResultsAsText();

private:
    // The planner is reached through the fixture's main window, so this and the helpers below work
    // only while m_fixture is set, and not after a test has reset it.
    qarn::RiskPlannerWindow& planner() const { return m_fixture->window.planner(); }
    QLineEdit* field(PlannerField which) const { return planner().field(which); }
    QString shown(PlannerFigure which) const { return planner().figure(which)->text(); }
    // Looks the button up by its object name. findChild() gives null when there is none, so a
    // button renamed in the window must be renamed in the tests as well.
    QPushButton* button(const char* name) const
    {
        return planner().findChild<QPushButton*>(QLatin1String(name));
    }
    // Opens the planner, types `typed` from Equity on with Enter after each
    // field, and presses Enter on through to "Calculate", which it clicks.
    void type(const Typed& typed) const;

    // The main window of the current run, with the messages it reported. It is set by init() and
    // emptied by cleanup(), or earlier by a test that needs windows of its own.
    std::unique_ptr<WindowFixture> m_fixture;
};

// With QARN_SEPARATOR unset or empty, whatever separator the environment gives is accepted. When
// it is set, a run meant for a comma fails here instead of passing with points.
void TestRiskPlannerWindow::initTestCase()
{
    // The locale the run asks for is the one the window reads.
    if (const QByteArray asked = qgetenv("QARN_SEPARATOR"); !asked.isEmpty())
        QCOMPARE(QByteArray::fromStdString(qarn::environmentDecimalSeparator()), asked);
}

// QTest calls this before each data row as well as before each plain test, so a row may change
// entries and pages without affecting the next one.
void TestRiskPlannerWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
}

void TestRiskPlannerWindow::cleanup()
{
    m_fixture.reset();
}

// The keys go to whatever widget has the focus, not to fields picked by name, so the order in
// which Enter moves through the planner is tested along with the entries. A list must therefore
// follow that order without gaps, with "-" for a field to pass over.
void TestRiskPlannerWindow::type(const Typed& typed) const
{
    planner().open();
    QVERIFY(QTest::qWaitForWindowExposed(&planner()));
    // The focus widget is that of the active window, so typing has to wait until the planner is
    // active. Before that, the keys could go to the main window or find no widget at all.
    planner().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &planner());
    field(PlannerField::Equity)->setFocus(Qt::TabFocusReason);
    for (const QString& text : typed) {
        QWidget* focus = QApplication::focusWidget();
        if (text != QLatin1String("-")) {
            // Selects the old text so that the typed one replaces it. Without this, 100 typed into
            // Share Step would be added to the 1 already there.
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, local(text));
        }
        QTest::keyClick(focus, Qt::Key_Return);
    }
    // On through the fields left to "Calculate"; Enter there clicks it.
    for (int i = 0; i < 20 && QApplication::focusWidget() != button("CalculateButton"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The limit of 20 presses in the loop keeps a broken tab order from running forever. The
    // planner has 20 fields, counting the risk's unit, and the shortest list here has 5 texts,
    // which leaves 15 to pass.
    QCOMPARE(QApplication::focusWidget(), button("CalculateButton"));
    QTest::keyClick(button("CalculateButton"), Qt::Key_Return);
}

void TestRiskPlannerWindow::opensFromTheMenuAndCtrlROnce()
{
    auto* item = m_fixture->find<QAction>("RiskPlanner1");
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // planner() gives a hidden window before the first opening, so a test can look at its fields
    // without showing it, as targetsReadAsATable() does.
    QVERIFY(!planner().isVisible());
    QTest::keyClick(&m_fixture->window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowExposed(&planner()));
    QCOMPARE(planner().windowTitle(), QStringLiteral("Risk Planner"));
    QVERIFY(planner().isWindow());
    // The planner is a window of its own and still a child of the main window, which therefore
    // destroys it along with itself.
    QCOMPARE(planner().parentWidget(), &m_fixture->window);
    // A second opening raises the same window.
    m_fixture->window.activateWindow();
    // The main window was activated just before, so the wait below shows that the action brings
    // the planner forward, not that it had stayed there.
    item->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&planner()));
    QCOMPARE(m_fixture->window.findChildren<qarn::RiskPlannerWindow*>().size(), 1);
    // It looks like the pages: the focused control shows its ring.
    QVERIFY(dynamic_cast<const qarn::FocusRingStyle*>(field(PlannerField::Equity)->style()));
    QVERIFY(dynamic_cast<const qarn::FocusRingStyle*>(button("ToStopButton")->style()));
}

void TestRiskPlannerWindow::screenReaderNames()
{
    // Goes by the table of fields and not by a list of its own, so a field added to
    // plannerFields() is checked as well.
    for (const qarn::PlannerFieldInfo& info : qarn::plannerFields())
        QCOMPARE(accessibleName(field(info.field)), QString::fromUtf8(info.caption));
    // A choice is read by its item, then what it chooses.
    QAccessibleInterface* unit = QAccessible::queryAccessibleInterface(planner().riskUnit());
    QCOMPARE(unit->text(QAccessible::Name), QStringLiteral("% of Equity"));
    QCOMPARE(unit->text(QAccessible::Description), QStringLiteral("Risk Unit"));
    QCOMPARE(accessibleName(planner().riskUnit()->parentWidget()->findChild<QLabel*>(
                 QStringLiteral("RiskCaption"))),
             QStringLiteral("Risk"));

    type(firstExample);
    // A figure reads as its caption followed by its value. Where there is no value, as for Target
    // 2 below, the caption stands alone.
    QCOMPARE(accessibleName(planner().figure(PlannerFigure::Shares)), QStringLiteral("Shares 413"));
    QCOMPARE(accessibleName(planner().figure(PlannerFigure::Target1R)),
             local(QStringLiteral("Target 1 R 2.50")));
    QCOMPARE(accessibleName(planner().figure(PlannerFigure::Target2R)),
             QStringLiteral("Target 2 R"));
    // What the reader is told at once, and what the button then describes.
    const QString all = button("CalculateButton")->accessibleDescription();
    QVERIFY2(all.startsWith(local(QStringLiteral("Side Long; Shares 413; Limited By risk budget; "
                                                 "Risk at Stop 499.73;"))),
             qPrintable(all));
    // The label is found by its text and its role and not by an object name. It must be visible
    // and have the role Notification, and its text must be the very one the button describes.
    bool said = false;
    for (QLabel* label : planner().findChildren<QLabel*>())
        if (label->isVisible() && label->accessibleName() == all &&
            QAccessible::queryAccessibleInterface(label)->role() == QAccessible::Notification)
            said = true;
    QVERIFY(said);
}

void TestRiskPlannerWindow::targetsReadAsATable()
{
    // Targets are counted from 0, so targetShareField(1) belongs to Target 2. It stands in the
    // second row and the second column, which gives the two indexes of 1 below.
    QAccessibleInterface* cell =
        QAccessible::queryAccessibleInterface(field(qarn::targetShareField(1)));
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    QVERIFY(place);
    QCOMPARE(place->rowIndex(), 1);
    QCOMPARE(place->columnIndex(), 1);
    QCOMPARE(place->rowHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("Target 2"));
    QCOMPARE(place->columnHeaderCells().value(0)->text(QAccessible::Name),
             QStringLiteral("% of Shares"));
    // Still an edit box a reader types into.
    QCOMPARE(cell->role(), QAccessible::EditableText);
    QVERIFY(cell->textInterface());

    QAccessibleInterface* table = place->table();
    QAccessibleTableInterface* grid = table->tableInterface();
    QCOMPARE(table->role(), QAccessible::Table);
    // Four targets by four columns. The captions and column headings are reached as header cells
    // and descriptions and do not count as a row or a column.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 4);
    // The cell must stand for the very widget the planner shows: row 3, column 3 is the R figure
    // of Target 4.
    QCOMPARE(grid->cellAt(3, 3)->object(), planner().figure(qarn::targetRFigure(3)));
    QCOMPARE(grid->columnDescription(2), QStringLiteral("Shares"));
    QCOMPARE(grid->rowDescription(0), QStringLiteral("Target 1"));
    // indexOfChild() gives -1 for a child it does not know, so this checks that the widget the
    // table names as its parent also lists the table. A reader walks the tree in both directions.
    QCOMPARE(table->parent()->indexOfChild(table) >= 0, true);
}

void TestRiskPlannerWindow::workedExamples_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QStringList>("results"); // every figure, in showing order

    // The budget is 1 % of 50000, which is 500. A share risks 30 - 28.80 = 1.20 plus 0.005
    // commission each way, 1.21 in all: 413 shares risk 499.73, and 414 would risk 500.94. The cap
    // of 25 % allows 12500 / 30, or 416 shares, so it does not decide. Neither does the minimum of
    // 1.00, since an order of 413 shares costs 2.065.
    QTest::newRow("one target, fees, every limit")
        << firstExample
        << QStringList{"Long", "413", "risk budget", "499.73", "1.00", "12390.00", "24.78",
                       "4.13", "413", "2.50",        "",       "",     "",         "",
                       "",     "",    "1234.87",     "2.47",   "2.50", "33.00",    "30.01"};
    // The 500 shares are split 50, 30 and 20 % into 250, 150 and 100. They gain 2, 4 and 6 each,
    // so 500 + 600 + 600 = 1700, and the average exit is 20 + 1700 / 500 = 23.40. Target 4 is not
    // given, so its two figures stay empty.
    QTest::newRow("three targets")
        << Typed{"50000", "1", "-", "20", "19", "-",  "-",  "-",  "-",
                 "-",     "-", "-", "22", "50", "24", "30", "26", "20"}
        << QStringList{"Long", "500", "risk budget", "500.00", "1.00", "10000.00", "20.00",
                       "0.00", "250", "2.00",        "150",    "4.00", "100",      "6.00",
                       "",     "",    "1700.00",     "3.40",   "3.40", "23.40",    "20.00"};
}

void TestRiskPlannerWindow::workedExamples()
{
    QFETCH(Typed, typed);
    QFETCH(QStringList, results);

    type(typed);
    // The figures are gathered in the order of plannerFigures(). A row's results must follow that
    // order and hold an entry for each figure, an empty one included, or the lists differ in
    // length.
    QStringList all;
    for (const qarn::PlannerFigureInfo& info : qarn::plannerFigures())
        all << shown(info.figure);
    QCOMPARE(all, local(results));
    QVERIFY(m_fixture->errors.messages.isEmpty());
}

void TestRiskPlannerWindow::failureNamesTheFieldAndChangesNothing()
{
    type(firstExample);
    const QString before = shown(PlannerFigure::Shares);
    // The stop at the entry: the message names Stop Loss and its rule.
    field(PlannerField::StopLoss)->setText(QStringLiteral("30"));
    // The focus starts away from Stop Loss, so the check further down proves that the failure
    // moved it there.
    field(PlannerField::Equity)->setFocus();
    QTest::mouseClick(button("CalculateButton"), Qt::LeftButton);
    QCOMPARE(m_fixture->errors.messages,
             QStringList{QStringLiteral("Stop Loss: must differ from Entry Price")});
    QCOMPARE(shown(PlannerFigure::Shares), before);
    QCOMPARE(QApplication::focusWidget(), field(PlannerField::StopLoss));
    // The refused text is selected as a whole, so the next key typed replaces it.
    QCOMPARE(field(PlannerField::StopLoss)->selectedText(), QStringLiteral("30"));
    QCOMPARE(button("CalculateButton")->accessibleDescription(),
             QStringLiteral("Last calculation failed"));
}

void TestRiskPlannerWindow::budgetBelowOneStepSaysWhy()
{
    // The budget is 1 % of 1000, which is 10, but with a Share Step of 100 the smallest order
    // risks 100 * 1.20 = 120. The outcome is a result with 0 shares and a note, not a failure, and
    // a ratio to a risk of zero is shown as N/A.
    type(Typed{"1000", "1", "-", "30", "28.80", "-", "-", "-", "-", "100", "-", "-", "33"});
    QCOMPARE(shown(PlannerFigure::Shares), QStringLiteral("0"));
    QCOMPARE(shown(PlannerFigure::NetRatio), QStringLiteral("N/A"));
    auto* note = planner().findChild<QLabel*>(QStringLiteral("Note"));
    // Only the number goes through local(), since the full stop that ends the sentence must stay a
    // point in each locale.
    const QString why = QStringLiteral("One step (100 shares) would need a risk budget of %1.")
                            .arg(local("120.00"));
    QCOMPARE(note->text(), why);
    // Read with the results, and copied after them.
    QVERIFY(
        button("CalculateButton")->accessibleDescription().endsWith(QStringLiteral("; ") + why));
    QTest::keyClick(&planner(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(clipboardText().endsWith(QStringLiteral("\nBreak-Even Exit\tN/A\n") + why + u'\n'));
}

void TestRiskPlannerWindow::toPageCalculatesWhatThePlannerShowed_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("labels");

    // The page's results leave out commissions: 413 * 3 = 1239.00 and 413 * 1.20 = 495.60, a ratio
    // of 2.50, where the planner shows 1234.87 and 499.73. The stop typed as 28.80 arrives as
    // 28.8, because trailing zeros are dropped on the way to a page.
    QTest::newRow("To Plan") << firstExample << "ToPlanButton" << int(qarn::Page::Plan)
                             << QStringList{"30", "33", "28.8", "413"}
                             << QStringList{"2.50", "1239.00", "495.60"};
    // One button serves both stop pages, and the side decides which one opens. Here the stop 28.80
    // lies below the entry 30, so it is long; in the next row 21 lies above 20, so it is short.
    QTest::newRow("To Stop, long")
        << firstExample << "ToStopButton" << int(qarn::Page::StopLong)
        << QStringList{"30", "30", "33", "413", "28.8"} << QStringList{"28.80"};
    QTest::newRow("To Stop, short")
        << Typed{"50000", "1", "-", "20", "21", "-", "-", "-", "-", "-", "-", "-", "18"}
        << "ToStopButton" << int(qarn::Page::StopShort)
        << QStringList{"20", "20", "18", "500", "21"} << QStringList{"21.00"};
}

void TestRiskPlannerWindow::toPageCalculatesWhatThePlannerShowed()
{
    QFETCH(Typed, typed);
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, labels);

    type(typed);
    // The fetched text "button" hides the method of that name, so the method needs this->.
    QTest::mouseClick(this->button(button.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(m_fixture->errors.messages.isEmpty());
    QCOMPARE(m_fixture->pages()->currentIndex(), page);
    // The window system activates a window in its own time, so the main window coming forward is
    // waited for and not checked at once.
    QTRY_COMPARE(QApplication::activeWindow(), &m_fixture->window);
    // The object names come from pageInfo(), so the expected fields and labels of a row must be
    // listed in its order.
    const qarn::PageInfo& info = qarn::pageInfo(qarn::Page(page));
    QStringList texts;
    for (const std::string_view name : info.fields)
        texts << m_fixture->find<QLineEdit>(QString::fromUtf8(name.data(), qsizetype(name.size())))
                     ->text();
    QCOMPARE(texts, local(fields));
    QStringList results;
    for (const std::string_view name : info.labels)
        results << m_fixture->find<QLabel>(QString::fromUtf8(name.data(), qsizetype(name.size())))
                       ->text();
    QCOMPARE(results, local(labels));
}

void TestRiskPlannerWindow::handOverRefused_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus"); // the PlannerField

    // The calculation itself works without a target. The refusal comes only when the entries are
    // to go to a page, which is why the test finds this one message and none from calculating.
    QTest::newRow("no target") << Typed{"50000", "1", "-", "30", "28.80"}
                               << "Target 1 Price: must be given for a page, which needs a target"
                               << int(PlannerField::Target1Price);
    // Twelve characters, or fourteen as 3.0000000001E1: a page reads ten.
    QTest::newRow("entry too long for a page")
        << Typed{"50000", "1", "-", "30.000000001", "28.80", "-", "-", "-", "-", "-",
                 "-",     "-", "33"}
        << "Entry Price: 30.000000001 takes more than 10 characters, more than a page reads"
        << int(PlannerField::EntryPrice);
}

void TestRiskPlannerWindow::handOverRefused()
{
    QFETCH(Typed, typed);
    QFETCH(QString, message);
    QFETCH(int, focus);

    type(typed);
    const QString before = m_fixture->find<QLineEdit>("PlanA")->text();
    QTest::mouseClick(button("ToPlanButton"), Qt::LeftButton);
    QCOMPARE(m_fixture->errors.messages, QStringList{local(message)});
    // A refusal leaves the main window as it was: the first page stays in front and PlanA keeps
    // its text, while the focus goes to the planner field that the message names.
    QCOMPARE(m_fixture->pages()->currentIndex(), 0);
    QCOMPARE(m_fixture->find<QLineEdit>("PlanA")->text(), before);
    QCOMPARE(QApplication::focusWidget(), field(PlannerField(focus)));
}

void TestRiskPlannerWindow::pageCommandFillsThePlanner_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("pageTexts");
    QTest::addColumn<QString>("control");     // where the context menu is asked for
    QTest::addColumn<QStringList>("planner"); // Equity, Entry, Stop, Avg Volume, Target 1

    // The page and the planner order their fields differently: 33 is second on the page and
    // becomes Target 1, while 28.80 is third in both lists. The 100 must not end up in Avg Volume,
    // which stays empty.
    QTest::newRow("Plan, on the page")
        << int(qarn::Page::Plan) << QStringList{"30", "33", "28.80", "100"} << "Panel1"
        << QStringList{"", "30", "28.80", "", "33"};
    // This page has equity in thousands, so its 50 becomes 50000 in the planner. The menu is asked
    // for in an edit box here, where the page's commands must be offered too.
    QTest::newRow("Size, in an edit box")
        << int(qarn::Page::Size) << QStringList{"50", "30", "28.80", "500", "2"} << "SizeB"
        << QStringList{"50000", "30", "28.80", "500", ""};
}

void TestRiskPlannerWindow::pageCommandFillsThePlanner()
{
    QFETCH(int, page);
    QFETCH(QStringList, pageTexts);
    QFETCH(QString, control);
    QFETCH(QStringList, planner);

    m_fixture->pages()->setCurrentIndex(page);
    const qarn::PageInfo& info = qarn::pageInfo(qarn::Page(page));
    for (qsizetype i = 0; i < pageTexts.size(); ++i)
        m_fixture
            ->find<QLineEdit>(QString::fromUtf8(info.fields[std::size_t(i)].data(),
                                                qsizetype(info.fields[std::size_t(i)].size())))
            ->setText(local(pageTexts[i]));
    QStringList items;
    // The menu runs an event loop of its own inside sendEvent(), so whatever acts on it has to be
    // queued beforehand; the timer then fires within that loop. The captured references stay
    // valid, since sendEvent() returns only after the menu has closed.
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* item : menu->actions()) {
            items << item->text();
            if (item->text() == QStringLiteral("Open in Risk Planner"))
                item->trigger();
        }
        // Triggering an action from code does not close the menu, and sendEvent() would not return
        // while it is open.
        menu->close();
    });
    auto* widget = m_fixture->find<QWidget>(control);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);

    QVERIFY2(items.contains(QStringLiteral("Copy Results")), qPrintable(items.join(u',')));
    // The fetched list "planner" hides the method of that name, so the method needs this->.
    QVERIFY(QTest::qWaitForWindowExposed(&this->planner()));
    QCOMPARE(
        (QStringList{field(PlannerField::Equity)->text(), field(PlannerField::EntryPrice)->text(),
                     field(PlannerField::StopLoss)->text(), field(PlannerField::AvgVolume)->text(),
                     field(PlannerField::Target1Price)->text()}),
        local(planner));
}

void TestRiskPlannerWindow::rememberEntriesKeepsThePlanner()
{
    // The window made by init() goes first, so that only the two windows of this test are alive
    // while the configuration directory is changed.
    m_fixture.reset();
    QTemporaryDir config;
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Must come after XDG_CONFIG_HOME is set, so that the entries go to the temporary directory
    // and leave the user's own alone.
    const qarn::EntriesPlace place = qarn::EntriesFile::defaultPlace();
    {
        // The window lives only in this block. It is closed and destroyed before the file is read,
        // so the check sees what a finished session leaves behind.
        WindowFixture first;
        first.window.rememberEntries(place);
        QVERIFY(first.show());
        first.find<QAction>("RememberEntries1")->trigger();
        qarn::RiskPlannerWindow& kept = first.window.planner();
        kept.field(PlannerField::Equity)->setText(QStringLiteral("50000"));
        kept.field(PlannerField::Risk)->setText(QStringLiteral("500"));
        kept.riskUnit()->setCurrentIndex(1);
        kept.field(qarn::targetPriceField(3))->setText(QStringLiteral("33"));
        first.window.close();
        QVERIFY(first.errors.messages.isEmpty());
    }
    QFile file(place.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The unit is stored by its text, Amount, and not by the index 1 that was set above.
    QVERIFY2(text.contains("\n[Planner]\n") && text.contains("\nRiskUnit=Amount\n"),
             text.constData());

    WindowFixture second;
    second.window.rememberEntries(place);
    // The second window is not shown: the entries must be in place once rememberEntries() has
    // returned.
    qarn::RiskPlannerWindow& restored = second.window.planner();
    QCOMPARE(restored.field(PlannerField::Equity)->text(), QStringLiteral("50000"));
    QCOMPARE(restored.field(PlannerField::Risk)->text(), QStringLiteral("500"));
    QCOMPARE(restored.riskUnit()->currentText(), QStringLiteral("Amount"));
    QCOMPARE(restored.field(qarn::targetPriceField(3))->text(), QStringLiteral("33"));
    // The design texts of the fields not changed come back as they were.
    QCOMPARE(restored.field(PlannerField::ShareStep)->text(), QStringLiteral("1"));
    // The environment belongs to the whole process, so the variable is removed before the next
    // test makes its window.
    qunsetenv("XDG_CONFIG_HOME");
}

void TestRiskPlannerWindow::copyResultsAsText()
{
    type(Typed{"50000", "1", "-", "20", "19", "-", "-", "-", "-", "-", "-", "-", "22"});
    QTest::keyClick(&planner(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // After the title, each line holds a caption, a tab and a text: first the fields in tab order,
    // then the figures in showing order. An empty field or figure keeps its line. Fields are
    // copied as typed, such as 20, while prices among the figures have two decimals, such as
    // 20.00.
    const QString expected = QStringLiteral("Risk Planner\n"
                                            "Equity\t50000\n"
                                            "Risk\t1\n"
                                            "Risk Unit\t% of Equity\n"
                                            "Entry Price\t20\n"
                                            "Stop Loss\t19\n"
                                            "Commission per Share\t0\n"
                                            "Commission per Order\t0\n"
                                            "Commission % of Value\t0\n"
                                            "Minimum per Order\t0\n"
                                            "Share Step\t1\n"
                                            "Max Position % of Equity\t\n"
                                            "Avg Volume\t\n"
                                            "Target 1 Price\t22\n"
                                            "Target 1 % of Shares\t\n"
                                            "Target 2 Price\t\n"
                                            "Target 2 % of Shares\t\n"
                                            "Target 3 Price\t\n"
                                            "Target 3 % of Shares\t\n"
                                            "Target 4 Price\t\n"
                                            "Target 4 % of Shares\t\n"
                                            "Side\tLong\n"
                                            "Shares\t500\n"
                                            "Limited By\trisk budget\n"
                                            "Risk at Stop\t500.00\n"
                                            "Risk % of Equity\t1.00\n"
                                            "Position Value\t10000.00\n"
                                            "Position % of Equity\t20.00\n"
                                            "Costs at Stop\t0.00\n"
                                            "Target 1 Shares\t500\n"
                                            "Target 1 R\t2.00\n"
                                            "Target 2 Shares\t\n"
                                            "Target 2 R\t\n"
                                            "Target 3 Shares\t\n"
                                            "Target 3 R\t\n"
                                            "Target 4 Shares\t\n"
                                            "Target 4 R\t\n"
                                            "Net Reward\t1000.00\n"
                                            "Net Reward/Risk\t2.00\n"
                                            "Gross Reward/Risk\t2.00\n"
                                            "Average Exit\t22.00\n"
                                            "Break-Even Exit\t20.00\n");
    QCOMPARE(clipboardText(), local(expected));

    // Entries changed since: the results on screen are not theirs.
    QTest::keyClicks(field(PlannerField::Equity), QStringLiteral("0"));
    QTest::keyClick(&planner(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The key is added after the typed text, so 50000 has become 500000.
    QVERIFY(clipboardText().contains(QStringLiteral("\nEquity\t500000\n")));
    // The copied figures are empty while the window goes on showing 500, so a copy does not put
    // new entries beside the results of old ones.
    QVERIFY(clipboardText().contains(QStringLiteral("\nShares\t\nLimited By\t\n")));
    QCOMPARE(shown(PlannerFigure::Shares), QStringLiteral("500"));
}

// Creates a QApplication, which widgets, focus and the clipboard need; the test of the page texts
// does without one.
QTEST_MAIN(TestRiskPlannerWindow)
#include "tst_riskplannerwindow.moc"
