#pragma once

// Accessible interfaces of our own where Qt's are not read right by a screen
// reader: a widget given a role here (a page as a page tab, a hidden label as
// a notification) is exposed with it; every edit box reports its text
// attributes as one run over its whole text, so a reader reads the value to
// its last character; every label stays visible on a page not shown (only
// not showing), so a reader reviewing the page later finds it, and reads as
// its text what it shows; a checkable menu item reads as a check box, checked
// or not, and gives its status tip (why it is disabled) as its description.

#include <QAccessible>

class QWidget;

namespace qarn
{

// Registers the interfaces with Qt; only the first call does anything. Call
// before the edit boxes are made, so none keeps Qt's own interface.
void enableAccessibleRoles();

// Exposes `widget` with `role` from now on; an interface made before is
// dropped.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace qarn
