#pragma once

// The command-line front end over calc/.
//
//   qarncalc-cli [--captions] PAGE TEXT...   one click, LABEL=TEXT lines, the message on stderr
//   qarncalc-cli [--captions] --batch        one answer line per input line PAGE<TAB>TEXT...
//
// commandline.h reads the options, checks a request (page name and count of
// texts) and words the usage, help and version texts; batchrunner.h streams
// batch input through the same check and the same PageResult. Neither rewords
// what calc/ shows, but both escape the control bytes of any text they echo.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/pages.h"

namespace qarn::cli
{

// How the program ends, as --help lists it.
enum class ExitStatus {
    Done = 0,        // every answer written
    Failed = 1,      // the calculation failed, or batch input could not be read
    Usage = 2,       // options, page name or count of texts wrong
    CannotWrite = 3, // standard output could not be written
};

// How a result is named in the output: by its component name (for scripts)
// or by its caption on screen (for people).
enum class LabelNames { Components, Captions };

// What the arguments ask for.
struct Invocation {
    enum class Mode { Single, Batch, Help, Version };

    Mode mode = Mode::Single;
    LabelNames names = LabelNames::Components;
    std::size_t pageArgument = 0; // single mode: the index of PAGE among the arguments
    std::string problem;          // a usage problem, one line; empty when the arguments are good

    [[nodiscard]] bool ok() const { return problem.empty(); }
};

// Reads the options before PAGE (the arguments without the program's name).
// Everything from PAGE on is a field text, never an option.
[[nodiscard]] Invocation readArguments(std::span<const std::string_view> arguments);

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

// The full --help text: modes, options, pages with their fields and labels
// and the captions beside them, exit statuses.
[[nodiscard]] std::string helpText();

// The --version line.
[[nodiscard]] std::string versionText();

// Appends `text` with each control byte (below 0x20, and DEL) written as
// \xHH, so that an echoed text can neither drive a terminal nor break a line.
void appendEscaped(std::string& out, std::string_view text);

// Appends a name as typed, quoted, escaped and cut to a few bytes (whole
// UTF-8 characters), so that a problem that quotes it stays short.
void appendQuotedName(std::string& out, std::string_view name);

// "unknown KIND 'NAME' (KNOWN-KIND: KNOWN)", the name quoted as above.
[[nodiscard]] std::string unknownNameProblem(std::string_view kind, std::string_view name,
                                             std::string_view knownKind, std::string_view known);

// Pads the last line of `out` with blanks up to `column`, or one blank past its end.
void padLineTo(std::string& out, std::size_t column);

// Appends "NAME=TEXT" for each label shown, in the order shown, each item
// followed by `terminator`; returns the count of items appended.
std::size_t appendShown(std::string& out, Page page, const PageResult& result, LabelNames names,
                        char terminator);

// Appends the failure's message as the window words it, escaped.
void appendFailure(std::string& out, const PageResult& result);

} // namespace qarn::cli
