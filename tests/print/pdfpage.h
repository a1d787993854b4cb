#pragma once

// Reading what the print server produced: the PDF that the cups-pdf queue
// wrote for a job, its page count, its pictures, and the page rendered back
// into pixels, through the poppler command-line tools.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace qarn::test
{

// The PDFs now in the queue's output directory (QARN_PDF_OUT), or in `folder`.
[[nodiscard]] QStringList producedPdfs(const QString& folder = {});

// Waits until the server has no job left to process, then returns the one
// PDF in the output directory (or `folder`) that is new against `before`;
// empty when none or several appeared, and then `why` (if given, and as a
// warning) names the step that did not happen. A job still waiting for its
// document (its last one never sent) ends the wait within a few seconds,
// a job that stays unprocessed within `timeoutMs`.
[[nodiscard]] QString waitForNewPdf(const QStringList& before, int timeoutMs = 30000,
                                    const QString& folder = {}, QString* why = nullptr);

// Jobs the server keeps in its history, with their names, newest last.
[[nodiscard]] QStringList completedJobNames();

struct PdfPicture {
    int width = 0;
    int height = 0;
    double ppiX = 0;
    double ppiY = 0;
};

[[nodiscard]] int pageCount(const QString& pdf);
[[nodiscard]] QList<PdfPicture> pictures(const QString& pdf);
// The first picture of the first page, pixel for pixel as it is stored.
[[nodiscard]] QImage firstPicture(const QString& pdf);

// The first page rendered at `dpi` pixels per inch.
[[nodiscard]] QImage renderPage(const QString& pdf, int dpi);

// A picture printed at `dpi` as it came out on paper, pixel for pixel: the
// area of the first page that it should cover at that resolution, rendered
// four times finer and averaged back. (At 1:1 the renderer smooths a picture
// placed off its pixel grid; from four times up it replicates pixels.)
[[nodiscard]] QImage renderPicture(const QString& pdf, int dpi, QRect area);

// Mean difference of two same-sized pictures over all pixels and the three
// colour channels, 0 (equal) to 255.
[[nodiscard]] double meanDifference(const QImage& a, const QImage& b);

} // namespace qarn::test
