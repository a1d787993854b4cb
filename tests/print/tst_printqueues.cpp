#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTransform>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "print/printingsystem.h"
#include "tests/print/pdfpage.h"
#include "ui/paper/paperpicture.h"

// The page on every kind of queue people have, with each paper as the
// queue's default, against the private print server: a PDF queue with its
// driver, a class of it, a queue with no driver (raw), and a driverless
// queue on an IPP Everywhere printer of our own (tests/print/driverless.sh).
// What the printer received is read back: its MediaBox, where the picture
// sits, and the picture's pixels, painted for the printer's resolution.
class TestPrintQueues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageOnEveryQueueAndPaper_data();
    void pageOnEveryQueueAndPaper();
    void printerAndOptionsAsLp_data();
    void printerAndOptionsAsLp();
    void sharedQueueWithAnotherServersCustomDefault();

private:
    [[nodiscard]] QString driverlessDir() const;
    // Why the driverless printer cannot run here; empty when it runs.
    QString m_noDriverless;
};

namespace
{

constexpr qreal kPointsPerInch = 72;
constexpr qreal kScreenDpi = 96;
const QSize kPicture(406, 244);

bool admin(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("lpadmin"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

QString queueDevice()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v"), QStringLiteral("QarnPDF")});
    lpstat.waitForFinished();
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput())
        .section(QLatin1Char(' '), -1)
        .trimmed();
}

// A black frame around white, so its edges show where the picture landed,
// in `ratio` pixels a screen pixel.
qarn::PageImage framedCard(qreal ratio)
{
    QImage card(kPicture * ratio, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter painter(&card);
    const int frame = qRound(4 * ratio);
    painter.fillRect(card.rect(), Qt::black);
    painter.fillRect(card.rect().adjusted(frame, frame, -frame, -frame), Qt::white);
    return {card, kScreenDpi * ratio, kScreenDpi * ratio};
}

// The server makes a driverless queue's driver after lpadmin returns; until
// then the queue states no paper or resolution of the printer's.
bool driverMade(const QString& queue)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QProcess options;
        options.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue});
        options.waitForFinished();
        if (options.readAllStandardOutput().contains("IPP Everywhere"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Runs the driverless printer's script: its standard output, or why not.
std::pair<bool, QString> driverless(const QStringList& arguments)
{
    QProcess script;
    script.start(QStringLiteral("bash"),
                 QStringList{QStringLiteral(QARN_DRIVERLESS_SCRIPT)} + arguments);
    if (!script.waitForFinished(60000))
        return {false, QStringLiteral("driverless.sh %1 did not end").arg(arguments.join(' '))};
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return {false, QString::fromLocal8Bit(script.readAllStandardError()).trimmed()};
    return {true, QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed()};
}

QRectF mediaBox(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
    info.waitForFinished();
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("MediaBox:")) {
            const QList<QByteArray> n = line.mid(9).simplified().split(' ');
            if (n.size() == 4)
                return QRectF(QPointF(n[0].toDouble(), n[1].toDouble()),
                              QPointF(n[2].toDouble(), n[3].toDouble()));
        }
    return {};
}

// Where the dark frame is on the page, in points from the top-left corner.
QRectF darkArea(const QString& pdf)
{
    const int dpi = 144;
    const QImage page = qarn::test::renderPage(pdf, dpi);
    QRect found;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                found |= QRect(x, y, 1, 1);
    const qreal scale = kPointsPerInch / dpi;
    return {found.x() * scale, found.y() * scale, found.width() * scale, found.height() * scale};
}

// The server's copy of the document of the job that wrote `output`.
QString spooledDocument(const QString& output)
{
    static const QRegularExpression jobId(QStringLiteral("job_(\\d+)"));
    const auto match = jobId.match(output);
    if (!match.hasMatch())
        return {};
    return QStringLiteral("%1/spool/d%2-001")
        .arg(qEnvironmentVariable("QARN_CUPS_DIR"))
        .arg(match.captured(1).toInt(), 5, 10, QLatin1Char('0'));
}

} // namespace

QString TestPrintQueues::driverlessDir() const
{
    return qEnvironmentVariable("QARN_CUPS_DIR") + QStringLiteral("/driverless");
}

void TestPrintQueues::cleanupTestCase()
{
    QVERIFY(driverless({QStringLiteral("stop"), driverlessDir()}).first);
}

void TestPrintQueues::initTestCase()
{
    const auto [started, why] = driverless({QStringLiteral("start"), driverlessDir()});
    if (!started)
        m_noDriverless = why;

    const QString device = queueDevice();
    QVERIFY2(device.startsWith(QLatin1String("cups-pdf:/")), qPrintable(device));
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnRaw"), QStringLiteral("-E"),
                   QStringLiteral("-v"), device}));
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnPDF"), QStringLiteral("-c"),
                   QStringLiteral("QarnClass")}));
    QCOMPARE(QProcess::execute(QStringLiteral("cupsenable"), {QStringLiteral("QarnClass")}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("cupsaccept"), {QStringLiteral("QarnClass")}), 0);
    // The PDF writer runs as the user who prints: an ordinary user's rows
    // need a folder they can write to.
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"),
                               {QStringLiteral("1777"), qEnvironmentVariable("QARN_PDF_OUT")}),
             0);
    // A second queue of the same driver, for a choice other than the default.
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnPDF2"), QStringLiteral("-E"),
                   QStringLiteral("-v"), device, QStringLiteral("-P"),
                   QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")}));
}

void TestPrintQueues::pageOnEveryQueueAndPaper_data()
{
    QTest::addColumn<QString>("queue");
    // How the paper is made the queue's default: a driver's option, or the
    // driverless printer's paper (its arguments to driverless.sh).
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("printer");
    QTest::addColumn<QSizeF>("paperPt");
    // The top-left corner of the printable area.
    QTest::addColumn<QPointF>("originPt");
    // The resolution the server states for the queue.
    QTest::addColumn<qreal>("printerDpi");

    const struct {
        const char* name;
        const char* pageSize; // the driver's name
        const char* media;    // the name a queue without a driver states
        QSizeF points;
    } papers[] = {
        {"A4", "A4", "iso_a4_210x297mm", {595, 842}},
        {"Letter", "Letter", "na_letter_8.5x11in", {612, 792}},
        {"Legal", "Legal", "na_legal_8.5x14in", {612, 1008}},
        {"A5", "A5", "iso_a5_148x210mm", {420, 595}},
        {"custom 100 x 150 mm", "Custom.100x150mm", "custom_100x150mm", {283.5, 425.2}},
    };
    for (const auto& paper : papers) {
        if (paper.pageSize) {
            const QString option = QStringLiteral("PageSize=%1").arg(QLatin1String(paper.pageSize));
            QTest::addRow("%s, driver", paper.name)
                << "QarnPDF" << option << QStringList() << paper.points << QPointF() << 300.0;
            QTest::addRow("%s, class", paper.name)
                << "QarnClass" << option << QStringList() << paper.points << QPointF() << 300.0;
        }
        QTest::addRow("%s, raw", paper.name)
            << "QarnRaw" << QStringLiteral("media-default=%1").arg(QLatin1String(paper.media))
            << QStringList() << paper.points << QPointF() << 300.0;
    }

    // The driverless printer's margins: 3.4 mm at the sides, 6.35 mm at the
    // top and bottom (in hundredths of a millimetre); each paper at another
    // resolution.
    const QPointF margins(340 * kPointsPerInch / 2540, 635 * kPointsPerInch / 2540);
    const struct {
        const char* name;
        const char* media;
        int width;
        int length;
        int dpi;
        QSizeF points;
    } driverlessPapers[] = {
        {"A4", "iso_a4_210x297mm", 21000, 29700, 300, {595, 842}},
        {"Letter", "na_letter_8.5x11in", 21590, 27940, 600, {612, 792}},
        {"Legal", "na_legal_8.5x14in", 21590, 35560, 150, {612, 1008}},
        {"A5", "iso_a5_148x210mm", 14800, 21000, 72, {420, 595}},
    };
    for (const auto& paper : driverlessPapers) {
        const QStringList printer{QLatin1String(paper.media),    QString::number(paper.width),
                                  QString::number(paper.length), QStringLiteral("340"),
                                  QStringLiteral("635"),         QString::number(paper.dpi)};
        QTest::addRow("%s, driverless at %d dpi", paper.name, paper.dpi)
            << "QarnDriverless" << QString() << printer << paper.points << margins
            << qreal(paper.dpi);
    }
}

void TestPrintQueues::pageOnEveryQueueAndPaper()
{
    QFETCH(QString, queue);
    QFETCH(QString, option);
    QFETCH(QStringList, printer);
    QFETCH(QSizeF, paperPt);
    QFETCH(QPointF, originPt);
    QFETCH(qreal, printerDpi);

    QString received; // the folder the printer keeps what it receives in
    if (!printer.isEmpty()) {
        if (!m_noDriverless.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no driverless printer: ") + m_noDriverless));
        const auto [started, uri] =
            driverless(QStringList{QStringLiteral("printer"), driverlessDir()} + printer);
        QVERIFY2(started, qPrintable(uri));
        // A new queue, its driver made from what the printer states, as for
        // any IPP Everywhere printer. (A queue only given another printer
        // went on stating the earlier one's resolution.)
        admin({QStringLiteral("-x"), queue});
        QVERIFY(admin({QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                       QStringLiteral("-m"), QStringLiteral("everywhere")}));
        QVERIFY2(driverMade(queue), "the server made no driver for the driverless queue");
        received = driverlessDir() + QStringLiteral("/received");
    } else {
        const QString configured =
            queue == QLatin1String("QarnClass") ? QStringLiteral("QarnPDF") : queue;
        QVERIFY(admin({QStringLiteral("-p"), configured, QStringLiteral("-o"), option}));
    }
    QVERIFY(admin({QStringLiteral("-d"), queue}));

    const QStringList before = qarn::test::producedPdfs(received);
    qarn::SystemPagePrinter system;
    qreal askedDpi = 0;
    bool paintedOnThisThread = false;
    const auto paint = [&](qreal dpi) {
        askedDpi = dpi;
        paintedOnThisThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return framedCard(qarn::paperPixelRatio(dpi, kScreenDpi, 1));
    };
    QCOMPARE(system.printPage(qarn::PageToPrint::Painter(paint)), std::nullopt);
    QString why;
    QString pdf = qarn::test::waitForNewPdf(before, 30000, received, &why);
    QVERIFY2(!pdf.isEmpty(), qPrintable(why));
    // A queue without a driver hands the document on as it came (the PDF
    // writer makes nothing of it): the server's own copy is read instead.
    if (queue == QLatin1String("QarnRaw"))
        pdf = spooledDocument(pdf);

    // Painted on the window's thread, for the resolution the server states.
    QVERIFY(paintedOnThisThread);
    QCOMPARE(askedDpi, printerDpi);
    const qreal ratio = qarn::paperPixelRatio(printerDpi, kScreenDpi, 1);
    const auto pictures = qarn::test::pictures(pdf);
    QCOMPARE(pictures.size(), 1);
    const QRectF box = mediaBox(pdf);
    const QRectF picture = darkArea(pdf);
    qInfo("%s %s: MediaBox %.1f x %.1f pt, picture at (%.1f, %.1f) pt, %.1f x %.1f pt, "
          "%d x %d px for %.0f dpi",
          qPrintable(queue), qPrintable(option.isEmpty() ? printer.join(' ') : option), box.width(),
          box.height(), picture.x(), picture.y(), picture.width(), picture.height(),
          pictures[0].width, pictures[0].height, askedDpi);
    // A driver's custom size as the queue's default is stated by the server
    // as media-default "unknown", with no media-col-default: the driver's own
    // file (its DefaultPageSize) names the size, the member's for a class.
    QCOMPARE(QSize(pictures[0].width, pictures[0].height), kPicture * ratio);
    QVERIFY2(qAbs(box.width() - paperPt.width()) < 1.5 &&
                 qAbs(box.height() - paperPt.height()) < 1.5,
             qPrintable(QStringLiteral("MediaBox %1 x %2").arg(box.width()).arg(box.height())));
    // Upright, at its size on screen, at the top left of the printable area
    // (cut at the edge of paper narrower than the picture).
    const QSizeF screenSize = (QSizeF(kPicture) * kPointsPerInch / kScreenDpi)
                                  .boundedTo(box.size() - QSizeF(originPt.x(), originPt.y()));
    QVERIFY2(qAbs(picture.width() - screenSize.width()) < 2 &&
                 qAbs(picture.height() - screenSize.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2 pt").arg(picture.width()).arg(picture.height())));
    QVERIFY2(qAbs(picture.x() - originPt.x()) < 2 && qAbs(picture.y() - originPt.y()) < 2,
             qPrintable(QStringLiteral("at %1, %2 pt").arg(picture.x()).arg(picture.y())));
}

namespace
{

// The program's print and lp's, run as `user` with `environment` added.
QString runAs(const QString& user, const QStringList& environment, const QStringList& command,
              int* exitCode = nullptr)
{
    QProcess process;
    QStringList arguments;
    if (user != QLatin1String("root"))
        arguments << QStringLiteral("setpriv") << QStringLiteral("--reuid") << user
                  << QStringLiteral("--regid") << QStringLiteral("nogroup")
                  << QStringLiteral("--clear-groups");
    arguments << QStringLiteral("env") << environment << command;
    process.start(arguments.takeFirst(), arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())
        .trimmed();
}

// A loopback port nobody listens on now.
int freeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = probe >= 0 &&
                       ::bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (probe >= 0)
        ::close(probe);
    return bound ? ntohs(address.sin_port) : 0;
}

// The newest job's queue and the attributes asked for, as "name=value".
std::pair<QString, QStringList> newestJob(const QStringList& names)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int newest = -1;
    for (int i = 0; i < count; ++i)
        if (newest < 0 || jobs[i].id > jobs[newest].id)
            newest = i;
    if (newest < 0) {
        cupsFreeJobs(count, jobs);
        return {};
    }
    const QString queue = QString::fromUtf8(jobs[newest].dest);
    const int id = jobs[newest].id;
    cupsFreeJobs(count, jobs);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QStringList found;
    for (const QString& name : names) {
        ipp_attribute_t* attribute =
            ippFindAttribute(response, name.toLatin1().constData(), IPP_TAG_ZERO);
        char value[256] = "";
        if (attribute)
            ippAttributeString(attribute, value, sizeof value);
        found << name + QLatin1Char('=') + QString::fromUtf8(value);
    }
    ippDelete(response);
    return {queue, found};
}

} // namespace

void TestPrintQueues::printerAndOptionsAsLp_data()
{
    // Run as root before the print: the server's queues and defaults.
    QTest::addColumn<QString>("serverSetUp");
    // Run as the user who prints, with the row's environment: lpoptions.
    QTest::addColumn<QString>("userSetUp");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("queue"); // where the job must go
    // The paper as the PDF writer gives it; negative: printed landscape on
    // it, turned a quarter counter-clockwise.
    QTest::addColumn<QSizeF>("paperPt");
    QTest::addColumn<QStringList>("attributes"); // the job's, the same as lp's

    const QSizeF a4(595, 842), a5(420, 595);
    const QString pdf = QStringLiteral("QarnPDF");
    const QString second = QStringLiteral("QarnPDF2");
    const QStringList media{QStringLiteral("media")};
    const QStringList mediaCopies{QStringLiteral("media"), QStringLiteral("copies")};
    const QStringList orientation{QStringLiteral("orientation-requested")};
    const QString noServerDefault = QStringLiteral(
        "lpadmin -p QarnGone -v file:/dev/null && lpadmin -d QarnGone && lpadmin -x QarnGone");
    // clang-format off
    QTest::newRow("landscape A4")          << "lpadmin -p QarnPDF -o PageSize=A4 -o orientation-requested-default=4" << "" << "root" << QStringList() << pdf << QSizeF(-595, 842) << orientation;
    QTest::newRow("landscape Letter")      << "lpadmin -p QarnPDF -o PageSize=Letter -o orientation-requested-default=4" << "" << "root" << QStringList() << pdf << QSizeF(-612, 792) << orientation;
    QTest::newRow("media-default option")  << "lpadmin -p QarnPDF -o media-default=iso_a5_148x210mm" << "" << "root" << QStringList() << pdf << a5 << media;
    QTest::newRow("root's lpoptions")      << "" << "lpoptions -d QarnPDF2 && lpoptions -p QarnPDF2 -o media=A5 -o copies=2" << "root" << QStringList() << second << a5 << mediaCopies;
    QTest::newRow("root's options on the default") << "" << "lpoptions -p QarnPDF -o media=A5 -o copies=2" << "root" << QStringList() << pdf << a5 << mediaCopies;
    QTest::newRow("a user's lpoptions")    << "" << "lpoptions -d QarnPDF2 && lpoptions -p QarnPDF2 -o media=A5 -o copies=2" << "nobody" << QStringList() << second << a5 << mediaCopies;
    QTest::newRow("a user's instance")     << "" << "lpoptions -p QarnPDF2/small -o media=A5 && lpoptions -d QarnPDF2/small" << "nobody" << QStringList() << second << a5 << media;
    QTest::newRow("LPDEST with an instance") << "" << "lpoptions -p QarnPDF2/small -o media=A5" << "nobody" << QStringList{QStringLiteral("LPDEST=QarnPDF2/small")} << second << a5 << media;
    QTest::newRow("the system's lpoptions") << "printf 'Default QarnPDF2 media=A5\\n' >\"$QARN_CUPS_DIR/conf/lpoptions\"" << "" << "nobody" << QStringList() << second << a5 << media;
    QTest::newRow("no server default, lpoptions names one") << noServerDefault << "lpoptions -d QarnPDF2" << "nobody" << QStringList() << second << a4 << QStringList();
    // The server answers 401 and takes the job once root authenticates on
    // the local socket, without a password.
    QTest::newRow("a queue asking to authenticate") << "lpadmin -p QarnPDF2 -o printer-op-policy=authenticated" << "" << "root" << QStringList{QStringLiteral("LPDEST=QarnPDF2")} << second << a4 << QStringList();
    QTest::newRow("PRINTER=lp")            << "" << "" << "root" << QStringList{QStringLiteral("PRINTER=lp")} << pdf << a4 << QStringList();
    QTest::newRow("PRINTER names one")     << "" << "" << "nobody" << QStringList{QStringLiteral("PRINTER=QarnPDF2")} << second << a4 << QStringList();
    // clang-format on
}

// The printer and its options chosen as lp chooses them, as root and as an
// ordinary user with lpoptions of their own: the job goes where lp's goes,
// with the same attributes, and the page is upright at the top left of the
// paper the job gets.
void TestPrintQueues::printerAndOptionsAsLp()
{
    QFETCH(QString, serverSetUp);
    QFETCH(QString, userSetUp);
    QFETCH(QString, user);
    QFETCH(QStringList, environment);
    QFETCH(QString, queue);
    QFETCH(QSizeF, paperPt);
    QFETCH(QStringList, attributes);

    const QString dir = qEnvironmentVariable("QARN_CUPS_DIR");
    const QString home = dir + QStringLiteral("/home-") + user;
    QDir(home).removeRecursively();
    QVERIFY(QDir().mkpath(home));
    QFile::remove(dir + QStringLiteral("/conf/lpoptions"));
    QCOMPARE(QProcess::execute(QStringLiteral("chown"), {user, home}), 0);
    // The queues as the table leaves them: A4, portrait, QarnPDF the default.
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnPDF"), QStringLiteral("-o"),
                   QStringLiteral("PageSize=A4"), QStringLiteral("-o"),
                   QStringLiteral("orientation-requested-default=3"), QStringLiteral("-R"),
                   QStringLiteral("media-default")}));
    QVERIFY(admin({QStringLiteral("-d"), QStringLiteral("QarnPDF")}));
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnPDF2"), QStringLiteral("-o"),
                   QStringLiteral("printer-op-policy=default")}));
    if (!serverSetUp.isEmpty())
        QCOMPARE(QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), serverSetUp}), 0);
    environment << QStringLiteral("HOME=") + home;
    int status = 0;
    if (!userSetUp.isEmpty()) {
        const QString said = runAs(
            user, environment, {QStringLiteral("bash"), QStringLiteral("-c"), userSetUp}, &status);
        QVERIFY2(status == 0, qPrintable(said));
    }

    // Ours.
    QStringList before = qarn::test::producedPdfs();
    const QString printed =
        runAs(user, environment,
              {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
               QCoreApplication::applicationDirPath() + QStringLiteral("/printonce")});
    QVERIFY2(printed.startsWith(QLatin1String("printed")), qPrintable(printed));
    QString why;
    const QString pdf = qarn::test::waitForNewPdf(before, 30000, {}, &why);
    const auto ours = newestJob(attributes);

    // lp's, the same page on the same set-up.
    before = qarn::test::producedPdfs();
    const QString copy = home + QStringLiteral("/page.pdf");
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/cups/data/classified.pdf"), copy));
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("644"), copy});
    const QString lpSaid = runAs(user, environment, {QStringLiteral("lp"), copy}, &status);
    QVERIFY2(status == 0, qPrintable(lpSaid));
    QString lpWhy;
    (void)qarn::test::waitForNewPdf(before, 30000, {}, &lpWhy);
    const auto lps = newestJob(attributes);
    qInfo("ours on %s: %s; lp's on %s: %s", qPrintable(ours.first),
          qPrintable(ours.second.join(QLatin1String(", "))), qPrintable(lps.first),
          qPrintable(lps.second.join(QLatin1String(", "))));
    QCOMPARE(ours.first, queue);
    QCOMPARE(lps.first, queue);
    QCOMPARE(ours.second, lps.second);
    QVERIFY2(!pdf.isEmpty(), qPrintable(why));

    const bool landscape = paperPt.width() < 0;
    paperPt.setWidth(qAbs(paperPt.width()));
    const QRectF box = mediaBox(pdf);
    const QRectF picture = darkArea(pdf);
    qInfo("MediaBox %.1f x %.1f pt, picture at (%.1f, %.1f) pt, %.1f x %.1f pt", box.width(),
          box.height(), picture.x(), picture.y(), picture.width(), picture.height());
    QVERIFY2(qAbs(box.width() - paperPt.width()) < 1.5 &&
                 qAbs(box.height() - paperPt.height()) < 1.5,
             qPrintable(QStringLiteral("MediaBox %1 x %2").arg(box.width()).arg(box.height())));
    // Upright at the top left, at its size on screen (406 x 244 px at 96
    // ppi), as the paper is read: on a landscape queue turned a quarter
    // clockwise, so the page's top left lies at the paper's bottom left.
    QImage page = qarn::test::renderPage(pdf, 72);
    if (landscape)
        page = page.transformed(QTransform().rotate(90));
    const QSizeF screenSize = QSizeF(kPicture) * kPointsPerInch / kScreenDpi;
    const QSizeF found = landscape ? picture.size().transposed() : picture.size();
    const QPointF at =
        landscape ? QPointF(box.height() - picture.bottom(), picture.x()) : picture.topLeft();
    QVERIFY2(qAbs(found.width() - screenSize.width()) < 2 &&
                 qAbs(found.height() - screenSize.height()) < 2 && at.x() < 2 && at.y() < 2,
             qPrintable(QStringLiteral("%1 x %2 pt at %3, %4")
                            .arg(found.width())
                            .arg(found.height())
                            .arg(at.x())
                            .arg(at.y())));
    // The square in the picture's top-left corner is there, not at the
    // bottom right: the picture is upright.
    QVERIFY(qGray(page.pixel(15, 15)) < 128);
    QVERIFY(qGray(page.pixel(qRound(screenSize.width()) - 15, qRound(screenSize.height()) - 15)) >
            128);
}

// A driverless queue (-m everywhere) on a queue another server shares, whose
// driver's default there is a custom size: the remote server states it as
// custom_148.52x209.9mm (cups-pdf's A5), the local queue as media-default
// "unknown"; its driver file names it, and the page prints at full size on
// it, as lp's does.
void TestPrintQueues::sharedQueueWithAnotherServersCustomDefault()
{
    const QString remote = qEnvironmentVariable("QARN_CUPS_DIR") + QStringLiteral("-remote");
    const int port = freeLoopbackPort();
    QVERIFY(port > 0);
    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QARN_CUPS_LISTEN"),
                       QStringLiteral("127.0.0.1:%1").arg(port));
    start.setProcessEnvironment(environment);
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    start.start(QStringLiteral("bash"),
                {QStringLiteral(QARN_CUPS_SCRIPT), QStringLiteral("start"), remote});
    QVERIFY(start.waitForFinished(30000) && start.exitCode() == 0);
    const auto stop = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(QARN_CUPS_SCRIPT), QStringLiteral("stop"), remote});
    });
    QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"),
                               {QStringLiteral("-h"), remote + QStringLiteral("/cups.sock"),
                                QStringLiteral("-p"), QStringLiteral("QarnPDF"),
                                QStringLiteral("-o"), QStringLiteral("PageSize=A5"),
                                QStringLiteral("-o"), QStringLiteral("printer-is-shared=true")}),
             0);
    admin({QStringLiteral("-x"), QStringLiteral("QarnShared")});
    QVERIFY(admin({QStringLiteral("-p"), QStringLiteral("QarnShared"), QStringLiteral("-E"),
                   QStringLiteral("-v"),
                   QStringLiteral("ipp://127.0.0.1:%1/printers/QarnPDF").arg(port),
                   QStringLiteral("-m"), QStringLiteral("everywhere")}));

    const QString received = remote + QStringLiteral("/out");
    QStringList before = qarn::test::producedPdfs(received);
    const QStringList chosen{QStringLiteral("LPDEST=QarnShared"), QStringLiteral("HOME=") + remote};
    const QString printed =
        runAs(QStringLiteral("root"), chosen,
              {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
               QCoreApplication::applicationDirPath() + QStringLiteral("/printonce")});
    QVERIFY2(printed.startsWith(QLatin1String("printed")), qPrintable(printed));
    QString why;
    const QString pdf = qarn::test::waitForNewPdf(before, 30000, received, &why);
    QVERIFY2(!pdf.isEmpty(), qPrintable(why));
    const QRectF box = mediaBox(pdf);
    const QRectF picture = darkArea(pdf);
    qInfo("shared queue: MediaBox %.1f x %.1f pt, picture at (%.1f, %.1f) pt, %.1f x %.1f pt",
          box.width(), box.height(), picture.x(), picture.y(), picture.width(), picture.height());
    QVERIFY2(qAbs(box.width() - 421) < 1.5 && qAbs(box.height() - 595) < 1.5,
             qPrintable(QStringLiteral("MediaBox %1 x %2").arg(box.width()).arg(box.height())));
    const QSizeF screenSize = QSizeF(kPicture) * kPointsPerInch / kScreenDpi;
    QVERIFY2(qAbs(picture.width() - screenSize.width()) < 2 &&
                 qAbs(picture.height() - screenSize.height()) < 2 && picture.x() < 2 &&
                 picture.y() < 2,
             qPrintable(QStringLiteral("%1 x %2 pt at %3, %4")
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(picture.x())
                            .arg(picture.y())));

    // lp's, on the same queue: the same paper.
    before = qarn::test::producedPdfs(received);
    const QString lpSaid = runAs(QStringLiteral("root"), chosen, {QStringLiteral("lp"), pdf});
    const QString lpPdf = qarn::test::waitForNewPdf(before, 30000, received, &why);
    QVERIFY2(!lpPdf.isEmpty(), qPrintable(lpSaid + QLatin1Char(' ') + why));
    QCOMPARE(mediaBox(lpPdf), box);
}

QTEST_MAIN(TestPrintQueues)
#include "tst_printqueues.moc"
