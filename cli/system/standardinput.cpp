/*
 * Wraps POSIX read and poll on descriptor 0 and keeps no buffer of its own, so poll's answer is
 * not skewed by bytes held back here.
 */
#include "cli/system/standardinput.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace qarn::cli
{

std::size_t readStandardInput(char* into, std::size_t capacity, bool& failed)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, into, capacity);
        if (got >= 0)
            return std::size_t(got);
        // A signal that interrupts the wait is no failure: the read starts again.
        if (errno != EINTR) {
            failed = true;
            return 0;
        }
    }
}

bool standardInputWaiting()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

} // namespace qarn::cli
