#pragma once

// The windowless heart of the calculator.
//
//   text --readNumber--> held value (double) --cores--> stored double --appendNumber--> text
//
// numberfield.h reads a field's text by the reading grammar and shows a held
// value in the fixed format; cores.h holds the formulas, each evaluated at
// extended precision (a 64-bit significand, on the x87 or in MPFR: extended.h)
// and stored as a double, with division by zero, invalid operations and
// overflow reported as a Failure; pages.h strings them together into one
// click per page, the value that the window, the command line and the tests
// all use. failure.h words a failure once for everybody.

#include "calc/cores.h"
#include "calc/failure.h"
#include "calc/numberfield.h"
#include "calc/pages.h"
