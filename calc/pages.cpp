/*
 * Holds the table that describes the calculator's eight pages and runs one page's calculation from
 * its field texts. evaluatePage resets the caller's PageResult, reads the texts into doubles and
 * hands them by position to computePage, which calls the formulas of calc/cores.h and passes their
 * results to a Shower that fills the labels in order. The first failure, from a text or a formula,
 * ends the run. Lookups and captions read the same constexpr table, so a change to a page must
 * keep its parallel arrays in step.
 */
#include "calc/pages.h"

#include <cassert>

#include "calc/cores.h"
#include "calc/numberfield.h"

namespace qarn
{

namespace
{

// A name's position is the index computePage reads: PlanA is v[0], the entry, and PlanD is v[3],
// the size. A moved name needs its caption, its note and computePage changed with it, because the
// build compares the lengths of these arrays, not their order.
constexpr std::string_view planFields[] = {"PlanA", "PlanB", "PlanC", "PlanD"};
constexpr std::string_view planLabels[] = {"P1", "P2", "P3"};
constexpr std::string_view sizeFields[] = {"SizeA", "SizeB", "SizeC", "SizeD", "SizeE"};
constexpr std::string_view sizeLabels[] = {"S1", "S2", "S3", "S4"};
constexpr std::string_view ptuLongFields[] = {"PTULongB", "PTULongC"};
constexpr std::string_view ptuLongLabels[] = {"PTUL1", "PTUL2", "PTUL3", "PTUL4", "PTUL5",
                                              "PTUL6", "PTUL7", "PTUL8", "PTUL9"};
constexpr std::string_view ptuShortFields[] = {"PTUShortB", "PTUShortC"};
constexpr std::string_view ptuShortLabels[] = {"PTUS1", "PTUS2", "PTUS3", "PTUS4", "PTUS5",
                                               "PTUS6", "PTUS7", "PTUS8", "PTUS9"};
constexpr std::string_view ptdLongFields[] = {"PTDLongB", "PTDLongC"};
constexpr std::string_view ptdLongLabels[] = {"PTDL1", "PTDL2", "PTDL3", "PTDL4", "PTDL5",
                                              "PTDL6", "PTDL7", "PTDL8", "PTDL9"};
constexpr std::string_view ptdShortFields[] = {"PTDShortB", "PTDShortC"};
constexpr std::string_view ptdShortLabels[] = {"PTDS1", "PTDS2", "PTDS3", "PTDS4", "PTDS5",
                                               "PTDS6", "PTDS7", "PTDS8", "PTDS9"};
constexpr std::string_view stopLongFields[] = {"StopHSE", "StopEP", "StopTP", "StopPS", "StopSL"};
constexpr std::string_view stopLongLabels[] = {"LblStopTS"};
constexpr std::string_view stopShortFields[] = {"StopSLSE", "StopSEP", "StopSTP", "StopSPS",
                                                "StopSSL"};
constexpr std::string_view stopShortLabels[] = {"LblStopSTS"};

constexpr std::string_view planCaptions[] = {"Entry Price", "Target Price", "Stop Loss",
                                             "Position Size"};
constexpr std::string_view planLabelCaptions[] = {"Reward/Risk Ratio", "Potential Profit",
                                                  "Potential Loss"};
constexpr std::string_view sizeCaptions[] = {"Equity", "Stock Price", "Stop Loss", "Avg Volume",
                                             "Avg 5 Day Range"};
// "Volitility" is the page's own spelling.
constexpr std::string_view sizeLabelCaptions[] = {"25% Of Equity", "1% Loss Rule", "Liquidity Rule",
                                                  "Volitility Rule"};
constexpr std::string_view targetCaptions[] = {"High", "Low"};
constexpr std::string_view stopLongCaptions[] = {"High Since Entry", "Entry Price", "Target Price",
                                                 "Position Size", "Initial Stop Price"};
constexpr std::string_view stopShortCaptions[] = {"Low Since Entry", "Entry Price", "Target Price",
                                                  "Position Size", "Initial Stop Price"};
constexpr std::string_view stopLabelCaptions[] = {"Max Trailing Stop"};

// One set of words serves all four target grids; only the heading names below differ from grid to
// grid.
constexpr GridCaptions targetGridCaptions = {
    "Approach", {"Conservative", "Neutral", "Aggressive"}, {"Bull", "Sideways", "Bear"}, "Market"};

constexpr GridHeadingNames ptuLongHeadings = {
    "Label31", {"Label35", "Label36", "Label37"}, {"Label47", "Label48", "Label49"}};
constexpr GridHeadingNames ptuShortHeadings = {
    "Label59", {"Label60", "Label61", "Label62"}, {"Label63", "Label68", "Label73"}};
constexpr GridHeadingNames ptdLongHeadings = {
    "Label86", {"Label87", "Label88", "Label89"}, {"Label90", "Label95", "Label100"}};
constexpr GridHeadingNames ptdShortHeadings = {
    "Label113", {"Label114", "Label115", "Label116"}, {"Label117", "Label122", "Label127"}};

constexpr FieldNote number(std::string_view tip)
{
    return {FieldKind::Number, {}, tip};
}
// The unit only describes the field and nothing here multiplies by it: an equity of 25,000 is
// typed as 25 and reaches positionSize as 25.
constexpr FieldNote thousands(std::string_view tip)
{
    return {FieldKind::Number, "in thousands", tip};
}

constexpr FieldNote entryPrice = number("The price paid or received per share on entry");
constexpr FieldNote targetPrice = number("The price at which the trade takes its profit");
constexpr FieldNote shareCount = number("The number of shares");
// A kind other than Number keeps this out of a page's calculated fields: fitsTogether accepts it
// only among otherFields, which evaluatePage does not read.
constexpr FieldNote ticker = {
    FieldKind::Ticker, {}, "The stock's symbol, for your own record; nothing reads it"};
constexpr FieldNote notedPrice = {
    FieldKind::Other, {}, "The stock's price now, for your own record; nothing reads it"};

constexpr FieldNote planNotes[] = {
    entryPrice, targetPrice, number("The price at which the trade cuts its loss"), shareCount};
constexpr FieldNote sizeNotes[] = {
    thousands("Equity in thousands (,000)"), number("The price per share"),
    number("The stop-loss price per share"),
    thousands("Average daily volume in thousands of shares (,000)"),
    number("The average of the last 5 days' ranges, each day's high less its low")};
constexpr FieldNote targetNotes[] = {number("The trend's high price"),
                                     number("The trend's low price")};
constexpr FieldNote stopLongNotes[] = {number("The highest price since entry"), entryPrice,
                                       targetPrice, shareCount,
                                       number("The stop price set on entry")};
constexpr FieldNote stopShortNotes[] = {number("The lowest price since entry"), entryPrice,
                                        targetPrice, shareCount,
                                        number("The stop price set on entry")};

// clang-format off
constexpr std::string_view tickerCaption[] = {"Ticker"};
constexpr std::string_view tickerAndPriceCaptions[] = {"Ticker", "Price"};
constexpr FieldNote tickerNote[] = {ticker};
constexpr FieldNote tickerAndPriceNotes[] = {ticker, notedPrice};
constexpr std::string_view planOther[] = {"Edit1"};
constexpr std::string_view ptuLongOther[] = {"Edit2", "Edit6"};
constexpr std::string_view ptuShortOther[] = {"Edit3", "Edit7"};
constexpr std::string_view ptdLongOther[] = {"Edit4", "Edit8"};
constexpr std::string_view ptdShortOther[] = {"Edit5", "Edit9"};
constexpr std::string_view stopLongOther[] = {"Edit10"};
constexpr std::string_view stopShortOther[] = {"Edit11"};

// Rows stand in Page order because pageInfo indexes by the enum's value. The four grid rows leave
// the label captions empty and point to grid captions and headings instead; the other rows do the
// reverse, with null pointers. appendLabelCaption tells the two sorts apart by the grid pointer.
constexpr PageInfo pages[pageCount] = {
    {Page::Plan,      "plan",   "Plan",   "Trading Plan", "Button1",
     planFields,      planLabels,      planCaptions,      planNotes,      planLabelCaptions,
     nullptr,         nullptr,
     planOther,       tickerCaption,          tickerNote},
    {Page::Size,      "size",   "Size",   "Position Size", "Button2",
     sizeFields,      sizeLabels,      sizeCaptions,      sizeNotes,      sizeLabelCaptions,
     nullptr,         nullptr,
     {},              {},                     {}},
    {Page::PtuLong,   "ptu-l",  "PTU-L",  "Price Target Up Trend Long", "Button3",
     ptuLongFields,   ptuLongLabels,   targetCaptions,    targetNotes,    {},
     &targetGridCaptions, &ptuLongHeadings,
     ptuLongOther,    tickerAndPriceCaptions, tickerAndPriceNotes},
    {Page::PtuShort,  "ptu-s",  "PTU-S",  "Price Target Up Trend Short", "Button4",
     ptuShortFields,  ptuShortLabels,  targetCaptions,    targetNotes,    {},
     &targetGridCaptions, &ptuShortHeadings,
     ptuShortOther,   tickerAndPriceCaptions, tickerAndPriceNotes},
    {Page::PtdLong,   "ptd-l",  "PTD-L",  "Price Target Down Trend Long", "Button5",
     ptdLongFields,   ptdLongLabels,   targetCaptions,    targetNotes,    {},
     &targetGridCaptions, &ptdLongHeadings,
     ptdLongOther,    tickerAndPriceCaptions, tickerAndPriceNotes},
    {Page::PtdShort,  "ptd-s",  "PTD-S",  "Price Target Down Trend Short", "Button6",
     ptdShortFields,  ptdShortLabels,  targetCaptions,    targetNotes,    {},
     &targetGridCaptions, &ptdShortHeadings,
     ptdShortOther,   tickerAndPriceCaptions, tickerAndPriceNotes},
    {Page::StopLong,  "stop-l", "Stop-L", "Max Trailing Stops Longs - Stocks Over $30", "Button7",
     stopLongFields,  stopLongLabels,  stopLongCaptions,  stopLongNotes,  stopLabelCaptions,
     nullptr,         nullptr,
     stopLongOther,   tickerCaption,          tickerNote},
    {Page::StopShort, "stop-s", "Stop-S", "Max Trailing Stops Shorts - Stocks Over $30", "Button8",
     stopShortFields, stopShortLabels, stopShortCaptions, stopShortNotes, stopLabelCaptions,
     nullptr,         nullptr,
     stopShortOther,  tickerCaption,          tickerNote},
};
// clang-format on

// A page added or changed in the table above must still fit together: this
// fails the build instead of a test later.
constexpr bool fitsTogether(const PageInfo& info, int index)
{
    // A grid label is named by its row and column, so a grid page needs one label for each cell
    // and no captions of its own. Any other page needs one caption per label, since
    // appendLabelCaption indexes them by label position.
    const bool labelsNamed =
        info.grid ? info.labels.size() == gridRows * gridColumns && info.labelCaptions.empty() &&
                        info.gridHeadings
                  : info.labelCaptions.size() == info.labels.size() && !info.gridHeadings;
    // evaluatePage puts every one of these fields through readNumber, so a field meant for free
    // text, such as a ticker, would stop the page with InvalidText.
    bool fieldsAreNumbers = info.fieldNotes.size() == info.fields.size();
    for (const FieldNote& note : info.fieldNotes)
        fieldsAreNumbers = fieldsAreNumbers && note.kind == FieldKind::Number;
    bool othersAreNot = info.otherNotes.size() == info.otherFields.size();
    for (const FieldNote& note : info.otherNotes)
        othersAreNot = othersAreNot && note.kind != FieldKind::Number && note.unit.empty();
    // The limit on fields also protects evaluatePage, whose array of values has maxFields places.
    return int(info.page) == index && !info.button.empty() &&
           info.fields.size() == info.fieldCaptions.size() &&
           info.fields.size() <= std::size_t(maxFields) &&
           info.labels.size() <= std::size_t(maxLabels) && labelsNamed && fieldsAreNumbers &&
           info.otherFields.size() == info.otherCaptions.size() && othersAreNot;
}
static_assert(
    [] {
        for (int index = 0; index < pageCount; ++index) {
            // A table one row short still compiles as an array, but its last entry is then a
            // default one with an empty button name, which fails here.
            if (!fitsTogether(pages[index], index))
                return false;
        }
        return true;
    }(),
    "the pages stand in Page order, each with its button, a caption for every field and label, "
    "a note for every field (numbers for the calculation, the others not) and no more fields or "
    "labels than maxFields and maxLabels");

constexpr int twoDecimals = 2; // prices, ratios and money amounts
// appendNumber rounds a dropped 5 upwards, so 333.5 shares show as 334. Above eight integer digits
// it switches to the exponent form whatever the decimals, so 123456789 shows as 1.2345679E8.
constexpr int noDecimals = 0;  // share counts

char lowerAscii(char c)
{
    // Changes ASCII capitals only and ignores the locale; digits, hyphens and the bytes of UTF-8
    // letters pass through as they are.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Collects the labels of one click in showing order.
class Shower
{
public:
    // Keeps a reference to the result and a view of the separator, so both must outlive this
    // object; evaluatePage creates it for a single call.
    Shower(PageResult& result, std::string_view separator)
        : m_result(result), m_separator(separator)
    {
    }

    // Shows a computed value, or records its failure; false ends the click.
    bool number(const HeldValue& c, int decimals)
    {
        // The check comes before next() so that a failure takes up no label. Labels already shown
        // stay counted: if the third size rule fails, shownCount is 2 and failure is set as well.
        if (!c.ok()) {
            m_result.failure = c.failure;
            return false;
        }
        ShownLabel& label = next();
        // The number kept is the one the text shows, not the full result: 1234.5678 at two
        // decimals gives the text 1234.57 and the value 1234.57.
        label.number = appendNumber(label.text, c.value, decimals, m_separator);
        return true;
    }

    // Leaves the label's number unset, which is how a label holding only words differs from one
    // holding a number.
    void text(std::string_view literal) { next().text += literal; }

private:
    ShownLabel& next()
    {
        // shownCount is both the count and the next free index, so calls must come in the order of
        // the page's labels and number no more than they do.
        ShownLabel& label = m_result.shown[size_t(m_result.shownCount++)];
        // The caller may pass the same PageResult again, and appendNumber and text() both append,
        // so what an earlier run left must go first.
        label.text.clear();
        label.number.reset();
        return label;
    }

    PageResult& m_result;
    std::string_view m_separator;
};

TargetGrid targetGrid(Page page)
{
    switch (page) {
    case Page::PtuShort:
        return TargetGrid::UpShort;
    case Page::PtdLong:
        return TargetGrid::DownLong;
    case Page::PtdShort:
        return TargetGrid::DownShort;
    // Covers PtuLong. A page without a grid would also land here, so computePage calls this only
    // from its four grid cases.
    default:
        return TargetGrid::UpLong;
    }
}

// Takes v in the order of the page's fields array and must show exactly one label per entry of its
// labels array, in that order, unless a failure ends it early.
void computePage(Page page, const double* v, Shower& show)
{
    switch (page) {
    case Page::Plan: {
        const double entry = v[0], target = v[1], stop = v[2], size = v[3];
        // The && chain is control flow: a ratio that fails stops the profit and loss from being
        // computed, leaving no label shown and the ratio's failure recorded.
        show.number(planRatio(entry, target, stop), twoDecimals) &&
            show.number(planProfit(entry, target, size), twoDecimals) &&
            show.number(planLoss(entry, stop, size), twoDecimals);
        return;
    }
    case Page::Size: {
        const double equity = v[0], price = v[1], stop = v[2], volume = v[3], range = v[4];
        // Rules 1 to 4 fill labels S1 to S4 in turn. Each call gets all five values, and
        // positionSize picks by rule.
        for (int rule = 1; rule <= 4; ++rule) {
            if (!show.number(positionSize(rule, equity, price, stop, volume, range), noDecimals))
                return;
        }
        return;
    }
    case Page::PtuLong:
    case Page::PtuShort:
    case Page::PtdLong:
    case Page::PtdShort: {
        const double high = v[0], low = v[1];
        const TargetGrid grid = targetGrid(page);
        // Cells count from 1 while label slots count from 0, so cell 1 fills the first slot and
        // cell 9 the last. A cell that shows N/A still takes its slot, which keeps later cells in
        // place.
        for (int cell = 1; cell <= int(gridRows * gridColumns); ++cell) {
            const HeldValue target = priceTarget(grid, cell, high, low);
            // ok() is tested first because a failed value holds 0, which is no real target. A
            // failure therefore skips the N/A question and goes to show.number, which records it
            // and ends the loop.
            if (target.ok() && showsNotAvailable(grid, cell, target.value))
                show.text(notAvailable);
            else if (!show.number(target, twoDecimals))
                return;
        }
        return;
    }
    case Page::StopLong:
    case Page::StopShort: {
        // Both stop pages list their fields in the same order, so one case serves them; best is
        // the highest price since entry for a long and the lowest for a short.
        const double best = v[0], entry = v[1], target = v[2], size = v[3], initialStop = v[4];
        const Side side = page == Page::StopLong ? Side::Long : Side::Short;
        show.number(maxTrailingStop(side, best, entry, target, size, initialStop), twoDecimals);
        return;
    }
    }
}

} // namespace

const PageInfo& pageInfo(Page page)
{
    // Needs a real Page value, as the index is not checked; the static_assert on the table
    // guarantees that the row found belongs to the page.
    return pages[int(page)];
}

std::span<const PageInfo> allPages()
{
    return pages;
}

std::optional<Page> pageByName(std::string_view name)
{
    for (const PageInfo& info : pages) {
        // Equal lengths keep the index into cliName in range and rule out prefixes: "stop" does
        // not find "stop-l". Only the given name is lowered, so "PTU-L" matches, and names in the
        // table must be written in lower case.
        if (info.cliName.size() != name.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = lowerAscii(name[k]) == info.cliName[k];
        if (same)
            return info.page;
    }
    return std::nullopt;
}

void appendLabelCaption(std::string& out, Page page, std::size_t position)
{
    const PageInfo& info = pageInfo(page);
    if (!info.grid) {
        out += info.labelCaptions[position];
        return;
    }
    // Row picks the approach and column the market, so row 1, column 2 reads "Neutral, Bear
    // Market".
    const GridPlace place = gridPlace(position);
    out += info.grid->approaches[place.row];
    out += ", ";
    appendGridColumnHeading(out, *info.grid, place.column);
}

void appendGridColumnHeading(std::string& out, const GridCaptions& grid, std::size_t column)
{
    out += grid.markets[column];
    out += ' ';
    out += grid.marketLine;
}

void evaluatePage(Page page, std::span<const std::string_view> texts,
                  std::string_view decimalSeparator, PageResult& result)
{
    // Only the count is reset; old label texts stay in the result, so a caller must read no
    // further than shownCount.
    result.shownCount = 0;
    result.failure = Failure::None;
    result.badText.clear();
    result.badField = -1;

    const PageInfo& info = pageInfo(page);
    assert(texts.size() == info.fields.size());

    // All fields are read, in reading order, before anything is computed: a
    // bad text leaves every label of the page as it was.
    double values[maxFields] = {};
    // The second bound matters where assert is compiled out: with too few texts the loop stops at
    // the last one and the remaining values stay 0.
    for (size_t k = 0; k < info.fields.size() && k < texts.size(); ++k) {
        const HeldValue read = readNumber(texts[k], decimalSeparator);
        if (!read.ok()) {
            result.failure = read.failure;
            // Only InvalidText quotes the text and names the field. With a point as separator,
            // "9,5" sets both, whereas "1E400" is a well-formed number too large for a double and
            // reports Overflow with badField still -1.
            if (read.failure == Failure::InvalidText) {
                result.badText.assign(texts[k]);
                result.badField = int(k);
            }
            return;
        }
        values[k] = read.value;
    }

    Shower show(result, decimalSeparator);
    computePage(page, values, show);
}

} // namespace qarn
