#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace qarn
{

// The design property that names an image control's picture by its resource
// path (see controls.h).
inline constexpr char pictureProperty[] = "picture";

// One of our PNG pictures, read by the PNG reader alone: asking every image
// plugin whether it knows the file would load them all (and the libraries
// behind them) on the way to the splash. A null image when it cannot be read.
QImage readPicture(const QString& path);
// Its size, from its header alone; invalid when it cannot be read.
QSize pictureSize(const QString& path);

// Each picture is drawn three times, from one drawing: NAME.png for one device
// pixel a design pixel, NAME@2x.png and NAME@3x.png for two and three.
inline constexpr int largestDrawnScale = 3;
// Which of them serves `deviceScale` device pixels a design pixel: the one
// drawn for it, or else the next larger one (the largest above it), so that a
// picture is only ever reduced.
[[nodiscard]] int drawnScaleFor(qreal deviceScale);
// The file of `path`'s drawing for `drawnScale`.
[[nodiscard]] QString drawnPicture(const QString& path, int drawnScale);

// The picture `path` (its 1x file) as a pixmap for a screen of
// `devicePixelRatio`, shown at `designScale` times its design size: the
// drawing that serves that many device pixels a design pixel, reduced
// smoothly where it was drawn for more, with the screen's device pixel ratio.
// At 1 and 1 it is the 1x file as it is. Read once however many windows
// show it.
QPixmap loadPicture(const QString& path, qreal devicePixelRatio = 1, qreal designScale = 1);

} // namespace qarn
