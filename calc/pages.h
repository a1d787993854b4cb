#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/failure.h"

namespace qarn
{

// The eight calculator pages, in tab order.
enum class Page { Plan, Size, PtuLong, PtuShort, PtdLong, PtdShort, StopLong, StopShort };

inline constexpr int pageCount = 8;
inline constexpr int maxFields = 5;
inline constexpr int maxLabels = 9;

// What a page reads and writes: its field and result-label component names,
// in reading and showing order, and its short name on the command line.
struct PageInfo {
    Page page;
    std::string_view cliName;
    std::string_view tabCaption;
    std::span<const std::string_view> fields;
    std::span<const std::string_view> labels;
};

[[nodiscard]] const PageInfo& pageInfo(Page page);
[[nodiscard]] std::span<const PageInfo> allPages();
// Case-insensitive lookup by command-line name ("plan", "ptu-l", "Stop-S" ...).
[[nodiscard]] std::optional<Page> pageByName(std::string_view name);

// One result label set by a click: its text. A click sets labels in showing
// order, so the k-th shown label is PageInfo::labels[k].
struct ShownLabel {
    std::string text;
};

// What one click on "Calculate" does: the labels set, in order, and the
// failure that ended the click, if any (labels before it stay shown).
struct PageResult {
    std::array<ShownLabel, maxLabels> shown;
    int shownCount = 0;
    Failure failure = Failure::None;
    std::string badText; // the quoted text of an InvalidText failure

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
