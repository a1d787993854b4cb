#pragma once

#include <QIcon>

namespace qarn
{

// The application icon with every size it is drawn at, so that title bars,
// the taskbar and docks pick a drawn size instead of scaling a small one.
QIcon applicationIcon();

} // namespace qarn
