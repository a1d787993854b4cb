// The print module's entry, looked up by name when the program first prints.
#include <QtGlobal>

#include "print/printingmodule.h"
#include "print/printingsystem.h"

extern "C" Q_DECL_EXPORT qarn::PagePrinter* qarnCreateSystemPagePrinter2()
{
    static_assert(std::is_same_v<decltype(&qarnCreateSystemPagePrinter2), qarn::CreatePagePrinter>);
    return new qarn::SystemPagePrinter;
}
