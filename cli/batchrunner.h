#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pages.h"

namespace qarn::cli
{

// Answers batch input, one output line per input line, streaming: input is
// read in big blocks into one buffer, lines are evaluated where they lie, and
// answers are appended into one output buffer handed out in big blocks. Only
// a line longer than the whole buffer is copied, and then each of its texts
// only up to a cap far beyond the 10 characters a field is read from.
class BatchRunner
{
public:
    // Fills `into` with up to `capacity` bytes; 0 at the end of input.
    using Reader = std::function<std::size_t(char* into, std::size_t capacity)>;
    // Takes a block of output; false when it could not be written.
    using Writer = std::function<bool(std::string_view block)>;

    static constexpr std::size_t defaultBufferSize = std::size_t(1) << 20;

    explicit BatchRunner(std::string decimalSeparator, std::size_t bufferSize = defaultBufferSize);

    // Reads to the end of input; false when output could not be written.
    [[nodiscard]] bool run(const Reader& read, const Writer& write);

private:
    // A line's page name and texts, as split at tabs (at most a page's worth
    // is kept; `count` counts them all).
    static constexpr std::size_t keptParts = 1 + maxFields;
    struct Parts {
        std::array<std::string_view, keptParts> part;
        std::size_t count = 0;
    };

    void answerLine(std::string_view line);
    void answerParts(const Parts& parts);
    void startLongLine();
    void continueLongLine(std::string_view piece);
    void answerLongLine();
    [[nodiscard]] bool flushIfFull(const Writer& write);

    std::string m_decimalSeparator;
    std::vector<char> m_input;
    std::string m_output;
    PageResult m_result;

    // The capped copy of a line longer than the input buffer.
    std::array<std::string, keptParts> m_longPart;
    std::size_t m_longCount = 0;
};

} // namespace qarn::cli
