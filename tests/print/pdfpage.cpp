/*
 * Waits for the print server to run out of jobs, picks the one PDF that has appeared since, and
 * inspects PDFs by running the poppler tools as child processes. A caller takes producedPdfs()
 * before printing and hands that list to waitForNewPdf(), whose returned path suits the reading
 * functions. Those parse a tool's text output or load an image it wrote into a temporary
 * directory, so a failed tool shows up as an empty, null or -1 result.
 */
#include "tests/print/pdfpage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>

namespace qarn::test
{

namespace
{

// Blocks for up to 60 s. A program that cannot start or runs longer gives an empty string; the
// exit code is not looked at, so callers judge by the output or by the file the tool was to write.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString outputDir()
{
    return QString::fromLocal8Bit(qgetenv("QARN_PDF_OUT"));
}

} // namespace

// The paths are the folder as given plus the file name. waitForNewPdf() compares them as strings,
// so its `before` list must come from the same spelling of the folder.
QStringList producedPdfs(const QString& folder)
{
    const QString dir = folder.isEmpty() ? outputDir() : folder;
    QStringList files = QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    for (QString& file : files)
        file = dir + QLatin1Char('/') + file;
    return files;
}

namespace
{

// How long a job may wait for its document once the print said it was sent.
constexpr int documentGraceMs = 3000;

// A job of the server's not completed yet.
struct OpenJob {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QString reasons;
};

QList<OpenJob> openJobs()
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    // The server's root instead of one queue, so that jobs of all queues count.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 "not-completed");
    static const char* const wanted[] = {"job-id", "job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    // cupsDoRequest() frees the request itself; the response stays ours until ippDelete().
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QList<OpenJob> jobs;
    // The response is one flat run of attributes: a job-id opens a new entry, and a state or
    // reasons go to the entry opened last, so job-id has to come first within its job. Separators
    // between jobs have no name and are skipped.
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (ippGetGroupTag(a) != IPP_TAG_JOB || ippGetName(a) == nullptr)
            continue;
        const QByteArray name = ippGetName(a);
        if (name == "job-id") {
            jobs.append(OpenJob{ippGetInteger(a, 0), IPP_JSTATE_PENDING, {}});
        } else if (!jobs.isEmpty() && name == "job-state") {
            jobs.last().state = ipp_jstate_t(ippGetInteger(a, 0));
        } else if (!jobs.isEmpty() && name == "job-state-reasons") {
            for (int i = 0; i < ippGetCount(a); ++i)
                jobs.last().reasons += QString::fromUtf8(ippGetString(a, i, nullptr)) + ' ';
        }
    }
    ippDelete(response);
    return jobs;
}

} // namespace

QString waitForNewPdf(const QStringList& before, int timeoutMs, const QString& folder, QString* why)
{
    const auto fail = [&](const QString& step) {
        qWarning("waiting for the printed PDF: %s", qPrintable(step));
        if (why)
            *why = step;
        return QString();
    };
    const QDeadlineTimer deadline(timeoutMs);
    // Runs down only while some job lacks its document, since each poll without such a job starts
    // it afresh. A job incoming from the first poll on fails after about 3 s, even with a 30 s
    // `timeoutMs`.
    QDeadlineTimer documentDeadline(documentGraceMs);
    // cups-pdf writes the file before the server marks the job completed, so
    // an idle server means a finished file.
    for (;;) {
        const QList<OpenJob> jobs = openJobs();
        if (jobs.isEmpty())
            break;
        const bool waitingForDocument =
            std::any_of(jobs.cbegin(), jobs.cend(), [](const OpenJob& job) {
                return job.reasons.contains(QLatin1String("job-incoming"));
            });
        if (!waitingForDocument)
            documentDeadline = QDeadlineTimer(documentGraceMs);
        if (documentDeadline.hasExpired())
            return fail(QStringLiteral("job %1 still waits for its document (%2) after %3 s: "
                                       "its last document was never sent")
                            .arg(jobs.first().id)
                            .arg(jobs.first().reasons.trimmed())
                            .arg(documentGraceMs / 1000));
        if (deadline.hasExpired())
            return fail(QStringLiteral("job %1 was not processed within %2 s (state %3: %4)")
                            .arg(jobs.first().id)
                            .arg(timeoutMs / 1000)
                            .arg(int(jobs.first().state))
                            .arg(jobs.first().reasons.trimmed()));
        QThread::msleep(100);
    }
    // A file written as another user may show a moment after its job ends.
    QStringList fresh;
    // A deadline of its own, not the rest of `timeoutMs`, so looking for the file can add about 3
    // s to the whole wait.
    const QDeadlineTimer fileDeadline(documentGraceMs);
    do {
        fresh.clear();
        for (const QString& file : producedPdfs(folder))
            if (!before.contains(file))
                fresh.append(file);
    } while (fresh.isEmpty() && !fileDeadline.hasExpired() && (QThread::msleep(100), true));
    if (fresh.size() != 1)
        return fail(QStringLiteral("the jobs were done, and %1 new PDFs were written, not one")
                        .arg(fresh.size()));
    return fresh.first();
}

QStringList completedJobNames()
{
    cups_job_t* jobs = nullptr;
    // The null name and the 0 ask for all queues and all users. On an error the count is -1 and
    // the loop adds nothing.
    const int count = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_COMPLETED);
    QList<std::pair<int, QString>> byId;
    for (int i = 0; i < count; ++i)
        byId.append({jobs[i].id, QString::fromUtf8(jobs[i].title)});
    cupsFreeJobs(count, jobs);
    // Pairs compare by job id first, and the server gives out rising ids, so the newest job ends
    // up last.
    std::sort(byId.begin(), byId.end());
    QStringList names;
    for (const auto& job : byId)
        names.append(job.second);
    return names;
}

int pageCount(const QString& pdf)
{
    // Multiline mode lets ^ match at the start of a line inside pdfinfo's output: "Pages:   2"
    // gives 2. Without such a line, as after a failed run, the result is -1.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QList<PdfPicture> pictures(const QString& pdf)
{
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    QList<PdfPicture> found;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines are the heading and a rule. "object ID" fills two cells, which puts
    // x-ppi at index 12 and y-ppi at 13. The type check drops rows such as smask.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList cells = lines[i].simplified().split(QLatin1Char(' '));
        if (cells.size() < 14 || cells[2] != QLatin1String("image"))
            continue;
        found.append(
            {cells[3].toInt(), cells[4].toInt(), cells[12].toDouble(), cells[13].toDouble()});
    }
    return found;
}

QImage firstPicture(const QString& pdf)
{
    // The directory is deleted on return, so the picture must be loaded before that. pdfimages
    // numbers its files from 000 after the stem.
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("picture"));
    run(QStringLiteral("pdfimages"),
        {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
         QStringLiteral("1"), pdf, stem});
    return QImage(stem + QStringLiteral("-000.png")).convertToFormat(QImage::Format_RGB32);
}

QImage renderPage(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // With -singlefile the tool adds no page number, so the file is the stem plus .png.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QImage renderPicture(const QString& pdf, int dpi, QRect area)
{
    constexpr int finer = 4;
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("area"));
    // Resolution, origin and size grow by the same factor: at 100 dpi, an area of 30 x 40 at (10,
    // 20) becomes 120 x 160 at (40, 80) and 400 dpi.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi * finer), QStringLiteral("-x"),
         QString::number(area.x() * finer), QStringLiteral("-y"), QString::number(area.y() * finer),
         QStringLiteral("-W"), QString::number(area.width() * finer), QStringLiteral("-H"),
         QString::number(area.height() * finer), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, stem});
    const QImage fine = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    // A failed render gives a null image and ends here too. Past this check the pixel reads below
    // stay inside the image.
    if (fine.size() != area.size() * finer)
        return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < finer; ++dy)
                for (int dx = 0; dx < finer; ++dx) {
                    const QRgb p = fine.pixel(x * finer + dx, y * finer + dy);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            constexpr int n = finer * finer;
            // Adding half of 16 rounds to nearest: a sum of 23 gives 31 / 16 = 1, a sum of 24
            // gives 32 / 16 = 2.
            picture.setPixel(x, y, qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
        }
    return picture;
}

double meanDifference(const QImage& a, const QImage& b)
{
    // Two null images have the same size, so they need the second test, or the mean would divide
    // by zero.
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Three channels per pixel: two 2 x 1 images that differ by 6 in one channel give 6 / 6 = 1.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace qarn::test
