#include "ui/appicon.h"

#include <QDirIterator>

// The icons live in a static library; naming them here links them in. The
// macro cannot stand inside a namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace qarn
{

QIcon applicationIcon()
{
    initIconResources();
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), QDir::Files);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

} // namespace qarn
