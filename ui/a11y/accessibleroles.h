#pragma once

// Accessible interfaces of our own where Qt's are not read right by a screen
// reader: a widget given a role here (a page as a page tab, a hidden label as
// a notification) is exposed with it; every edit box reports its text
// attributes as one run over its whole text, so a reader reads the value to
// its last character; every label stays visible on a page not shown (only
// not showing), so a reader reviewing the page later finds it, and reads as
// its text what it shows; a checkable menu item reads as a check box, checked
// or not, and gives its status tip (why it is disabled) as its description;
// a clickable label reads as a link (accessiblelink.h), a price-target grid
// and the Risk Planner's targets as tables (accessibletable.h). One factory
// makes them all.

#include <QAccessible>

class QWidget;

namespace qarn
{

// Installs the one factory of our interfaces with Qt; only the first call
// does anything. The application does it at start, before any window; the
// main window does it too, before its edit boxes are made, so that a window
// made without the application (a test's) gets them as well.
void enableAccessibleRoles();

// Exposes `widget` with `role` from now on; an interface made before is
// dropped.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace qarn
