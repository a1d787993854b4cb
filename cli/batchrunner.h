#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pages.h"
#include "cli/commandline.h"

namespace qarn::cli
{

// Answers batch input, one output line per input line, streaming: input is
// read in big blocks into one buffer, each line is evaluated where it lies,
// and the answers are appended into one output buffer handed on in big
// blocks, or before a read that would wait, so that a program that writes a
// line and waits for its answer gets it. The buffer grows for a long line up
// to a limit; a line beyond the limit is skipped to its end, counting its
// texts, and answered with a problem instead of being held.
class BatchRunner
{
public:
    // Fills `into` with up to `capacity` bytes; 0 at the end of input.
    using Reader = std::function<std::size_t(char* into, std::size_t capacity)>;
    // Takes a block of output; false when it could not be written.
    using Writer = std::function<bool(std::string_view block)>;
    // True when input can be read at once, without waiting for its writer.
    using InputWaiting = std::function<bool()>;

    static constexpr std::size_t defaultBufferSize = std::size_t(1) << 20;
    static constexpr std::size_t defaultMaxLineBytes = std::size_t(1) << 24;

    explicit BatchRunner(std::string decimalSeparator, LabelNames names = LabelNames::Components,
                         std::size_t bufferSize = defaultBufferSize,
                         std::size_t maxLineBytes = defaultMaxLineBytes);

    // Reads to the end of input; false when output could not be written.
    // Without `waiting`, input is taken as always at hand (a file).
    [[nodiscard]] bool run(const Reader& read, const Writer& write,
                           const InputWaiting& waiting = {});

private:
    void answerLine(std::string_view line);
    void startOverlong();
    void continueOverlong(std::string_view piece);
    void answerOverlong();
    void answerProblem(std::string_view problem);
    [[nodiscard]] bool flushIfFull(const Writer& write);

    std::string m_decimalSeparator;
    LabelNames m_names;
    std::size_t m_maxLineBytes;
    std::vector<char> m_input;
    std::string m_output;
    PageResult m_result;

    // What is kept of a line beyond the limit: the start of its page name
    // and the count of its parts.
    std::string m_overlongName;
    std::size_t m_overlongParts = 0;
};

} // namespace qarn::cli
