#include "ui/platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace qarn {

void DesktopShell::open(const QString& target)
{
    // A bare name is a document in the working directory; anything with a
    // scheme (https:, mailto:) goes to the desktop's handler for that scheme.
    const QUrl url(target);
    const QUrl resolved = url.scheme().isEmpty()
                              ? QUrl::fromLocalFile(QDir::current().absoluteFilePath(target))
                              : url;
    QDesktopServices::openUrl(resolved);
}

} // namespace qarn
