/*
 * Opens a target through the shell and hands the failure text, if any, to the error reporter.
 */
#include "ui/openlink.h"

#include "ui/errorbox.h"
#include "ui/platform/shell.h"

namespace qarn
{

void openLink(Shell& shell, ErrorReporter& errors, const QString& target)
{
    if (const std::optional<QString> failure = shell.open(target))
        errors.showError(*failure);
}

} // namespace qarn
