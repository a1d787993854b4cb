#pragma once

namespace qarn
{

// Start-up frees most of what it allocates (the font configuration's parse,
// decoded pictures, text layout), but the C library keeps freed pages for
// later; this hands them back to the system, once start-up is over.
void returnFreedMemory();

} // namespace qarn
