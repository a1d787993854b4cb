#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <chrono>

#include "tests/support/watchdog.h"
#include "tests/support/windowfixture.h"
#include "ui/widgets/errorbox.h"

// Where the keyboard lands, and what typing does there: a field reached by
// the keys or given the focus by the program has its text selected, so
// typing replaces it; after a message that quotes a field, that field has
// the focus; F10 opens the first menu.
class TestFocusSelection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageTurnSelectsTheField_data();
    void pageTurnSelectsTheField();
    void pageTurnBackLandsOnAField_data();
    void pageTurnBackLandsOnAField();
    void clickPlacesTheCaret();
    void quotedFieldTakesTheFocus_data();
    void quotedFieldTakesTheFocus();
    void closingTheErrorBoxSelectsTheQuotedField();
    void f10OpensTheFirstMenu();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

// The field with the keyboard, which must have all its text selected.
QLineEdit* selectedFocusField()
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (field && field->selectedText() != field->text())
        qWarning("%s holds \"%s\", selected \"%s\"", qPrintable(field->objectName()),
                 qPrintable(field->text()), qPrintable(field->selectedText()));
    return field && field->selectedText() == field->text() ? field : nullptr;
}

// Whether the keyboard is on a field of `page` with all its text selected,
// so that typing 7 there leaves 7.
bool typingReplacesAFieldOn(const QWidget* page)
{
    QLineEdit* field = selectedFocusField();
    if (!field || !page->isAncestorOf(field))
        return false;
    QTest::keyClicks(field, "7");
    return field->text() == QStringLiteral("7");
}

} // namespace

void TestFocusSelection::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
}

void TestFocusSelection::cleanup()
{
    m_fixture.reset();
}

void TestFocusSelection::pageTurnSelectsTheField_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");

    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    for (int page = 0; page < qarn::pageCount; ++page) {
        const int next = (page + 1) % qarn::pageCount;
        const int previous = (page + qarn::pageCount - 1) % qarn::pageCount;
        QTest::addRow("Ctrl+PgDn from %d", page) << page << int(Qt::Key_PageDown) << ctrl << next;
        QTest::addRow("Ctrl+PgUp from %d", page) << page << int(Qt::Key_PageUp) << ctrl << previous;
        QTest::addRow("Ctrl+Tab from %d", page) << page << int(Qt::Key_Tab) << ctrl << next;
        QTest::addRow("Ctrl+Shift+Tab from %d", page)
            << page << int(Qt::Key_Backtab) << ctrlShift << previous;
    }
}

void TestFocusSelection::pageTurnSelectsTheField()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);

    QTabWidget* pages = m_fixture->pages();
    pages->setCurrentIndex(from);
    auto* start = pages->currentWidget()->findChild<QLineEdit*>();
    // The caret after the text, as a click there leaves it.
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 2, start->height() / 2));
    QCOMPARE(QApplication::focusWidget(), start);
    QVERIFY(!start->hasSelectedText());

    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(pages->currentIndex(), to);
    QVERIFY(typingReplacesAFieldOn(pages->currentWidget()));
}

void TestFocusSelection::pageTurnBackLandsOnAField_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("left"); // what had the keyboard when the page was left

    // Enter in the last field clicks Calculate and leaves the keyboard there.
    QTest::newRow("Plan, on Calculate") << 0 << "Button1";
    QTest::newRow("PTU-L, on a grid target") << 2 << "grid";
}

void TestFocusSelection::pageTurnBackLandsOnAField()
{
    QFETCH(int, page);
    QFETCH(QString, left);

    QTabWidget* pages = m_fixture->pages();
    pages->setCurrentIndex(page);
    auto* first = pages->currentWidget()->findChild<QLineEdit*>();
    first->setFocus(Qt::TabFocusReason);
    if (left == QLatin1String("grid"))
        QTest::keyClick(first, Qt::Key_G, Qt::ControlModifier);
    else
        m_fixture->find<QWidget>(left)->setFocus(Qt::TabFocusReason);
    QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), page);
    QVERIFY(typingReplacesAFieldOn(pages->currentWidget()));
}

void TestFocusSelection::clickPlacesTheCaret()
{
    auto* field = m_fixture->find<QLineEdit>("PlanB");
    field->setText("12");
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 2, field->height() / 2));
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(!field->hasSelectedText());
    QTest::keyClicks(field, "3");
    QCOMPARE(field->text(), QStringLiteral("123"));
}

void TestFocusSelection::quotedFieldTakesTheFocus_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("focus"); // empty: the focus stays on the button

    QTest::newRow("Plan, Stop Loss") << 0 << QStringList{"PlanA", "PlanB", "PlanC", "PlanD"}
                                     << QStringList{"10", "12", "9x", "100"} << "PlanC";
    QTest::newRow("Plan, the first of two") << 0 << QStringList{"PlanA", "PlanB", "PlanC", "PlanD"}
                                            << QStringList{"10", "a", "b", "100"} << "PlanB";
    QTest::newRow("Plan, empty field") << 0 << QStringList{"PlanA", "PlanB", "PlanC", "PlanD"}
                                       << QStringList{"10", "12", "9", ""} << "PlanD";
    QTest::newRow("Size, the last field")
        << 1 << QStringList{"SizeA", "SizeB", "SizeC", "SizeD", "SizeE"}
        << QStringList{"100", "50", "49", "500", "12345678x90"} << "SizeE";
    QTest::newRow("Stop-S, first field")
        << 7 << QStringList{"StopSLSE", "StopSEP", "StopSTP", "StopSPS", "StopSSL"}
        << QStringList{"-", "40", "41", "100", "38"} << "StopSLSE";
    // A message that quotes no field leaves the focus where it was.
    QTest::newRow("Plan, division by zero") << 0 << QStringList{"PlanA", "PlanB", "PlanC", "PlanD"}
                                            << QStringList{"10", "12", "10", "100"} << QString();
    QTest::newRow("Plan, overflow") << 0 << QStringList{"PlanA", "PlanB", "PlanC", "PlanD"}
                                    << QStringList{"1E400", "12", "9", "100"} << QString();
}

void TestFocusSelection::quotedFieldTakesTheFocus()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);
    QFETCH(QString, focus);

    m_fixture->pages()->setCurrentIndex(page);
    for (qsizetype i = 0; i < fields.size(); ++i)
        m_fixture->find<QLineEdit>(fields[i])->setText(texts[i]);
    auto* button = m_fixture->find<QPushButton>(QStringLiteral("Button%1").arg(page + 1));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(m_fixture->errors.messages.size(), 1);
    if (focus.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), button);
        return;
    }
    // The message stays as it was; the field it quotes takes the keyboard.
    QLineEdit* field = selectedFocusField();
    QVERIFY(field);
    QCOMPARE(field->objectName(), focus);
    QVERIFY(m_fixture->errors.messages.first().startsWith("'" + field->text() + "'"));
}

// The real box, closed with its OK button: the window gets the keyboard
// back on the quoted field, selected, and typing replaces the bad text.
void TestFocusSelection::closingTheErrorBoxSelectsTheQuotedField()
{
    m_fixture.reset();
    qarn::MessageBoxReporter boxes;
    qarn::RecordingShell shell;
    qarn::RecordingPagePrinter printer;
    TQarnCalcMain window(qarn::MainWindowServices{boxes, shell, printer, {}});
    boxes.setOwner(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto* stop = window.findChild<QLineEdit*>("PlanC");
    stop->setText("9,5");
    auto* button = window.findChild<QPushButton*>("Button1");
    button->setFocus(Qt::TabFocusReason);
    QString shown;
    QTimer::singleShot(0, &window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    {
        const Watchdog watchdog(std::chrono::seconds(20), "the error box did not close");
        QTest::keyClick(button, Qt::Key_Return);
    }
    QCOMPARE(shown, QStringLiteral("'9,5' is not a valid floating point value."));
    // The desktop gives the window back its activation, as window managers
    // do when a box closes (the offscreen platform leaves that to us).
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), stop);
    QCOMPARE(stop->selectedText(), QStringLiteral("9,5"));
    QTest::keyClicks(stop, "9.5");
    QCOMPARE(stop->text(), QStringLiteral("9.5"));
}

void TestFocusSelection::f10OpensTheFirstMenu()
{
    auto* field = m_fixture->find<QLineEdit>("PlanA");
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_F10);
    auto* file = m_fixture->find<QMenu>("File1");
    QTRY_COMPARE(QApplication::activePopupWidget(), file);
    QCOMPARE(file->activeAction(), nullptr);
    // The menu takes the keys: Down and Enter run its first item, Print.
    QTest::keyClick(file, Qt::Key_Down);
    QTest::keyClick(file, Qt::Key_Return);
    QCOMPARE(m_fixture->printer.pages.size(), 1);
    QCOMPARE(field->text(), QStringLiteral("0"));
}

QTEST_MAIN(TestFocusSelection)
#include "tst_focusselection.moc"
