#include "ui/picture.h"

#include <QImageReader>

namespace qarn
{

QPixmap loadPicture(const QString& path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace qarn
