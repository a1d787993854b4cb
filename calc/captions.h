#pragma once

// What a person reads beside each value on screen: the caption of every
// number field and result label, in the order of PageInfo's component names.
// The price-target pages name no single cell: their nine labels form a 3 x 3
// grid, rows by trading approach and columns by market, and a cell is named
// by its row and its column ("Conservative Bull Market").

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "calc/pages.h"

namespace qarn
{

// The headings of a price-target page's grid, as the page shows them.
struct GridCaptions {
    std::string_view approachHeading;           // over the row captions
    std::array<std::string_view, 3> approaches; // row captions, top to bottom
    std::array<std::string_view, 3> markets;    // first heading lines, left to right
    std::string_view marketLine;                // the second heading line of every column
};

struct PageCaptions {
    std::span<const std::string_view> fields; // beside each field, in reading order
    std::span<const std::string_view> labels; // beside each result label; empty on a grid page
    const GridCaptions* grid = nullptr;       // set on the price-target pages
};

[[nodiscard]] const PageCaptions& pageCaptions(Page page);

// Appends the caption of the result label at `position` in PageInfo::labels:
// the caption beside it, or a grid cell's approach, market and market line
// joined by blanks. No caption holds '=', a tab or a newline.
void appendLabelCaption(std::string& out, Page page, std::size_t position);

} // namespace qarn
