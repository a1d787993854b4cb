#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "ui/widgets/edithistorybound.h"

namespace
{

// Ctrl and `key`, as the user presses them, and what follows in the event loop.
void pressCtrl(QLineEdit& edit, Qt::Key key)
{
    QTest::keyClick(&edit, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// Pastes `text` where the cursor is, over the selection.
void paste(QLineEdit& edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    pressCtrl(edit, Qt::Key_V);
}

// How many times Ctrl+Z changes the text before there is nothing to undo.
int undoSteps(QLineEdit& edit)
{
    int steps = 0;
    while (edit.isUndoAvailable() && steps < 1000) {
        pressCtrl(edit, Qt::Key_Z);
        ++steps;
    }
    return steps;
}

constexpr qsizetype bound = 100;

} // namespace

class TestEditHistoryBound : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void historyWithinTheBound_data();
    void historyWithinTheBound();
    void clearingKeepsTextCursorAndModified();
    void typingIsUndoneWithinTheBound();

private:
    QLineEdit* m_edit = nullptr;
};

void TestEditHistoryBound::init()
{
    m_edit = new QLineEdit;
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    new qarn::EditHistoryBound(*m_edit, bound);
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit));
}

void TestEditHistoryBound::cleanup()
{
    delete m_edit;
    m_edit = nullptr;
}

void TestEditHistoryBound::historyWithinTheBound_data()
{
    QTest::addColumn<QStringList>("pastes"); // each over the whole text
    QTest::addColumn<int>("undoSteps");      // what the history still holds after the last

    // clang-format off
    // Each paste over the whole text removes and inserts its length.
    QTest::newRow("one paste past the bound")   << QStringList{QString(101, 'x')}                 << 0;
    QTest::newRow("the same text again")        << QStringList{QString(60, 'x'), QString(60, 'x')} << 0;
    QTest::newRow("the same text five times")   << QStringList(5, QString(60, 'x'))                << 0;
    QTest::newRow("other texts of one length")  << QStringList{QString(60, 'x'), QString(60, 'y')} << 0;
    QTest::newRow("within it")                  << QStringList{QString(30, 'x'), QString(30, 'y')} << 2;
    // clang-format on
}

void TestEditHistoryBound::historyWithinTheBound()
{
    QFETCH(QStringList, pastes);
    QFETCH(int, undoSteps);

    for (const QString& text : pastes) {
        pressCtrl(*m_edit, Qt::Key_A);
        paste(*m_edit, text);
        QCOMPARE(m_edit->text(), text);
    }
    QCOMPARE(::undoSteps(*m_edit), undoSteps);
}

void TestEditHistoryBound::clearingKeepsTextCursorAndModified()
{
    // A long paste in the middle of a text: the text stays as pasted, the
    // cursor after the paste, and the box modified, with nothing to undo.
    m_edit->setText(QStringLiteral("0123456789"));
    m_edit->setCursorPosition(4);
    paste(*m_edit, QString(150, 'p'));
    const QString pasted = "0123" + QString(150, 'p') + "456789";
    QCOMPARE(m_edit->text(), pasted);
    QCOMPARE(m_edit->cursorPosition(), 154);
    QVERIFY(!m_edit->hasSelectedText());
    QVERIFY(m_edit->isModified());
    QVERIFY(!m_edit->isUndoAvailable());

    // And the history starts again from there.
    QTest::keyClicks(m_edit, QStringLiteral("ab"));
    QCOMPARE(m_edit->text(), "0123" + QString(150, 'p') + "ab456789");
    pressCtrl(*m_edit, Qt::Key_Z);
    QCOMPARE(m_edit->text(), pasted);
}

void TestEditHistoryBound::typingIsUndoneWithinTheBound()
{
    QTest::keyClicks(m_edit, QStringLiteral("12.50"));
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClicks(m_edit, QStringLiteral("75"));
    QCOMPARE(m_edit->text(), QStringLiteral("12.575"));
    while (m_edit->isUndoAvailable())
        pressCtrl(*m_edit, Qt::Key_Z);
    QCOMPARE(m_edit->text(), QString());
}

QTEST_MAIN(TestEditHistoryBound)
#include "tst_edithistorybound.moc"
