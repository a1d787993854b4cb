#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace qarn
{

// One of our PNG pictures, read by the PNG reader alone: asking every image
// plugin whether it knows the file would load them all (and the libraries
// behind them) on the way to the splash. A null image when it cannot be read.
QImage readPicture(const QString& path);
// Its size, from its header alone; invalid when it cannot be read.
QSize pictureSize(const QString& path);

// The same as a pixmap, read once however many windows show it.
QPixmap loadPicture(const QString& path);

} // namespace qarn
