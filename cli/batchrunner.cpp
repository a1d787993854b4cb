#include "cli/batchrunner.h"

#include <cstring>
#include <utility>

#include "cli/commandline.h"

namespace qarn::cli
{

namespace
{

// Output is handed on once it holds this much.
constexpr std::size_t outputBlock = std::size_t(1) << 18;

// What a line longer than the input buffer keeps of each text: far more than
// the 10 characters a field is read from, so its answer is the same as if it
// had been read whole.
constexpr std::size_t longPartCap = 1024;

} // namespace

BatchRunner::BatchRunner(std::string decimalSeparator, std::size_t bufferSize)
    : m_decimalSeparator(std::move(decimalSeparator)), m_input(bufferSize > 0 ? bufferSize : 1)
{
    m_output.reserve(outputBlock + 4096);
}

bool BatchRunner::run(const Reader& read, const Writer& write)
{
    char* const buffer = m_input.data();
    const std::size_t size = m_input.size();
    std::size_t kept = 0; // bytes of an unfinished line at the front of the buffer
    bool inLongLine = false;

    for (;;) {
        const std::size_t got = read(buffer + kept, size - kept);
        if (got == 0)
            break;
        const std::size_t end = kept + got;
        std::size_t pos = 0;
        while (pos < end) {
            const void* newline = std::memchr(buffer + pos, '\n', end - pos);
            if (!newline)
                break;
            const std::size_t lineEnd =
                static_cast<std::size_t>(static_cast<const char*>(newline) - buffer);
            const std::string_view line(buffer + pos, lineEnd - pos);
            if (inLongLine) {
                continueLongLine(line);
                answerLongLine();
                inLongLine = false;
            } else {
                answerLine(line);
            }
            pos = lineEnd + 1;
            if (!flushIfFull(write))
                return false;
        }

        const std::string_view rest(buffer + pos, end - pos);
        if (inLongLine) {
            continueLongLine(rest);
            kept = 0;
        } else if (rest.size() == size) {
            // One line fills the whole buffer: keep a capped copy and read on.
            startLongLine();
            continueLongLine(rest);
            inLongLine = true;
            kept = 0;
        } else {
            std::memmove(buffer, rest.data(), rest.size());
            kept = rest.size();
        }
    }

    // The last line may lack its newline.
    if (inLongLine)
        answerLongLine();
    else if (kept > 0)
        answerLine(std::string_view(buffer, kept));

    if (!m_output.empty() && !write(m_output))
        return false;
    m_output.clear();
    return true;
}

void BatchRunner::answerLine(std::string_view line)
{
    Parts parts;
    std::size_t start = 0;
    for (;;) {
        const void* tab = std::memchr(line.data() + start, '\t', line.size() - start);
        const std::size_t stop =
            tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - line.data())
                : line.size();
        if (parts.count < keptParts)
            parts.part[parts.count] = line.substr(start, stop - start);
        ++parts.count;
        if (!tab)
            break;
        start = stop + 1;
    }
    answerParts(parts);
}

void BatchRunner::answerParts(const Parts& parts)
{
    const Request request = checkRequest(parts.part[0], parts.count - 1);
    if (!request.ok()) {
        m_output += "error=";
        m_output += request.problem;
        m_output += '\n';
        return;
    }
    const Page page = *request.page;
    const std::span<const std::string_view> texts(parts.part.data() + 1, parts.count - 1);
    evaluatePage(page, texts, m_decimalSeparator, m_result);

    const std::size_t items = appendShown(m_output, page, m_result, '\t');
    if (!m_result.ok()) {
        m_output += "error=";
        m_output += withFullStop(m_result.message());
        m_output += '\n';
    } else if (items > 0) {
        m_output.back() = '\n';
    } else {
        m_output += '\n';
    }
}

void BatchRunner::startLongLine()
{
    for (std::string& part : m_longPart)
        part.clear();
    m_longCount = 1;
}

void BatchRunner::continueLongLine(std::string_view piece)
{
    while (!piece.empty()) {
        const std::size_t tab = piece.find('\t');
        const std::string_view chunk = piece.substr(0, tab);
        if (m_longCount <= keptParts) {
            std::string& part = m_longPart[m_longCount - 1];
            if (part.size() < longPartCap)
                part.append(chunk.substr(0, longPartCap - part.size()));
        }
        if (tab == std::string_view::npos)
            return;
        ++m_longCount;
        piece.remove_prefix(tab + 1);
    }
}

void BatchRunner::answerLongLine()
{
    Parts parts;
    parts.count = m_longCount;
    for (std::size_t i = 0; i < keptParts && i < m_longCount; ++i)
        parts.part[i] = m_longPart[i];
    answerParts(parts);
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
