#include "cli/commandline.h"

#include <algorithm>

namespace qarn::cli
{

namespace
{

// A page name in a problem text is shown up to this many bytes.
constexpr std::size_t shownNameBytes = 32;

// Where the labels start in a page's line of the help text.
constexpr std::size_t fieldsColumnEnd = 54;

// Quotes a page name as typed, but escapes control bytes so that the problem
// stays one line of text whatever the input held.
void appendQuotedName(std::string& out, std::string_view name)
{
    constexpr char hex[] = "0123456789abcdef";
    out += '\'';
    for (std::size_t i = 0; i < name.size() && i < shownNameBytes; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += name[i];
        }
    }
    if (name.size() > shownNameBytes)
        out += "...";
    out += '\'';
}

void appendPageNames(std::string& out)
{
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

} // namespace

Request checkRequest(std::string_view pageName, std::size_t textCount)
{
    Request request;
    const std::optional<Page> page = pageByName(pageName);
    if (!page) {
        request.problem = "unknown page ";
        appendQuotedName(request.problem, pageName);
        request.problem += " (pages: ";
        appendPageNames(request.problem);
        request.problem += ')';
        return request;
    }
    const PageInfo& info = pageInfo(*page);
    if (textCount != info.fields.size()) {
        request.problem = "page ";
        request.problem += info.cliName;
        request.problem += " takes " + std::to_string(info.fields.size()) + " texts (";
        appendNames(request.problem, info.fields);
        request.problem += "), " + std::to_string(textCount) + " given";
        return request;
    }
    request.page = page;
    return request;
}

std::string usageText()
{
    std::string text = "usage: qarncalc-cli PAGE TEXT...\n"
                       "       qarncalc-cli --batch < LINES\n"
                       "       qarncalc-cli --help\n"
                       "pages: ";
    appendPageNames(text);
    text += '\n';
    return text;
}

std::string helpText()
{
    std::string text = usageText();
    text += R"(
Runs one page's "Calculate" on the texts given, as the calculator window does,
and prints one LABEL=TEXT line for each result label it shows, in the order
shown. Every argument after PAGE is a field text, taken byte for byte: it may
be empty or begin with "-", and nothing after PAGE is read as an option.
The decimal separator is that of the numeric locale (LC_ALL, LC_NUMERIC, LANG);
a point in the C locale.

Pages (names in any case), their field texts in order, and the labels they show:
)";
    for (const PageInfo& info : allPages()) {
        std::string line = "  ";
        line += info.cliName;
        line.resize(10, ' ');
        appendNames(line, info.fields);
        line.resize(std::max<std::size_t>(line.size() + 1, fieldsColumnEnd), ' ');
        line += "-> ";
        appendNames(line, info.labels);
        text += line;
        text += '\n';
    }
    text += R"(
Batch mode reads standard input line by line, each line PAGE<TAB>TEXT<TAB>...,
and writes exactly one line for each: the LABEL=TEXT items joined by tabs and,
when the calculation fails, a last item error=MESSAGE. A wrong page name or
count of texts (an empty line included) gives error=PROBLEM for that line only,
and the batch goes on. Texts are taken byte for byte: a carriage return before
the newline belongs to the last text (strip it first from CRLF files, for
example with tr -d '\r').

Exit status: 0 done; 1 the calculation failed (labels shown before the failure
are printed, the message goes to standard error); 2 usage error.

Example:
  $ qarncalc-cli plan 10 12 9 100
  P1=2.00
  P2=200.00
  P3=100.00
)";
    return text;
}

std::size_t appendShown(std::string& out, Page page, const PageResult& result, char terminator)
{
    const auto labels = pageInfo(page).labels;
    const auto shown = result.labels();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        out += labels[k];
        out += '=';
        out += shown[k].text;
        out += terminator;
    }
    return result.labels().size();
}

} // namespace qarn::cli
