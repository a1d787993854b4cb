/*
 * Drives the calculator's main window with simulated keys, clicks and menu commands, then checks
 * focus, labels, messages and window state. init() builds a new fixture before a test function or
 * data row runs and cleanup() destroys it, so no text, focus or recorded message carries over. The
 * page tests take field, label and button names from the page table and type through fill(),
 * type() and click(). What they expect comes from expectedAfter(), which runs evaluatePage() on
 * the same texts, so the window is checked against the calculator itself. Error messages and
 * opened targets are read back from the fixture's recorders.
 */
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/numberfield.h"
#include "calc/pages.h"
#include "tests/support/windowfixture.h"

using qarn::Page;

// Test columns hold their values by meta-type, which addColumn<Page>() and QFETCH(Page, ...) rely
// on.
Q_DECLARE_METATYPE(qarn::Page)

// The real main window, driven by keys and clicks as a trader drives it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnPlanWithFocusInFirstField();
    void centredOnTheScreenAtFirstShowingOnly();
    void enterWalksThePage_data();
    void enterWalksThePage();
    void tabWalksTheSameOrder_data();
    void tabWalksTheSameOrder();
    void enterWithModifiers_data();
    void enterWithModifiers();
    void enterClicksTheFocusedButton_data();
    void enterClicksTheFocusedButton();
    void clickShowsWhatThePageGives_data();
    void clickShowsWhatThePageGives();
    void badInputChangesNoLabel_data();
    void badInputChangesNoLabel();
    void failurePartWayKeepsEarlierLabels_data();
    void failurePartWayKeepsEarlierLabels();
    void resultLabelKeepsItsRightEdge();
    void tickerFieldTypesCapitals_data();
    void tickerFieldTypesCapitals();
    void longPastesLeaveNoUndoHistory();
    void menuCaptionsInOrder();
    void shellCommands_data();
    void shellCommands();
    void disclaimerWithoutLicenceShowsNothing();
    void fieldsShowTheirTips();
    void stayOnTopTwiceLeavesWindowNormal();
    void aboutShowsTheAboutWindowModally();
    void exitClosesTheWindow();

private:
    template <typename T> T* find(const QString& name) const { return m_fixture->find<T>(name); }
    TQarnCalcMain& window() const { return m_fixture->window; }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Focus may be nowhere, for instance when the window is not active. That gives an empty name,
    // so a comparison fails and prints it instead of following a null pointer.
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    void showPage(Page page) const;
    void type(const QString& field, const QString& text) const;
    void fill(Page page, const QStringList& texts) const;
    void click(Page page) const;
    QStringList fieldTexts(Page page) const;
    QStringList labelTexts(Page page) const;
    QStringList labelTexts(const QStringList& labels) const;

    // Set from init() to cleanup(). Widgets found through it belong to one test row and must not
    // be kept for the next.
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

// Turns the page table's string views into the QStrings that findChild() and the comparisons take,
// keeping their order.
QStringList toQStrings(std::span<const std::string_view> names)
{
    QStringList list;
    // A string view need not end in a null character, so its length is passed along with its data.
    for (const std::string_view name : names)
        list << QString::fromUtf8(name.data(), qsizetype(name.size()));
    return list;
}

QStringList fieldNames(Page page)
{
    return toQStrings(qarn::pageInfo(page).fields);
}

QStringList labelNames(Page page)
{
    return toQStrings(qarn::pageInfo(page).labels);
}

// Each page's "Calculate", as calc/'s table names it.
QString buttonOf(Page page)
{
    const std::string_view name = qarn::pageInfo(page).button;
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The controls of a page in tab order: the fields in the order they are read,
// "Calculate", then the edit boxes no calculation reads.
QStringList tabOrder(Page page)
{
    // This order is the contract for both Enter and Tab: the walking tests expect focus to visit
    // exactly these names, with the first following the last.
    return fieldNames(page) + QStringList{buttonOf(page)} +
           toQStrings(qarn::pageInfo(page).otherFields);
}

// What a click on `texts` should leave on the page whose labels read
// `before`: calc's own result, the labels it shows replacing theirs, and its
// message, if any. The numbers themselves are pinned by the page tables.
struct Expected {
    // The whole page's labels in table order, including those the calculation left alone.
    QStringList labels;
    // Empty when the calculation succeeds, which the callers take to mean that no error box may
    // come up.
    QString message;
};

// `before` is a copy that is edited and returned. It must list all the page's labels in table
// order, because results replace entries by position.
Expected expectedAfter(Page page, const QStringList& texts, QStringList before)
{
    std::vector<std::string> utf8;
    for (const QString& text : texts)
        utf8.push_back(text.toStdString());
    // The views point into the strings of `utf8`, so they are made only after that vector is full.
    // Views taken during the loop above could dangle when push_back() moves the strings to a
    // larger block.
    const std::vector<std::string_view> views(utf8.begin(), utf8.end());
    const qarn::PageResult result =
        qarn::evaluatePage(page, views, qarn::environmentDecimalSeparator());
    // Shown labels fill the list from the front. If a calculation fails after two labels, entries
    // 0 and 1 are new and the rest keep their text from `before`, which is how a partly updated
    // page is described.
    qsizetype position = 0;
    for (const qarn::ShownLabel& shown : result.labels())
        before[position++] = QString::fromStdString(shown.text);
    return {before, result.ok() ? QString() : QString::fromStdString(result.message())};
}

} // namespace

// Qt Test calls this before each test function, and again before each row of one with data.
// Recorders start out empty here, which is why tests can compare whole message lists.
void TestMainWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // What the page shown reads as each error box comes up.
    m_fixture->errors.snapshot = [this] {
        // The tab index is read when the box comes up, not when the snapshot is installed, so the
        // labels are those of the page then showing.
        return labelTexts(Page(m_fixture->pages()->currentIndex()));
    };
    // A failure here makes Qt Test skip the test function, so no test runs against a window that
    // did not come up.
    QVERIFY(m_fixture->show());
}

void TestMainWindow::cleanup()
{
    m_fixture.reset();
}

void TestMainWindow::showPage(Page page) const
{
    // Tab indexes and Page values are the same numbers; the snapshot in init() relies on this in
    // the other direction.
    m_fixture->pages()->setCurrentIndex(int(page));
}

// Replaces a field's text by key events, as a user would, so that whatever the field does with
// keys takes part. The check at the end catches a character the field refused or changed. When it
// fails it leaves only this helper, and the calling test goes on with its failure recorded.
void TestMainWindow::type(const QString& field, const QString& text) const
{
    auto* edit = find<QLineEdit>(field);
    edit->selectAll();
    // With no character to type, nothing would replace the selection, so Delete empties the field.
    // The row with an empty range needs this.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // The char form of keyClick() is kept to ASCII. Other characters, such as the euro sign in
        // the "not ASCII" row, have no key code to look up and are sent as the text of an unknown
        // key.
        if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(edit->text(), text);
}

// Takes one text per field, in the order the calculation reads them. The page should already be
// showing; Plan is the page the window opens on, so tests of Plan can skip showPage().
void TestMainWindow::fill(Page page, const QStringList& texts) const
{
    const QStringList fields = fieldNames(page);
    // Stops before the loop when the counts differ, since a shorter `texts` would be indexed past
    // its end.
    QCOMPARE(fields.size(), texts.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        type(fields[i], texts[i]);
}

void TestMainWindow::click(Page page) const
{
    QTest::mouseClick(find<QPushButton>(buttonOf(page)), Qt::LeftButton);
}

QStringList TestMainWindow::fieldTexts(Page page) const
{
    QStringList texts;
    for (const QString& name : fieldNames(page))
        texts << find<QLineEdit>(name)->text();
    return texts;
}

QStringList TestMainWindow::labelTexts(Page page) const
{
    return labelTexts(labelNames(page));
}

QStringList TestMainWindow::labelTexts(const QStringList& labels) const
{
    QStringList texts;
    for (const QString& name : labels)
        texts << find<QLabel>(name)->text();
    return texts;
}

void TestMainWindow::opensOnPlanWithFocusInFirstField()
{
    QCOMPARE(m_fixture->pages()->currentIndex(), int(Page::Plan));
    QCOMPARE(focusedName(), QStringLiteral("PlanA"));
    QCOMPARE(window().windowTitle(), QStringLiteral("Selvo Qarn Stock Market Calculator"));
    QCOMPARE(window().centralWidget()->size(), QSize(406, 244));
    QCOMPARE(find<QLabel>("P1")->text(), QString(8, u' '));
    QCOMPARE(find<QLineEdit>("PlanA")->text(), QStringLiteral("0"));

    // Typing straight away replaces the design "0", and so does typing in a
    // field reached with Enter.
    QTest::keyClicks(QApplication::focusWidget(), "25");
    // The focus widget is asked for again before each step, because Enter moves it from PlanA to
    // PlanB.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "30");
    QCOMPARE(find<QLineEdit>("PlanA")->text(), QStringLiteral("25"));
    QCOMPARE(find<QLineEdit>("PlanB")->text(), QStringLiteral("30"));
}

void TestMainWindow::centredOnTheScreenAtFirstShowingOnly()
{
    // The offscreen screen is 800 x 800 and frames a window with 2 pixels on
    // every side: 410 pixels wide; its height depends on the menu bar's font.
    const QRect outer = window().frameGeometry();
    // The window is 406 wide plus 2 pixels of frame on either side, 410 in all, so the left edge
    // is (800 - 410) / 2 = 195.
    QCOMPARE(outer.left(), 195);
    QCOMPARE(outer.top(), (800 - outer.height()) / 2);

    // Hidden and shown again, it stays where it was put.
    window().move(20, 30);
    // Hiding and showing again sends a second show event. If centring ran on that one too, the
    // position set above would be lost.
    window().hide();
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QCOMPARE(window().pos(), QPoint(20, 30));
}

void TestMainWindow::enterWalksThePage_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("order");

    // newRow() reads its name up to a null character, so a caption passed this way must be
    // followed by one.
    for (const qarn::PageInfo& info : qarn::allPages())
        QTest::newRow(info.tabCaption.data()) << info.page << tabOrder(info.page);
}

void TestMainWindow::enterWalksThePage()
{
    QFETCH(Page, page);
    QFETCH(QStringList, order);
    showPage(page);

    // From every edit box Enter moves to the next control, the last one
    // wrapping to the first, and types nothing into the box it leaves.
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Null is an expected answer here: `order` also holds the name of the page's button, which
        // is no QLineEdit.
        auto* edit = window().findChild<QLineEdit*>(order[i]);
        if (!edit)
            continue; // a button takes Enter itself
        // Focus is set afresh for each box, so one wrong step fails at its own box and does not
        // shift the ones after it.
        edit->setFocus();
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key_Return);
        // The remainder wraps the last control to the first: with 6 controls, i = 5 gives (5 + 1)
        // % 6 = 0.
        QCOMPARE(focusedName(), order[(i + 1) % order.size()]);
        QCOMPARE(edit->text(), before);
    }
    QVERIFY(m_fixture->errors.messages.isEmpty());
}

void TestMainWindow::tabWalksTheSameOrder_data()
{
    // Shares the rows of the Enter test, so both keys are held to one order.
    enterWalksThePage_data();
}

void TestMainWindow::tabWalksTheSameOrder()
{
    QFETCH(Page, page);
    QFETCH(QStringList, order);
    showPage(page);
    find<QWidget>(order.first())->setFocus();

    // Starts with the control that has focus, so the list ends up one longer than `order` and its
    // last name shows the wrap to the first.
    QStringList forward{focusedName()};
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        forward << focusedName();
    }
    QCOMPARE(forward, order + QStringList{order.first()});

    // The forward walk ended on the first control, so the first Shift+Tab wraps to the last.
    // Prepending turns the reversed visit round: for A, B, C the stops are C, B, A and the list
    // reads A, B, C.
    QStringList backward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(focusedName());
    }
    QCOMPARE(backward, order);
}

void TestMainWindow::enterWithModifiers_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<bool>("clicked");

    // the keypad's Enter is Enter
    QTest::newRow("keypad Enter in a field")
        << "PlanB" << Qt::KeyboardModifiers(Qt::KeypadModifier) << "PlanC" << false;
    QTest::newRow("Shift+Enter in a field")
        << "PlanA" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "PlanB" << false;
    QTest::newRow("Ctrl+Enter in a field")
        << "PlanA" << Qt::KeyboardModifiers(Qt::ControlModifier) << "PlanA" << false;
    QTest::newRow("Alt+Enter in a field")
        << "PlanA" << Qt::KeyboardModifiers(Qt::AltModifier) << "PlanA" << false;

    // The two buttons differ under Shift+Enter: Button1 passes focus on to Edit1, while Button2
    // keeps it. Neither counts as a click.
    QTest::newRow("Shift+Enter on Button1")
        << "Button1" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Edit1" << false;
    QTest::newRow("Ctrl+Enter on Button1")
        << "Button1" << Qt::KeyboardModifiers(Qt::ControlModifier) << "Button1" << false;
    QTest::newRow("Shift+Enter on Button2")
        << "Button2" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Button2" << false;
    QTest::newRow("keypad Enter on Button2")
        << "Button2" << Qt::KeyboardModifiers(Qt::KeypadModifier) << "Button2" << true;
}

void TestMainWindow::enterWithModifiers()
{
    QFETCH(QString, control);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, focusAfter);
    QFETCH(bool, clicked);
    // Button2 is on the Size page, and a control on a hidden tab cannot take focus. The other
    // controls in the rows are on Plan, which is already showing.
    if (control == QLatin1String("Button2"))
        showPage(Page::Size);
    auto* widget = find<QWidget>(control);
    widget->setFocus();

    // With every field at "0" both pages fail at their first result, so a
    // click shows in the error box.
    const Qt::Key key = modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
    QTest::keyClick(widget, key, modifiers);
    QCOMPARE(focusedName(), focusAfter);
    QCOMPARE(m_fixture->errors.messages.size(), clicked ? 1 : 0);
    // Holds whether or not focus moved: Enter must leave the field's text alone under these
    // modifiers too.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->text(), QStringLiteral("0"));
}

void TestMainWindow::enterClicksTheFocusedButton_data()
{
    QTest::addColumn<Page>("page");

    // every field at its design value "0": the price-target pages show
    // their grids, the others fail at their first result
    for (const qarn::PageInfo& info : qarn::allPages())
        QTest::newRow(std::string(info.tabCaption).c_str()) << info.page;
}

void TestMainWindow::enterClicksTheFocusedButton()
{
    QFETCH(Page, page);
    showPage(page);
    auto* calculate = find<QPushButton>(buttonOf(page));
    calculate->setFocus();
    // Worked out before the key is sent, because it reads the field and label texts from the
    // window and the click changes the labels.
    const Expected expected = expectedAfter(page, fieldTexts(page), labelTexts(page));

    QTest::keyClick(calculate, Qt::Key_Return);
    QCOMPARE(focused(), calculate);
    QCOMPARE(labelTexts(page), expected.labels);
    QCOMPARE(m_fixture->errors.messages,
             expected.message.isEmpty() ? QStringList() : QStringList{expected.message});
}

void TestMainWindow::clickShowsWhatThePageGives_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("Plan") << Page::Plan << QStringList{"10", "12", "9", "100"};
    QTest::newRow("Size") << Page::Size << QStringList{"100", "50", "48", "500", "2"};
    QTest::newRow("PTU-L") << Page::PtuLong << QStringList{"50", "40"};
    QTest::newRow("PTU-S, with N/A") << Page::PtuShort << QStringList{"10", "1"};
    QTest::newRow("PTD-L") << Page::PtdLong << QStringList{"50", "40"};
    QTest::newRow("PTD-S, with N/A") << Page::PtdShort << QStringList{"10", "1"};
    QTest::newRow("Stop-L") << Page::StopLong << QStringList{"13.8", "10", "20", "100", "9"};
    QTest::newRow("Stop-S") << Page::StopShort << QStringList{"16.2", "20", "10", "100", "21"};
}

void TestMainWindow::clickShowsWhatThePageGives()
{
    // Each field found by its name in the page's table, each label compared
    // with what the calculator gives for the same texts.
    QFETCH(Page, page);
    QFETCH(QStringList, texts);
    showPage(page);
    const Expected expected = expectedAfter(page, texts, labelTexts(page));
    // Guards the row itself: texts the calculator rejects belong in the failure tests, and would
    // leave little to compare here.
    QVERIFY(expected.message.isEmpty());

    fill(page, texts);
    click(page);
    QCOMPARE(labelTexts(page), expected.labels);
    QVERIFY(m_fixture->errors.messages.isEmpty());
}

void TestMainWindow::badInputChangesNoLabel_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("good");
    QTest::addColumn<QStringList>("bad");

    // Two fields are bad, yet the test expects a single message, the one evaluatePage() gives for
    // the whole list.
    QTest::newRow("Plan, first of two bad") << Page::Plan << QStringList{"10", "12", "9", "100"}
                                            << QStringList{"1,5", "12", "x", "100"};
    QTest::newRow("Size, empty range") << Page::Size << QStringList{"100", "50", "48", "500", "2"}
                                       << QStringList{"100", "50", "48", "500", ""};
    QTest::newRow("PTU-L, long text quoted whole")
        << Page::PtuLong << QStringList{"50", "40"} << QStringList{"abcdefghijkl", "zz"};
    QTest::newRow("PTU-S, blanks kept")
        << Page::PtuShort << QStringList{"10", "1"} << QStringList{"10", "2 5"};
    QTest::newRow("PTD-L, lone sign")
        << Page::PtdLong << QStringList{"50", "40"} << QStringList{"+", "40"};
    QTest::newRow("PTD-S, not ASCII")
        << Page::PtdShort << QStringList{"10", "1"} << QStringList{"10", "€5"};
    QTest::newRow("Stop-L, last field")
        << Page::StopLong << QStringList{"13.8", "10", "20", "100", "9"}
        << QStringList{"13.8", "10", "20", "100", "9$"};
    QTest::newRow("Stop-S, thousands")
        << Page::StopShort << QStringList{"16.2", "20", "10", "100", "21"}
        << QStringList{"16.2", "1,000", "10", "100", "21"};
}

void TestMainWindow::badInputChangesNoLabel()
{
    QFETCH(Page, page);
    QFETCH(QStringList, good);
    QFETCH(QStringList, bad);
    showPage(page);
    fill(page, good);
    click(page);
    // The good click has filled the labels with results, so a bad click that cleared or rewrote
    // them would show as a difference. Blank design labels could hide a clearing.
    const QStringList before = labelTexts(page);
    QVERIFY(m_fixture->errors.messages.isEmpty());

    // The box quotes the bad text as the calculator words it.
    const Expected expected = expectedAfter(page, bad, before);
    fill(page, bad);
    click(page);
    QCOMPARE(m_fixture->errors.messages, QStringList{expected.message});
    // Checks the row as well as the window: the message must open with a quoted text, as it does
    // when a field cannot be read.
    QVERIFY(expected.message.startsWith(u'\''));
    QCOMPARE(labelTexts(page), before);

    // After the box the page works as before.
    fill(page, good);
    click(page);
    // The recorder is not cleared between clicks, so the 1 is the box from the bad click and shows
    // that the last click added none.
    QCOMPARE(m_fixture->errors.messages.size(), 1);
    QCOMPARE(labelTexts(page), before);
}

void TestMainWindow::failurePartWayKeepsEarlierLabels_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("earlier"); // a first click's texts; none on a fresh page
    QTest::addColumn<QStringList>("failing");

    // 1E300 and 1E10 each fit in a double, but their product, 1E310, is beyond its largest value
    // of about 1.8E308.
    QTest::newRow("Plan, profit overflows") << Page::Plan << QStringList{"10", "12", "9", "100"}
                                            << QStringList{"1", "1E300", "0", "1E10"};
    QTest::newRow("Plan, loss overflows") << Page::Plan << QStringList{"10", "12", "9", "100"}
                                          << QStringList{"0", "1", "-1E300", "1E10"};
    QTest::newRow("Size, stop at the price") << Page::Size << QStringList{"1", "3", "2", "1", "1"}
                                             << QStringList{"100", "50", "50", "500", "2"};
    QTest::newRow("Size, stop at the price, fresh page")
        << Page::Size << QStringList{} << QStringList{"100", "50", "50", "500", "2"};
    QTest::newRow("Size, tiny range overflows")
        << Page::Size << QStringList{"1", "3", "2", "1", "1"}
        << QStringList{"100", "50", "48", "500", "1E-306"};
    // Both texts fit in a double on their own, while the distance between them, 3E308, does not.
    QTest::newRow("PTU-L, cell 7 overflows")
        << Page::PtuLong << QStringList{"10", "10"} << QStringList{"1.5E308", "-1.5E308"};
}

void TestMainWindow::failurePartWayKeepsEarlierLabels()
{
    QFETCH(Page, page);
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, failing);
    showPage(page);
    // A row without earlier texts starts from the design labels, so it shows what a failing first
    // click leaves on a fresh page.
    if (!earlier.isEmpty()) {
        fill(page, earlier);
        click(page);
        QVERIFY(m_fixture->errors.messages.isEmpty());
    }

    // Must come after the earlier click and before the failing one: the labels it reads now are
    // those expected to survive past the point of failure.
    const Expected expected = expectedAfter(page, failing, labelTexts(page));
    fill(page, failing);
    click(page);
    QCOMPARE(labelTexts(page), expected.labels);
    QCOMPARE(m_fixture->errors.messages, QStringList{expected.message});
    // The box comes up once the labels before the failure show, and nothing
    // is written after it.
    QCOMPARE(m_fixture->errors.snapshots, QList<QStringList>{expected.labels});
}

void TestMainWindow::resultLabelKeepsItsRightEdge()
{
    // P1 is designed at 335 with a width of 32: its right edge stays at 367.
    auto* ratio = find<QLabel>("P1");
    // The three sets of texts run on one window, so the label is resized from an earlier result
    // and not just from its design width.
    for (const QStringList& texts :
         {QStringList{"10", "12", "9", "100"}, QStringList{"10", "1E7", "9", "1"},
          QStringList{"10", "11", "9", "1"}}) {
        fill(Page::Plan, texts);
        click(Page::Plan);
        // Position and width have to change together. A text 40 pixels wide needs x = 327, and one
        // 50 pixels wide needs x = 317, to end at 367.
        QCOMPARE(ratio->x() + ratio->width(), 367);
        QCOMPARE(ratio->width(), ratio->sizeHint().width());
    }
}

void TestMainWindow::tickerFieldTypesCapitals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ticker") << "Edit1"
                            << "msft1"
                            << "MSFT1";
    // QString::toUpper() turns a sharp s into "SS". The field has to capitalise without changing
    // the number of characters, so the letter stays as typed.
    QTest::newRow("ticker, sharp s stays one letter") << "Edit11"
                                                      << "aßb"
                                                      << "AßB";
    QTest::newRow("price keeps the case") << "Edit6"
                                          << "near 12"
                                          << "near 12";
}

void TestMainWindow::tickerFieldTypesCapitals()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto* edit = find<QLineEdit>(field);
    // Nothing is selected or cleared first, so the expected text also requires the box to start
    // out empty. The keys go straight to the widget, whichever page is showing.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestMainWindow::longPastesLeaveNoUndoHistory()
{
    // Every edit box bounds its undo history: two pastes of 70,000 characters
    // over its whole text leave nothing to undo, the text as pasted.
    const QString pasted(70000, QLatin1Char('7'));
    QApplication::clipboard()->setText(pasted);
    const QList<QLineEdit*> edits = window().findChildren<QLineEdit*>();
    QVERIFY(!edits.isEmpty());
    for (QLineEdit* edit : edits) {
        for (int paste = 0; paste < 2; ++paste) {
            // Selecting everything makes the second paste replace the first; without it the box
            // would hold 140,000 characters.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            // Gives work queued by the paste a turn before the text and the undo state are looked
            // at.
            QCoreApplication::processEvents();
        }
        // QLineEdit cuts text at 32,767 characters by default, so this also requires a raised
        // limit on every box.
        QCOMPARE(edit->text(), pasted);
        QVERIFY2(!edit->isUndoAvailable(), qPrintable(edit->objectName() + " keeps its history"));
    }
}

void TestMainWindow::menuCaptionsInOrder()
{
    QStringList menu;
    // Flattens the menu bar into one list: entries of a menu are indented by two blanks and
    // checkable ones marked. A separator has no text and would add a line of two blanks, so one
    // added to a menu fails the comparison.
    for (QAction* item : find<QMenuBar>("MainMenu1")->actions()) {
        menu << item->text();
        if (item->menu()) {
            for (QAction* sub : item->menu()->actions())
                menu << "  " + sub->text() + (sub->isCheckable() ? " [ ]" : "");
        }
    }
    const QStringList expected{"&File",
                               "  &Print",
                               "  &Risk Planner",
                               "  &Exit",
                               "&Mode",
                               "  &Stay On Top [ ]",
                               "  &Remember Entries [ ]",
                               "Help",
                               "  Online Help",
                               "  Handbook",
                               "About",
                               "  About",
                               "  Disclaimer",
                               "SelvoQarn.com"};
    QCOMPARE(menu, expected);
    QVERIFY(!find<QAction>("StayOnTop1")->isChecked());
}

void TestMainWindow::shellCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");

    QTest::newRow("web site") << "SelvoQarncom1"
                              << "https://www.selvoqarn.com/";
    QTest::newRow("online help") << "OnlineHelp1"
                                 << "https://www.selvoqarn.com/help.htm";
    QTest::newRow("disclaimer") << "Disclaimer1"
                                << "License.rtf";
}

void TestMainWindow::shellCommands()
{
    QFETCH(QString, action);
    QFETCH(QString, target);
    // Triggering the action runs the command without opening its menu. The recording shell notes
    // the target, so the list must hold exactly one entry.
    find<QAction>(action)->trigger();
    QCOMPARE(m_fixture->shell.opened, QStringList{target});
    QVERIFY(m_fixture->errors.messages.isEmpty());
}

void TestMainWindow::disclaimerWithoutLicenceShowsNothing()
{
    // The shell cannot open the licence document: the window asked for it
    // and says nothing of the failure, as designed.
    m_fixture->shell.fails = true;
    find<QAction>("Disclaimer1")->trigger();
    QCOMPARE(m_fixture->shell.opened, QStringList{"License.rtf"});
    QVERIFY(m_fixture->errors.messages.isEmpty());
    // An error window of another kind than the recorded box would have become the active one.
    QCOMPARE(QApplication::activeWindow(), &window());
}

void TestMainWindow::fieldsShowTheirTips()
{
    // Every edit box of every page, the fields and the others, tells what it
    // wants in its tooltip, as the page table words it.
    for (const qarn::PageInfo& info : qarn::allPages()) {
        // Names and notes are parallel lists: notes[i] belongs to names[i], so a table entry added
        // to one needs its partner at the same place in the other.
        for (const auto& [names, notes] : {std::pair{info.fields, info.fieldNotes},
                                           std::pair{info.otherFields, info.otherNotes}}) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                const QString name = QString::fromUtf8(names[i].data(), qsizetype(names[i].size()));
                QCOMPARE(find<QLineEdit>(name)->toolTip(),
                         QString::fromUtf8(notes[i].tip.data(), qsizetype(notes[i].tip.size())));
            }
        }
    }
    // One tip is spelled out, because the loop compares the window with the table and would accept
    // a wrong wording found in both.
    QCOMPARE(find<QLineEdit>("SizeA")->toolTip(), "Equity in thousands (,000)");
}

void TestMainWindow::stayOnTopTwiceLeavesWindowNormal()
{
    auto* stayOnTop = find<QAction>("StayOnTop1");
    find<QLineEdit>("PlanB")->setText("42");
    // Qt's setWindowFlags() hides a widget, so a switch of this hint can lose the window or its
    // place. Visibility and geometry are therefore checked after both triggers, and the text in
    // PlanB shows that the contents lasted as well.
    const QRect place = window().geometry();

    stayOnTop->trigger();
    QVERIFY(stayOnTop->isChecked());
    QVERIFY(window().windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window().isVisible());
    QCOMPARE(window().geometry(), place);

    stayOnTop->trigger();
    QVERIFY(!stayOnTop->isChecked());
    QVERIFY(!(window().windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(window().isVisible());
    QCOMPARE(window().geometry(), place);
    QCOMPARE(find<QLineEdit>("PlanB")->text(), QStringLiteral("42"));
}

void TestMainWindow::aboutShowsTheAboutWindowModally()
{
    find<QAction>("About2")->trigger(); // nothing to show yet, nothing happens

    QDialog about;
    window().setAboutBox(&about);
    // Recorded in the timer and checked after the command returns: a failed QVERIFY inside the
    // lambda would leave only the lambda, and the dialog would stay open.
    bool wasModal = false;
    // Must be set up before the command, which does not return while the modal dialog is open. The
    // timer fires in the dialog's own event loop and closes it; without it the test would hang.
    QTimer::singleShot(0, &about, [&] {
        wasModal = QApplication::activeModalWidget() == &about;
        about.accept();
    });
    find<QAction>("About2")->trigger();
    QVERIFY(wasModal);
    QVERIFY(!about.isVisible());
}

void TestMainWindow::exitClosesTheWindow()
{
    find<QAction>("Exit1")->trigger();
    // The object outlives its closing here, so it can still be asked; cleanup() then drops the
    // fixture.
    QVERIFY(!window().isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
