/*
 * Finds the print module, checks that its file is whole, loads it and passes pages to the printer
 * it creates. The first printPage runs load(), which takes these steps in order and returns the
 * first failure as a value. Once m_printer is set, later pages go straight to it.
 */
#include "print/printingmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>

namespace qarn
{

namespace
{

// A shared library cut short (a full disk, an interrupted copy) kills the
// program with SIGBUS while it is being loaded: the file must hold every
// byte its own headers promise. Anything that is not a library of this
// system is left for the loader to refuse in its own words.
std::optional<PrintFailure> cutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    ElfW(Ehdr) header{};
    // Each entry is read below straight into an ElfW(Phdr), so a file with another entry size is
    // left alone too.
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_phentsize != sizeof(ElfW(Phdr)))
        return std::nullopt;

    // The file must reach the end of both header tables. With e_phoff 64 and 9 entries of 56 bytes
    // the first ends at 568; with e_shoff 15000 and 28 entries of 64 bytes the second ends at
    // 16792, so `needed` starts at 16792.
    quint64 needed =
        std::max<quint64>(header.e_phoff + quint64(header.e_phnum) * header.e_phentsize,
                          header.e_shoff + quint64(header.e_shnum) * header.e_shentsize);
    // If the program header table itself is cut off, `needed` already exceeds the size and no
    // segment has to be read.
    if (quint64(size) >= header.e_phoff + quint64(header.e_phnum) * header.e_phentsize &&
        file.seek(qint64(header.e_phoff))) {
        for (int i = 0; i < header.e_phnum; ++i) {
            ElfW(Phdr) segment{};
            if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) !=
                qint64(sizeof segment))
                break;
            // p_filesz counts here, not p_memsz: the zero-filled rest of a segment takes no room
            // in the file.
            if (segment.p_type == PT_LOAD)
                needed = std::max<quint64>(needed, segment.p_offset + segment.p_filesz);
        }
    }
    if (quint64(size) >= needed)
        return std::nullopt;
    PrintFailure failure{PrintProblem::ModuleCutShort};
    failure.detail = path;
    failure.bytes = size;
    failure.expectedBytes = qint64(needed);
    return failure;
}

} // namespace

QStringList printModuleCandidates()
{
    // applicationDirPath() needs the QCoreApplication to exist already.
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(QStringLiteral(QARN_PRINT_MODULE_FILE)),
            QDir::cleanPath(programDir.filePath(QStringLiteral(QARN_PRINT_MODULE_FROM_BINDIR "/") +
                                                QStringLiteral(QARN_PRINT_MODULE_FILE)))};
}

std::optional<PrintFailure> ModulePagePrinter::load()
{
    // The first candidate that exists is the one meant.
    const auto found = std::find_if(m_candidates.cbegin(), m_candidates.cend(),
                                    [](const QString& file) { return QFileInfo::exists(file); });
    if (found == m_candidates.cend())
        return PrintFailure{PrintProblem::ModuleMissing,
                            PrintStep::None,
                            {},
                            {},
                            m_candidates.join(QStringLiteral(" or "))};
    const QString& path = *found;
    if (auto problem = cutShort(path))
        return problem;
    // Destroying a QLibrary does not unload it, so the module's code outlives this local object.
    QLibrary module(path);
    if (!module.load())
        return PrintFailure{
            PrintProblem::ModuleNotLoaded, PrintStep::None, {}, {}, module.errorString()};
    const auto create = reinterpret_cast<CreatePagePrinter>(module.resolve(printModuleEntry));
    if (create == nullptr) {
        module.unload();
        return PrintFailure{PrintProblem::ModuleWithoutEntry, PrintStep::None, {}, {}, path};
    }
    // Set last, so any failure above leaves m_printer null and printPage calls load() again.
    m_printer.reset(create());
    return std::nullopt;
}

std::optional<PrintFailure> ModulePagePrinter::printPage(const PageToPrint& page)
{
    if (!m_printer) {
        if (auto failure = load())
            return failure;
    }
    return m_printer->printPage(page);
}

} // namespace qarn
