#pragma once

#include <QLibrary>
#include <QStringList>

#include "print/printing.h"

namespace qarn
{

// The module's one entry: a new printer for the system's default printer,
// owned by the caller. Its name changes whenever the PagePrinter seam does,
// so a module left from another build is refused, never called wrongly.
using CreatePagePrinter = PagePrinter* (*)();
inline constexpr char printModuleEntry[] = "qarnCreateSystemPagePrinter3";

// Where the print module may be: beside the program (a build tree), then in
// the program's library folder (an installed tree).
[[nodiscard]] QStringList printModuleCandidates();

// Loads the print module the first time a page is printed and hands every
// page to the printer it makes. A module that is missing or will not load
// makes that print fail with a message saying why; the next print tries
// again. A loaded module stays loaded.
class ModulePagePrinter final : public PagePrinter
{
public:
    explicit ModulePagePrinter(QStringList candidates) : m_candidates(std::move(candidates)) {}
    [[nodiscard]] std::optional<PrintFailure> printPage(const PageToPrint& page) override;

private:
    [[nodiscard]] std::optional<PrintFailure> load();

    QStringList m_candidates;
    std::unique_ptr<PagePrinter> m_printer;
};

} // namespace qarn
