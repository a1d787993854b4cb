#pragma once

// The texts the planner and the pages hand each other. A page reads only
// the first 10 characters of a field, by the number grammar; the planner
// reads a field whole. A value passed to a page goes as the shortest text
// that spells its decimal value exactly, so the page reads back what the
// planner computed with.

#include <optional>
#include <string>
#include <string_view>

namespace qarn
{

// How many characters of a field a page reads.
inline constexpr std::size_t pageFieldLength = 10;

// Why the planner cannot hand its plan to a page.
enum class HandOverFailure {
    NoTarget, // Target 1 Price is empty: the Plan and Stop pages need a target
    TooLong,  // a value no text of pageFieldLength characters spells exactly
};

// The user's words for a failure about the field captioned `caption`, whose
// value is `text`, without the closing full stop.
[[nodiscard]] std::string handOverMessage(HandOverFailure failure, std::string_view caption,
                                          std::string_view text = {});

// The decimal value of `text` (by the number grammar, with `separator`)
// written plainly: no blanks, no '+', no exponent, no leading or trailing
// zeros ("0" for zero, "0.5", "-12"); or in the shortest exponent form when
// that alone fits in a page's field. None for a text the grammar rejects or
// a value no text of pageFieldLength characters spells exactly.
[[nodiscard]] std::optional<std::string> pageNumberText(std::string_view text,
                                                        std::string_view separator);

// What a page reads of its field's `text` (its first pageFieldLength
// characters), multiplied by 1000 and written as pageNumberText does but of
// any length, for the planner; the text itself when the grammar rejects it.
[[nodiscard]] std::string thousandsText(std::string_view text, std::string_view separator);

// A page field's text as the planner reads the same value: its first
// pageFieldLength characters.
[[nodiscard]] std::string pageFieldText(std::string_view text);

} // namespace qarn
