/*
 * Reads a printer's default paper and resolution out of its IPP attributes. The media collection
 * is tried first because it carries margins too; a media name is the fallback and gives a size
 * only. Resolution is read independently of the paper, and whatever is missing or unusable leaves
 * the struct's initial value in place.
 */
#include "print/printerdefaults.h"

#include <cstring>

namespace qarn
{

namespace
{

// Media sizes and margins come in hundredths of a millimetre.
constexpr qreal kMediaUnitsPerMm = 100;
constexpr qreal kCmPerInch = 2.54;

std::optional<int> memberInteger(ipp_t* collection, const char* name)
{
    // The lookup asks for a plain integer, so a member stated as a range counts as missing.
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
    // Nothing has been stored in defaults up to here, so a refused collection leaves it untouched
    // for the fallback by name.
    if (!width || !length || *width <= 0 || *length <= 0)
        return false;
    // A width of 14800 becomes 148 mm.
    defaults.sizeMm = QSizeF(*width / kMediaUnitsPerMm, *length / kMediaUnitsPerMm);
    const auto margin = [&](const char* name) {
        // A negative margin counts as 0, like one left out.
        return qMax(0, memberInteger(mediaCol, name).value_or(0)) / kMediaUnitsPerMm;
    };
    defaults.marginMm = QMarginsF(margin("media-left-margin"), margin("media-top-margin"),
                                  margin("media-right-margin"), margin("media-bottom-margin"));
    defaults.source = PaperSource::MediaCol;
    return true;
}

} // namespace

std::optional<QSizeF> mediaSizeMm(const char* name)
{
    if (name == nullptr || *name == '\0')
        return std::nullopt;
    const pwg_media_t* media = pwgMediaForPWG(name);
    // "custom_100x150mm", as people write it, names no size of its own.
    if (media == nullptr && std::strncmp(name, "custom_", 7) == 0 && !std::strchr(name + 7, '_')) {
        // The size is repeated after a second underscore: "custom_100x150mm" becomes
        // "custom_100x150mm_100x150mm", a name with a size part to parse.
        const QByteArray spelledOut = QByteArray(name) + '_' + QByteArray(name + 7);
        media = pwgMediaForPWG(spelledOut.constData());
    }
    // The familiar spellings are tried only after the self-describing form has failed.
    if (media == nullptr)
        media = pwgMediaForLegacy(name);
    if (media == nullptr)
        media = pwgMediaForPPD(name);
    if (media == nullptr || media->width <= 0 || media->length <= 0)
        return std::nullopt;
    return QSizeF(media->width / kMediaUnitsPerMm, media->length / kMediaUnitsPerMm);
}

PrinterDefaults printerDefaults(ipp_t* attributes)
{
    PrinterDefaults defaults;
    if (attributes == nullptr)
        return defaults;

    ipp_attribute_t* mediaCol =
        ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    if (mediaCol == nullptr || !readMediaCol(ippGetCollection(mediaCol, 0), defaults)) {
        // IPP_TAG_ZERO matches any value type, as a media name may be sent as a keyword or as a
        // name.
        ipp_attribute_t* named = ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO);
        const char* name = named ? ippGetString(named, 0, nullptr) : nullptr;
        if (const auto size = mediaSizeMm(name)) {
            defaults.sizeMm = *size;
            defaults.source = PaperSource::MediaName;
        }
    }

    if (ipp_attribute_t* resolution =
            ippFindAttribute(attributes, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
        ipp_res_t units = IPP_RES_PER_INCH;
        int y = 0;
        const int x = ippGetResolution(resolution, 0, &y, &units);
        // 118 dots per centimetre become 118 * 2.54 = 299.72 dots per inch.
        const qreal perInch = units == IPP_RES_PER_CM ? kCmPerInch : 1;
        // Both directions must be positive, otherwise both keep the fallback resolution.
        if (x > 0 && y > 0) {
            defaults.dpiX = x * perInch;
            defaults.dpiY = y * perInch;
        }
    }
    return defaults;
}

} // namespace qarn
