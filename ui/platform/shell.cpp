#include "ui/platform/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ui/platform/datafolder.h"

namespace qarn
{

DesktopShell::DesktopShell()
    : m_dataFolder(QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                   QLatin1String(dataFolderFromProgram)))
{
}

QString cannotOpenMessage(const QString& target)
{
    return QStringLiteral("Cannot open %1: no program to open it could be started.").arg(target);
}

std::optional<QString> DesktopShell::open(const QString& target)
{
    // A bare name is a document in the working directory; anything with a
    // scheme (https:, mailto:) goes to the desktop's handler for that scheme.
    const QUrl url(target);
    if (!url.scheme().isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            return cannotOpenMessage(target);
        return std::nullopt;
    }
    QString file = QDir::current().absoluteFilePath(target);
    // Started from a terminal elsewhere, the program still has its own copy.
    if (!QFileInfo::exists(file)) {
        const QString installed = QDir(m_dataFolder).absoluteFilePath(target);
        if (QFileInfo::exists(installed))
            file = installed;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return cannotOpenMessage(target);
    return std::nullopt;
}

} // namespace qarn
