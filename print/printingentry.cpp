// The print module's entry, looked up by name when the program first prints.
#include <QtGlobal>

#include "print/printingmodule.h"
#include "print/printingsystem.h"

extern "C" Q_DECL_EXPORT qarn::PagePrinter* qarnCreateSystemPagePrinter3()
{
    static_assert(std::is_same_v<decltype(&qarnCreateSystemPagePrinter3), qarn::CreatePagePrinter>);
    return new qarn::SystemPagePrinter;
}
