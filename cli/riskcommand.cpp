/*
 * Reads the KEY=VALUE arguments of the risk command into planner entries, prints the figures of a
 * finished plan and words the command's part of the help. Keys, captions and their order come from
 * plannerFields() and plannerFigures(). The Risk field is the exception, with a second key,
 * riskAmountKey, that also switches the unit, so the reader, the key list and the help each treat
 * it apart. Values are passed on without being examined here.
 */
#include "cli/riskcommand.h"

#include <array>

namespace qarn::cli
{

namespace
{

// Columns of the help text's key and figure lists.
constexpr std::size_t keyColumn = 4;
constexpr std::size_t captionColumn = 24;
constexpr std::size_t descriptionColumn = 8;

// Changes A to Z only and ignores the locale; bytes of UTF-8 characters pass through unchanged.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

void appendKeys(std::string& out)
{
    bool first = true;
    for (const PlannerFieldInfo& info : plannerFields()) {
        if (!first)
            out += ' ';
        out += info.cliKey;
        // The second key of this field has no entry in the table, so it is added by hand.
        if (info.field == PlannerField::Risk) {
            out += ' ';
            out += riskAmountKey;
        }
        first = false;
    }
}

} // namespace

bool isRiskCommand(std::string_view name)
{
    // Keeps the index below in range for both names, and stops a mere beginning of the command's
    // name from matching.
    if (name.size() != riskCommandName.size())
        return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        // Only the typed side is lowered, so riskCommandName itself has to be in lower case.
        if (lowerAscii(name[k]) != riskCommandName[k])
            return false;
    }
    return true;
}

RiskRequest readRiskArguments(std::span<const std::string_view> arguments)
{
    RiskRequest request;
    std::array<bool, plannerFieldCount> seen{};
    bool percentGiven = false;
    bool amountGiven = false;
    for (const std::string_view argument : arguments) {
        // The first '=' splits the argument, so a value may hold further ones. With "=5" the key
        // is empty and goes to the lookup like any other.
        const std::size_t equals = argument.find('=');
        if (equals == std::string_view::npos) {
            request.problem = "risk takes KEY=VALUE arguments, not ";
            appendQuotedName(request.problem, argument);
            return request;
        }
        const std::string_view key = argument.substr(0, equals);
        const std::optional<PlannerField> field = plannerFieldByKey(key);
        if (!field) {
            std::string keys;
            appendKeys(keys);
            request.problem = unknownNameProblem("risk key", key, "keys", keys);
            return request;
        }
        const bool amount = key == riskAmountKey;
        // Picks the flag that belongs to this key. Both risk keys lead to one field but have flags
        // of their own, so "risk=1 risk=2" is a repeat, while "risk=1 risk-amount=500" passes on
        // to the check after the loop. Other fields use their enumerator as index, which must stay
        // below plannerFieldCount.
        bool& given = *field == PlannerField::Risk ? (amount ? amountGiven : percentGiven)
                                                   : seen[std::size_t(*field)];
        if (given) {
            request.problem = "risk key ";
            appendQuotedName(request.problem, key);
            request.problem += " given twice";
            return request;
        }
        given = true;
        request.entries[*field] = argument.substr(equals + 1);
        if (amount)
            request.entries.riskUnit = RiskUnit::Amount;
    }
    // Checked after the loop, so a usage problem in a later argument is reported first. It is a
    // failure and not a problem, which makes the exit status 1 instead of 2.
    if (percentGiven && amountGiven) {
        request.failure = PlannerFailure::BothRiskUnits;
        request.field = PlannerField::Risk;
    }
    return request;
}

void appendPlan(std::string& out, const PlannerResult& result, LabelNames names, char terminator)
{
    for (const PlannerFigureInfo& info : plannerFigures()) {
        // Figures the plan does not show leave no line at all, so a reader should go by the key
        // and not by the position.
        if (!result.shows(info.figure))
            continue;
        const std::string_view text = result[info.figure].text;
        if (names == LabelNames::Captions) {
            out += info.caption;
            out += '=';
            out += text;
        } else {
            out += info.cliKey;
            out += '=';
            // Only the side is lowered, and only under its key, as in "side=long"; with captions
            // it keeps the planner's own wording.
            for (const char c : text)
                out += info.figure == PlannerFigure::Side ? lowerAscii(c) : c;
        }
        out += terminator;
    }
}

void appendRiskHelp(std::string& out)
{
    out += R"(
The Risk Planner (risk KEY=VALUE...) sizes a trade by the risk chosen, net of
commissions, rounded down so that no limit is broken, and splits it over up
to four targets; all arithmetic is exact on the decimal values given. It
takes these keys, each once, a value read as a page's field text (empty: not
given); equity, entry, stop and exactly one of risk and risk-amount are
needed:

)";
    for (const PlannerFieldInfo& info : plannerFields()) {
        out.append(keyColumn, ' ');
        out += info.cliKey;
        if (info.field == PlannerField::Risk) {
            out += ", ";
            out += riskAmountKey;
        }
        // The longest entry, "risk, risk-amount", ends at column 21, so captions still line up at
        // 24.
        padLineTo(out, captionColumn);
        out += info.caption;
        out += '\n';
        padLineTo(out, descriptionColumn);
        out += info.description;
        out += '\n';
    }
    out += R"(
(risk is a % of Equity, risk-amount an amount of money.) It prints, one
KEY=TEXT line each and in this order, with --captions CAPTION=TEXT:

)";
    for (const PlannerFigureInfo& info : plannerFigures()) {
        // Works with the check below: the first target row prints its own lines, this line then
        // stands for the later rows, and those are skipped. It relies on Target2Shares coming
        // before the other figures of the later rows.
        if (info.figure == PlannerFigure::Target2Shares)
            out += "    ...                   (the same two lines for each target row given)\n";
        if (isTargetFigure(info.figure) && targetRowOf(info.figure) > 0)
            continue;
        out.append(keyColumn, ' ');
        out += info.cliKey;
        padLineTo(out, captionColumn);
        out += info.caption;
        out += '\n';
    }
    out += R"(
Bad input prints its message (the field's caption and the rule broken) on
standard error, with exit status 1; an argument that is not KEY=VALUE, or an
unknown or repeated key, is a usage error (exit status 2). When the budget
does not cover one step, shares is 0 and a note on standard error says what
one step would need.
)";
}

} // namespace qarn::cli
