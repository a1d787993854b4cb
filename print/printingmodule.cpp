#include "print/printingmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qarn
{

QStringList printModuleCandidates()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(QStringLiteral(QARN_PRINT_MODULE_FILE)),
            QDir::cleanPath(programDir.filePath(QStringLiteral(QARN_PRINT_MODULE_FROM_BINDIR "/") +
                                                QStringLiteral(QARN_PRINT_MODULE_FILE)))};
}

std::optional<QString> ModulePagePrinter::load()
{
    // The first candidate that exists is the one meant; if none does, the
    // first one's failure says where the module was looked for.
    QString path = m_candidates.value(0);
    for (const QString& candidate : m_candidates) {
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    QLibrary module(path);
    if (!module.load())
        return QStringLiteral("%1: %2").arg(QString::fromLatin1(kPrintingUnavailable),
                                            module.errorString());
    const auto create = reinterpret_cast<CreatePagePrinter>(module.resolve(kPrintModuleEntry));
    if (create == nullptr) {
        module.unload();
        return QStringLiteral("%1: %2 has no %3")
            .arg(QString::fromLatin1(kPrintingUnavailable), path,
                 QString::fromLatin1(kPrintModuleEntry));
    }
    m_printer.reset(create());
    return std::nullopt;
}

std::optional<QString> ModulePagePrinter::printPage(const PageImage& page)
{
    if (!m_printer) {
        if (auto failure = load())
            return failure;
    }
    return m_printer->printPage(page);
}

} // namespace qarn
