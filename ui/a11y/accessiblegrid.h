#pragma once

// A price-target page's 3 x 3 grid of results as a screen reader's table:
// its cells are the result labels, row by row, each with its row's and its
// column's heading, so that a reader's table commands read a cell with the
// approach and the market it is for. On screen nothing changes; the labels
// are the same labels, only grouped for the reader.

namespace qarn
{

class PageCaptions;

// Groups `page`'s grid, if it has one, from now on, as a table
// (accessibletable.h), and gives it its key (Ctrl+G, then the arrows).
void exposeGrid(const PageCaptions& page);

} // namespace qarn
