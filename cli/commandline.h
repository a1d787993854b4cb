#pragma once

// The command-line front end over calc/.
//
//   qarncalc-cli PAGE TEXT...   one click, LABEL=TEXT lines, the message on stderr
//   qarncalc-cli --batch        one answer line per input line PAGE<TAB>TEXT...
//
// commandline.h checks a request (page name and count of texts) and words the
// usage and help texts; batchrunner.h streams batch input through the same
// check and the same PageResult. Neither rewords what calc/ shows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/pages.h"

namespace qarn::cli
{

// A page and a count of texts that fit each other, or the one-line reason why not.
struct Request {
    std::optional<Page> page;
    std::string problem; // empty when page is set

    [[nodiscard]] bool ok() const { return page.has_value(); }
};

// Looks the page up by its command-line name and checks the count of texts
// given for it. The problem text is one line: no tab, newline or other control byte.
[[nodiscard]] Request checkRequest(std::string_view pageName, std::size_t textCount);

// The short reminder printed after a usage problem.
[[nodiscard]] std::string usageText();

// The full --help text: modes, pages with their fields and labels, exit codes.
[[nodiscard]] std::string helpText();

// Appends "LABEL=TEXT" for each label shown, in the order shown, each item
// followed by `terminator`; returns the count of items appended.
std::size_t appendShown(std::string& out, Page page, const PageResult& result, char terminator);

} // namespace qarn::cli
