/*
 * Hands a target to the shell and reports the failure text, if one comes back.
 */
#include "ui/widgets/openlink.h"

#include "ui/platform/shell.h"
#include "ui/widgets/errorbox.h"

namespace qarn
{

void openLink(Shell& shell, ErrorReporter& errors, const QString& target)
{
    if (const std::optional<QString> failure = shell.open(target))
        errors.showError(*failure);
}

} // namespace qarn
