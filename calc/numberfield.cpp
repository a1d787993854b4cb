#include "calc/numberfield.h"
namespace qarn {
ReadResult readNumber(std::string_view, std::string_view) { return {}; }
void appendNumber(std::string&, double, int, std::string_view) {}
} // namespace qarn
