#pragma once

// Inside the print module: what a printer puts on paper by default, read from
// the attributes its print server states for it.

#include <QMarginsF>
#include <QSizeF>

#include <cups/cups.h>

#include <optional>

namespace qarn
{

// A printer that states no resolution of its own gets this one.
inline constexpr qreal kFallbackDpi = 300;

// Where the paper size came from, most exact first.
enum class PaperSource {
    MediaCol,  // "media-col-default": size and margins
    MediaName, // "media-default": a named size, margins unknown
    Unknown,   // nothing usable: the server chooses the paper
};

struct PrinterDefaults {
    PaperSource source = PaperSource::Unknown;
    QSizeF sizeMm;      // the paper, as the printer feeds it (empty when unknown)
    QMarginsF marginMm; // what it cannot print on, by side
    qreal dpiX = kFallbackDpi;
    qreal dpiY = kFallbackDpi;
};

// The defaults stated in a printer's attributes: the size and margins of
// "media-col-default", else the size named by "media-default", else none;
// the resolution of "printer-resolution-default", in dots per inch whatever
// unit it is stated in.
[[nodiscard]] PrinterDefaults printerDefaults(ipp_t* attributes);

// A size from a media name: a self-describing name ("iso_a5_148x210mm",
// "custom_148.52x209.9mm"), or a familiar one ("A5", "Letter", "na_legal").
[[nodiscard]] std::optional<QSizeF> mediaSizeMm(const char* name);

} // namespace qarn
