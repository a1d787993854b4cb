/*
 * Settles the paper size, margins, orientation and resolution of a print, and how the page lies on
 * the paper. printerDefaults() reads them from a printer's IPP attributes, withOptions() lays the
 * job's options over a copy, and pageOnPaper() applies the orientation to a paper size the caller
 * passes. Sizes are held in millimetres, whatever unit they came in. A size known only by name
 * brings no margins, so margins from a media-col are kept only while the size stays the same
 * paper.
 */
#include "print/printerdefaults.h"

#include <cstring>

namespace qarn
{

namespace
{

// Media sizes and margins come in hundredths of a millimetre.
constexpr qreal mediaUnitsPerMm = 100;
// A resolution told per centimetre is multiplied by this: 118 per cm is 299.72 per inch.
constexpr qreal cmPerInch = 2.54;
constexpr qreal mmPerPoint = 25.4 / 72;
// Sizes a millimetre apart are the same paper told two ways.
constexpr qreal samePaperMm = 1;

std::optional<int> memberInteger(ipp_t* collection, const char* name)
{
    // Only a plain integer is found; a member of another type, such as a range of sizes, counts as
    // absent.
    ipp_attribute_t* member = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    if (member == nullptr)
        return std::nullopt;
    return ippGetInteger(member, 0);
}

// A "media-col" collection's size and margins; margins it leaves out are 0.
bool readMediaCol(ipp_t* mediaCol, PrinterDefaults& defaults)
{
    ipp_attribute_t* sizeAttribute =
        ippFindAttribute(mediaCol, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* size = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
    if (size == nullptr)
        return false;
    const auto width = memberInteger(size, "x-dimension");
    const auto length = memberInteger(size, "y-dimension");
    // Nothing has been written to the defaults yet, so a collection refused here leaves them as
    // they came.
    if (!width || !length || *width <= 0 || *length <= 0)
        return false;
    // 21000 by 29700 becomes 210 by 297 mm.
    defaults.sizeMm = QSizeF(*width / mediaUnitsPerMm, *length / mediaUnitsPerMm);
    const auto margin = [&](const char* name) {
        // A negative margin counts as 0, like an absent one.
        return qMax(0, memberInteger(mediaCol, name).value_or(0)) / mediaUnitsPerMm;
    };
    defaults.marginMm = QMarginsF(margin("media-left-margin"), margin("media-top-margin"),
                                  margin("media-right-margin"), margin("media-bottom-margin"));
    defaults.source = PaperSource::MediaCol;
    return true;
}

bool samePaper(QSizeF a, QSizeF b)
{
    // Both sides must match: 215.9 x 279.4 and 216 x 279 are the same paper, while a sheet with
    // its sides swapped is not.
    return qAbs(a.width() - b.width()) < samePaperMm && qAbs(a.height() - b.height()) < samePaperMm;
}

PaperOrientation orientationOf(int value)
{
    // A number that matches no case, including the 0 that toInt() gives for unreadable text, falls
    // back to Portrait.
    switch (value) {
    case int(PaperOrientation::Landscape):
        return PaperOrientation::Landscape;
    case int(PaperOrientation::ReverseLandscape):
        return PaperOrientation::ReverseLandscape;
    case int(PaperOrientation::ReversePortrait):
        return PaperOrientation::ReversePortrait;
    default:
        return PaperOrientation::Portrait;
    }
}

// "Custom.100x150mm": a size in points unless a unit follows.
std::optional<QSizeF> customSizeMm(const QByteArray& name)
{
    if (!name.startsWith("Custom."))
        return std::nullopt;
    QByteArray size = name.mid(7);
    qreal unit = mmPerPoint;
    // The order matters: "mm" and "cm" also end in "m", so "m" must come after them. Tried first,
    // it would leave "150m" of "150mm", which is no number.
    for (const auto& [suffix, mm] :
         {std::pair{"mm", 1.0}, std::pair{"cm", 10.0}, std::pair{"in", 25.4},
          std::pair{"ft", 304.8}, std::pair{"m", 1000.0}, std::pair{"pt", mmPerPoint}})
        if (size.endsWith(suffix)) {
            size.chop(qsizetype(std::strlen(suffix)));
            unit = mm;
            break;
        }
    const QList<QByteArray> sides = size.split('x');
    bool wide = false, tall = false;
    // "Custom.4x6in" arrives here as "4" and "6" with a unit of 25.4, and gives 101.6 by 152.4 mm.
    // Anything but two positive numbers gives no size.
    const qreal width = sides.size() == 2 ? sides[0].toDouble(&wide) : 0;
    const qreal length = sides.size() == 2 ? sides[1].toDouble(&tall) : 0;
    if (!wide || !tall || width <= 0 || length <= 0)
        return std::nullopt;
    return QSizeF(width * unit, length * unit);
}

} // namespace

std::optional<QSizeF> mediaSizeMm(const char* name)
{
    if (name == nullptr || *name == '\0')
        return std::nullopt;
    // Three ways of naming paper are tried in turn, and the first that knows the name decides: the
    // PWG name, the legacy name, then the name a PPD file uses.
    const pwg_media_t* media = pwgMediaForPWG(name);
    // "custom_100x150mm", as people write it, names no size of its own.
    if (media == nullptr && std::strncmp(name, "custom_", 7) == 0 && !std::strchr(name + 7, '_')) {
        // The size is repeated as the part that states the dimensions: "custom_100x150mm" is
        // looked up as "custom_100x150mm_100x150mm".
        const QByteArray spelledOut = QByteArray(name) + '_' + QByteArray(name + 7);
        media = pwgMediaForPWG(spelledOut.constData());
    }
    if (media == nullptr)
        media = pwgMediaForLegacy(name);
    if (media == nullptr)
        media = pwgMediaForPPD(name);
    if (media == nullptr || media->width <= 0 || media->length <= 0)
        return std::nullopt;
    return QSizeF(media->width / mediaUnitsPerMm, media->length / mediaUnitsPerMm);
}

PrinterDefaults printerDefaults(ipp_t* attributes)
{
    PrinterDefaults defaults;
    if (attributes == nullptr)
        return defaults;

    ipp_attribute_t* mediaCol =
        ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    const bool fromCol =
        mediaCol != nullptr && readMediaCol(ippGetCollection(mediaCol, 0), defaults);
    // The zero tag accepts any value type, as media-default may come as a keyword or as a name.
    ipp_attribute_t* named = ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO);
    const char* name = named ? ippGetString(named, 0, nullptr) : nullptr;
    // A queue given media-default as an option states it first, and the
    // driver's own paper in media-col-default: the job gets media-default.
    if (const auto size = mediaSizeMm(name);
        size && (!fromCol || !samePaper(*size, defaults.sizeMm))) {
        // Reached when no media-col size was read or the named size differs from it; for the same
        // paper the media-col's size stays, together with its margins.
        defaults.sizeMm = *size;
        defaults.marginMm = QMarginsF();
        defaults.source = PaperSource::MediaName;
    }

    if (ipp_attribute_t* orientation =
            ippFindAttribute(attributes, "orientation-requested-default", IPP_TAG_ENUM))
        defaults.orientation = orientationOf(ippGetInteger(orientation, 0));

    if (ipp_attribute_t* resolution =
            ippFindAttribute(attributes, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
        ipp_res_t units = IPP_RES_PER_INCH;
        int y = 0;
        const int x = ippGetResolution(resolution, 0, &y, &units);
        const qreal perInch = units == IPP_RES_PER_CM ? cmPerInch : 1;
        // Both directions are set together or not at all, so one bad number leaves the former pair
        // in place.
        if (x > 0 && y > 0) {
            defaults.dpiX = x * perInch;
            defaults.dpiY = y * perInch;
        }
    }
    return defaults;
}

PrinterDefaults withOptions(PrinterDefaults defaults, const PrintOptions& options)
{
    std::optional<QSizeF> size;
    // The media option is a comma-separated list that may also hold things other than sizes; the
    // first part that names a size is taken and the others are passed over.
    if (const QByteArray* media = findOption(options, "media"))
        for (const QByteArray& part : media->split(','))
            if ((size = mediaSizeMm(part.trimmed().constData())))
                break;
    // PageSize counts only when media gave no size. Its custom form is tried first, because
    // without a suffix that form is in points.
    if (const QByteArray* pageSize = findOption(options, "PageSize"); !size && pageSize)
        size = customSizeMm(*pageSize) ? customSizeMm(*pageSize) : mediaSizeMm(*pageSize);
    // An option that names the paper already chosen changes nothing, so the printer's margins for
    // it survive. With the source still Unknown there is no size to compare with, and the option's
    // is taken.
    if (size && (defaults.source == PaperSource::Unknown || !samePaper(*size, defaults.sizeMm))) {
        defaults.sizeMm = *size;
        defaults.marginMm = QMarginsF();
        defaults.source = PaperSource::Option;
    }
    // A stated orientation number goes before the landscape option, which is looked at only
    // without it.
    if (const QByteArray* orientation = findOption(options, "orientation-requested"))
        defaults.orientation = orientationOf(orientation->toInt());
    else if (findOption(options, "landscape"))
        defaults.orientation = PaperOrientation::Landscape;
    return defaults;
}

std::optional<QSizeF> driverDefaultSizeMm(const QByteArray& driverFile)
{
    QByteArray name;
    for (const QByteArray& line : driverFile.split('\n'))
        if (line.startsWith("*DefaultPageSize:")) {
            // 17 is the length of "*DefaultPageSize:"; the first such line decides.
            name = line.mid(17).trimmed();
            break;
        }
    if (name.isEmpty())
        return std::nullopt;
    if (auto custom = customSizeMm(name))
        return custom;
    // *PaperDimension A5/A5: "420 595"
    const QByteArray dimension = "*PaperDimension " + name;
    for (const QByteArray& line : driverFile.split('\n')) {
        // The name must end at "/" or ":", or a search for A5 would also stop at a longer name
        // such as "A5Rotated".
        if (!line.startsWith(dimension) ||
            (line.size() > dimension.size() && line[dimension.size()] != '/' &&
             line[dimension.size()] != ':'))
            continue;
        const qsizetype open = line.indexOf('"');
        const qsizetype close = line.lastIndexOf('"');
        const QList<QByteArray> sides =
            line.mid(open + 1, close - open - 1).simplified().split(' ');
        bool wide = false, tall = false;
        const qreal width = sides.size() == 2 ? sides[0].toDouble(&wide) : 0;
        const qreal length = sides.size() == 2 ? sides[1].toDouble(&tall) : 0;
        // The sides are in points: "420 595" gives about 148.2 by 209.9 mm. A line that does not
        // hold two positive numbers is passed over and the search goes on.
        if (open > 0 && wide && tall && width > 0 && length > 0)
            return QSizeF(width * mmPerPoint, length * mmPerPoint);
    }
    // The driver file gives no usable dimension for its default, so the name is looked up among
    // the known papers.
    return mediaSizeMm(name.constData());
}

PageOnPaper pageOnPaper(const PrinterDefaults& defaults, QSizeF paperMm)
{
    const QMarginsF m = defaults.marginMm;
    // For a landscape page the sides swap: paper of 210 by 297 mm carries a page of 297 by 210.
    const QSizeF turned(paperMm.height(), paperMm.width());
    switch (defaults.orientation) {
    case PaperOrientation::Portrait:
        break;
    case PaperOrientation::Landscape:
        // The page's top lies along the paper's left edge.
        return {turned, QMarginsF(m.bottom(), m.left(), m.top(), m.right())};
    case PaperOrientation::ReverseLandscape:
        // The page's top lies along the paper's right edge. Paper margins of left 1, top 2, right
        // 3 and bottom 4 become left 2, top 3, right 4 and bottom 1 on the page.
        return {turned, QMarginsF(m.top(), m.right(), m.bottom(), m.left())};
    case PaperOrientation::ReversePortrait:
        // Turned upside down by the printer, as any portrait page is there.
        break;
    }
    return {paperMm, m};
}

} // namespace qarn
