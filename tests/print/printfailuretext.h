#pragma once

// A print failure as QCOMPARE shows it when two differ: its problem's number
// and its words.

#include <QTest>

#include "print/printfailure.h"

namespace qarn
{

inline char* toString(const PrintFailure& failure)
{
    return QTest::toString(QStringLiteral("problem %1, step %2: %3")
                               .arg(int(failure.problem))
                               .arg(int(failure.step))
                               .arg(printFailureMessage(failure)));
}

} // namespace qarn
