#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "tests/support/recordingpageprinter.h"
#include "tests/ui/recorders.h"
#include "ui/form.h"

// The real main window, driven by keys and clicks as a trader drives it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnPlanWithFocusInFirstField();
    void enterWalksThePage_data();
    void enterWalksThePage();
    void tabWalksTheSameOrder_data();
    void tabWalksTheSameOrder();
    void enterWithModifiers_data();
    void enterWithModifiers();
    void enterClicksTheFocusedButton_data();
    void enterClicksTheFocusedButton();
    void calculates_data();
    void calculates();
    void badInputChangesNoLabel_data();
    void badInputChangesNoLabel();
    void failurePartWayKeepsEarlierLabels_data();
    void failurePartWayKeepsEarlierLabels();
    void resultLabelKeepsItsRightEdge();
    void tickerFieldTypesCapitals_data();
    void tickerFieldTypesCapitals();
    void menuCaptionsInOrder();
    void shellCommands_data();
    void shellCommands();
    void disclaimerWithoutLicenceShowsNothing();
    void stayOnTopTwiceLeavesWindowNormal();
    void aboutShowsTheAboutWindowModally();
    void exitClosesTheWindow();

private:
    template <typename T> T* find(const QString& name) const
    {
        T* child = m_window->findChild<T*>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    void showPage(int page) const;
    void type(const QString& field, const QString& text) const;
    void typeAll(const QStringList& fields, const QStringList& texts) const;
    void click(const QString& button) const;
    QStringList labelTexts(const QStringList& labels) const;

    std::unique_ptr<RecordingReporter> m_errors;
    std::unique_ptr<RecordingShell> m_shell;
    RecordingPagePrinter m_printer;
    std::unique_ptr<TQarnCalcMain> m_window;
};

namespace
{

// The controls of each page in tab order, and what a click reads and shows.
const QStringList planOrder{"PlanA", "PlanB", "PlanC", "PlanD", "Button1", "Edit1"};
const QStringList sizeOrder{"SizeA", "SizeB", "SizeC", "SizeD", "SizeE", "Button2"};
const QStringList ptulOrder{"PTULongB", "PTULongC", "Button3", "Edit2", "Edit6"};
const QStringList ptusOrder{"PTUShortB", "PTUShortC", "Button4", "Edit3", "Edit7"};
const QStringList ptdlOrder{"PTDLongB", "PTDLongC", "Button5", "Edit4", "Edit8"};
const QStringList ptdsOrder{"PTDShortB", "PTDShortC", "Button6", "Edit5", "Edit9"};
const QStringList stoplOrder{"StopHSE", "StopEP",  "StopTP", "StopPS",
                             "StopSL",  "Button7", "Edit10"};
const QStringList stopsOrder{"StopSLSE", "StopSEP", "StopSTP", "StopSPS",
                             "StopSSL",  "Button8", "Edit11"};

const QStringList planFields{"PlanA", "PlanB", "PlanC", "PlanD"};
const QStringList sizeFields{"SizeA", "SizeB", "SizeC", "SizeD", "SizeE"};
const QStringList stoplFields{"StopHSE", "StopEP", "StopTP", "StopPS", "StopSL"};
const QStringList stopsFields{"StopSLSE", "StopSEP", "StopSTP", "StopSPS", "StopSSL"};
const QStringList planLabels{"P1", "P2", "P3"};
const QStringList sizeLabels{"S1", "S2", "S3", "S4"};

QStringList cells(const QString& prefix)
{
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << prefix + QString::number(i);
    return names;
}

const QString invalidOperation = QStringLiteral("Invalid floating point operation");
const QString divisionByZero = QStringLiteral("Floating point division by zero");
const QString overflow = QStringLiteral("Floating point overflow");

} // namespace

void TestMainWindow::init()
{
    m_errors = std::make_unique<RecordingReporter>();
    m_shell = std::make_unique<RecordingShell>();
    m_window = std::make_unique<TQarnCalcMain>(
        qarn::MainWindowServices{*m_errors, *m_shell, m_printer, {}});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    m_shell.reset();
    m_errors.reset();
}

void TestMainWindow::showPage(int page) const
{
    find<QTabWidget>("PageControl1")->setCurrentIndex(page);
}

void TestMainWindow::type(const QString& field, const QString& text) const
{
    auto* edit = find<QLineEdit>(field);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(edit->text(), text);
}

void TestMainWindow::typeAll(const QStringList& fields, const QStringList& texts) const
{
    QCOMPARE(fields.size(), texts.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        type(fields[i], texts[i]);
}

void TestMainWindow::click(const QString& button) const
{
    QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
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
    QCOMPARE(find<QTabWidget>("PageControl1")->currentIndex(), 0);
    QCOMPARE(focusedName(), QStringLiteral("PlanA"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Selvo Qarn Stock Market Calculator"));
    QCOMPARE(m_window->centralWidget()->size(), QSize(406, 244));
    QCOMPARE(find<QLabel>("P1")->text(), QString(8, u' '));
    QCOMPARE(find<QLineEdit>("PlanA")->text(), QStringLiteral("0"));

    // Typing straight away replaces the design "0", and so does typing in a
    // field reached with Enter.
    QTest::keyClicks(QApplication::focusWidget(), "25");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "30");
    QCOMPARE(find<QLineEdit>("PlanA")->text(), QStringLiteral("25"));
    QCOMPARE(find<QLineEdit>("PlanB")->text(), QStringLiteral("30"));
}

void TestMainWindow::enterWalksThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("Plan") << 0 << planOrder;
    QTest::newRow("Size") << 1 << sizeOrder;
    QTest::newRow("PTU-L") << 2 << ptulOrder;
    QTest::newRow("PTU-S") << 3 << ptusOrder;
    QTest::newRow("PTD-L") << 4 << ptdlOrder;
    QTest::newRow("PTD-S") << 5 << ptdsOrder;
    QTest::newRow("Stop-L") << 6 << stoplOrder;
    QTest::newRow("Stop-S") << 7 << stopsOrder;
}

void TestMainWindow::enterWalksThePage()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    showPage(page);

    // From every edit box Enter moves to the next control, the last one
    // wrapping to the first, and types nothing into the box it leaves.
    for (qsizetype i = 0; i < order.size(); ++i) {
        auto* edit = m_window->findChild<QLineEdit*>(order[i]);
        if (!edit)
            continue; // a button takes Enter itself
        edit->setFocus();
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(focusedName(), order[(i + 1) % order.size()]);
        QCOMPARE(edit->text(), before);
    }
    QVERIFY(m_errors->messages.isEmpty());
}

void TestMainWindow::tabWalksTheSameOrder_data()
{
    enterWalksThePage_data();
}

void TestMainWindow::tabWalksTheSameOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    showPage(page);
    find<QWidget>(order.first())->setFocus();

    QStringList forward{focusedName()};
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        forward << focusedName();
    }
    QCOMPARE(forward, order + QStringList{order.first()});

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
    if (control == QLatin1String("Button2"))
        showPage(1);
    auto* widget = find<QWidget>(control);
    widget->setFocus();

    // With every field at "0" both pages fail at their first result, so a
    // click shows in the error box.
    const Qt::Key key = modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
    QTest::keyClick(widget, key, modifiers);
    QCOMPARE(focusedName(), focusAfter);
    QCOMPARE(m_errors->messages.size(), clicked ? 1 : 0);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->text(), QStringLiteral("0"));
}

void TestMainWindow::enterClicksTheFocusedButton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    // every field at its design value "0"
    QTest::newRow("Plan") << 0 << "Button1"
                          << "P1" << QString(8, u' ') << invalidOperation;
    QTest::newRow("Size") << 1 << "Button2"
                          << "S1" << QString(8, u' ') << invalidOperation;
    QTest::newRow("PTU-L") << 2 << "Button3"
                           << "PTUL9"
                           << "0.00" << QString();
    QTest::newRow("PTU-S") << 3 << "Button4"
                           << "PTUS7"
                           << "0.00" << QString();
    QTest::newRow("PTD-L") << 4 << "Button5"
                           << "PTDL1"
                           << "0.00" << QString();
    QTest::newRow("PTD-S") << 5 << "Button6"
                           << "PTDS9"
                           << "0.00" << QString();
    QTest::newRow("Stop-L") << 6 << "Button7"
                            << "LblStopTS" << QString(13, u' ') << invalidOperation;
    QTest::newRow("Stop-S") << 7 << "Button8"
                            << "LblStopSTS" << QString(11, u' ') << invalidOperation;
}

void TestMainWindow::enterClicksTheFocusedButton()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    showPage(page);
    auto* calculate = find<QPushButton>(button);
    calculate->setFocus();

    QTest::keyClick(calculate, Qt::Key_Return);
    QCOMPARE(focusedName(), button);
    QCOMPARE(find<QLabel>(label)->text(), shown);
    QCOMPARE(m_errors->messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestMainWindow::calculates_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("Plan") << 0 << planFields << QStringList{"10", "12", "9", "100"} << "Button1"
                          << planLabels << QStringList{"2.00", "200.00", "100.00"};
    QTest::newRow("Size") << 1 << sizeFields << QStringList{"100", "50", "48", "500", "2"}
                          << "Button2" << sizeLabels << QStringList{"500", "500", "600", "438"};
    QTest::newRow("PTU-L") << 2 << QStringList{"PTULongB", "PTULongC"} << QStringList{"50", "40"}
                           << "Button3" << cells("PTUL")
                           << QStringList{"46.00", "45.00", "43.50", "49.50", "47.50",
                                          "45.00", "53.00", "49.50", "46.50"};
    QTest::newRow("PTU-S") << 3 << QStringList{"PTUShortB", "PTUShortC"} << QStringList{"10", "1"}
                           << "Button4" << cells("PTUS")
                           << QStringList{"6.85", "5.50", "4.60", "5.50", "3.25",
                                          "1.45", "N/A",  "1.45", "N/A"};
    QTest::newRow("PTD-L") << 4 << QStringList{"PTDLongB", "PTDLongC"} << QStringList{"50", "40"}
                           << "Button5" << cells("PTDL")
                           << QStringList{"45.00", "45.00", "43.50", "49.50", "47.50",
                                          "45.00", "53.00", "49.50", "53.00"};
    QTest::newRow("PTD-S") << 5 << QStringList{"PTDShortB", "PTDShortC"} << QStringList{"10", "1"}
                           << "Button6" << cells("PTDS")
                           << QStringList{"6.85", "5.50", "4.60", "5.50", "3.25",
                                          "1.45", "4.15", "1.45", "N/A"};
    QTest::newRow("Stop-L") << 6 << stoplFields << QStringList{"13.8", "10", "20", "100", "9"}
                            << "Button7" << QStringList{"LblStopTS"} << QStringList{"11.75"};
    QTest::newRow("Stop-S") << 7 << stopsFields << QStringList{"16.2", "20", "10", "100", "21"}
                            << "Button8" << QStringList{"LblStopSTS"} << QStringList{"18.25"};
}

void TestMainWindow::calculates()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);
    QFETCH(QString, button);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, shown);
    showPage(page);

    typeAll(fields, texts);
    click(button);
    QCOMPARE(labelTexts(labels), shown);
    QVERIFY(m_errors->messages.isEmpty());
}

void TestMainWindow::badInputChangesNoLabel_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("good");
    QTest::addColumn<QStringList>("bad");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("message");

    QTest::newRow("Plan, first of two bad")
        << 0 << planFields << QStringList{"10", "12", "9", "100"}
        << QStringList{"1,5", "12", "x", "100"} << "Button1" << planLabels
        << "'1,5' is not a valid floating point value";
    QTest::newRow("Size, empty range")
        << 1 << sizeFields << QStringList{"100", "50", "48", "500", "2"}
        << QStringList{"100", "50", "48", "500", ""} << "Button2" << sizeLabels
        << "'' is not a valid floating point value";
    QTest::newRow("PTU-L, long text quoted whole")
        << 2 << QStringList{"PTULongB", "PTULongC"} << QStringList{"50", "40"}
        << QStringList{"abcdefghijkl", "zz"} << "Button3" << cells("PTUL")
        << "'abcdefghijkl' is not a valid floating point value";
    QTest::newRow("PTU-S, blanks kept")
        << 3 << QStringList{"PTUShortB", "PTUShortC"} << QStringList{"10", "1"}
        << QStringList{"10", "2 5"} << "Button4" << cells("PTUS")
        << "'2 5' is not a valid floating point value";
    QTest::newRow("PTD-L, lone sign")
        << 4 << QStringList{"PTDLongB", "PTDLongC"} << QStringList{"50", "40"}
        << QStringList{"+", "40"} << "Button5" << cells("PTDL")
        << "'+' is not a valid floating point value";
    QTest::newRow("PTD-S, not ASCII")
        << 5 << QStringList{"PTDShortB", "PTDShortC"} << QStringList{"10", "1"}
        << QStringList{"10", "€5"} << "Button6" << cells("PTDS")
        << "'€5' is not a valid floating point value";
    QTest::newRow("Stop-L, last field")
        << 6 << stoplFields << QStringList{"13.8", "10", "20", "100", "9"}
        << QStringList{"13.8", "10", "20", "100", "9$"} << "Button7" << QStringList{"LblStopTS"}
        << "'9$' is not a valid floating point value";
    QTest::newRow("Stop-S, thousands")
        << 7 << stopsFields << QStringList{"16.2", "20", "10", "100", "21"}
        << QStringList{"16.2", "1,000", "10", "100", "21"} << "Button8" << QStringList{"LblStopSTS"}
        << "'1,000' is not a valid floating point value";
}

void TestMainWindow::badInputChangesNoLabel()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, good);
    QFETCH(QStringList, bad);
    QFETCH(QString, button);
    QFETCH(QStringList, labels);
    QFETCH(QString, message);
    showPage(page);
    typeAll(fields, good);
    click(button);
    const QStringList before = labelTexts(labels);
    QVERIFY(m_errors->messages.isEmpty());

    typeAll(fields, bad);
    click(button);
    QCOMPARE(m_errors->messages, QStringList{message});
    QCOMPARE(labelTexts(labels), before);

    // After the box the page works as before.
    typeAll(fields, good);
    click(button);
    QCOMPARE(m_errors->messages.size(), 1);
    QCOMPARE(labelTexts(labels), before);
}

void TestMainWindow::failurePartWayKeepsEarlierLabels_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("good");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("message");

    QTest::newRow("Plan, profit overflows")
        << 0 << planFields << QStringList{"10", "12", "9", "100"}
        << QStringList{"1", "1E300", "0", "1E10"} << "Button1" << planLabels
        << QStringList{"1E300", "200.00", "100.00"} << overflow;
    QTest::newRow("Plan, loss overflows")
        << 0 << planFields << QStringList{"10", "12", "9", "100"}
        << QStringList{"0", "1", "-1E300", "1E10"} << "Button1" << planLabels
        << QStringList{"0.00", "1E10", "100.00"} << overflow;
    QTest::newRow("Size, stop at the price")
        << 1 << sizeFields << QStringList{"1", "3", "2", "1", "1"}
        << QStringList{"100", "50", "50", "500", "2"} << "Button2" << sizeLabels
        << QStringList{"500", "10", "1", "146"} << divisionByZero;
    QTest::newRow("Size, tiny range overflows")
        << 1 << sizeFields << QStringList{"1", "3", "2", "1", "1"}
        << QStringList{"100", "50", "48", "500", "1E-306"} << "Button2" << sizeLabels
        << QStringList{"500", "500", "600", "146"} << overflow;
    QTest::newRow("PTU-L, cell 7 overflows")
        << 2 << QStringList{"PTULongB", "PTULongC"} << QStringList{"10", "10"}
        << QStringList{"1.5E308", "-1.5E308"} << "Button3" << QStringList{"PTUL6", "PTUL7", "PTUL9"}
        << QStringList{"0.00", "10.00", "10.00"} << overflow;
}

void TestMainWindow::failurePartWayKeepsEarlierLabels()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, good);
    QFETCH(QStringList, failing);
    QFETCH(QString, button);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, shown);
    QFETCH(QString, message);
    showPage(page);
    typeAll(fields, good);
    click(button);
    QVERIFY(m_errors->messages.isEmpty());

    typeAll(fields, failing);
    click(button);
    QCOMPARE(labelTexts(labels), shown);
    QCOMPARE(m_errors->messages, QStringList{message});
}

void TestMainWindow::resultLabelKeepsItsRightEdge()
{
    // P1 is designed at 335 with a width of 32: its right edge stays at 367.
    auto* ratio = find<QLabel>("P1");
    const QStringList fields{"PlanA", "PlanB", "PlanC", "PlanD"};
    for (const QStringList& texts :
         {QStringList{"10", "12", "9", "100"}, QStringList{"10", "1E7", "9", "1"},
          QStringList{"10", "11", "9", "1"}}) {
        typeAll(fields, texts);
        click("Button1");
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
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestMainWindow::menuCaptionsInOrder()
{
    QStringList menu;
    for (QAction* item : find<QMenuBar>("MainMenu1")->actions()) {
        menu << item->text();
        if (item->menu()) {
            for (QAction* sub : item->menu()->actions())
                menu << "  " + sub->text() + (sub->isCheckable() ? " [ ]" : "");
        }
    }
    const QStringList expected{
        "&File",         "  &Print", "  &Exit", "&Mode",        "  &Stay On Top [ ]", "Help",
        "  Online Help", "About",    "  About", "  Disclaimer", "SelvoQarn.com"};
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
    find<QAction>(action)->trigger();
    QCOMPARE(m_shell->targets, QStringList{target});
    QVERIFY(m_errors->messages.isEmpty());
}

void TestMainWindow::disclaimerWithoutLicenceShowsNothing()
{
    // The desktop's own shell, in a folder without the licence document.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(empty.path()));
    qarn::DesktopShell shell;
    TQarnCalcMain window({*m_errors, shell, m_printer, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QWidgetList before = QApplication::topLevelWidgets();

    window.findChild<QAction*>("Disclaimer1")->trigger();
    QTest::qWait(50);
    QDir::setCurrent(home);
    QCOMPARE(QApplication::topLevelWidgets(), before);
    QCOMPARE(QApplication::activeWindow(), &window);
    QVERIFY(m_errors->messages.isEmpty());
}

void TestMainWindow::stayOnTopTwiceLeavesWindowNormal()
{
    auto* stayOnTop = find<QAction>("StayOnTop1");
    find<QLineEdit>("PlanB")->setText("42");
    const QRect place = m_window->geometry();

    stayOnTop->trigger();
    QVERIFY(stayOnTop->isChecked());
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->geometry(), place);

    stayOnTop->trigger();
    QVERIFY(!stayOnTop->isChecked());
    QVERIFY(!(m_window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->geometry(), place);
    QCOMPARE(find<QLineEdit>("PlanB")->text(), QStringLiteral("42"));
}

void TestMainWindow::aboutShowsTheAboutWindowModally()
{
    find<QAction>("About2")->trigger(); // nothing to show yet, nothing happens

    QDialog about;
    m_window->setAboutBox(&about);
    bool wasModal = false;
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
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
