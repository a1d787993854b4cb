#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace qarn
{

// Asks the print server the program would use for its default printer, with
// a deadline on connecting and one on the answer, off the calling thread;
// the calling thread meanwhile repaints its windows but takes no input.
// libcups itself waits a minute per request, so a server that is stopped
// would otherwise freeze the window. Gives the failure's message, or nothing
// when the server answered (whatever its answer).
class PrintServerProbe
{
public:
    explicit PrintServerProbe(std::chrono::milliseconds deadline) : m_deadline(deadline) {}
    [[nodiscard]] std::optional<QString> check() const;

private:
    std::chrono::milliseconds m_deadline;
};

} // namespace qarn
