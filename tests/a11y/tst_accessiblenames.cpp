#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "tests/support/recordingreporter.h"
#include "tests/support/windowfixture.h"
#include "ui/about.h"
#include "ui/clickablelabel.h"
#include "ui/links.h"

// What a screen reader reads from the main window and the About window,
// through Qt's accessibility interfaces (the same ones the AT-SPI bridge
// serves).
class TestAccessibleNames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editBoxReadsItsCaption_data();
    void editBoxReadsItsCaption();
    void resultReadsCaptionAndValue_data();
    void resultReadsCaptionAndValue();
    void failurePartWayNamesTheLabelsShown();
    void pagesAndLogosHaveNames();
    void aboutLinksCanBePressed_data();
    void aboutLinksCanBePressed();
    void aboutLinksOpenFromTheKeyboard();
    void checkItemsReadCheckable_data();
    void checkItemsReadCheckable();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

QString nameOf(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

void TestAccessibleNames::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->show());
}

void TestAccessibleNames::cleanup()
{
    m_fixture.reset();
}

void TestAccessibleNames::editBoxReadsItsCaption_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("caption");

    const QList<std::pair<const char*, const char*>> all{
        {"PlanA", "Entry Price"},
        {"PlanB", "Target Price"},
        {"PlanC", "Stop Loss"},
        {"PlanD", "Position Size"},
        {"Edit1", "Ticker"},
        {"SizeA", "Equity"},
        {"SizeB", "Stock Price"},
        {"SizeC", "Stop Loss"},
        {"SizeD", "Avg Volume"},
        {"SizeE", "Avg 5 Day Range"},
        {"PTULongB", "High"},
        {"PTULongC", "Low"},
        {"Edit2", "Ticker"},
        {"Edit6", "Price"},
        {"PTUShortB", "High"},
        {"PTUShortC", "Low"},
        {"Edit3", "Ticker"},
        {"Edit7", "Price"},
        {"PTDLongB", "High"},
        {"PTDLongC", "Low"},
        {"Edit4", "Ticker"},
        {"Edit8", "Price"},
        {"PTDShortB", "High"},
        {"PTDShortC", "Low"},
        {"Edit5", "Ticker"},
        {"Edit9", "Price"},
        {"StopHSE", "High Since Entry"},
        {"StopEP", "Entry Price"},
        {"StopTP", "Target Price"},
        {"StopPS", "Position Size"},
        {"StopSL", "Initial Stop Price"},
        {"Edit10", "Ticker"},
        {"StopSLSE", "Low Since Entry"},
        {"StopSEP", "Entry Price"},
        {"StopSTP", "Target Price"},
        {"StopSPS", "Position Size"},
        {"StopSSL", "Initial Stop Price"},
        {"Edit11", "Ticker"},
    };
    for (const auto& [edit, caption] : all)
        QTest::newRow(edit) << edit << caption;
}

void TestAccessibleNames::editBoxReadsItsCaption()
{
    QFETCH(QString, edit);
    QFETCH(QString, caption);

    auto* box = m_fixture->find<QLineEdit>(edit);
    QCOMPARE(nameOf(box), caption);
    // The caption beside it labels it, so a reader can go from one to the other.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    QStringList labelledBy;
    for (const auto& [other, relation] : face->relations(QAccessible::Label))
        labelledBy << other->text(QAccessible::Name);
    QCOMPARE(labelledBy, QStringList{caption});
}

void TestAccessibleNames::resultReadsCaptionAndValue_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("Plan") << 0 << QStringList{"PlanA", "PlanB", "PlanC", "PlanD"}
                          << QStringList{"10", "12", "9", "100"} << "Button1"
                          << QStringList{"P1", "P2", "P3"}
                          << QStringList{"Reward/Risk Ratio 2.00", "Potential Profit 200.00",
                                         "Potential Loss 100.00"};
    QTest::newRow("Size") << 1 << QStringList{"SizeA", "SizeB", "SizeC", "SizeD", "SizeE"}
                          << QStringList{"100", "50", "48", "500", "2"} << "Button2"
                          << QStringList{"S1", "S2", "S3", "S4"}
                          << QStringList{"25% Of Equity 500", "1% Loss Rule 500",
                                         "Liquidity Rule 600", "Volitility Rule 438"};
    QTest::newRow("PTU-S grid") << 3 << QStringList{"PTUShortB", "PTUShortC"}
                                << QStringList{"10", "1"} << "Button4"
                                << QStringList{"PTUS1", "PTUS5", "PTUS7", "PTUS9"}
                                << QStringList{"Conservative, Bull Market 6.85",
                                               "Neutral, Sideways Market 3.25",
                                               "Aggressive, Bull Market N/A",
                                               "Aggressive, Bear Market N/A"};
    QTest::newRow("PTD-L grid") << 4 << QStringList{"PTDLongB", "PTDLongC"}
                                << QStringList{"50", "40"} << "Button5"
                                << QStringList{"PTDL3", "PTDL4", "PTDL8"}
                                << QStringList{"Conservative, Bear Market 43.50",
                                               "Neutral, Bull Market 49.50",
                                               "Aggressive, Sideways Market 49.50"};
    QTest::newRow("Stop-S") << 7
                            << QStringList{"StopSLSE", "StopSEP", "StopSTP", "StopSPS", "StopSSL"}
                            << QStringList{"16.2", "20", "10", "100", "21"} << "Button8"
                            << QStringList{"LblStopSTS"} << QStringList{"Max Trailing Stop 18.25"};
}

void TestAccessibleNames::resultReadsCaptionAndValue()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);
    QFETCH(QString, button);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, names);

    // Before any calculation a result reads its caption alone.
    auto* first = m_fixture->find<QLabel>(labels.first());
    QCOMPARE(nameOf(first), names.first().left(names.first().lastIndexOf(u' ')));

    QList<std::pair<QString, QString>> input;
    for (qsizetype i = 0; i < fields.size(); ++i)
        input.append({fields[i], texts[i]});
    m_fixture->calculate(page, input, button);
    QVERIFY(m_fixture->errors.messages.isEmpty());

    for (qsizetype i = 0; i < labels.size(); ++i)
        QCOMPARE(nameOf(m_fixture->find<QLabel>(labels[i])), names[i]);

    // The focused button describes the results, so a reader on it hears them.
    QAccessibleInterface* calculate =
        QAccessible::queryAccessibleInterface(m_fixture->find<QPushButton>(button));
    const QString description = calculate->text(QAccessible::Description);
    for (const QString& name : names)
        QVERIFY2(description.contains(name), qPrintable(description));
    QCOMPARE(calculate->text(QAccessible::Name), QStringLiteral("Calculate"));
}

void TestAccessibleNames::failurePartWayNamesTheLabelsShown()
{
    // The 1% rule divides by the stop's distance: zero after the first result.
    m_fixture->calculate(
        1, {{"SizeA", "100"}, {"SizeB", "50"}, {"SizeC", "50"}, {"SizeD", "500"}, {"SizeE", "2"}},
        "Button2");
    QCOMPARE(m_fixture->errors.messages.size(), 1);
    QCOMPARE(nameOf(m_fixture->find<QLabel>("S1")), QStringLiteral("25% Of Equity 500"));
    QCOMPARE(nameOf(m_fixture->find<QLabel>("S2")), QStringLiteral("1% Loss Rule"));
    QCOMPARE(m_fixture->find<QPushButton>("Button2")->accessibleDescription(),
             QStringLiteral("Last calculation failed; 25% Of Equity 500"));
}

void TestAccessibleNames::pagesAndLogosHaveNames()
{
    // The table of captions above covers every edit box of the window.
    QCOMPARE(m_fixture->window.findChildren<QLineEdit*>().size(), 38);
    QTabWidget* pages = m_fixture->pages();
    QStringList names;
    for (int i = 0; i < pages->count(); ++i) {
        names << nameOf(pages->widget(i));
        int logos = 0;
        for (QLabel* label : pages->widget(i)->findChildren<QLabel*>())
            if (!label->pixmap().isNull()) {
                QCOMPARE(nameOf(label), QStringLiteral("Qarn Calc logo"));
                ++logos;
            }
        QCOMPARE(logos, 1);
    }
    QCOMPARE(names,
             (QStringList{"Plan", "Size", "PTU-L", "PTU-S", "PTD-L", "PTD-S", "Stop-L", "Stop-S"}));
}

void TestAccessibleNames::aboutLinksCanBePressed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");

    QTest::newRow("Software by") << "Label1"
                                 << "Software by" << qarn::links::developerSite;
    QTest::newRow("developer") << "Label2"
                               << "Dorin Vexmoor" << qarn::links::developerSite;
    QTest::newRow("developer's logo")
        << "Image2"
        << "Vexmoor software and web logo" << qarn::links::developerSite;
    QTest::newRow("web site") << "Label6"
                              << "www.selvoqarn.com" << qarn::links::makerSite;
    QTest::newRow("mail") << "Label5"
                          << "info@selvoqarn.com" << qarn::links::makerMail;
    QTest::newRow("licence") << "Label3"
                             << "License" << qarn::links::licenceDocument;
}

void TestAccessibleNames::aboutLinksCanBePressed()
{
    QFETCH(QString, link);
    QFETCH(QString, name);
    QFETCH(QString, target);

    qarn::RecordingShell shell;
    qarn::RecordingReporter errors;
    TAboutBox about(shell, errors);
    auto* label = about.findChild<ClickableLabel*>(link);
    QVERIFY(label);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(face->role(), QAccessible::Link);
    QCOMPARE(face->text(QAccessible::Name), name);
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(shell.opened, QStringList{target});
}

// Tab from OK goes round the links in reading order; Enter opens each, and
// the window stays open.
void TestAccessibleNames::aboutLinksOpenFromTheKeyboard()
{
    qarn::RecordingShell shell;
    qarn::RecordingReporter errors;
    TAboutBox about(shell, errors);
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    const QStringList expected{qarn::links::developerSite, qarn::links::developerSite,
                               qarn::links::makerSite, qarn::links::makerMail,
                               qarn::links::licenceDocument};
    QStringList links;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* link = qobject_cast<ClickableLabel*>(QApplication::focusWidget());
        if (!link)
            continue;
        links << link->objectName();
        QTest::keyClick(link, Qt::Key_Return);
    }
    QCOMPARE(links, QStringList({"Label1", "Label2", "Label6", "Label5", "Label3"}));
    QCOMPARE(shell.opened, expected);
    QVERIFY(about.isVisible());
}

void TestAccessibleNames::checkItemsReadCheckable_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("Stay On Top, offered") << "StayOnTop1" << true;
    QTest::newRow("Stay On Top, not offered") << "StayOnTop1" << false;
    QTest::newRow("Remember Entries") << "RememberEntries1" << true;
}

// Mode's items read as checkable whether checked or not; one disabled gives
// its status tip, the reason, as its description.
void TestAccessibleNames::checkItemsReadCheckable()
{
    QFETCH(QString, item);
    QFETCH(bool, enabled);

    auto* action = m_fixture->find<QAction>(item);
    auto* menu = m_fixture->find<QMenu>(QStringLiteral("Mode1"));
    const QString why = QStringLiteral("This desktop cannot keep a window above others.");
    action->setEnabled(enabled);
    action->setStatusTip(enabled ? QString() : why);
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(menu)->child(int(menu->actions().indexOf(action)));
    QVERIFY(face);
    QCOMPARE(face->object(), action);
    QCOMPARE(face->role(), QAccessible::MenuItem);
    QCOMPARE(face->text(QAccessible::Name), QString(action->text()).remove(u'&'));
    QCOMPARE(face->text(QAccessible::Description), enabled ? QString() : why);
    QCOMPARE(face->state().disabled, !enabled);
    for (const bool checked : {false, true, false}) {
        action->setChecked(checked);
        QVERIFY(face->state().checkable);
        QCOMPARE(bool(face->state().checked), checked);
    }
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
