#pragma once

#include <QString>

namespace qarn
{

// The text the error box shows for a failure's message: the message as worded,
// with its full stop. A field text quoted in it is shown so that the box stays
// readable and on the screen whatever was typed or pasted: control and
// direction characters escaped (\x1b, \u202e), isolated from the direction of
// the words around it when it holds anything but ASCII, and a long text
// shortened in the middle, its start and end shown with its length. Other
// messages keep their words, a long one (a path) shortened in the middle so
// that what follows it (the reason) stays on the screen, and are shortened
// as a whole only should they ever be very long.
[[nodiscard]] QString errorBoxText(const QString& message);

} // namespace qarn
