/*
 * Checks what the window hands to a printer, what a print answers when it fails, and that the
 * window looks as before afterwards. The window tests share one path: showWindow() opens the form
 * on a printer, the print is given, and the recorded pages or the error messages are examined. The
 * recording printer can also answer with a set failure or call back during the hand-over. Other
 * tests run the real printers against files and sockets made to fail. One test needs a process
 * into which the module has not been loaded yet, so the order of the slots matters.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "calc/pages.h"
#include "print/printing.h"
#include "print/printingmodule.h"
#include "print/printingsystem.h"
#include "tests/print/pdfpage.h"
#include "tests/print/printfailuretext.h"
#include "tests/print/windowlook.h"
#include "tests/support/watchdog.h"
#include "tests/support/windowfixture.h"
#include "ui/paper/printscheme.h"
#include "ui/widgets/picture.h"

Q_DECLARE_METATYPE(qarn::PrintFailure)
Q_DECLARE_METATYPE(qarn::PrintProblem)

using qarn::PageImage;

// The printing layer and File, Print in the window, in process and without a
// print server: what the window hands to the printer, the print scheme over
// the whole form, and the print module that is loaded on first use.
class TestPrintLayer : public QObject
{
    Q_OBJECT

private slots:
    void printedSize_data();
    void printedSize();
    void secondPrintWhileHandingOverIsRefused();
    void guardIsReleasedAfterAFailure();
    void failureWords_data();
    void failureWords();

    void moduleThatWillNotLoadSaysWhy_data();
    void moduleThatWillNotLoadSaysWhy();
    // Qt Test runs the slots in the order of their declaration. This one demands that the module
    // is not yet mapped, so a test that loads the complete module has to come after it.
    void moduleIsLoadedOnFirstPrintOnly();
    void serverThatTakesNoConnectionIsNotAnsweringWithinSeconds();
    void endDuringAHangingConnectAbandonsAtOnce();

    void printSchemeCoversTheWholeFormAndGivesItBack();
    void printedPageIsBlackOnWhite_data();
    void printedPageIsBlackOnWhite();
    void pageIsPaintedForThePrintersResolution_data();
    void pageIsPaintedForThePrintersResolution();
    void focusedControlPrintsUnfocused_data();
    void focusedControlPrintsUnfocused();
    void missingModuleLeavesTheWindowUsable();

private:
    // The fixture works with the printer it is given by reference, so the printer must outlive it.
    // The tests declare the printer first, so that it is destroyed last.
    std::unique_ptr<WindowFixture> showWindow(qarn::PagePrinter& printer);
};

namespace
{

bool moduleIsLoaded()
{
    // The kernel lists here the files mapped into this process. The slash in the pattern ties the
    // match to the start of the file name, so a libqarncalc-print.so would not count. If the list
    // cannot be read, the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/qarncalc-print.so");
}

// A control as painted in the print scheme (an edit box's frame follows the
// panel's colour).
QImage paperLook(QWidget* control)
{
    // The scheme holds as long as this object lives. The picture is taken and converted before the
    // object is destroyed on return, so the caller gets the paper colours and the window its
    // screen colours back.
    const qarn::PrintScheme paper(control->window());
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

std::unique_ptr<WindowFixture> TestPrintLayer::showWindow(qarn::PagePrinter& printer)
{
    auto fixture = std::make_unique<WindowFixture>(printer);
    // Without an active window Qt reports no focus widget, so tests that type or move the focus
    // would fail further on; the warning tells why.
    if (!fixture->show())
        qWarning("the window did not become active");
    return fixture;
}

// Dots are pixels * printer dpi / screen dpi, rounded in each direction on its own: 406 * 1200 /
// 96 = 5075 and 244 * 1200 / 96 = 3050.
void TestPrintLayer::printedSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("screenDpiX");
    QTest::addColumn<qreal>("screenDpiY");
    QTest::addColumn<qreal>("printerDpiX");
    QTest::addColumn<qreal>("printerDpiY");
    QTest::addColumn<QSize>("dots");

    // clang-format off
    QTest::newRow("design window, 1200 dpi") << QSize(406, 244) << 96.0  << 96.0  << 1200.0 << 1200.0 << QSize(5075, 3050);
    QTest::newRow("design window, 600 dpi")  << QSize(406, 244) << 96.0  << 96.0  << 600.0  << 600.0  << QSize(2538, 1525);
    QTest::newRow("design window, 300 dpi")  << QSize(406, 244) << 96.0  << 96.0  << 300.0  << 300.0  << QSize(1269, 763);
    QTest::newRow("120 dpi screen")          << QSize(406, 244) << 120.0 << 120.0 << 1200.0 << 1200.0 << QSize(4060, 2440);
    // The directions have different scales: 406 * 600 / 96 = 2537.5 gives 2538, and 244 * 300 / 72
    // = 1016.67 gives 1017. One scale used for both would fail this row.
    QTest::newRow("each direction its own")  << QSize(406, 244) << 96.0  << 72.0  << 600.0  << 300.0  << QSize(2538, 1017);
    QTest::newRow("resized window")          << QSize(640, 480) << 96.0  << 96.0  << 1200.0 << 1200.0 << QSize(8000, 6000);

    // Half a dot rounds up, just under half rounds down.
    QTest::newRow("half a dot")              << QSize(1, 1)     << 96.0  << 96.0  << 1200.0 << 1200.0 << QSize(13, 13);
    QTest::newRow("under half a dot")        << QSize(1, 1)     << 96.0  << 96.0  << 1199.0 << 1199.0 << QSize(12, 12);
    // clang-format on
}

void TestPrintLayer::printedSize()
{
    QFETCH(QSize, pixels);
    QFETCH(qreal, screenDpiX);
    QFETCH(qreal, screenDpiY);
    QFETCH(qreal, printerDpiX);
    QFETCH(qreal, printerDpiY);
    QFETCH(QSize, dots);
    QCOMPARE(qarn::printedSize(pixels, screenDpiX, screenDpiY, printerDpiX, printerDpiY), dots);
}

void TestPrintLayer::secondPrintWhileHandingOverIsRefused()
{
    auto inner = std::make_unique<qarn::RecordingPagePrinter>();
    // A plain pointer keeps the recorder within reach after its ownership has moved into the
    // printer. It is valid as long as the printer lives, here to the end of the test.
    auto* recorder = inner.get();
    qarn::OneJobAtATime printer(std::move(inner));

    std::optional<qarn::PrintFailure> secondAnswer;
    recorder->duringPrint = [&] { secondAnswer = printer.printPage(PageImage{}); };

    QCOMPARE(printer.printPage(PageImage{QImage(4, 4, QImage::Format_RGB32)}), std::nullopt);
    QCOMPARE(secondAnswer, qarn::PrintFailure{qarn::PrintProblem::InProgress});
    // The refused print must not reach the recorder: there is one page, and its 4 x 4 size shows
    // it is the first, as the second print carried an empty image.
    QCOMPARE(recorder->pages.size(), 1);
    QCOMPARE(recorder->pages.first().image.size(), QSize(4, 4));
}

void TestPrintLayer::guardIsReleasedAfterAFailure()
{
    auto inner = std::make_unique<qarn::RecordingPagePrinter>();
    auto* recorder = inner.get();
    qarn::OneJobAtATime printer(std::move(inner));

    recorder->failure = qarn::PrintFailure{qarn::PrintProblem::PrinterNotValid};
    QCOMPARE(printer.printPage(PageImage{}), recorder->failure);
    recorder->failure.reset();
    // Were the guard still held after the failed print, this one would be answered with
    // InProgress.
    QCOMPARE(printer.printPage(PageImage{}), std::nullopt);
    // The recorder keeps the page of a failing print too, so two pages show that both prints got
    // through to it.
    QCOMPARE(recorder->pages.size(), 2);
}

void TestPrintLayer::failureWords_data()
{
    using qarn::PrintFailure;
    using qarn::PrintProblem;
    using qarn::PrintStep;
    QTest::addColumn<PrintFailure>("failure");
    QTest::addColumn<QString>("words");

    const QString s = QStringLiteral("/run/q.sock");
    const QString p = QStringLiteral("Q2");
    const QString why = QStringLiteral("the reason");
    // The braces in the rows fill problem, step, server, printer and a text such as the reason or
    // a path, in that order; seconds and byte counts are set by name.
    const auto timed = [](PrintFailure failure, double seconds) {
        failure.seconds = seconds;
        return failure;
    };
    PrintFailure tooLarge{PrintProblem::AnswerTooLarge, PrintStep::LookUpDefault, s};
    tooLarge.bytes = 1048576;
    PrintFailure cutShort{
        PrintProblem::ModuleCutShort, PrintStep::None, {}, {}, QStringLiteral("/m.so")};
    cutShort.bytes = 10;
    cutShort.expectedBytes = 20;
    // clang-format off
    QTest::newRow("no default")       << PrintFailure{PrintProblem::NoDefaultPrinter} << "There is no default printer currently selected";
    QTest::newRow("not valid")        << PrintFailure{PrintProblem::PrinterNotValid} << "Printer selected is not valid";
    QTest::newRow("in progress")      << PrintFailure{PrintProblem::InProgress} << "Printing in progress";
    QTest::newRow("module missing")   << PrintFailure{PrintProblem::ModuleMissing, PrintStep::None, {}, {}, QStringLiteral("/a.so or /b.so")} << "Printing is not available: there is no /a.so or /b.so";
    QTest::newRow("module cut short") << cutShort << "Printing is not available: /m.so is cut short (10 of 20 bytes)";
    QTest::newRow("module refused")   << PrintFailure{PrintProblem::ModuleNotLoaded, PrintStep::None, {}, {}, why} << "Printing is not available: the reason";
    QTest::newRow("module no entry")  << PrintFailure{PrintProblem::ModuleWithoutEntry, PrintStep::None, {}, {}, QStringLiteral("/m.so")} << "Printing is not available: /m.so has no qarnCreateSystemPagePrinter3";
    QTest::newRow("not running")      << PrintFailure{PrintProblem::ServerNotRunning, PrintStep::None, s} << "The print server /run/q.sock is not running";
    // The seconds are a double, yet a whole number must read as "3 s", without decimals.
    QTest::newRow("no connection")    << timed({PrintProblem::NoConnection, PrintStep::None, s}, 3) << "The print server /run/q.sock is not answering: no connection within 3 s";
    QTest::newRow("no full answer")   << timed({PrintProblem::NoFullAnswer, PrintStep::LookUpPrinter, s, p}, 3) << "The print server /run/q.sock is not answering: no complete answer within 3 s while looking up the printer Q2";
    QTest::newRow("closed")           << PrintFailure{PrintProblem::ServerClosed, PrintStep::SendPage, s} << "The print server /run/q.sock closed the connection while sending the page";
    QTest::newRow("not IPP")          << PrintFailure{PrintProblem::NotIpp, PrintStep::CreateJob, s} << "The print server /run/q.sock gave an answer that is not IPP while creating the job";
    QTest::newRow("too large")        << tooLarge << "The print server /run/q.sock gave an answer of over 1048576 bytes while looking up the default printer";
    QTest::newRow("HTTP refusal")     << PrintFailure{PrintProblem::HttpRefusal, PrintStep::ReadDriver, s, p, QStringLiteral("404 Not Found")} << "The print server /run/q.sock refused the request while reading the driver of Q2: HTTP 404 Not Found";
    QTest::newRow("refused")          << PrintFailure{PrintProblem::ServerRefused, PrintStep::LookUpMember, s, p, why} << "The print server /run/q.sock refused the request while looking up the member of Q2: the reason";
    QTest::newRow("incomplete")       << PrintFailure{PrintProblem::IncompleteAnswer, PrintStep::CreateJob, s, p, QStringLiteral("a job-id")} << "The print server /run/q.sock gave an answer without a job-id while creating the job";
    QTest::newRow("too long")         << timed({PrintProblem::HandOverTooLong, PrintStep::None, s}, 4) << "The print server /run/q.sock is not answering: the page was not taken within 4 s";
    QTest::newRow("busy")             << PrintFailure{PrintProblem::ServerBusy, PrintStep::CreateJob, s, p, why} << "The print server /run/q.sock is busy while creating the job: the reason";
    QTest::newRow("no encryption")    << PrintFailure{PrintProblem::NoEncryption, PrintStep::None, s, {}, why} << "The print server /run/q.sock did not complete an encrypted connection: the reason";
    QTest::newRow("server password")  << PrintFailure{PrintProblem::AsksForPassword, PrintStep::LookUpDefault, s} << "The print server /run/q.sock asks for a password";
    // The same problem as in the row above, but here a printer is named and a job is being
    // created, so the words name the printer and not the server.
    QTest::newRow("printer password") << PrintFailure{PrintProblem::AsksForPassword, PrintStep::CreateJob, s, p} << "The printer Q2 asks for a password";
    QTest::newRow("job refused")      << PrintFailure{PrintProblem::PrinterRefused, PrintStep::CreateJob, s, p, why} << "The printer Q2 refused the job: the reason";
    // The step alone differs from the row above, and it turns "the job" into "the page".
    QTest::newRow("page refused")     << PrintFailure{PrintProblem::PrinterRefused, PrintStep::SendPage, s, p, why} << "The printer Q2 refused the page: the reason";
    QTest::newRow("abandoned")        << PrintFailure{PrintProblem::Abandoned} << "The print was abandoned as the program ended";
    // clang-format on
}

// Each failure in the words the error box shows.
void TestPrintLayer::failureWords()
{
    QFETCH(qarn::PrintFailure, failure);
    QFETCH(QString, words);
    QCOMPARE(qarn::printFailureMessage(failure), words);
}

void TestPrintLayer::moduleThatWillNotLoadSaysWhy_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<qarn::PrintProblem>("problem");
    QTest::addColumn<QString>("named"); // what the message must name

    // Static because the rows hold just paths: the files must still be there when the test
    // function runs, after this one has returned. The folder is removed as the program ends.
    static QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("qarncalc-print.so"));
    QFile file(garbage);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a shared library\n");
    file.close();
    // A real shared library without the module's entry function, so the attempt gets one step
    // further than with the garbage file.
    const QString core =
        QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    // The module cut to half its size, as an interrupted copy leaves it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cut")));
    const QString cut = dir.filePath(QStringLiteral("cut/qarncalc-print.so"));
    QVERIFY(QFile::copy(
        QCoreApplication::applicationDirPath() + QStringLiteral("/qarncalc-print.so"), cut));
    // What is left still begins like a shared library, yet the answer must be ModuleCutShort and
    // not the general load failure of the garbage file.
    QVERIFY(QFile::resize(cut, QFileInfo(cut).size() / 2));

    // clang-format off
    QTest::newRow("missing")          << dir.filePath(QStringLiteral("gone/qarncalc-print.so")) << qarn::PrintProblem::ModuleMissing << dir.filePath(QStringLiteral("gone/qarncalc-print.so"));
    QTest::newRow("not a library")    << garbage << qarn::PrintProblem::ModuleNotLoaded    << garbage;
    QTest::newRow("no printer entry") << core    << qarn::PrintProblem::ModuleWithoutEntry << QString::fromLatin1(qarn::printModuleEntry);
    QTest::newRow("cut short")        << cut     << qarn::PrintProblem::ModuleCutShort     << cut;
    // clang-format on
}

void TestPrintLayer::moduleThatWillNotLoadSaysWhy()
{
    QFETCH(QString, module);
    QFETCH(qarn::PrintProblem, problem);
    QFETCH(QString, named);
    qarn::ModulePagePrinter printer({module});
    // A second print on the same printer must give the same reason as the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto failure = printer.printPage(PageImage{QImage(4, 4, QImage::Format_RGB32)});
        QVERIFY(failure.has_value());
        QCOMPARE(failure->problem, problem);
        const QString message = qarn::printFailureMessage(*failure);
        QVERIFY2(message.startsWith(QStringLiteral("Printing is not available: ")),
                 qPrintable(message));
        QVERIFY2(message.contains(named), qPrintable(message));
        // Only the file looked for, under its own name.
        QVERIFY2(!message.contains(QStringLiteral("libqarncalc-print")), qPrintable(message));
    }
}

void TestPrintLayer::moduleIsLoadedOnFirstPrintOnly()
{
    // The module beside this program, on a print server that is not there:
    // the module is found, loaded and asked, and says what it found.
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    // libcups takes its server from this variable, so it is set before the first print. Nothing
    // puts it back, so it holds for the tests that follow.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());

    // Had an earlier test left the module mapped, the check after the print would prove nothing,
    // so that is ruled out first.
    QVERIFY(!moduleIsLoaded());
    const auto printer = qarn::makeSystemPrinter();
    QVERIFY(!moduleIsLoaded());
    const auto failure = printer->printPage(PageImage{QImage(4, 4, QImage::Format_RGB32)});
    const qarn::PrintFailure notRunning{qarn::PrintProblem::ServerNotRunning, qarn::PrintStep::None,
                                        socket};
    QCOMPARE(failure, notRunning);
    QVERIFY(moduleIsLoaded());
}

namespace
{

// A server whose queue of connections is full: a connect to it waits. It
// lasts as long as the object, and is the server libcups uses meanwhile.
class FullListenQueue
{
public:
    // On a failure the constructor returns early with an empty name and does not touch the libcups
    // setting, so a test has to check name() before it prints.
    FullListenQueue()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        m_sockets.push_back(listener);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0, so the system picks a free one. getsockname then writes it into
        // address, from where the fillers and the name take it.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, 0) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // Connections nobody accepts fill the queue; later ones wait.
        for (int i = 0; i < 8; ++i) {
            // Non-blocking, because a connect that meets the full queue would otherwise hang this
            // constructor. Its result is ignored for the same reason: some connects stay pending,
            // as intended.
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_sockets.push_back(filler);
            (void)::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        }
        m_name = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
        // libcups keeps this setting per thread, so the object has to be made on the thread that
        // prints. It goes before CUPS_SERVER, which an earlier test has set.
        cupsSetServer(m_name.toLatin1().constData());
    }
    ~FullListenQueue()
    {
        for (const int socket : m_sockets)
            ::close(socket);
        // Null sends libcups back to its default server, so later tests do not ask for a port that
        // is closed by now.
        cupsSetServer(nullptr);
    }
    // A copy would close the same descriptors a second time.
    FullListenQueue(const FullListenQueue&) = delete;
    FullListenQueue& operator=(const FullListenQueue&) = delete;

    [[nodiscard]] const QString& name() const { return m_name; } // empty: none
private:
    std::vector<int> m_sockets;
    QString m_name;
};

} // namespace

// A server whose queue of connections is full: a connect to it waits, and
// must end at the hand-over's own deadline, not libcups' minute.
void TestPrintLayer::serverThatTakesNoConnectionIsNotAnsweringWithinSeconds()
{
    const FullListenQueue server;
    QVERIFY(!server.name().isEmpty());

    qarn::SystemPagePrinter printer;
    std::optional<qarn::PrintFailure> failure;
    {
        // Half of libcups' minute, ten times the deadline: only a print left
        // to libcups' own time-out gets here, however busy the machine.
        const Watchdog libcupsMinute(std::chrono::seconds(30),
                                     "the print waited on libcups' minute, not its own deadline");
        failure = printer.printPage(PageImage{QImage(4, 4, QImage::Format_RGB32)});
    }
    QVERIFY(failure.has_value());
    QCOMPARE(failure->problem, qarn::PrintProblem::NoConnection);
    QCOMPARE(qarn::printFailureMessage(*failure),
             QStringLiteral("The print server %1 is not answering: no connection within 3 s")
                 .arg(server.name()));
}

// The program told to end (SIGTERM exits its event loops) while the connect
// itself hangs: the print is abandoned at once, not when the connect's own
// time runs out. The step is made long (10 s), so that a print left to wait
// for the connect ends seconds later than one abandoned at once (0.5 s).
void TestPrintLayer::endDuringAHangingConnectAbandonsAtOnce()
{
    const FullListenQueue server;
    QVERIFY(!server.name().isEmpty());

    QElapsedTimer clock;
    qint64 toldAt = 0;
    // The timer needs a running event loop in this thread, and the one that serves it runs inside
    // printPage. The time is noted before the exit, so the delay is measured from the moment the
    // end was told.
    QTimer::singleShot(300, qApp, [&] {
        toldAt = clock.elapsed();
        QCoreApplication::exit(0);
    });
    clock.start();
    // Both limits lie far beyond the 3000 ms allowed below, so neither can end the print in time
    // by itself.
    qarn::SystemPagePrinter printer({}, {std::chrono::seconds(10), std::chrono::seconds(12)});
    const auto failure = printer.printPage(PageImage{QImage(4, 4, QImage::Format_RGB32)});
    const qint64 ended = clock.elapsed();
    QCOMPARE(failure, qarn::PrintFailure{qarn::PrintProblem::Abandoned});
    // Zero would mean the print ended before the timer fired, and the measurement below would say
    // nothing.
    QVERIFY(toldAt > 0);
    // Told at about 300 ms, the connect has some 9.7 s of its 10 s left, so 3000 ms separates the
    // two cases with room for a slow machine.
    QVERIFY2(ended - toldAt < 3000,
             qPrintable(QStringLiteral("%1 ms after the end was told").arg(ended - toldAt)));
}

void TestPrintLayer::printSchemeCoversTheWholeFormAndGivesItBack()
{
    qarn::RecordingPagePrinter printer;
    const auto fixture = showWindow(printer);
    TQarnCalcMain* const window = &fixture->window;
    qarn::test::calculateEveryPage(*window);
    const qarn::test::WindowLook screen = qarn::test::lookOf(window);
    const QList<QWidget*> panels = qarn::test::pagePanels(window);
    QCOMPARE(panels.size(), qarn::pageCount);

    // In the paper scheme, on all pages, the shown one or not.
    int textLabels = 0;
    // Names are collected and checked later: QVERIFY inside a lambda would leave just the lambda,
    // and the list shows the wrong controls together.
    QStringList wrong;
    const auto checkPaper = [&] {
        textLabels = 0;
        // A widget is painted from the colour group of its state, so a scheme that set the active
        // group alone would miss inactive windows and disabled controls.
        const auto groups = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
        for (QWidget* panel : panels) {
            for (const auto group : groups)
                if (panel->palette().color(group, QPalette::Window) != QColor(Qt::white))
                    wrong << panel->objectName();
            for (QLabel* label : qarn::test::textLabels(panel)) {
                ++textLabels;
                for (const auto group : groups)
                    if (label->palette().color(group, QPalette::WindowText) != QColor(Qt::black) ||
                        label->palette().color(group, QPalette::Window) != QColor(Qt::white))
                        wrong << label->objectName();
            }
        }
        // Edit boxes keep their own colours.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            for (const auto role : {QPalette::Base, QPalette::Text})
                if (edit->palette().color(role) !=
                    screen.palettes.value(edit->objectName()).color(role))
                    wrong << edit->objectName();
    };
    {
        const qarn::PrintScheme paper(window);
        checkPaper();
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
    // With no labels found, the colour checks above would pass without testing one; the fixed
    // count rules that out. It has to change when text labels are added to the form or removed.
    QCOMPARE(textLabels, 148);

    // Handing the page over lets the window repaint: by then it is in its
    // screen colours again. A second print finds the form as the first did.
    QString whileHandedOver = QStringLiteral("not handed over");
    // The recorder runs this during the hand-over. If it is not called in the first round, the
    // text set above remains and the comparison with an empty string fails.
    printer.duringPrint = [&] {
        whileHandedOver = qarn::test::differenceOf(screen, qarn::test::lookOf(window));
    };
    for (int round = 0; round < 2; ++round) {
        qarn::test::print(*window);
        QCOMPARE(whileHandedOver, QString());
        QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(window)), QString());
    }
    QCOMPARE(fixture->errors.messages, QStringList());
    // After the first round the empty string is already in place, so it is this count that shows
    // the second page was handed over too.
    QCOMPARE(printer.pages.size(), 2);
}

void TestPrintLayer::printedPageIsBlackOnWhite_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < qarn::pageCount; ++page) {
        const auto caption = qarn::allPages()[std::size_t(page)].tabCaption;
        // The caption comes with a length, while newRow wants a string ended by a zero. The byte
        // array adds the zero and lives until newRow has returned.
        QTest::newRow(QByteArray(caption.data(), qsizetype(caption.size())).constData()) << page;
    }
}

void TestPrintLayer::printedPageIsBlackOnWhite()
{
    QFETCH(int, page);
    qarn::RecordingPagePrinter printer;
    const auto fixture = showWindow(printer);
    TQarnCalcMain* const window = &fixture->window;
    qarn::test::calculateEveryPage(*window);
    window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(page);

    qarn::test::print(*window);
    QCOMPARE(printer.pages.size(), 1);
    const QImage picture = printer.pages.first().image.convertToFormat(QImage::Format_RGB32);
    // No resolution is set on the recorder here, and the page must then have one pixel for each
    // pixel of the client area.
    QCOMPARE(picture.size(), window->centralWidget()->size());
    QCOMPARE(qarn::test::inkProblem(picture, qarn::test::pagePanels(window)[page],
                                    window->centralWidget()),
             QString());
}

void TestPrintLayer::pageIsPaintedForThePrintersResolution_data()
{
    QTest::addColumn<qreal>("printerDpi");
    QTest::addColumn<int>("ratio");
    // clang-format off
    QTest::newRow("72 dpi")   << 72.0  << 1;
    QTest::newRow("96 dpi")   << 96.0  << 1;
    QTest::newRow("150 dpi")  << 150.0 << 2;
    QTest::newRow("300 dpi")  << 300.0 << 3;
    QTest::newRow("600 dpi")  << 600.0 << 3;
    // clang-format on
}

// The page handed over is painted for the printer the print goes to: as many
// pixels a screen pixel as its resolution can show (up to the finest
// drawing), the pictures in the drawing made for that, and the same size on
// paper whatever the printer.
void TestPrintLayer::pageIsPaintedForThePrintersResolution()
{
    QFETCH(qreal, printerDpi);
    QFETCH(int, ratio);
    qarn::RecordingPagePrinter printer;
    printer.printerDpi = printerDpi;
    const auto fixture = showWindow(printer);
    QWidget* client = fixture->window.centralWidget();

    qarn::test::print(fixture->window);
    QCOMPARE(printer.pages.size(), 1);
    const PageImage& page = printer.pages.first();
    QCOMPARE(page.image.size(), client->size() * ratio);
    // The stated dpi grows with the pixels, so the size on paper stays the same: 406 pixels at 96
    // dpi and 1218 at 288 dpi both make 1269 dots at 300 dpi.
    QCOMPARE(page.logicalDpiX, client->logicalDpiX() * qreal(ratio));
    QCOMPARE(page.logicalDpiY, client->logicalDpiY() * qreal(ratio));
    QCOMPARE(
        qarn::printedSize(page.image.size(), page.logicalDpiX, page.logicalDpiY, 300, 300),
        qarn::printedSize(client->size(), client->logicalDpiX(), client->logicalDpiY(), 300, 300));

    const auto* logo = fixture->find<QLabel>(QStringLiteral("Image1"));
    // The label keeps the name of its picture in a property. From it the drawing for this ratio is
    // read, as the picture the page must show.
    QImage drawn = qarn::readPicture(
                       qarn::drawnPicture(logo->property(qarn::pictureProperty).toString(), ratio))
                       .convertToFormat(QImage::Format_RGB32);
    drawn.setDevicePixelRatio(1);
    // The label's position is in screen pixels and has to be multiplied by the ratio, while
    // drawn.size() already counts the pixels of the finer drawing.
    QImage printed = page.image.copy(QRect(logo->mapTo(client, QPoint(0, 0)) * ratio, drawn.size()))
                         .convertToFormat(QImage::Format_RGB32);
    printed.setDevicePixelRatio(1);
    QVERIFY2(qarn::test::meanDifference(printed, drawn) < 1,
             qPrintable(QString::number(qarn::test::meanDifference(printed, drawn))));
}

void TestPrintLayer::focusedControlPrintsUnfocused_data()
{
    // Enter walks from the first field to the control, as a user fills in a
    // page before pressing Ctrl+P.
    QTest::addColumn<int>("enters");
    QTest::addColumn<QString>("control");

    QTest::newRow("first field") << 0 << "PlanA";
    QTest::newRow("field after Enter") << 2 << "PlanC";
    QTest::newRow("Calculate button") << 4 << "Button1";
}

// Paper shows neither a caret nor the platform's focus frame nor the focus
// ring: a focused control prints as it looks with the focus elsewhere.
void TestPrintLayer::focusedControlPrintsUnfocused()
{
    QFETCH(int, enters);
    QFETCH(QString, control);

    qarn::RecordingPagePrinter printer;
    const auto fixture = showWindow(printer);
    TQarnCalcMain* const window = &fixture->window;
    auto* first = window->findChild<QLineEdit*>(QStringLiteral("PlanA"));
    first->setFocus();
    // Fills in the fields by keyboard. Enter moves the focus on, so the control to type into is
    // asked for anew before the keys are sent.
    for (const char* text : {"100", "120", "90", "50"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    first->setFocus();
    first->deselect();
    first->end(false);
    for (int i = 0; i < enters; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* target = window->findChild<QWidget*>(control);
    // If the order in which Enter walks the controls changes, the test stops here instead of
    // comparing another control.
    QCOMPARE(QApplication::focusWidget(), target);
    // Selected text would look different on screen and in print for a reason other than the focus,
    // so the selection is cleared before the first picture.
    if (auto* field = qobject_cast<QLineEdit*>(target))
        field->deselect();
    const QImage focused = paperLook(target);
    const auto* edit = qobject_cast<QLineEdit*>(target);
    const int cursor = edit ? edit->cursorPosition() : -1;

    QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE(printer.pages.size(), 1);
    // The page has one pixel for each screen pixel here, so the control's place in the client area
    // is also its place in the picture.
    const QRect area(target->mapTo(window->centralWidget(), QPoint(0, 0)), target->size());
    const QImage printed =
        printer.pages.first().image.copy(area).convertToFormat(QImage::Format_RGB32);
    // Printing must leave the focus on the same control and, in an edit box, the cursor where it
    // was.
    QCOMPARE(QApplication::focusWidget(), target);
    if (edit)
        QCOMPARE(edit->cursorPosition(), cursor);

    // The same control with the focus elsewhere is what paper must show.
    window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setFocus();
    const QImage unfocused = paperLook(target);
    // If the control looked alike with and without the focus, the comparison below would pass even
    // for a page that shows the focus.
    QVERIFY2(focused != unfocused, "the focus does not show on screen");
    QCOMPARE(printed, unfocused);
}

void TestPrintLayer::missingModuleLeavesTheWindowUsable()
{
    QTemporaryDir dir;
    // Nothing is written to this folder, so the module stays missing for both prints.
    const QString module = dir.filePath(QStringLiteral("qarncalc-print.so"));
    qarn::OneJobAtATime printer(std::make_unique<qarn::ModulePagePrinter>(QStringList{module}));
    const auto fixture = showWindow(printer);
    TQarnCalcMain* const window = &fixture->window;
    qarn::test::calculateEveryPage(*window);
    const qarn::test::WindowLook screen = qarn::test::lookOf(window);

    qarn::test::print(*window);
    QCOMPARE(fixture->errors.messages.size(), 1);
    QVERIFY2(fixture->errors.messages.first().startsWith(
                 QStringLiteral("Printing is not available: ")) &&
                 fixture->errors.messages.first().contains(module),
             qPrintable(fixture->errors.messages.first()));
    QCOMPARE(qarn::test::differenceOf(screen, qarn::test::lookOf(window)), QString());

    // Print can be given again, and the pages still calculate.
    qarn::test::print(*window);
    QCOMPARE(fixture->errors.messages.size(), 2);
    auto* ratio = window->findChild<QLabel*>(QStringLiteral("P1"));
    const QString before = ratio->text();
    window->findChild<QLineEdit*>(QStringLiteral("PlanA"))->setText(QStringLiteral("11"));
    window->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QCOMPARE(fixture->errors.messages.size(), 2);
    // A calculation that did not run would leave the old text of P1, and one that failed might
    // leave none; both are ruled out.
    QVERIFY(!ratio->text().isEmpty() && ratio->text() != before);
}

QTEST_MAIN(TestPrintLayer)
#include "tst_printlayer.moc"
