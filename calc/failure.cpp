/*
 * Builds the message texts for a failure, taking the words from failureWords and adding the quotes
 * and full stop around them.
 */
#include "calc/failure.h"

namespace qarn
{

std::string failureMessage(Failure failure, std::string_view badText)
{
    const std::string_view words = failureWords(failure);
    if (failure != Failure::InvalidText)
        return std::string(words);
    std::string message;
    // The 3 counts two quotes and a space.
    message.reserve(badText.size() + words.size() + 3);
    message += '\'';
    message += badText;
    message += "' ";
    message += words;
    return message;
}

std::string withFullStop(std::string_view message)
{
    std::string out(message);
    if (out.empty() || out.back() != '.')
        out += '.';
    return out;
}

} // namespace qarn
