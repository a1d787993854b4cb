#pragma once

// Inside the print module: what a printer puts on paper by default, read from
// the attributes its print server states for it.

#include <QMarginsF>
#include <QSizeF>

#include <cups/cups.h>

#include <optional>

#include "print/printdestination.h"

namespace qarn
{

// A printer that states no resolution of its own gets this one.
inline constexpr qreal fallbackDpi = 300;

// Where the paper size came from, most exact first.
enum class PaperSource {
    MediaCol,   // "media-col-default": size and margins
    MediaName,  // "media-default": a named size, margins unknown
    Option,     // the printer's "media" or "PageSize" option in lpoptions
    DriverFile, // the DefaultPageSize of the queue's driver file
    Unknown,    // nothing usable: the server chooses the paper
};

// The "orientation-requested" values: how the page is turned on the paper.
enum class PaperOrientation {
    Portrait = 3,
    Landscape = 4,        // turned a quarter counter-clockwise
    ReverseLandscape = 5, // turned a quarter clockwise
    ReversePortrait = 6,
};

struct PrinterDefaults {
    PaperSource source = PaperSource::Unknown;
    QSizeF sizeMm;      // the paper, as the printer feeds it (empty when unknown)
    QMarginsF marginMm; // what it cannot print on, by side
    qreal dpiX = fallbackDpi;
    qreal dpiY = fallbackDpi;
    PaperOrientation orientation = PaperOrientation::Portrait;
};

// The paper as the page is laid out on it: the size as it is read (wider
// than long where the queue prints landscape) and its margins by the sides
// of the page so read.
struct PageOnPaper {
    QSizeF sizeMm;
    QMarginsF marginMm;
};

// The defaults stated in a printer's attributes: the size and margins of
// "media-col-default", else the size named by the first "media-default",
// which is also taken where the two disagree (the server then asks for it
// with the job), else none; the resolution of "printer-resolution-default",
// in dots per inch whatever unit it is stated in; the orientation of
// "orientation-requested-default".
[[nodiscard]] PrinterDefaults printerDefaults(ipp_t* attributes);

// The defaults as a job with these options gets them: "media" (its first
// part that names a size) or "PageSize" chooses the paper, and
// "orientation-requested" or "landscape" the orientation.
[[nodiscard]] PrinterDefaults withOptions(PrinterDefaults defaults, const PrintOptions& options);

// The size a driver file (a PPD) names as its DefaultPageSize: from its
// PaperDimension, a "Custom.WxH" size, or a familiar name.
[[nodiscard]] std::optional<QSizeF> driverDefaultSizeMm(const QByteArray& driverFile);

// The page laid out as the printer will print it: turned a quarter for a
// landscape orientation, so that the picture comes out upright.
[[nodiscard]] PageOnPaper pageOnPaper(const PrinterDefaults& defaults, QSizeF paperMm);

// A size from a media name: a self-describing name ("iso_a5_148x210mm",
// "custom_148.52x209.9mm"), or a familiar one ("A5", "Letter", "na_legal").
[[nodiscard]] std::optional<QSizeF> mediaSizeMm(const char* name);

} // namespace qarn
