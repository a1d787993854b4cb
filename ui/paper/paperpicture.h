#pragma once

#include "print/printing.h"

class QWidget;

namespace qarn
{

// The client area as paper gets it: painted as it is now, at the screen's
// logical resolution, but with the focused edit box or button drawn as an
// unfocused one, so that paper shows no caret, focus frame or focus ring.
[[nodiscard]] PageImage paperPicture(QWidget* clientArea);

} // namespace qarn
