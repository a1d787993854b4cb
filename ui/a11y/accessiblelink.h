#pragma once

// Clickable labels read as links by a screen reader, with one action,
// "press", that does what a click does.

class QAccessibleInterface;
class QObject;
class QString;

namespace qarn
{

// The link interface of `object` when it is a clickable label, else null;
// asked by the one accessibility factory (accessibleroles.h).
QAccessibleInterface* linkInterfaceFor(const QString& className, QObject* object);

} // namespace qarn
