#pragma once

// Clickable labels read as links by a screen reader, with one action,
// "press", that does what a click does.

namespace qarn
{

// Registers the links' accessible interface with Qt; only the first call
// does anything.
void enableAccessibleLinks();

} // namespace qarn
