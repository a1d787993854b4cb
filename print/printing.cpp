/*
 * Refuses a nested print with a flag, and builds the program's printer from that guard around the
 * print module.
 */
#include "print/printing.h"

#include "print/printingmodule.h"

namespace qarn
{

std::optional<PrintFailure> OneJobAtATime::printPage(const PageToPrint& page)
{
    if (m_handingOver)
        return PrintFailure{PrintProblem::InProgress};
    // Set first, as the inner call can re-enter.
    m_handingOver = true;
    const auto result = m_inner->printPage(page);
    m_handingOver = false;
    return result;
}

std::unique_ptr<PagePrinter> makeSystemPrinter()
{
    return std::make_unique<OneJobAtATime>(
        std::make_unique<ModulePagePrinter>(printModuleCandidates()));
}

} // namespace qarn
