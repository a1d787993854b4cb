/*
 * Holds the pages' wording in fixed tables of string literals, so a lookup builds nothing and the
 * references handed out stay valid for the whole run. Both functions go through one array indexed
 * by page; a page's grid pointer then decides whether a label's caption is read directly or put
 * together.
 */
#include "calc/captions.h"

namespace qarn
{

namespace
{

constexpr std::size_t gridColumns = 3;

constexpr std::string_view planFields[] = {"Entry Price", "Target Price", "Stop Loss",
                                           "Position Size"};
constexpr std::string_view planLabels[] = {"Reward/Risk Ratio", "Potential Profit",
                                           "Potential Loss"};
constexpr std::string_view sizeFields[] = {"Equity", "Stock Price", "Stop Loss", "Avg Volume",
                                           "Avg 5 Day Range"};
// "Volitility" is the page's own spelling.
constexpr std::string_view sizeLabels[] = {"25% Of Equity", "1% Loss Rule", "Liquidity Rule",
                                           "Volitility Rule"};
constexpr std::string_view targetFields[] = {"High", "Low"};
constexpr std::string_view stopLongFields[] = {"High Since Entry", "Entry Price", "Target Price",
                                               "Position Size", "Initial Stop Price"};
constexpr std::string_view stopShortFields[] = {"Low Since Entry", "Entry Price", "Target Price",
                                                "Position Size", "Initial Stop Price"};
constexpr std::string_view stopLabels[] = {"Max Trailing Stop"};

constexpr GridCaptions targetGrid = {
    "Approach", {"Conservative", "Neutral", "Aggressive"}, {"Bull", "Sideways", "Bear"}, "Market"};

// Rows must stay in the numeric order of Page, which is cast straight to an index. The four grid
// pages share one grid and leave their labels empty.
const PageCaptions captions[pageCount] = {
    {planFields, planLabels, nullptr},     {sizeFields, sizeLabels, nullptr},
    {targetFields, {}, &targetGrid},       {targetFields, {}, &targetGrid},
    {targetFields, {}, &targetGrid},       {targetFields, {}, &targetGrid},
    {stopLongFields, stopLabels, nullptr}, {stopShortFields, stopLabels, nullptr},
};

} // namespace

const PageCaptions& pageCaptions(Page page)
{
    return captions[int(page)];
}

// Adds to whatever `out` already holds. The position is not checked: it must be below the page's
// label count, or below 9 on a grid page.
void appendLabelCaption(std::string& out, Page page, std::size_t position)
{
    const PageCaptions& table = pageCaptions(page);
    if (!table.grid) {
        out += table.labels[position];
        return;
    }
    // Cells count row by row from 0: position 5 gives row 1, column 2, "Neutral Bear Market".
    out += table.grid->approaches[position / gridColumns];
    out += ' ';
    out += table.grid->markets[position % gridColumns];
    out += ' ';
    out += table.grid->marketLine;
}

} // namespace qarn
