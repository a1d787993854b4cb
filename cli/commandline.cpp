/*
 * Sorts the arguments into a mode, a naming of labels and the index of the page name, checks a
 * page request, and words the usage, help, version and problem texts. Text is built by appending
 * to one string, and columns come from padLineTo, which measures from the last newline in that
 * string. Page names, fields, labels and captions are taken from the page table of calc/, so the
 * help and the check of a request read the same entries. Problems are handed back as text for the
 * caller to print, and no state is kept between calls.
 */
#include "cli/commandline.h"

#include <algorithm>

#include "calc/programnames.h"
#include "cli/riskcommand.h"
#include "res/version.h"

namespace qarn::cli
{

namespace
{

// The same spellings stand again as plain text in optionsHelp, in usageText and in a problem text
// of readArguments, so a renamed option has to be changed there too.
constexpr std::string_view batchOption = "--batch";
constexpr std::string_view captionsOption = "--captions";
constexpr std::string_view helpOption = "--help";
constexpr std::string_view shortHelpOption = "-h";
constexpr std::string_view versionOption = "--version";

struct Described {
    std::string_view name;
    std::string_view meaning;
};

// clang-format off
constexpr Described optionsHelp[] = {
    {"--batch",    "answer the lines of standard input, one line each"},
    {"--captions", "name each result by its caption on screen: CAPTION=TEXT"},
    {"--help, -h", "show this text"},
    {"--version",  "show the program's version"},
};

// Each number is printed as two blanks, one digit and two blanks, so a meaning starts at column 5.
// The five blanks after each newline inside a meaning line its next row up with that.
constexpr struct {
    ExitStatus status;
    std::string_view meaning;
} exitStatusHelp[] = {
    {ExitStatus::Done,        "done (in batch mode: every line answered, whatever the answer)"},
    {ExitStatus::Failed,      "the calculation failed: the labels shown before the failure are\n"
                              "     printed, the message goes to standard error; in batch mode:\n"
                              "     standard input could not be read"},
    {ExitStatus::Usage,       "usage error: an unknown option or page, a wrong count of texts"},
    {ExitStatus::CannotWrite, "standard output cannot be written (a full disk, a closed output):\n"
                              "     \"cannot write\" and the reason go to standard error"},
};
// clang-format on

// A page name in a problem text is shown up to this many bytes.
constexpr std::size_t shownNameBytes = 32;

// Columns of a page's entry in the help text.
constexpr std::size_t helpNameColumn = 12;
constexpr std::size_t helpCaptionColumn = 24;
constexpr std::size_t helpGridColumn = 26;
constexpr std::size_t helpGridCellWidth = 18;

// Two blanks and the longest names, 10 bytes each, end at column 12, which leaves a gap of three.
constexpr std::size_t optionColumn = 15;

// Where to cut a text at most `bytes` long without splitting a UTF-8
// character: before the lead byte of one the cut would split. Bytes that are
// not UTF-8 are cut where they fall.
std::size_t characterCut(std::string_view text, std::size_t bytes)
{
    // Also keeps the reads below in range: past this point `bytes` is a valid index into the text.
    if (bytes >= text.size())
        return text.size();
    const auto isContinuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    // Steps back over continuation bytes to the lead byte, three at most, since a UTF-8 character
    // has no more than three after its lead. With a cut at 32 and a character that starts at 31,
    // byte 32 is a continuation and the loop stops at 31.
    std::size_t lead = bytes;
    while (lead > 0 && bytes - lead < 3 && isContinuation(lead))
        --lead;
    const auto first = static_cast<unsigned char>(text[lead]);
    // The lead byte alone tells the length: 0xE2 gives 3. A stray continuation byte counts as 1.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    // Moves the cut only if the character found reaches past it: lead 31 and length 3 end at 34,
    // beyond 32, so the cut is 31. When `lead` never moved, or the character ends at or before the
    // cut, the cut stays at `bytes`.
    return lead < bytes && lead + length > bytes ? lead : bytes;
}

void appendPageNames(std::string& out)
{
    // A flag and not a test for an empty `out`, which may already hold text: usageText appends the
    // names after "pages: ".
    bool first = true;
    for (const PageInfo& info : allPages()) {
        if (!first)
            out += ' ';
        out += info.cliName;
        first = false;
    }
}

void appendNames(std::string& out, std::span<const std::string_view> names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += names[i];
    }
}

// "    texts   PlanA       Entry Price": each name with its caption, one a line.
void appendCaptioned(std::string& out, std::string_view heading,
                     std::span<const std::string_view> names,
                     std::span<const std::string_view> captions)
{
    // Captions are read at the index of each name, so there must be at least as many of them. With
    // no names nothing is appended, not even the heading.
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += "    ";
        if (i == 0)
            out += heading;
        padLineTo(out, helpNameColumn);
        out += names[i];
        padLineTo(out, helpCaptionColumn);
        out += captions[i];
        out += '\n';
    }
}

// The grid as the page lays it out: approaches down, markets across.
void appendGrid(std::string& out, std::span<const std::string_view> cells, const GridCaptions& grid)
{
    out += "    shows";
    padLineTo(out, helpNameColumn);
    out += grid.approachHeading;
    for (std::size_t column = 0; column < gridColumns; ++column) {
        // Column 0 starts at 26 and column 1 at 44. A text that overruns its cell still gets one
        // blank after it, and the rest of its row shifts right.
        padLineTo(out, helpGridColumn + column * helpGridCellWidth);
        appendGridColumnHeading(out, grid, column);
    }
    out += '\n';
    for (std::size_t row = 0; row < gridRows; ++row) {
        // The line is empty here, as a newline was just appended, so this sets the approach under
        // its heading at column 12.
        padLineTo(out, helpNameColumn);
        out += grid.approaches[row];
        for (std::size_t column = 0; column < gridColumns; ++column) {
            padLineTo(out, helpGridColumn + column * helpGridCellWidth);
            out += cells[gridPosition(row, column)];
        }
        out += '\n';
    }
}

void appendPageHelp(std::string& out, const PageInfo& info)
{
    out += "  ";
    out += info.cliName;
    padLineTo(out, helpNameColumn);
    out += "tab \"";
    out += info.tabCaption;
    out += "\"\n";
    appendCaptioned(out, "texts", info.fields, info.fieldCaptions);
    // A page with a grid gets its captions from the row and column headings, so labelCaptions is
    // read only for a page without one.
    if (info.grid)
        appendGrid(out, info.labels, *info.grid);
    else
        appendCaptioned(out, "shows", info.labels, info.labelCaptions);
}

} // namespace

// Cuts first and escapes second, so the limit counts the bytes as typed and the cut can't fall
// inside a \xHH. A name of 32 control bytes thus comes out 128 characters long.
void appendQuotedName(std::string& out, std::string_view name)
{
    out += '\'';
    appendEscaped(out, name.substr(0, characterCut(name, shownNameBytes)));
    // A name longer than the limit is the only kind characterCut shortens, so the dots appear
    // exactly when something was left out.
    if (name.size() > shownNameBytes)
        out += "...";
    out += '\'';
}

// Only `name` is cut and escaped. The other parts go in as they are, so callers pass the program's
// own words and tables for them.
std::string unknownNameProblem(std::string_view kind, std::string_view name,
                               std::string_view knownKind, std::string_view known)
{
    std::string problem = "unknown ";
    problem += kind;
    problem += ' ';
    appendQuotedName(problem, name);
    problem += " (";
    problem += knownKind;
    problem += ": ";
    problem += known;
    problem += ')';
    return problem;
}

void padLineTo(std::string& out, std::size_t column)
{
    const std::size_t lineStart = out.rfind('\n') + 1; // npos + 1 == 0
    const std::size_t length = out.size() - lineStart;
    // Length 10 padded to column 12 gets two blanks; length 12 gets one, so that two texts never
    // run together.
    out.append(length < column ? column - length : 1, ' ');
}

Invocation readArguments(std::span<const std::string_view> arguments)
{
    Invocation invocation;
    std::size_t k = 0;
    for (; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        // Reached only before the page name, since the loop ends there: in "plan --help" the
        // second argument is a field text.
        if (argument == helpOption || argument == shortHelpOption || argument == versionOption) {
            // Counts the whole list, options already read included, so "--captions --help" is
            // refused just like "--help plan".
            if (arguments.size() > 1) {
                invocation.problem = argument;
                invocation.problem += " takes no arguments";
            }
            // The mode is set even when there is a problem, so callers have to test ok() before
            // they act on it.
            invocation.mode =
                argument == versionOption ? Invocation::Mode::Version : Invocation::Mode::Help;
            return invocation;
        }
        // Reading goes on after this option, so --captions may stand on either side of it, and
        // giving either one twice changes nothing.
        if (argument == batchOption) {
            invocation.mode = Invocation::Mode::Batch;
        } else if (argument == captionsOption) {
            invocation.names = LabelNames::Captions;
        } else if (argument.starts_with("--")) {
            // No page name starts with "--": a mistyped option is named as one.
            invocation.problem = "unknown option ";
            appendQuotedName(invocation.problem, argument);
            return invocation;
        } else {
            // `k` stays at this argument, which becomes the page name. One with a single dash,
            // other than -h, also ends up here.
            break;
        }
    }
    if (invocation.mode == Invocation::Mode::Batch) {
        // The loop stops early only at something that is not an option, so a `k` below the size
        // means that a further argument came with --batch.
        if (k < arguments.size())
            invocation.problem = "--batch takes no arguments; it reads lines from standard input";
    } else if (k == arguments.size()) {
        // Covers an empty list as well as one that holds nothing but --captions.
        invocation.problem = "no page given";
    } else {
        // The index counts the options too: for "--captions plan 10 12 9 100" it is 1.
        invocation.pageArgument = k;
    }
    return invocation;
}

Request checkRequest(std::string_view pageName, std::size_t textCount)
{
    Request request;
    const std::optional<Page> page = pageByName(pageName);
    if (!page) {
        std::string pages;
        appendPageNames(pages);
        request.problem = unknownNameProblem("page", pageName, "pages", pages);
        return request;
    }
    const PageInfo& info = pageInfo(*page);
    // Only the number of texts is compared, so an empty text counts like any other.
    if (textCount != info.fields.size()) {
        request.problem = "page ";
        // Names the page as the table spells it, not as typed, so nothing here needs escaping.
        request.problem += info.cliName;
        request.problem += " takes " + std::to_string(info.fields.size()) + " texts (";
        appendNames(request.problem, info.fields);
        request.problem += "), " + std::to_string(textCount) + " given";
        return request;
    }
    // ok() tests whether the page is set, so it is stored only after both checks have passed.
    request.page = page;
    return request;
}

std::string usageText()
{
    std::string text;
    for (const std::string_view form :
         {"[--captions] PAGE TEXT...", "[--captions] risk KEY=VALUE...",
          "[--captions] --batch < LINES", "--help | --version"}) {
        // The still empty text marks the first form. Later forms get seven blanks, the width of
        // "usage: ", and so line up under it.
        text += text.empty() ? "usage: " : "       ";
        text += cliProgramName;
        text += ' ';
        text += form;
        text += '\n';
    }
    text += "pages: ";
    appendPageNames(text);
    text += '\n';
    return text;
}

std::string helpText()
{
    std::string text = usageText();
    // This raw string and those below open with a newline, which gives the blank line between
    // sections, as the text before each already ends its own last line.
    text += R"(
Runs one page's "Calculate" on the texts given, as the calculator window does,
and prints one LABEL=TEXT line for each result label it shows, in the order
shown. Every argument after PAGE is a field text, taken byte for byte: it may
be empty or begin with "-", and nothing after PAGE is read as an option.
The decimal separator is that of the numeric locale (LC_ALL, LC_NUMERIC, LANG);
a point in the C locale.

Options (before PAGE):
)";
    for (const Described& option : optionsHelp) {
        text += "  ";
        text += option.name;
        padLineTo(text, optionColumn);
        text += option.meaning;
        text += '\n';
    }
    text += R"(
Pages (names in any case), the texts they take in order and the labels they
show, each beside its caption on screen:

)";
    for (const PageInfo& info : allPages())
        appendPageHelp(text, info);
    appendRiskHelp(text);
    text += R"(
With --captions each result is named by its caption instead: CAPTION=TEXT,
as in "Reward/Risk Ratio=2.00". A price-target cell's caption is its row's
approach and its column's market, as a screen reader hears the cell: PTUL2 is
"Conservative, Sideways Market". Captions hold no "=", tab or newline; the
default names are for scripts and do not change.

Batch mode reads standard input line by line, each line PAGE<TAB>TEXT<TAB>...,
and writes exactly one line for each: the LABEL=TEXT items joined by tabs and,
when the calculation fails, a last item error=MESSAGE. A wrong page name or
count of texts (an empty line included) gives error=PROBLEM for that line only,
and the batch goes on. Texts are taken byte for byte: a carriage return before
the newline belongs to the last text (strip it first from CRLF files, for
example with tr -d '\r').
Each answer is written once no more input is waiting, so a program may write
a line and wait for its answer; a stream is answered in big blocks.

A text or page name quoted in a message has each control byte (below 0x20,
and 0x7f) written as \xHH, as in '\x1b[2J', so that no answer can drive the
terminal or break a line; all other bytes are written as given.

Exit status:
)";
    for (const auto& status : exitStatusHelp) {
        text += "  " + std::to_string(int(status.status)) + "  ";
        text += status.meaning;
        text += '\n';
    }
    // The risk example can be checked by hand: 1 % of 50000 is a budget of 500, a share risks 30 -
    // 28.80 plus 0.005 each way, 1.21 in all, and 500 / 1.21 rounded down is 413 shares, which
    // risk 413 * 1.21 = 499.73. These figures are fixed text, so a change in rounding or in the
    // names of figures has to be carried over here.
    text += R"(
Example:
  $ qarncalc-cli plan 10 12 9 100
  P1=2.00
  P2=200.00
  P3=100.00
  $ qarncalc-cli --captions plan 10 12 9 100
  Reward/Risk Ratio=2.00
  Potential Profit=200.00
  Potential Loss=100.00
  $ qarncalc-cli risk equity=50000 risk=1 entry=30 stop=28.80 per-share=0.005 \
      minimum=1.00 max-position=25 volume=500 target1=33
  side=long
  shares=413
  limited-by=risk budget
  risk=499.73
  risk-percent=1.00
  value=12390.00
  value-percent=24.78
  costs=4.13
  target1-shares=413
  target1-r=2.50
  reward=1234.87
  ratio=2.47
  gross-ratio=2.50
  average-exit=33.00
  break-even=30.01
)";
    return text;
}

std::string versionText()
{
    std::string text(cliProgramName);
    text += ' ';
    text += programVersion;
    text += '\n';
    return text;
}

void appendEscaped(std::string& out, std::string_view text)
{
    constexpr char hex[] = "0123456789abcdef";
    const auto isControl = [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // the conversion keeps UTF-8 text unescaped.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    };
    // Messages hardly ever hold a control byte: copy runs between them whole.
    auto from = text.begin();
    // Each round copies the run before a control byte, writes that byte as four characters and
    // goes on after it. For 'a', 0x1b, "[2J" the loop appends "a" and "\x1b", and the last append
    // adds "[2J".
    for (auto control = std::find_if(from, text.end(), isControl); control != text.end();
         control = std::find_if(from, text.end(), isControl)) {
        out.append(from, control);
        const auto byte = static_cast<unsigned char>(*control);
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0xf];
        from = control + 1;
    }
    // Copies what follows the last control byte, which is the whole text when there was none.
    out.append(from, text.end());
}

// Does not look at result.ok(): a page that failed part way still has the labels shown before the
// failure, and they are appended the same way.
std::size_t appendShown(std::string& out, Page page, const PageResult& result, LabelNames names,
                        char terminator)
{
    const auto labels = pageInfo(page).labels;
    const auto shown = result.labels();
    // Labels are shown from the first one on, so a position is also the label's.
    for (std::size_t position = 0; position < shown.size(); ++position) {
        if (names == LabelNames::Captions)
            appendLabelCaption(out, page, position);
        else
            out += labels[position];
        out += '=';
        out += shown[position].text;
        out += terminator;
    }
    return shown.size();
}

void appendFailure(std::string& out, const PageResult& result)
{
    // Adds no newline or other terminator; that is left to the caller.
    appendEscaped(out, withFullStop(result.message()));
}

} // namespace qarn::cli
