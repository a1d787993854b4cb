#pragma once

class QWidget;

namespace qarn
{

// Puts a top-level window above all normal windows, or back among them, on
// the native window as it is: same window, place, size, maximized state,
// focus and contents. Qt's own flag change would re-create the window.
void setStaysOnTop(QWidget& window, bool on);

} // namespace qarn
