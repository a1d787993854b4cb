#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/support/pagesasseen.h"
#include "tests/support/recordingreporter.h"
#include "tests/support/windowfixture.h"
#include "ui/a11y/announcement.h"
#include "ui/a11y/readerevents.h"
#include "ui/about.h"
#include "ui/widgets/clickablelabel.h"
#include "ui/widgets/links.h"

// What a screen reader reads from the main window and the About window,
// through Qt's accessibility interfaces (the same ones the AT-SPI bridge
// serves).
class TestAccessibleNames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each row of each test, not once per class, so
    // no row sees what another typed, disabled or calculated.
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
    void pressingADisabledItemDoesNothing_data();
    void pressingADisabledItemDoesNothing();
    void keyboardLandsOnDisabledItems();
    void textIsOneRunToItsEnd_data();
    void textIsOneRunToItsEnd();
    void resultTextIsWhatItShows();
    void announcementIsShownEachTime();
    void selectionIsToldOnlyOfTheToldFocus_data();
    void selectionIsToldOnlyOfTheToldFocus();
    void pageTurnTellsOnlyNews();
    void windowToldActiveOnce();
    void gridIsATableWithHeadings_data();
    void gridIsATableWithHeadings();
    void gridKeyWalksTheTargets_data();
    void gridKeyWalksTheTargets();
    void gridOnAPageNotShownIsReadAfterAPageTurn_data();
    void gridOnAPageNotShownIsReadAfterAPageTurn();
    void treeReachesEachControlOnce();

private:
    // The accessible item of `action` in the Mode menu, where its menu places it.
    QAccessibleInterface* modeItem(QAction* action) const;

    // Holds a window only between init() and cleanup(). Pointers found through it die with it, so
    // they must not be kept from one row to the next.
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace
{

// Gives an empty string both for an object with no interface and for one with an empty name; a
// comparison with a real name fails in either case.
QString nameOf(QObject* object)
{
    // The interface belongs to Qt's accessibility cache, so callers use it and never delete it.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

void TestAccessibleNames::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // A failure here makes Qt Test skip the row's test body, so the tests may take a shown window
    // for granted.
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

    // Every edit box of the window, page by page.
    for (const PageAsSeen& page : pagesAsSeen())
        for (const auto& [edit, caption] : page.editBoxes)
            QTest::newRow(qPrintable(edit)) << edit << caption;
}

void TestAccessibleNames::editBoxReadsItsCaption()
{
    QFETCH(QString, edit);
    QFETCH(QString, caption);

    // The name must equal the caption exactly; a stray mnemonic sign or colon would fail here.
    auto* box = m_fixture->find<QLineEdit>(edit);
    QCOMPARE(nameOf(box), caption);
    // The caption beside it labels it, so a reader can go from one to the other.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    // Collects the names of everything that labels the box. Comparing the whole list demands
    // exactly one label: a missing relation fails, and so does a second caption tied to the same
    // box.
    QStringList labelledBy;
    for (const auto& [other, relation] : face->relations(QAccessible::Label))
        labelledBy << other->text(QAccessible::Name);
    QCOMPARE(labelledBy, QStringList{caption});
}

// Two pairs of lists run in parallel: fields[i] receives texts[i], and labels[i] must then read
// names[i]. Each pair must keep equal lengths, since the test indexes the second list by the size
// of the first.
void TestAccessibleNames::resultReadsCaptionAndValue_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("names");

    // With entry 10, target 12, stop 9 and size 100, the gain per share is 2 and the loss 1: the
    // ratio is 2 / 1 = 2.00, the profit 2 * 100 = 200.00 and the loss 1 * 100 = 100.00.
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
    // Grid labels are numbered row by row, three to a row: number 5 is row (5 - 1) / 3 = 1, column
    // (5 - 1) % 3 = 1, hence Neutral, Sideways Market. The row also covers targets that have no
    // figure and read N/A.
    QTest::newRow("PTU-S grid") << 3 << QStringList{"PTUShortB", "PTUShortC"}
                                << QStringList{"10", "1"} << "Button4"
                                << QStringList{"PTUS1", "PTUS5", "PTUS7", "PTUS9"}
                                << QStringList{"Conservative, Bull Market 6.85",
                                               "Neutral, Sideways Market 3.25",
                                               "Aggressive, Bull Market N/A",
                                               "Aggressive, Bear Market N/A"};
    // The same numbering on a falling-price page: 3 is the last column of the first row, 4 starts
    // the second row and 8 is the middle of the third.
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
    // Cuts the expected name at its last space, because captions contain spaces themselves:
    // "Reward/Risk Ratio 2.00" leaves "Reward/Risk Ratio". This works only while an expected value
    // has no space in it. It must run before calculate() fills the label.
    QCOMPARE(nameOf(first), names.first().left(names.first().lastIndexOf(u' ')));

    QList<std::pair<QString, QString>> input;
    for (qsizetype i = 0; i < fields.size(); ++i)
        input.append({fields[i], texts[i]});
    m_fixture->calculate(page, input, button);
    // Checked before the names, so a rejected input shows up as an error and not as a puzzling
    // mismatch of labels.
    QVERIFY(m_fixture->errors.messages.isEmpty());

    for (qsizetype i = 0; i < labels.size(); ++i)
        QCOMPARE(nameOf(m_fixture->find<QLabel>(labels[i])), names[i]);

    // The focused button describes the results, so a reader on it hears them.
    QAccessibleInterface* calculate =
        QAccessible::queryAccessibleInterface(m_fixture->find<QPushButton>(button));
    // Looks for each name inside the description instead of comparing the whole, because a row may
    // list only some of the page's results, such as four of a grid's nine.
    const QString description = calculate->text(QAccessible::Description);
    for (const QString& name : names)
        QVERIFY2(description.contains(name), qPrintable(description));
    // The results belong to the description alone; the button keeps its plain name after a
    // calculation.
    QCOMPARE(calculate->text(QAccessible::Name), QStringLiteral("Calculate"));
}

// Price and stop are both 50, so the stop's distance is 50 - 50 = 0. The first result is already
// shown by then and must stay readable, while the failed one falls back to its caption.
void TestAccessibleNames::failurePartWayNamesTheLabelsShown()
{
    // The 1% rule divides by the stop's distance: zero after the first result.
    m_fixture->calculate(
        1, {{"SizeA", "100"}, {"SizeB", "50"}, {"SizeC", "50"}, {"SizeD", "500"}, {"SizeE", "2"}},
        "Button2");
    // One failure gives one message, even though later results are left without a value too.
    QCOMPARE(m_fixture->errors.messages.size(), 1);
    QCOMPARE(nameOf(m_fixture->find<QLabel>("S1")), QStringLiteral("25% Of Equity 500"));
    QCOMPARE(nameOf(m_fixture->find<QLabel>("S2")), QStringLiteral("1% Loss Rule"));
    // The description says first that the calculation failed and then lists only the result that
    // was reached, so a reader on the button does not take a partial set for a full one.
    QCOMPARE(m_fixture->find<QPushButton>("Button2")->accessibleDescription(),
             QStringLiteral("Last calculation failed; 25% Of Equity 500"));
}

void TestAccessibleNames::pagesAndLogosHaveNames()
{
    // The table of captions above covers every edit box of the pages (the
    // Risk Planner's are its own test's).
    qsizetype editBoxes = 0;
    for (const PageAsSeen& page : pagesAsSeen())
        editBoxes += page.editBoxes.size();
    QCOMPARE(m_fixture->pages()->findChildren<QLineEdit*>().size(), editBoxes);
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
    QCOMPARE(names, pageTabs());
}

// Six links, more than the keyboard test visits: the logo can be pressed through accessibility but
// is not a Tab stop. Three of the links share one target, so each row checks its own name.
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
    // This window is never shown, so a link's role, name and press action must work without its
    // being visible.
    TAboutBox about(shell, errors);
    auto* label = about.findChild<ClickableLabel*>(link);
    QVERIFY(label);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(face->role(), QAccessible::Link);
    QCOMPARE(face->text(QAccessible::Name), name);
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions);
    // Press must be the only action offered, so a reader has no choice to put to the user.
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    actions->doAction(QAccessibleActionInterface::pressAction());
    // Waits for the target to turn up, so the press may be carried out after doAction() has
    // returned. Comparing the whole list also catches a link that opens twice.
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
    // The developer's site appears twice because the first two links share it. The order is that
    // of the Tab stops, which the list of object names below confirms.
    const QStringList expected{qarn::links::developerSite, qarn::links::developerSite,
                               qarn::links::makerSite, qarn::links::makerMail,
                               qarn::links::licenceDocument};
    QStringList links;
    // Six presses for five links: starting from OK, one of them lands on a widget that is not a
    // link and is skipped. A further link in the Tab order would show up in the list and fail the
    // comparison.
    for (int i = 0; i < 6; ++i) {
        // The key goes to whichever widget has the focus now, so each press carries on from where
        // the last one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* link = qobject_cast<ClickableLabel*>(QApplication::focusWidget());
        if (!link)
            continue;
        links << link->objectName();
        QTest::keyClick(link, Qt::Key_Return);
    }
    QCOMPARE(links, QStringList({"Label1", "Label2", "Label6", "Label5", "Label3"}));
    // Compared without waiting, unlike the press action's test: Enter must have opened the link by
    // the time keyClick() returns.
    QCOMPARE(shell.opened, expected);
    QVERIFY(about.isVisible());
}

QAccessibleInterface* TestAccessibleNames::modeItem(QAction* action) const
{
    auto* menu = m_fixture->find<QMenu>(QStringLiteral("Mode1"));
    return QAccessible::queryAccessibleInterface(menu)->child(int(menu->actions().indexOf(action)));
}

void TestAccessibleNames::checkItemsReadCheckable_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("enabled");

    // The same item appears enabled and disabled. The test sets that state itself, so the outcome
    // does not depend on what the desktop running it can do.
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
    QAccessibleInterface* face = modeItem(action);
    QVERIFY(face);
    QCOMPARE(face->object(), action);
    // Found where it is: a reader takes an item its menu cannot place for gone.
    QCOMPARE(face->parent()->indexOfChild(face), int(menu->actions().indexOf(action)));
    QCOMPARE(face->parent()->parent()->role(), QAccessible::MenuItem);
    QCOMPARE(face->parent()->parent()->parent()->role(), QAccessible::MenuBar);
    // A check box, the role a reader says "not checked" for.
    QCOMPARE(face->role(), QAccessible::CheckBox);
    QCOMPARE(face->text(QAccessible::Name), QString(action->text()).remove(u'&'));
    QCOMPARE(face->text(QAccessible::Description), enabled ? QString() : why);
    QCOMPARE(face->state().disabled, !enabled);
    for (const bool checked : {false, true, false}) {
        action->setChecked(checked);
        QVERIFY(face->state().checkable);
        QCOMPARE(bool(face->state().checked), checked);
    }

    // Only an enabled item can be pressed, and pressing it toggles it.
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(),
             enabled ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(action->isChecked(), enabled);
    action->setChecked(false);
}

void TestAccessibleNames::pressingADisabledItemDoesNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("hidden"); // disabled by hiding it, which QAction alone lets trigger

    QTest::newRow("Stay On Top, not offered") << "StayOnTop1" << false;
    QTest::newRow("Remember Entries, no folder") << "RememberEntries1" << false;
    QTest::newRow("Stay On Top, hidden") << "StayOnTop1" << true;
}

// A reader's press on a disabled item changes nothing: it stays unchecked,
// is never triggered, and the window stays as it was.
void TestAccessibleNames::pressingADisabledItemDoesNothing()
{
    QFETCH(QString, item);
    QFETCH(bool, hidden);

    auto* action = m_fixture->find<QAction>(item);
    action->setChecked(false);
    if (hidden)
        action->setVisible(false);
    else
        action->setEnabled(false);
    const Qt::WindowFlags flags = m_fixture->window.windowFlags();
    QAccessibleInterface* face = modeItem(action);
    QVERIFY(face);
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions);
    QSignalSpy triggered(action, &QAction::triggered);
    QSignalSpy toggled(action, &QAction::toggled);
    for (int press = 0; press < 2; ++press)
        actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    QVERIFY(!action->isChecked());
    QCOMPARE(triggered.size(), 0);
    QCOMPARE(toggled.size(), 0);
    QCOMPARE(m_fixture->window.windowFlags(), flags);
    QVERIFY(face->state().disabled);
    QVERIFY(!face->state().checked);
}

// With the keyboard on a menu, the arrows land on a disabled item too (so a
// reader reads its reason); it looks as it did, and Enter leaves it alone.
void TestAccessibleNames::keyboardLandsOnDisabledItems()
{
    auto* stay = m_fixture->find<QAction>(QStringLiteral("StayOnTop1"));
    auto* remember = m_fixture->find<QAction>(QStringLiteral("RememberEntries1"));
    auto* menu = m_fixture->find<QMenu>(QStringLiteral("Mode1"));
    stay->setEnabled(false);
    bool triggered = false;
    connect(stay, &QAction::triggered, this, [&triggered] { triggered = true; });

    // popup() returns at once, where exec() would block until the menu closed and no key could be
    // sent.
    menu->popup(m_fixture->window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Taken before any item is active. The equal image after the arrow key shows that the disabled
    // item gets no highlight although it is the active one.
    const QImage untouched = menu->grab().toImage();
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), stay);
    QCOMPARE(menu->grab().toImage(), untouched);
    // Enter on the disabled item must neither trigger nor check it, and the item must stay active
    // so that the arrows carry on from there.
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(!triggered);
    QVERIFY(!stay->isChecked());
    QCOMPARE(menu->activeAction(), stay);
    // Down and then Up again: the disabled item is reached from both directions, not just as the
    // first stop.
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), remember);
    QTest::keyClick(menu, Qt::Key_Up);
    QCOMPARE(menu->activeAction(), stay);
    menu->close();
}

void TestAccessibleNames::textIsOneRunToItsEnd_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::newRow("edit box") << "PlanA"
                              << "4567";
    QTest::newRow("result") << "P1"
                            << "2.00";
    QTest::newRow("caption") << "Label5"
                             << "";
}

// A reader asks for the attribute run at every offset, the caret after the
// last character included; each answer covers the whole text, so no
// character is dropped.
void TestAccessibleNames::textIsOneRunToItsEnd()
{
    QFETCH(QString, control);
    QFETCH(QString, text);

    // Run for every row, as the result label needs a value: (12 - 10) / (10 - 9) reads 2.00. The
    // edit box then gets its own text on top of the 10 entered here.
    m_fixture->calculate(0, {{"PlanA", "10"}, {"PlanB", "12"}, {"PlanC", "9"}, {"PlanD", "100"}},
                         "Button1");
    auto* widget = m_fixture->find<QWidget>(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    QAccessibleTextInterface* face = QAccessible::queryAccessibleInterface(widget)->textInterface();
    QVERIFY(face);
    const QString whole = face->text(0, face->characterCount());
    // A row that gives no expected text only has to have some text; the offsets are checked
    // against its length either way.
    if (!text.isEmpty())
        QCOMPARE(whole, text);
    QVERIFY(!whole.isEmpty());
    const int count = face->characterCount();
    // Runs up to and including count. For "4567" the offsets 0 to 4 must each answer the run from
    // 0 to 4; an answer that left out offset 4 would lose the caret's place at the end.
    for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        face->attributes(offset, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, count));
    }
    int start = -1;
    int end = -1;
    // One step further lies outside the text and gives an empty run. The -1 set beforehand shows
    // that both values were really written.
    face->attributes(count + 1, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, 0));
}

// A result's text is what it shows: its caption is beside it and in its
// name, so a review of the page reads it once.
void TestAccessibleNames::resultTextIsWhatItShows()
{
    m_fixture->calculate(0, {{"PlanA", "10"}, {"PlanB", "12"}, {"PlanC", "9"}, {"PlanD", "100"}},
                         "Button1");
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(m_fixture->find<QLabel>(QStringLiteral("P2")));
    // The profit is (12 - 10) * 100 = 200.00. The name carries the caption with it, the text below
    // the value alone.
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Potential Profit 200.00"));
    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("200.00"));
    // Character rectangles are in screen coordinates, so the label's own rectangle is moved to the
    // screen before the two are compared.
    const QRect label(m_fixture->find<QLabel>(QStringLiteral("P2"))->mapToGlobal(QPoint(0, 0)),
                      m_fixture->find<QLabel>(QStringLiteral("P2"))->size());
    for (int offset = 0; offset < text->characterCount(); ++offset)
        QVERIFY(label.contains(text->characterRect(offset)));
}

// Said twice in a row, an announcement shows twice: a reader speaks a
// notification as it becomes showing. It hides again by itself.
void TestAccessibleNames::announcementIsShownEachTime()
{
    QWidget parent;
    qarn::Announcement announcement(&parent);
    // The parent must be visible before anything is said: a child of a hidden parent gets no show
    // event, and the count below would stay at zero.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto* label = parent.findChild<QLabel*>();
    QVERIFY(label);
    QCOMPARE(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::Notification);

    // Counts the label's show events and returns false so that the label still receives them.
    struct ShowCounter : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            shows += event->type() == QEvent::Show;
            return false;
        }
    } counter;
    label->installEventFilter(&counter);
    announcement.say(QStringLiteral("Results copied"));
    announcement.say(QStringLiteral("Results copied"));
    // Two equal messages in direct succession must give two show events, so the label has to be
    // hidden in between; text set on a label already showing would count once.
    QCOMPARE(counter.shows, 2);
    QCOMPARE(announcement.lastSaid(), QStringLiteral("Results copied"));
    // Four times the display time leaves room for a slow machine. Once hidden, the announcement
    // also forgets what it said last.
    QTRY_VERIFY_WITH_TIMEOUT(label->isHidden(), 4 * qarn::Announcement::shownMs);
    QCOMPARE(announcement.lastSaid(), QString());
}

void TestAccessibleNames::selectionIsToldOnlyOfTheToldFocus_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("told");
    QTest::addColumn<bool>("passes");

    // The four rows are every combination of the two conditions: a selection passes only when its
    // field has the focus and the reader has been told so.
    QTest::newRow("the field read as the focus") << true << true << true;
    QTest::newRow("the field entered, its focus not yet told") << true << false << false;
    QTest::newRow("the field left") << false << true << false;
    QTest::newRow("another field") << false << false << false;
}

void TestAccessibleNames::selectionIsToldOnlyOfTheToldFocus()
{
    QFETCH(bool, focused);
    QFETCH(bool, told);
    QFETCH(bool, passes);

    auto* field = m_fixture->find<QLineEdit>(QStringLiteral("PlanB"));
    auto* other = m_fixture->find<QLineEdit>(QStringLiteral("PlanA"));
    (focused ? field : other)->setFocus();
    QTRY_VERIFY(field->hasFocus() == focused);
    const QObject* toldFocus = told ? field : other;
    // The event is never sent; it only goes to the filter, together with the object last told as
    // the focus.
    QAccessibleTextSelectionEvent selection(field, 0, 1);
    QCOMPARE(qarn::ReaderEvents::passes(selection, {toldFocus}), passes);
    // Other events, and selections of other things, always pass.
    QAccessibleEvent focus(field, QAccessible::Focus);
    QVERIFY(qarn::ReaderEvents::passes(focus, {toldFocus}));
    QAccessibleTextSelectionEvent labelSelection(m_fixture->find<QLabel>(QStringLiteral("P1")), 0,
                                                 1);
    QVERIFY(qarn::ReaderEvents::passes(labelSelection, {toldFocus}));
}

// A page turned away from is told hidden itself, not control by control;
// of a page turned to, its labels (showing whenever not hidden themselves)
// are not told; an announcement always is.
void TestAccessibleNames::pageTurnTellsOnlyNews()
{
    QTabWidget* pages = m_fixture->pages();
    // Turning to the second page hides the first, which is why the checks below use page 0 for
    // hiding and page 1 for showing.
    pages->setCurrentIndex(1);
    QWidget* away = pages->widget(0);
    // Builds a bare event and asks the filter with nothing told before, so the answer depends only
    // on the object, the event type and which page is current.
    const auto passes = [](QObject* object, QAccessible::Event type) {
        QAccessibleEvent event(object, type);
        return qarn::ReaderEvents::passes(event, {});
    };
    QVERIFY(passes(away, QAccessible::ObjectHide));
    QVERIFY(!passes(m_fixture->find<QLineEdit>(QStringLiteral("PlanA")), QAccessible::ObjectHide));
    QVERIFY(!passes(m_fixture->find<QLabel>(QStringLiteral("P1")), QAccessible::ObjectHide));
    QVERIFY(passes(m_fixture->find<QLineEdit>(QStringLiteral("SizeA")), QAccessible::ObjectShow));
    QVERIFY(!passes(m_fixture->find<QLabel>(QStringLiteral("S1")), QAccessible::ObjectShow));

    QWidget parent;
    qarn::Announcement announcement(&parent);
    // An announcement is a label as well, yet its showing must pass where that of a page's label
    // does not.
    QVERIFY(passes(parent.findChild<QLabel*>(), QAccessible::ObjectShow));
}

// An active window is told active once: Qt tells it again as each menu
// closes, and a reader then says the window's title after the field.
void TestAccessibleNames::windowToldActiveOnce()
{
    QWidget* window = m_fixture->pages()->window();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // In a state change event the flags say which states changed, so setting this one alone makes
    // it purely a change of activation.
    QAccessible::State active;
    active.active = true;
    QAccessibleStateChangeEvent activation(window, active);
    QVERIFY(qarn::ReaderEvents::passes(activation, {}));
    // The second value is the window last told active. With the same window there the event is a
    // repeat and is dropped; with another window, as below, it is news again.
    QVERIFY(!qarn::ReaderEvents::passes(activation, {nullptr, window}));
    QWidget other;
    QVERIFY(qarn::ReaderEvents::passes(activation, {nullptr, &other}));
    // Other state changes of the window pass as before.
    QAccessible::State focused;
    focused.focused = true;
    QAccessibleStateChangeEvent focus(window, focused);
    QVERIFY(qarn::ReaderEvents::passes(focus, {nullptr, window}));
}

void TestAccessibleNames::gridIsATableWithHeadings_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<QString>("lastCell");

    QTest::newRow("PTU-L") << 2 << QStringList{"PTULongB", "PTULongC"} << "Button3"
                           << "PTUL1"
                           << "PTUL9";
    QTest::newRow("PTD-S") << 5 << QStringList{"PTDShortB", "PTDShortC"} << "Button6"
                           << "PTDS1"
                           << "PTDS9";
}

// A price-target grid reads as a table: each cell with its approach and its
// market as the row's and the column's headers.
void TestAccessibleNames::gridIsATableWithHeadings()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QString, button);
    QFETCH(QString, firstCell);
    QFETCH(QString, lastCell);

    m_fixture->calculate(page, {{fields[0], "10"}, {fields[1], "1"}}, button);
    auto* first = m_fixture->find<QLabel>(firstCell);
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(first);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QAccessibleInterface* table = cell->parent();
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface* grid = table->tableInterface();
    QVERIFY(grid);
    QCOMPARE(std::pair(grid->rowCount(), grid->columnCount()), std::pair(3, 3));
    // The two opposite corners fix the direction of the grid: label 1 is row 0, column 0 and label
    // 9 is row 2, column 2.
    QCOMPARE(grid->cellAt(0, 0)->object(), first);
    QCOMPARE(grid->cellAt(2, 2)->object(), m_fixture->find<QLabel>(lastCell));
    // Nine cells and nothing more: the headings are reached as header cells and are not children
    // of the table.
    QCOMPARE(table->childCount(), 9);

    const QStringList rows{"Conservative", "Neutral", "Aggressive"};
    const QStringList columns{"Bull Market", "Sideways Market", "Bear Market"};
    // Each heading is checked by two routes, through the cell's header cells and through the
    // table's row and column descriptions, since a reader may use either.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            QAccessibleTableCellInterface* at = grid->cellAt(row, column)->tableCellInterface();
            QVERIFY(at);
            QCOMPARE(std::pair(at->rowIndex(), at->columnIndex()), std::pair(row, column));
            QCOMPARE(at->rowHeaderCells().size(), 1);
            QCOMPARE(at->rowHeaderCells().front()->text(QAccessible::Name), rows[row]);
            QCOMPARE(at->columnHeaderCells().size(), 1);
            QCOMPARE(at->columnHeaderCells().front()->text(QAccessible::Name), columns[column]);
            QCOMPARE(grid->rowDescription(row), rows[row]);
            QCOMPARE(grid->columnDescription(column), columns[column]);
        }
    // The value alone as the cell's text: the headers say what it is.
    QAccessibleTextInterface* text = cell->textInterface();
    // The label's own text may carry padding, which the accessible text must leave out. The check
    // after it keeps two empty texts from passing as equal.
    QCOMPARE(text->text(0, text->characterCount()), first->text().trimmed());
    QVERIFY(!first->text().trimmed().isEmpty());
}

void TestAccessibleNames::gridKeyWalksTheTargets_data()
{
    QTest::addColumn<QList<int>>("arrows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // No arrows at all: the key alone must land on row 0, column 0.
    QTest::newRow("Ctrl+G: the first target") << QList<int>{} << 0 << 0;
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << 0 << 1;
    QTest::newRow("down, right") << QList<int>{Qt::Key_Down, Qt::Key_Right} << 1 << 1;
    QTest::newRow("to the far corner")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right} << 2 << 2;
    // Left and Up from the first cell stay there, without wrapping round or leaving the grid.
    QTest::newRow("the edges hold") << QList<int>{Qt::Key_Left, Qt::Key_Up} << 0 << 0;
    QTest::newRow("back up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1 << 0;
}

// Ctrl+G on a price-target page puts the focus on its grid's first target,
// the arrow keys on the next; nothing else gives the targets the focus.
void TestAccessibleNames::gridKeyWalksTheTargets()
{
    QFETCH(QList<int>, arrows);
    QFETCH(int, row);
    QFETCH(int, column);

    m_fixture->calculate(2, {{"PTULongB", "10"}, {"PTULongC", "1"}}, "Button3");
    auto* first = m_fixture->find<QLabel>("PTUL1");
    // The policy keeps Tab and the mouse from focusing a target, while code can still give it the
    // focus.
    QCOMPARE(first->focusPolicy(), Qt::NoFocus);
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start);
    QTest::keyClick(start, Qt::Key_G, Qt::ControlModifier);
    // Each arrow goes to the target focused by the one before: Down then Right passes through row
    // 1, column 0 and ends at row 1, column 1.
    for (int arrow : arrows)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(arrow));
    QAccessibleTableInterface* grid =
        QAccessible::queryAccessibleInterface(first)->parent()->tableInterface();
    // The expected widget is looked up through the accessible table, so the keyboard's idea of
    // rows and columns has to agree with the reader's.
    QCOMPARE(QApplication::focusWidget(), grid->cellAt(row, column)->object());
}

// Walked down from each page, every child names the node it was reached
// from as its parent, and each label is met once: a reader's tree has no
// control twice and none lost.
void TestAccessibleNames::gridOnAPageNotShownIsReadAfterAPageTurn_data()
{
    gridIsATableWithHeadings_data();
}

// A grid's table is hidden only when its own panel is: while its page is not
// shown it reads as the page's labels are placed, under the page, and the
// page turn that shows it changes nothing a reader must be told of again, so
// its review finds the table at once.
void TestAccessibleNames::gridOnAPageNotShownIsReadAfterAPageTurn()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QString, button);
    QFETCH(QString, firstCell);

    m_fixture->calculate(page, {{fields[0], "10"}, {fields[1], "1"}}, button);
    auto* first = m_fixture->find<QLabel>(firstCell);
    m_fixture->pages()->setCurrentIndex(0);
    QTRY_VERIFY(!first->isVisible());

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(first)->parent();
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QVERIFY2(!table->state().invisible, "the grid of a page not shown reads as hidden");

    m_fixture->pages()->setCurrentIndex(page);
    QTRY_VERIFY(first->isVisible());
    QVERIFY(!table->state().invisible);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QCOMPARE(cell->object(), first);
    QAccessibleTextInterface* text = cell->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), first->text().trimmed());
    QVERIFY(!first->text().trimmed().isEmpty());
}

// Walked down from each page, every child names the node it was reached
// from as its parent, and each label is met once: a reader's tree has no
// control twice and none lost.
void TestAccessibleNames::treeReachesEachControlOnce()
{
    // How often each object was reached as a child. The pages where the walk starts are not
    // counted.
    QHash<QObject*, int> met;
    QList<QAccessibleInterface*> todo;
    for (int i = 0; i < m_fixture->pages()->count(); ++i)
        todo << QAccessible::queryAccessibleInterface(m_fixture->pages()->widget(i));
    while (!todo.isEmpty()) {
        // Taken from the end, which makes the list a stack and the walk depth first; the order has
        // no effect on the counts.
        QAccessibleInterface* node = todo.takeLast();
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            QVERIFY(child);
            // The links must agree in both directions: the child names this node as its parent,
            // and the parent finds the child at the index it was fetched from.
            QCOMPARE(child->parent(), node);
            QCOMPARE(node->indexOfChild(child), i);
            ++met[child->object()];
            todo << child;
        }
    }
    // A label never reached counts 0 and one with two parents counts 2; both fail, with its object
    // name as the message. A grid's target, for example, must be found under its table and not
    // under the page as well.
    for (QLabel* label : m_fixture->pages()->findChildren<QLabel*>())
        QVERIFY2(met.value(label) == 1, qPrintable(label->objectName()));
}

// Creates the application object and runs the private slots. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
