#include "cli/batchrunner.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qarn::cli
{

namespace
{

// Output is handed on once it holds this much.
constexpr std::size_t outputBlock = std::size_t(1) << 18;

// Of an overlong line's page name, more than any page name and more than a
// problem text shows.
constexpr std::size_t overlongNameCap = 64;

// A line's page name and texts as split at tabs: a page's worth is kept, and
// `count` counts them all.
struct Parts {
    std::array<std::string_view, 1 + maxFields> part;
    std::size_t count = 0;
};

// An empty line is one empty part, and a trailing tab adds an empty last part: "plan\t10\t" counts
// 3.
Parts splitAtTabs(std::string_view line)
{
    Parts parts;
    std::size_t start = 0;
    for (;;) {
        const auto* tab =
            static_cast<const char*>(std::memchr(line.data() + start, '\t', line.size() - start));
        const std::size_t stop = tab ? std::size_t(tab - line.data()) : line.size();
        // Parts past the array are counted but not stored, so a line with too many texts still
        // reports its true count.
        if (parts.count < parts.part.size())
            parts.part[parts.count] = line.substr(start, stop - start);
        ++parts.count;
        if (!tab)
            return parts;
        start = stop + 1;
    }
}

} // namespace

BatchRunner::BatchRunner(std::string decimalSeparator, LabelNames names, std::size_t bufferSize,
                         std::size_t maxLineBytes)
    : m_decimalSeparator(std::move(decimalSeparator)), m_names(names), m_maxLineBytes(maxLineBytes),
      m_input(std::clamp<std::size_t>(bufferSize, 1, maxLineBytes + 1))
{
    m_output.reserve(outputBlock + 4096);
}

bool BatchRunner::run(const Reader& read, const Writer& write, const InputWaiting& waiting)
{
    std::size_t kept = 0; // bytes of an unfinished line at the front of the buffer
    bool overlong = false;

    for (;;) {
        if (kept == m_input.size()) {
            // One unfinished line fills the buffer: grow it while the line may
            // still be answered (the line and its newline must fit), else skip.
            if (m_input.size() <= m_maxLineBytes) {
                m_input.resize(std::min(m_input.size() * 2, m_maxLineBytes + 1));
            } else {
                startOverlong();
                continueOverlong(std::string_view(m_input.data(), kept));
                overlong = true;
                kept = 0;
            }
        }
        // Answers go out before a read that would wait for more lines.
        if (!m_output.empty() && waiting && !waiting()) {
            const bool written = write(m_output);
            m_output.clear();
            if (!written)
                return false;
        }
        char* const buffer = m_input.data();
        const std::size_t got = read(buffer + kept, m_input.size() - kept);
        if (got == 0)
            break;
        const std::size_t end = kept + got;
        std::size_t pos = overlong ? 0 : kept; // the kept bytes hold no newline
        std::size_t lineStart = 0;
        for (;;) {
            const auto* newline =
                static_cast<const char*>(std::memchr(buffer + pos, '\n', end - pos));
            if (!newline)
                break;
            const std::size_t lineEnd = std::size_t(newline - buffer);
            const std::string_view line(buffer + lineStart, lineEnd - lineStart);
            if (overlong) {
                continueOverlong(line);
                answerOverlong();
                overlong = false;
            } else {
                answerLine(line);
            }
            lineStart = pos = lineEnd + 1;
            if (!flushIfFull(write))
                return false;
        }

        const std::string_view rest(buffer + lineStart, end - lineStart);
        if (overlong) {
            continueOverlong(rest);
            kept = 0;
        } else {
            std::memmove(buffer, rest.data(), rest.size());
            kept = rest.size();
        }
    }

    // The last line may lack its newline.
    if (overlong)
        answerOverlong();
    else if (kept > 0)
        answerLine(std::string_view(m_input.data(), kept));

    if (!m_output.empty() && !write(m_output))
        return false;
    m_output.clear();
    return true;
}

void BatchRunner::answerLine(std::string_view line)
{
    const Parts parts = splitAtTabs(line);
    const Request request = checkRequest(parts.part[0], parts.count - 1);
    if (!request.ok()) {
        answerProblem(request.problem);
        return;
    }
    const Page page = *request.page;
    // checkRequest() has matched this count to the page's fields, so the span stays within the
    // stored parts as long as no page has more than maxFields.
    const std::span<const std::string_view> texts(parts.part.data() + 1, parts.count - 1);
    evaluatePage(page, texts, m_decimalSeparator, m_result);

    const std::size_t items = appendShown(m_output, page, m_result, m_names, '\t');
    // Each item so far ends in a tab. On failure the last tab separates the items from the error;
    // otherwise it is turned into the newline.
    if (!m_result.ok()) {
        m_output += "error=";
        appendFailure(m_output, m_result);
        m_output += '\n';
    } else if (items > 0) {
        m_output.back() = '\n';
    } else {
        m_output += '\n';
    }
}

void BatchRunner::startOverlong()
{
    m_overlongName.clear();
    m_overlongParts = 1;
}

void BatchRunner::continueOverlong(std::string_view piece)
{
    // A count of 1 means that no tab has come yet, so the name may go on from an earlier piece.
    if (m_overlongParts == 1) {
        const std::string_view name = piece.substr(0, piece.find('\t'));
        m_overlongName.append(
            name.substr(0, overlongNameCap - std::min(overlongNameCap, m_overlongName.size())));
    }
    m_overlongParts += std::size_t(std::count(piece.begin(), piece.end(), '\t'));
}

void BatchRunner::answerOverlong()
{
    // A wrong page or count of texts is reported ahead of the length, as for a shorter line.
    const Request request = checkRequest(m_overlongName, m_overlongParts - 1);
    if (!request.ok()) {
        answerProblem(request.problem);
        return;
    }
    answerProblem("line longer than " + std::to_string(m_maxLineBytes) + " bytes");
}

void BatchRunner::answerProblem(std::string_view problem)
{
    m_output += "error=";
    m_output += problem;
    m_output += '\n';
}

bool BatchRunner::flushIfFull(const Writer& write)
{
    if (m_output.size() < outputBlock)
        return true;
    const bool written = write(m_output);
    m_output.clear();
    return written;
}

} // namespace qarn::cli
