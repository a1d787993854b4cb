#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/failure.h"
#include "calc/numberfield.h"

namespace qarn
{

// The eight calculator pages, in tab order.
enum class Page { Plan, Size, PtuLong, PtuShort, PtdLong, PtdShort, StopLong, StopShort };

inline constexpr int pageCount = 8;
inline constexpr int maxFields = 5;
inline constexpr int maxLabels = 9;

// A price-target page's nine labels fill its grid row by row: rows by
// trading approach, columns by market.
inline constexpr std::size_t gridRows = 3;
inline constexpr std::size_t gridColumns = 3;

struct GridPlace {
    std::size_t row;
    std::size_t column;
};
// Where the label at `position` in PageInfo::labels stands in the grid.
[[nodiscard]] constexpr GridPlace gridPlace(std::size_t position)
{
    return {position / gridColumns, position % gridColumns};
}
// The position in PageInfo::labels of the label at `row` and `column`.
[[nodiscard]] constexpr std::size_t gridPosition(std::size_t row, std::size_t column)
{
    return row * gridColumns + column;
}

// The headings of a price-target page's grid, as the page shows them. The
// price-target pages name no single cell: a cell is named by its row and its
// column's heading ("Conservative, Bull Market").
struct GridCaptions {
    std::string_view approachHeading;                  // over the row captions
    std::array<std::string_view, gridRows> approaches; // row captions, top to bottom
    std::array<std::string_view, gridColumns> markets; // first heading lines, left to right
    std::string_view marketLine;                       // the second heading line of every column
};

// Appends a grid column's heading as one line: its market and the market
// line, joined by a blank ("Bull Market").
void appendGridColumnHeading(std::string& out, const GridCaptions& grid, std::size_t column);

// The component names of a price-target page's heading labels: the one over
// the row captions, each row's caption, and each column's first line.
struct GridHeadingNames {
    std::string_view approachHeading;
    std::array<std::string_view, gridRows> approaches;
    std::array<std::string_view, gridColumns> markets;
};

// What an edit box holds.
enum class FieldKind {
    Number, // a number the page's calculation reads
    Ticker, // a stock's symbol: a text, however it looks ("005930")
    Other,  // a note for the trader that no calculation reads ("Price")
};

// What the trader is told about an edit box beyond its caption.
struct FieldNote {
    FieldKind kind = FieldKind::Number;
    std::string_view unit; // what its number counts in ("in thousands"); empty for plain numbers
    std::string_view tip;  // its tooltip: what it wants, in a few words
};

// Everything known about a page, in one row: its short name on the command
// line, its tab and title, its "Calculate" button, its field and
// result-label component names in reading and showing order, and what a
// person reads beside each of them on screen (the form's own labels; a test
// holds the two together).
struct PageInfo {
    Page page;
    std::string_view cliName;
    std::string_view tabCaption;
    std::string_view title;  // the title's lines joined by a blank
    std::string_view button; // the component name of its "Calculate" button
    std::span<const std::string_view> fields;
    std::span<const std::string_view> labels;
    std::span<const std::string_view> fieldCaptions; // beside each field
    std::span<const FieldNote> fieldNotes;           // of each field
    std::span<const std::string_view> labelCaptions; // beside each label; empty on a grid page
    const GridCaptions* grid = nullptr;              // set on the price-target pages
    const GridHeadingNames* gridHeadings = nullptr;  // set on the price-target pages
    // The page's other edit boxes, which no calculation reads ("Ticker",
    // "Price"), in tab order after the fields, the caption beside each and
    // what each holds.
    std::span<const std::string_view> otherFields;
    std::span<const std::string_view> otherCaptions;
    std::span<const FieldNote> otherNotes;
};

[[nodiscard]] const PageInfo& pageInfo(Page page);
[[nodiscard]] std::span<const PageInfo> allPages();
// Case-insensitive lookup by command-line name ("plan", "ptu-l", "Stop-S" ...).
[[nodiscard]] std::optional<Page> pageByName(std::string_view name);

// Appends the caption of the result label at `position` in PageInfo::labels:
// the caption beside it, or a grid cell's row caption and column heading
// joined by a comma ("Conservative, Bull Market"), as the window names the
// cell to a screen reader. No caption holds '=', a tab or a newline.
void appendLabelCaption(std::string& out, Page page, std::size_t position);

// One result label set by a click: its text and, when it shows a number,
// that number (the held value as shown) and the shape of the text, so that
// whoever passes the result on (a spreadsheet's cell) never reads the text
// back. A click sets
// labels in showing order, so the k-th shown label is PageInfo::labels[k].
struct ShownLabel {
    std::string text;
    std::optional<ShownNumber> number; // none for "N/A"
};

// What one click on "Calculate" does: the labels set, in order, and the
// failure that ended the click, if any (labels before it stay shown).
struct PageResult {
    std::array<ShownLabel, maxLabels> shown;
    int shownCount = 0;
    Failure failure = Failure::None;
    std::string badText; // the quoted text of an InvalidText failure
    int badField = -1;   // the field, in reading order, whose text that is

    [[nodiscard]] std::span<const ShownLabel> labels() const
    {
        return {shown.data(), size_t(shownCount)};
    }
    [[nodiscard]] bool ok() const { return failure == Failure::None; }
    [[nodiscard]] std::string message() const { return failureMessage(failure, badText); }
};

// Runs a page's click on its field texts (exactly pageInfo(page).fields.size()
// of them, in reading order). The result is written into `result`, reusing its
// buffers, so a caller that evaluates many pages allocates nothing per click.
void evaluatePage(Page page, std::span<const std::string_view> texts,
                  std::string_view decimalSeparator, PageResult& result);

[[nodiscard]] inline PageResult evaluatePage(Page page, std::span<const std::string_view> texts,
                                             std::string_view decimalSeparator)
{
    PageResult result;
    evaluatePage(page, texts, decimalSeparator, result);
    return result;
}

} // namespace qarn
