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
    // Qt Test runs init and cleanup around each data row, not just each function, so no row sees
    // fields or results left by another.
    void init();
    void cleanup();

    void copiesThePage_data();
    void copiesThePage();
    void shortcutWorksInAnEditBox();
    void contextMenusOfferTheItem_data();
    void contextMenusOfferTheItem();
    void nothingCopiedWhileErrorBoxIsOpen();
    void cellsCarryTheirValueOrAreTexts_data();
    void cellsCarryTheirValueOrAreTexts();
    void resultsCarryTheirShownValue();

private:
    // Null between cleanup and the next init; tests may use it without a check because a failing
    // init keeps the test function from running.
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

using Texts = QList<std::pair<QString, QString>>;
// A page as copied, row by row: the title, each caption with its value, and
// on a grid page the headings' row (the one starting with the corner,
// "Approach") and a row per approach.
using Rows = QList<QStringList>;

// Goes by content: the title is row 0, the grid's headings are known by their corner cell. A
// caption spelled "Approach" would be taken for headings, and a row must have at least one cell
// for first().
bool isHeadingRow(const Rows& rows, qsizetype row)
{
    return row == 0 || rows[row].first() == QLatin1String("Approach");
}

// The text every page is copied as: a line per row, cells parted by a TAB,
// a TAB or line break inside a cell made a blank.
QString expectedText(const Rows& rows)
{
    QString text;
    // A copy of the row, since the blanks are written into its cells; the caller's rows go on to
    // expectedHtml, which keeps a TAB as it is.
    for (QStringList row : rows) {
        for (QString& cell : row)
            cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        // Each TAB or line break becomes one blank, so {"Price", "tab<TAB>here"} gives Price, a
        // TAB, then "tab here". An empty value still leaves its TAB: "Ticker", TAB, line feed.
        text += row.join(u'\t') + u'\n';
    }
    return text;
}

// The HTML every page is copied as (without the value and type attributes,
// which have a test of their own): a row's first cell and every cell of a
// heading row as headings, the others as data, markup escaped, a TAB a
// blank.
QString expectedHtml(const Rows& rows)
{
    QString html = QStringLiteral("<table>\n");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        html += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString tag =
                c == 0 || isHeadingRow(rows, r) ? QStringLiteral("th") : QStringLiteral("td");
            const QString cell = QString(rows[r][c])
                                     .replace(u'&', QStringLiteral("&amp;"))
                                     .replace(u'<', QStringLiteral("&lt;"))
                                     .replace(u'>', QStringLiteral("&gt;"))
                                     .replace(u'\t', u' ');
            html += u'<' + tag + u'>' + cell + QStringLiteral("</") + tag + u'>';
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

// What init puts on the clipboard. A test that expects no copy compares with it, which also shows
// that the clipboard was not emptied.
const QString before = QStringLiteral("left by another program");

// Asks the clipboard anew on each call, because the mime data of an earlier call may be gone once
// something else is copied.
QString clipboardText()
{
    return QApplication::clipboard()->mimeData()->text();
}

const QString copiedNotice = QStringLiteral("Results copied");

// What the window's notification last told a screen reader, if it shows.
QString announced(const QWidget& window)
{
    // The label is found by its accessible role, not by a name or its text, so the caller's
    // comparison checks the wording. A hidden label is passed over, and with none showing the
    // result is an empty string, which differs from copiedNotice.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
        if (face && face->role() == QAccessible::Notification && label->isVisible())
            return face->text(QAccessible::Name);
    }
    return {};
}

// An error box that stays open until `whileOpen` has run, as the trader
// would leave it open and press keys on the window behind it.
class ModalReporter final : public qarn::ErrorReporter
{
public:
    // Must be set before the first error is shown: calling an empty std::function throws.
    std::function<void()> whileOpen;
    // Returns only after the box is closed, so the window's calculation waits inside this call
    // while whileOpen runs. The message itself is ignored.
    void showError(const QString&) override
    {
        QDialog box;
        box.setModal(true);
        // The timer cannot fire before exec() runs its event loop, so the box is already open and
        // modal when whileOpen is called. Without accept(), exec() would not return and the test
        // would hang.
        QTimer::singleShot(0, &box, [&] {
            whileOpen();
            box.accept();
        });
        box.exec();
    }
};

} // namespace

// The clipboard belongs to the application and outlives the window, so its text is put back for
// each row; otherwise the copy of the row before could pass for this one's.
void TestCopyResults::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
    QApplication::clipboard()->setText(before);
}

// Runs after a failed test too, so the window is gone before init makes the next one.
void TestCopyResults::cleanup()
{
    m_fixture.reset();
}

// Each row names a page by index, the text for each field by the field's object name, the button
// to press and the rows expected. Fields that are not listed keep what the page starts with. The
// numbers are chosen so that the results can be worked out by hand.
void TestCopyResults::copiesThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Rows>("rows");

    // Entry 10, target 12 and stop 9 give a reward of 2 and a risk of 1 a share: ratio 2.00, and
    // with 100 shares a profit of 200.00 and a loss of 100.00.
    QTest::newRow("Plan") << 0
                          << Texts{{"PlanA", "10"},
                                   {"PlanB", "12"},
                                   {"PlanC", "9"},
                                   {"PlanD", "100"},
                                   {"Edit1", "QARN"}}
                          << "Button1"
                          << Rows{
                                 {"Trading Plan"},
                                 {"Entry Price", "10"},
                                 {"Target Price", "12"},
                                 {"Stop Loss", "9"},
                                 {"Position Size", "100"},
                                 {"Ticker", "QARN"},
                                 {"Reward/Risk Ratio", "2.00"},
                                 {"Potential Profit", "200.00"},
                                 {"Potential Loss", "100.00"},
                             };
    // The results fit an equity counted in thousands: 25% of 100,000 is 25,000, at 50 a share 500
    // shares; 1% is 1,000, at a risk of 50 - 48 = 2 a share again 500.
    QTest::newRow("Size") << 1
                          << Texts{{"SizeA", "100"},
                                   {"SizeB", "50"},
                                   {"SizeC", "48"},
                                   {"SizeD", "500"},
                                   {"SizeE", "2"}}
                          << "Button2"
                          << Rows{
                                 {"Position Size"},         {"Equity", "100"},
                                 {"Stock Price", "50"},     {"Stop Loss", "48"},
                                 {"Avg Volume", "500"},     {"Avg 5 Day Range", "2"},
                                 {"25% Of Equity", "500"},  {"1% Loss Rule", "500"},
                                 {"Liquidity Rule", "600"}, {"Volitility Rule", "438"},
                             };
    // The 1% rule divides by zero after the first result: the labels shown
    // so far, and the blank ones as empty cells.
    QTest::newRow("Size, failure part-way")
        << 1
        << Texts{{"SizeA", "100"},
                 {"SizeB", "50"},
                 {"SizeC", "50"},
                 {"SizeD", "500"},
                 {"SizeE", "2"}}
        << "Button2"
        << Rows{
               {"Position Size"},        {"Equity", "100"},     {"Stock Price", "50"},
               {"Stop Loss", "50"},      {"Avg Volume", "500"}, {"Avg 5 Day Range", "2"},
               {"25% Of Equity", "500"}, {"1% Loss Rule", ""},  {"Liquidity Rule", ""},
               {"Volitility Rule", ""},
           };
    // The targets are the low plus a share of the range 50 - 40 = 10: 40 + 0.6 * 10 = 46.00, and
    // 40 + 1.3 * 10 = 53.00 above the high. The price is a typed entry and stays "45.5", without
    // the two decimals of a result.
    QTest::newRow("PTU-L")
        << 2 << Texts{{"PTULongB", "50"}, {"PTULongC", "40"}, {"Edit2", "QARN"}, {"Edit6", "45.5"}}
        << "Button3"
        << Rows{
               {"Price Target Up Trend Long"},
               {"High", "50"},
               {"Low", "40"},
               {"Ticker", "QARN"},
               {"Price", "45.5"},
               {"Approach", "Bull Market", "Sideways Market", "Bear Market"},
               {"Conservative", "46.00", "45.00", "43.50"},
               {"Neutral", "49.50", "47.50", "45.00"},
               {"Aggressive", "53.00", "49.50", "46.50"},
           };
    // Here the targets run down from the high over a range of 9: 10 - 0.35 * 9 = 6.85. "N/A" is
    // copied as shown, and the ticker and price left blank keep their rows with an empty value.
    QTest::newRow("PTU-S") << 3 << Texts{{"PTUShortB", "10"}, {"PTUShortC", "1"}} << "Button4"
                           << Rows{
                                  {"Price Target Up Trend Short"},
                                  {"High", "10"},
                                  {"Low", "1"},
                                  {"Ticker", ""},
                                  {"Price", ""},
                                  {"Approach", "Bull Market", "Sideways Market", "Bear Market"},
                                  {"Conservative", "6.85", "5.50", "4.60"},
                                  {"Neutral", "5.50", "3.25", "1.45"},
                                  {"Aggressive", "N/A", "1.45", "N/A"},
                              };
    // The form holds the Low field first here; the tab order puts High first.
    QTest::newRow("PTD-L") << 4
                           << Texts{{"PTDLongB", "50"},
                                    {"PTDLongC", "40"},
                                    {"Edit4", "A&B <C>"},
                                    {"Edit8", "tab\there"}}
                           << "Button5"
                           << Rows{
                                  {"Price Target Down Trend Long"},
                                  {"High", "50"},
                                  {"Low", "40"},
                                  {"Ticker", "A&B <C>"},
                                  {"Price", "tab\there"},
                                  {"Approach", "Bull Market", "Sideways Market", "Bear Market"},
                                  {"Conservative", "45.00", "45.00", "43.50"},
                                  {"Neutral", "49.50", "47.50", "45.00"},
                                  {"Aggressive", "53.00", "49.50", "53.00"},
                              };
    // The same high and low as on PTU-S, so most of the grid is equal; the first Aggressive
    // target, 10 - 0.65 * 9 = 4.15 in place of "N/A", tells the two pages apart beside the title.
    QTest::newRow("PTD-S") << 5 << Texts{{"PTDShortB", "10"}, {"PTDShortC", "1"}} << "Button6"
                           << Rows{
                                  {"Price Target Down Trend Short"},
                                  {"High", "10"},
                                  {"Low", "1"},
                                  {"Ticker", ""},
                                  {"Price", ""},
                                  {"Approach", "Bull Market", "Sideways Market", "Bear Market"},
                                  {"Conservative", "6.85", "5.50", "4.60"},
                                  {"Neutral", "5.50", "3.25", "1.45"},
                                  {"Aggressive", "4.15", "1.45", "N/A"},
                              };
    // The title is the longest of all pages, and the ticker comes last among the entries although
    // it is not a number.
    QTest::newRow("Stop-L") << 6 << Texts{{"StopHSE", "13.8"}, {"StopEP", "10"}, {"StopTP", "20"},
                                          {"StopPS", "100"},   {"StopSL", "9"},  {"Edit10", "QARN"}}
                            << "Button7"
                            << Rows{
                                   {"Max Trailing Stops Longs - Stocks Over $30"},
                                   {"High Since Entry", "13.8"},
                                   {"Entry Price", "10"},
                                   {"Target Price", "20"},
                                   {"Position Size", "100"},
                                   {"Initial Stop Price", "9"},
                                   {"Ticker", "QARN"},
                                   {"Max Trailing Stop", "11.75"},
                               };
    // The mirror image of Stop-L, each price p replaced by 30 - p: 13.8 becomes 16.2, the stop of
    // 9 becomes 21, and the result 11.75 becomes 18.25. A change to one of the two rows should
    // keep this or give it up knowingly.
    QTest::newRow("Stop-S") << 7
                            << Texts{{"StopSLSE", "16.2"},
                                     {"StopSEP", "20"},
                                     {"StopSTP", "10"},
                                     {"StopSPS", "100"},
                                     {"StopSSL", "21"}}
                            << "Button8"
                            << Rows{
                                   {"Max Trailing Stops Shorts - Stocks Over $30"},
                                   {"Low Since Entry", "16.2"},
                                   {"Entry Price", "20"},
                                   {"Target Price", "10"},
                                   {"Position Size", "100"},
                                   {"Initial Stop Price", "21"},
                                   {"Ticker", ""},
                                   {"Max Trailing Stop", "18.25"},
                               };
}

void TestCopyResults::copiesThePage()
{
    QFETCH(int, page);
    QFETCH(Texts, texts);
    QFETCH(QString, button);
    QFETCH(Rows, rows);
    // Both flavours come from the same rows, so a failure in one alone points at how that flavour
    // is written rather than at the page's contents.
    const QString text = expectedText(rows);
    const QString html = expectedHtml(rows);

    m_fixture->calculate(page, texts, button);
    // Ctrl+Shift+C where the focus is after the click: on the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    // The clipboard owns this object. Text and HTML are read from the one copy, with nothing
    // copied in between that could replace it.
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QCOMPARE(copied->text(), text);
    // Nothing on screen changes: a screen reader is told.
    QCOMPARE(announced(m_fixture->window), copiedNotice);
    // The table as shown; the value and type attributes have tests of their own.
    static const QRegularExpression attributes(
        QStringLiteral(" (sdval|sdnum|x:num|style)=(\"[^\"]*\"|'[^']*')"));
    // The pattern takes the blank before each attribute with it, so <td sdval="10"
    // sdnum="1033;0;0" x:num="10">10</td> becomes <td>10</td>. It allows both kinds of quotes
    // because the style's value holds double quotes and is itself put in single ones. An attribute
    // of another name would stay and fail the comparison.
    QCOMPARE(QString(copied->html()).remove(attributes), html);
}

void TestCopyResults::shortcutWorksInAnEditBox()
{
    // The edit box keeps Ctrl+C for its own text and lets Ctrl+Shift+C pass.
    auto* field = m_fixture->find<QLineEdit>("PlanB");
    // The key is sent straight to the field, but the shortcut is matched against the focused
    // widget and the active window, so the field has the focus first.
    field->setFocus();
    field->setText("12");
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Nothing was calculated: the entry price is still the "0" the page starts with, and the new
    // target is copied as it stands in the box. Only the start is compared, as the results do not
    // matter here.
    QVERIFY(clipboardText().startsWith(
        QStringLiteral("Trading Plan\nEntry Price\t0\nTarget Price\t12\n")));
    // The key press must not type, cut or replace anything in the box.
    QCOMPARE(field->text(), QStringLiteral("12"));
}

void TestCopyResults::contextMenusOfferTheItem_data()
{
    QTest::addColumn<QString>("control");
    // Whether the menu holds further items before Copy Results.
    QTest::addColumn<bool>("editMenu");

    // The panel and a label pass the request up to the page.
    QTest::newRow("panel") << "Panel1" << false;
    QTest::newRow("caption label") << "Label9" << false;
    QTest::newRow("Calculate button") << "Button1" << false;
    // An edit box keeps its own menu and gains the item at its end.
    QTest::newRow("edit box") << "PlanB" << true;
}

void TestCopyResults::contextMenusOfferTheItem()
{
    QFETCH(QString, control);
    QFETCH(bool, editMenu);

    m_fixture->calculate(0, {{"PlanA", "10"}, {"PlanB", "12"}, {"PlanC", "9"}, {"PlanD", "100"}},
                         "Button1");
    auto* widget = m_fixture->find<QWidget>(control);
    QStringList items;
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* item : menu->actions())
            items << item->text();
        menu->actions().last()->trigger();
        menu->close();
    });
    // As the Menu key sends it.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);

    QVERIFY(!items.isEmpty());
    QCOMPARE(items.last(), QStringLiteral("Copy Results"));
    // The Plan page's menu holds the Risk Planner's command before it.
    QCOMPARE(items.size() > 2, editMenu);
    QCOMPARE(items.value(items.size() - 2), QStringLiteral("Open in Risk Planner"));
    QVERIFY(clipboardText().startsWith(QStringLiteral("Trading Plan\nEntry Price\t10\n")));
}

void TestCopyResults::nothingCopiedWhileErrorBoxIsOpen()
{
    // Declared before the window that is given it, so it is destroyed after the window. The
    // fixture's own window is not used because this test needs its own reporter.
    ModalReporter box;
    TQarnCalcMain window({box, m_fixture->shell, m_fixture->printer, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The search gives some action of the window, which the loop replaces by the one with the
    // right text; the comparison after it stops the test if none had that text.
    auto* copy = window.findChild<QAction*>();
    for (QAction* action : window.actions())
        if (action->text() == QStringLiteral("Copy Results"))
            copy = action;
    QCOMPARE(copy->text(), QStringLiteral("Copy Results"));

    // Shows that the box did open. Without it the test would also pass if the calculation reported
    // no error and the lambda never ran.
    bool tried = false;
    box.whileOpen = [&] {
        copy->trigger();
        tried = true;
    };
    // All fields at "0": the first result already fails.
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // The click returns only once the box has closed, so whileOpen has run by now if it was going
    // to.
    QVERIFY(tried);
    QCOMPARE(clipboardText(), before);
    QVERIFY(announced(window) != copiedNotice);

    // The same action copies once the box is closed, so the silence before was due to the box and
    // not to an action that does nothing.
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
    const QString html = qarn::tableHtml({{cell}}, decimalPoint);
    return html.section(u'\n', 1, 1).chopped(5).sliced(4); // inside <tr>...</tr>
}

} // namespace

void TestCopyResults::cellsCarryTheirValueOrAreTexts_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("asText");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    const QString asText = QStringLiteral(" sdnum=\"1033;0;@\" style='mso-number-format:\"\\@\"'");
    const auto number = [](const char* value, const char* format) {
        return QStringLiteral(" sdval=\"%1\" sdnum=\"1033;0;%2\" x:num=\"%1\"").arg(value, format);
    };
    // clang-format off
    QTest::newRow("decimals")         << "2.00" << false << "." << "<td" + number("2", "0.00") + ">2.00</td>" << "2.00";
    QTest::newRow("German decimals")  << "200,00" << false << "," << "<td" + number("200", "0.00") + ">200,00</td>" << "200,00";
    QTest::newRow("whole")            << "100" << false << "." << "<td" + number("100", "0") + ">100</td>" << "100";
    QTest::newRow("negative")         << "-0.5" << false << "." << "<td" + number("-0.5", "0.0") + ">-0.5</td>" << "-0.5";
    QTest::newRow("exponent")         << "-1.2345679E8" << false << "." << "<td" + number("-123456790", "0.0000000E+00") + ">-1.2345679E8</td>" << "-1.2345679E8";
    QTest::newRow("German exponent")  << "1,5E-7" << false << "," << "<td" + number("1.5e-07", "0.0E+00") + ">1,5E-7</td>" << "1,5E-7";
    QTest::newRow("point in German")  << "2.5" << false << "," << "<td" + asText + ">2.5</td>" << "2.5";
    QTest::newRow("N/A")              << "N/A" << false << "." << "<td" + asText + ">N/A</td>" << "N/A";
    QTest::newRow("ticker of digits") << "005930" << true << "." << "<td" + asText + ">005930</td>" << "005930";
    QTest::newRow("empty")            << "" << false << "." << "<td></td>" << "";
    QTest::newRow("formula")          << "=1+1" << false << "." << "<td" + asText + ">=1+1</td>" << "'=1+1";
    QTest::newRow("plus")             << "+cmd|' /C calc'!A0" << false << "." << "<td" + asText + ">+cmd|' /C calc'!A0</td>" << "'+cmd|' /C calc'!A0";
    QTest::newRow("minus")            << "-2+3" << false << "." << "<td" + asText + ">-2+3</td>" << "'-2+3";
    QTest::newRow("at")               << "@SUM(1)" << false << "." << "<td" + asText + ">@SUM(1)</td>" << "'@SUM(1)";
    QTest::newRow("tab")              << "\t=1" << true << "." << "<td" + asText + ">&nbsp;=1</td>" << "' =1";
    QTest::newRow("carriage return")  << "\r=1" << false << "." << "<td" + asText + ">&nbsp;=1</td>" << "' =1";
    QTest::newRow("line breaks")      << "a\nb\r\n" << true << "." << "<td" + asText + ">a b &nbsp;</td>" << "a b  ";
    // HTML folds runs of blanks and leading or trailing ones; a no-break
    // space keeps each.
    QTest::newRow("blanks")           << "   " << true << "." << "<td" + asText + ">&nbsp;&nbsp;&nbsp;</td>" << "   ";
    QTest::newRow("blanks inside")    << " a  b " << true << "." << "<td" + asText + ">&nbsp;a &nbsp;b&nbsp;</td>" << " a  b ";
    QTest::newRow("NUL")              << QStringLiteral("AB") + QChar(0) + "CD" << true << "." << "<td" + asText + ">ABCD</td>" << QStringLiteral("AB") + QChar(0) + "CD";
    QTest::newRow("markup")           << "A&B <C>" << true << "." << "<td" + asText + ">A&amp;B &lt;C&gt;</td>" << "A&B <C>";
    QTest::newRow("hyperlink")        << "=HYPERLINK(\"x\")" << true << "." << "<td" + asText + ">=HYPERLINK(&quot;x&quot;)</td>" << "'=HYPERLINK(\"x\")";
    // LibreOffice reads a number whose text is longer than 16,367
    // characters as a text: it is shown with fewer decimals.
    const QString many = "1." + QString(20000, u'0');
    const QString fewer = "1." + QString(16365, u'0');
    QTest::newRow("many decimals")    << many << false << "." << "<td" + number("1", qPrintable("0" + fewer.sliced(1))) + ">" + fewer + "</td>" << many;
    // clang-format on
}

void TestCopyResults::cellsCarryTheirValueOrAreTexts()
{
    QFETCH(QString, shown);
    QFETCH(bool, asText);
    QFETCH(QString, decimalPoint);
    QFETCH(QString, html);
    QFETCH(QString, text);

    // With the second member false the cell is written as td, the value cell that every `html`
    // above expects.
    const qarn::TableCell cell{shown, false, asText};
    QCOMPARE(htmlCell(cell, decimalPoint), html);
    // The row's line feed is added here, as the data rows give the bare cell.
    QCOMPARE(qarn::tableText({{cell}}, decimalPoint), text.replace(u'\t', u' ') + u'\n');
}

void TestCopyResults::resultsCarryTheirShownValue()
{
    // The spreadsheet gets the value the page shows, as calc/ made it: the
    // "Volitility Rule" shows 437.5 shares as 438.
    m_fixture->calculate(
        1, {{"SizeA", "100"}, {"SizeB", "50"}, {"SizeC", "48"}, {"SizeD", "500"}, {"SizeE", "2"}},
        "Button2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    const QString html = QApplication::clipboard()->mimeData()->html();
    QVERIFY2(html.contains(QStringLiteral(" sdval=\"438\" sdnum=\"1033;0;0\" x:num=\"438\">438<")),
             qPrintable(html));
    // A label whose text changed otherwise carries no number of its own: its
    // text is read as typed text is.
    m_fixture->find<QLabel>("S4")->setText("12.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QApplication::clipboard()->mimeData()->html().contains(
        QStringLiteral(" sdval=\"12.5\" sdnum=\"1033;0;0.0\" x:num=\"12.5\">12.5<")));
}

QTEST_MAIN(TestCopyResults)
#include "tst_copyresults.moc"
