#pragma once

#include "ui/platform/printing.h"

class QWidget;

namespace qarn
{

// The client area as paper gets it: painted as it is now, at the screen's
// logical resolution, but with the focused edit box drawn as an unfocused
// one, so that paper shows the field's text without a caret or focus frame.
[[nodiscard]] PageImage paperPicture(QWidget* clientArea);

} // namespace qarn
