/*
 * Puts failures into the words the user reads. None, and a value outside the enum, give an empty
 * string, which withFullStop would turn into a lone ".".
 */
#include "calc/failure.h"

namespace qarn
{

std::string failureMessage(Failure failure, std::string_view badText)
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::InvalidText: {
        std::string message;
        // The fixed text with both quotes takes 38 characters, so 40 avoids a regrowth.
        message.reserve(badText.size() + 40);
        message += '\'';
        message += badText;
        message += "' is not a valid floating point value";
        return message;
    }
    case Failure::DivisionByZero:
        return "Floating point division by zero";
    case Failure::InvalidOperation:
        return "Invalid floating point operation";
    case Failure::Overflow:
        return "Floating point overflow";
    }
    return {};
}

std::string withFullStop(std::string_view message)
{
    std::string out(message);
    // Emptiness is tested first because back() needs a character.
    if (out.empty() || out.back() != '.')
        out += '.';
    return out;
}

} // namespace qarn
