#include "ui/widgets/picture.h"

#include <QImageReader>
#include <QPixmapCache>

#include <memory>

// The pictures and icons live in a static library: registering them where
// every window that shows one reads it links them in, once, before main().
// The macro cannot stand inside a namespace.
static int registerPictures()
{
    Q_INIT_RESOURCE(pictures);
    return 0;
}
[[maybe_unused]] static const int picturesRegistered = registerPictures();

namespace qarn
{

namespace
{

// Never asks the image plugins: see picture.h.
std::unique_ptr<QImageReader> pngReader(const QString& path)
{
    auto reader = std::make_unique<QImageReader>(path, QByteArrayLiteral("png"));
    reader->setAutoDetectImageFormat(false);
    return reader;
}

} // namespace

QImage readPicture(const QString& path)
{
    return pngReader(path)->read();
}

QSize pictureSize(const QString& path)
{
    return pngReader(path)->size();
}

int drawnScaleFor(qreal deviceScale)
{
    // A ratio a hair above a whole one (1.0000001 from a scale factor's
    // arithmetic) is that whole one.
    constexpr qreal slack = 1e-3;
    for (int drawn = 1; drawn < largestDrawnScale; ++drawn) {
        if (deviceScale <= drawn + slack)
            return drawn;
    }
    return largestDrawnScale;
}

QString drawnPicture(const QString& path, int drawnScale)
{
    if (drawnScale <= 1)
        return path;
    const qsizetype dot = path.lastIndexOf(u'.');
    return path.left(dot) + QStringLiteral("@%1x").arg(drawnScale) + path.mid(dot);
}

QPixmap loadPicture(const QString& path, qreal devicePixelRatio, qreal designScale)
{
    const qreal deviceScale = devicePixelRatio * designScale;
    const QString key =
        QStringLiteral("qarn-picture:%1@%2/%3").arg(path).arg(deviceScale).arg(devicePixelRatio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const int drawn = drawnScaleFor(deviceScale);
    QImage image = readPicture(drawnPicture(path, drawn));
    if (image.isNull())
        return picture;
    // The device size the drawing has at this scale, from its design size.
    const QSize design = image.size() / drawn;
    const QSize device(qRound(design.width() * deviceScale), qRound(design.height() * deviceScale));
    if (image.size() != device)
        image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(devicePixelRatio);
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace qarn
