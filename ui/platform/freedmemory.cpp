/*
 * Compiles to an empty function on C libraries other than glibc.
 */
#include "ui/platform/freedmemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qarn
{

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qarn
