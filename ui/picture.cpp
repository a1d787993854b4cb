#include "ui/picture.h"

#include <QImageReader>
#include <QPixmapCache>

namespace qarn
{

QPixmap loadPicture(const QString& path)
{
    // One copy of each picture, however many windows show it.
    const QString key = QStringLiteral("qarn-picture:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    picture = QPixmap::fromImage(reader.read());
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace qarn
