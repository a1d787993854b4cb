#pragma once

#include <QIcon>

namespace qarn
{

// The application icon with every size it is drawn at, so that title bars,
// the taskbar and docks pick a drawn size instead of scaling a small one.
// A size is read when it is asked for and not kept: the window system holds
// its own copy of a window's icon, and seven decoded sizes held by each
// window would be most of a megabyte.
QIcon applicationIcon();

} // namespace qarn
