#pragma once

#include "print/printing.h"

class QWidget;

namespace qarn
{

// How many pixels a screen pixel the page gets for a printer of `printerDpi`
// from a screen of `logicalDpi` (and `screenPixelRatio`): the scale of the
// pictures' drawing that fits the printer, never fewer than the screen has.
[[nodiscard]] qreal paperPixelRatio(qreal printerDpi, qreal logicalDpi, qreal screenPixelRatio);

// The client area as paper gets it: painted as it is now, at its logical size
// with `pixelRatio` pixels a logical pixel (0: the screen's), its pictures in
// the drawing made for that, but with the focused edit box or button drawn as
// an unfocused one, so that paper shows no caret, focus frame or focus ring.
[[nodiscard]] PageImage paperPicture(QWidget* clientArea, qreal pixelRatio = 0);

} // namespace qarn
