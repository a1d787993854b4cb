#pragma once

#include <QString>

namespace qarn
{

class ErrorReporter;
class Shell;

// Opens a web page or mail link through the shell; when nothing could open
// it, the error box says so, rather than the click doing nothing.
void openLink(Shell& shell, ErrorReporter& errors, const QString& target);

} // namespace qarn
