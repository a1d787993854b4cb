#include "ui/picture.h"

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

QPixmap loadPicture(const QString& path)
{
    const QString key = QStringLiteral("qarn-picture:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap::fromImage(readPicture(path));
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace qarn
