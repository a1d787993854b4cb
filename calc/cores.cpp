#include "calc/cores.h"
namespace qarn {
Computed planRatio(double, double, double) { return {}; }
} // namespace qarn
