/*
 * Checks how error messages reach the user: the exact text errorBoxText makes, its direction on
 * the line, and the real box that MessageBoxReporter opens. The text tests call the function
 * directly and open no window. The box tests go through showAndRead, which sets a timer, lets
 * showError wait in its own event loop, and from there copies the box's state and clicks OK. The
 * last test pastes long texts into the form's fields and compares what the fields and the recorded
 * messages hold.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "tests/support/recordingpageprinter.h"
#include "tests/support/recordingreporter.h"
#include "tests/support/recordingshell.h"
#include "ui/form.h"
#include "ui/widgets/errorbox.h"
#include "ui/widgets/errorboxtext.h"

// The error box of the running program: whose window it belongs to, and what
// it shows of a field's text, however long or strange that text is.
class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void shownText_data();
    void shownText();
    void quotedTextCannotTurnTheMessage_data();
    void quotedTextCannotTurnTheMessage();
    void boxFitsTheScreen_data();
    void boxFitsTheScreen();
    void boxBelongsToTheActiveWindow();
    void longPasteIsKeptWhole_data();
    void longPasteIsKeptWhole();
};

namespace
{

// Starts with the closing quote, so invalid() adds only the opening one.
const QString notValid = QStringLiteral("' is not a valid floating point value");
// Unicode's first strong isolate and pop directional isolate: text between them takes its own
// direction and leaves the words around it alone.
constexpr char16_t fsi = u'\u2068';
constexpr char16_t pdi = u'\u2069';

// invalid("12x") gives '12x' is not a valid floating point value, with no full stop; the expected
// texts add the '.' that errorBoxText puts at the end.
QString invalid(const QString& text)
{
    return u'\'' + text + notValid;
}

// What stands for the middle of a shortened text.
QString middle(int length)
{
    // The number counts the characters of the original text, before escaping: 20 escape characters
    // report 20, though they would show as 80.
    return QStringLiteral("\u2026 (%1 characters) \u2026").arg(length);
}

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

// What the box shows when it comes up, read before it is closed.
struct SeenBox {
    // Compared as an address only. It stays null, and the text empty, when no box was seen.
    QWidget* parent = nullptr;
    QString text;
    // The frame includes the title bar and borders, for the fit on the screen; `geometry` below
    // leaves them out, for comparing centres.
    QRect frame;
    QRect okButton;
    QRect screen;
    QRect parentGeometry;
    QRect geometry;
    // QIcon's cache key; equal keys mean the same icon, so no pixels need comparing.
    qint64 icon = 0;
    bool modal = false;
    QWindow* transientParent = nullptr;
};

// A folder of 5,032 characters, as an XDG_CONFIG_HOME too long to use.
const QString longFolder = '/' + repeated(QStringLiteral("d"), 5031);

// The timer has to be set before showError, because the box must be read and closed while that
// call is still waiting for it.
SeenBox showAndRead(qarn::MessageBoxReporter& reporter, const QString& message)
{
    SeenBox seen;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Waits for the box to be shown, since the native window behind windowHandle() below and
        // the final geometry exist only then.
        QTRY_VERIFY(box->isVisible());
        seen.parent = box->parentWidget();
        seen.text = box->text();
        seen.frame = box->frameGeometry();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        // Mapped to global coordinates so that it can be compared with the screen's rectangle.
        seen.okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen.screen = box->screen()->availableGeometry();
        seen.geometry = box->geometry();
        seen.parentGeometry = seen.parent ? seen.parent->geometry() : QRect();
        seen.icon = box->windowIcon().cacheKey();
        seen.modal = box->isModal();
        seen.transientParent = box->windowHandle()->transientParent();
        // Ends the box's event loop and lets showError return, so everything must have been read
        // by now.
        ok->click();
    });
    reporter.showError(message);
    return seen;
}

} // namespace

void TestErrorBox::shownText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    const QString digits = repeated(QStringLiteral("1234567890"), 5000);
    QTest::newRow("short text whole") << invalid("12x") << invalid("12x") + '.';
    QTest::newRow("empty text") << invalid("") << invalid("") + '.';
    QTest::newRow("64 characters whole")
        << invalid(digits.left(64)) << invalid(digits.left(64)) + '.';
    // One character past the limit of 64: 24 stay at each end, the last ones from index 65 - 24 =
    // 41.
    QTest::newRow("65 characters shortened")
        << invalid(digits.left(65))
        << invalid(digits.left(24) + middle(65) + digits.mid(41, 24)) + '.';
    QTest::newRow("50,000 characters shortened")
        << invalid(digits) << invalid(digits.left(24) + middle(50000) + digits.right(24)) + '.';
    QTest::newRow("quote inside the quote")
        << invalid(QStringLiteral("a' is not a valid floating point value"))
        << invalid(QStringLiteral("a' is not a valid floating point value")) + '.';

    QTest::newRow("escape, return, nul") << invalid(QStringLiteral("5\x1b[2J\r") + QChar(0))
                                         << invalid(QStringLiteral("5\\x1b[2J\\x0d\\x00")) + '.';
    QTest::newRow("tab, delete, next line")
        << invalid(QStringLiteral("1\t2\x7f") + QChar(0x85))
        << invalid(fsi + QStringLiteral("1\\x092\\x7f\\x85") + pdi) + '.';
    QTest::newRow("right-to-left override")
        << invalid(QStringLiteral("5\u202e"))
        << invalid(fsi + QStringLiteral("5\\u202e") + pdi) + '.';
    // Left raw, the U+2069 would close the isolate early and let the override after it act on the
    // rest of the message.
    QTest::newRow("stray isolate end")
        << invalid(QStringLiteral("\u2069\u202e5"))
        << invalid(fsi + QStringLiteral("\\u2069\\u202e5") + pdi) + '.';
    QTest::newRow("line and paragraph separators")
        << invalid(QStringLiteral("1\u20282\u2029"))
        << invalid(fsi + QStringLiteral("1\\u20282\\u2029") + pdi) + '.';
    // The ends are measured in UTF-16 units but the total in characters: 24 units hold 12 emoji,
    // while the middle says 100, not 200. Each end has its own isolate, so the middle stands
    // outside both.
    QTest::newRow("emoji counted as characters")
        << invalid(repeated(QStringLiteral("\U0001F600"), 100))
        << invalid(fsi + repeated(QStringLiteral("\U0001F600"), 12) + pdi + middle(100) + fsi +
                   repeated(QStringLiteral("\U0001F600"), 12) + pdi) +
               '.';
    QTest::newRow("hebrew isolated")
        << invalid(QStringLiteral("\u05e9\u05dc\u05d5\u05dd"))
        << invalid(fsi + QStringLiteral("\u05e9\u05dc\u05d5\u05dd") + pdi) + '.';
    // 20 characters become 80 once escaped, which is over 64. Each end keeps 24 shown characters,
    // 6 whole escapes of 4, so no escape is cut in two.
    QTest::newRow("escapes count towards the length")
        << invalid(repeated(QStringLiteral("\x1b"), 20))
        << invalid(repeated(QStringLiteral("\\x1b"), 6) + middle(20) +
                   repeated(QStringLiteral("\\x1b"), 6)) +
               '.';
    QTest::newRow("long right-to-left text, each end isolated")
        << invalid(repeated(QStringLiteral("\u05d0"), 100))
        << invalid(fsi + repeated(QStringLiteral("\u05d0"), 24) + pdi + middle(100) + fsi +
                   repeated(QStringLiteral("\u05d0"), 24) + pdi) +
               '.';

    QTest::newRow("other message") << "Floating point overflow"
                                   << "Floating point overflow.";
    // Of 1,000 characters, 300 stay at each end, 150 pieces of two.
    QTest::newRow("very long other message") << repeated(QStringLiteral("x "), 500)
                                             << repeated(QStringLiteral("x "), 150) + u'\u2026' +
                                                    repeated(QStringLiteral("x "), 150) + '.';
    // A long word, a path mostly, keeps its ends; the words after it stay.
    QTest::newRow("80-character word whole")
        << "cannot create " + repeated(QStringLiteral("p"), 79) + ": Not a directory"
        << "cannot create " + repeated(QStringLiteral("p"), 79) + ": Not a directory.";
    QTest::newRow("very long word")
        << repeated(QStringLiteral("x"), 1000)
        << repeated(QStringLiteral("x"), 32) + u'\u2026' + repeated(QStringLiteral("x"), 32) + '.';
    // The message has over 10,000 characters, yet loses only the middles of its two long words:
    // words are shortened before the whole length is judged. Each keeps 32 characters at either
    // end; the first tail is 10 d's and the 22 of "/qarncalc/entries.ini:".
    QTest::newRow("long path and its reason")
        << "Remember Entries: cannot save the entries to " + longFolder +
               "/qarncalc/entries.ini: cannot create the folder " + longFolder +
               "/qarncalc: File name too long"
        << "Remember Entries: cannot save the entries to /" + repeated(QStringLiteral("d"), 31) +
               u'\u2026' + "dddddddddd/qarncalc/entries.ini: cannot create the folder /" +
               repeated(QStringLiteral("d"), 31) + u'\u2026' + repeated(QStringLiteral("d"), 22) +
               "/qarncalc: File name too long.";
    // The 32nd unit from the start is the first half of an emoji, so the head stops at 31. The
    // tail likewise has 31 units: 15 emoji and the "a".
    QTest::newRow("surrogate pairs kept whole")
        << repeated(QStringLiteral("a"), 31) + repeated(QStringLiteral("\U0001F600"), 40) + "a"
        << repeated(QStringLiteral("a"), 31) + u'\u2026' +
               repeated(QStringLiteral("\U0001F600"), 15) + "a.";
}

void TestErrorBox::shownText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(qarn::errorBoxText(message), shown);
}

void TestErrorBox::quotedTextCannotTurnTheMessage_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("right-to-left override") << QStringLiteral("5\u202e");
    QTest::newRow("override after a stray isolate end") << QStringLiteral("\u2069\u202e5");
    // The opening quote mark has no direction of its own, so without an isolate this first letter
    // would turn the whole message right to left.
    QTest::newRow("hebrew word") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd 5");
    QTest::newRow("arabic word") << QStringLiteral("\u0633\u0639\u0631");
}

// Lays the message out on one line and follows the cursor from " is not" to the end: each position
// must lie to the right of the one before, which fails as soon as a stretch is reversed.
void TestErrorBox::quotedTextCannotTurnTheMessage()
{
    QFETCH(QString, text);
    const QString shown = qarn::errorBoxText(invalid(text));

    // The message reads left to right, its words in their order on the line.
    QVERIFY(!shown.isRightToLeft());
    QTextLayout layout(shown, QApplication::font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep the whole message on the single line created; a wrapped one would leave
    // later positions off it.
    line.setLineWidth(100000);
    layout.endLayout();
    const qsizetype words = shown.indexOf(QStringLiteral(" is not"));
    QVERIFY(words > 0);
    qreal previous = line.cursorToX(int(words));
    // Runs up to and including size(), the cursor position after the last character.
    for (qsizetype i = words + 1; i <= shown.size(); ++i) {
        const qreal x = line.cursorToX(int(i));
        QVERIFY2(x > previous, qPrintable(QStringLiteral("turned at %1").arg(i)));
        previous = x;
    }
    // The opening quote stays at the line's start.
    QCOMPARE(line.cursorToX(0), 0.0);
}

void TestErrorBox::boxFitsTheScreen_data()
{
    QTest::addColumn<QString>("message");

    // The rows strain the size in different ways: text that can wrap at spaces, text with nowhere
    // to break, characters that grow when escaped, line breaks and wide glyphs.
    QTest::newRow("'1 ' 16,000 times") << invalid(repeated(QStringLiteral("1 "), 16000));
    QTest::newRow("50,000 digits") << invalid(repeated(QStringLiteral("7"), 50000));
    QTest::newRow("20,000 escapes") << invalid(repeated(QStringLiteral("\x1b"), 20000));
    QTest::newRow("10,000 line breaks") << invalid(repeated(QStringLiteral("1\n"), 10000));
    QTest::newRow("wide characters") << invalid(repeated(QStringLiteral("\u682a"), 5000));
    QTest::newRow("long message of words") << repeated(QStringLiteral("word "), 5000);
    QTest::newRow("long path and its reason")
        << "Remember Entries: cannot save the entries to " + longFolder +
               "/qarncalc/entries.ini: cannot create the folder " + longFolder +
               "/qarncalc: File name too long";
}

void TestErrorBox::boxFitsTheScreen()
{
    QFETCH(QString, message);
    QWidget owner;
    owner.resize(406, 270);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));

    qarn::MessageBoxReporter reporter;
    const SeenBox seen = showAndRead(reporter, message);
    // An empty text means showAndRead met no message box, and the checks below would say nothing.
    QVERIFY(!seen.text.isEmpty());
    QVERIFY2(seen.screen.contains(seen.frame),
             qPrintable(QStringLiteral("%1x%2").arg(seen.frame.width()).arg(seen.frame.height())));
    // Checked apart from the frame, as the button's place comes from the box's inner layout.
    QVERIFY(seen.screen.contains(seen.okButton));
    // What ends the message, a reason after a path for one, is on it.
    QVERIFY2(seen.text.contains(message.right(8).trimmed()), qPrintable(seen.text.right(80)));
}

void TestErrorBox::boxBelongsToTheActiveWindow()
{
    qarn::MessageBoxReporter reporter;
    qarn::RecordingShell shell;
    qarn::RecordingPagePrinter printer;
    TQarnCalcMain main({reporter, shell, printer, {}});
    // Set afterwards because the form takes the reporter when it is built. The reporter is
    // declared first and so outlives the form.
    reporter.setOwner(&main);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    const SeenBox overMain = showAndRead(reporter, QStringLiteral("Floating point overflow"));
    QCOMPARE(overMain.parent, &main);
    QCOMPARE(overMain.transientParent, main.windowHandle());
    QVERIFY(overMain.modal);
    QCOMPARE(overMain.icon, main.windowIcon().cacheKey());
    // Allows 2 pixels, across and down together, for rounding when sizes are halved.
    QVERIFY((overMain.geometry.center() - overMain.parentGeometry.center()).manhattanLength() <= 2);

    // While the About window is up, the box is the About window's.
    QDialog about(&main);
    about.resize(416, 271);
    SeenBox overAbout;
    // exec() blocks, so the timer comes first. Its call runs the error box inside the dialog's
    // loop, and accept() may end that loop only after the box was read.
    QTimer::singleShot(0, &about, [&] {
        QTRY_VERIFY(about.isVisible());
        overAbout = showAndRead(reporter, QStringLiteral("Floating point overflow"));
        about.accept();
    });
    about.exec();
    QCOMPARE(overAbout.parent, &about);
    QCOMPARE(overAbout.transientParent, about.windowHandle());
    QCOMPARE(overAbout.icon, main.windowIcon().cacheKey());

    // With no window of the program active, the box still has its owner.
    main.hide();
    const SeenBox noneActive = showAndRead(reporter, QStringLiteral("Floating point overflow"));
    QCOMPARE(noneActive.parent, &main);
}

void TestErrorBox::longPasteIsKeptWhole_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");

    // 50,000 characters, and 40,000 in the ticker row: both exceed QLineEdit's default limit of
    // 32,767, at which a field would cut the paste. The final x makes the number invalid, so that
    // an error quotes it.
    const QString digits = repeated(QStringLiteral("1"), 49999) + u'x';
    QTest::newRow("number field") << "PlanA" << digits << digits;
    QTest::newRow("ticker field") << "Edit1" << repeated(QStringLiteral("q"), 40000)
                                  << repeated(QStringLiteral("Q"), 40000);
}

void TestErrorBox::longPasteIsKeptWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    // Keeps the messages in a list, so the click below leaves no box waiting for an OK.
    qarn::RecordingReporter errors;
    qarn::RecordingShell shell;
    qarn::RecordingPagePrinter printer;
    TQarnCalcMain main({errors, shell, printer, {}});
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    auto* edit = main.findChild<QLineEdit*>(field);
    edit->setFocus();
    // The paste must replace what the field holds, since the whole text is compared afterwards.
    edit->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(edit, QKeySequence::Paste);
    // Sizes first, so that a cut paste fails with two numbers and not two huge strings.
    QCOMPARE(edit->text().size(), kept.size());
    QCOMPARE(edit->text(), kept);

    main.findChild<QPushButton*>("Button1")->click();
    // Exactly one message is expected, with the text whole and raw: shortening and escaping belong
    // to errorBoxText, not to the form. The ticker row checks only the field.
    if (field == QLatin1String("PlanA"))
        QCOMPARE(errors.messages, QStringList{invalid(pasted)});
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
